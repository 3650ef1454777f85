#pragma once
// The catalogue of the financial tables (the 24 first ones and the tables
// appended after them): one table of rows, each giving a position its
// identifier, title, flags, role (tablerole.h) and the class that makes its
// table. Everything else is derived from it: the entries the tables and the
// window read, the factories of the table manager, the position of a role.
// Adding a table is one row there and its class.
//
// The position in the catalogue is the generation order, which later tables
// rely on (the cash flows read the sales engine, the income statement reads
// the annual cash flow and its schedule finishes it, the balance sheet reads
// both, the analysis tables read the balance sheet and the income
// statement); the table manager runs that pipeline (ttablasmgr.h).

#include "tablerole.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class SqliteDatabase;
class TResultTable;
struct TTableInputs;

struct TCatalogueEntry {
    int Pos = 0;
    quint8 Id = 0;
    QString Title;
    bool SumBlocks = false;
    bool IsTable = true;
    bool IsChart = true;
    quint8 ChartKind = 0;
    quint8 ChartMultiBar = 0;
    // The choices of the sales tables: units or money, and the plan year of
    // the monthly sales tables (0 for the others).
    bool InUnits = false;
    int PlanYear = 0;
    TTableRole Role = TTableRole::None;

    // Writes Id, Title and the flags into a created table.
    void ApplyTo(TResultTable &table) const;
};

// Creates the table of one catalogue position on the plan connection db;
// inputs holds the engine and the catalogue in which the table finds the
// tables it reads (tableinputs.h).
using TTableFactory = std::function<std::unique_ptr<TResultTable>(SqliteDatabase *db, const TCatalogueEntry &entry,
                                                                   const TTableInputs &inputs)>;
// A factory for a table that reads no other table.
using TPlainTableFactory =
    std::function<std::unique_ptr<TResultTable>(SqliteDatabase *db, const TCatalogueEntry &entry)>;

// The tables of the catalogue. Positions 0 to 23 and their identifiers are
// those every plan, chapter and stored style was made with; the tables added
// since follow them with identifiers of their own (24 to 27: break-even,
// loan schedule, debt-service cover and return on the investment), so that
// nothing stored refers to a different table.
constexpr int OriginalCatalogueSize = 24;
// The number of positions: the rows of the catalogue.
extern const int CatalogueSize;

// The entries in catalogue order. The monthly sales titles carry the year
// label of their plan year, from the plan's first month and year
// (Empresa.Mes, Empresa.Año).
QList<TCatalogueEntry> CatalogueEntries(int startMonth, int startYear);
// The entry of catalogue position pos (0 to CatalogueSize − 1), for a plan
// starting in startMonth of startYear. Q_ASSERTs that pos is in range.
TCatalogueEntry CatalogueEntryAt(int pos, int startMonth = 1, int startYear = 0);
// The position of the monthly sales table of plan year planYear (1 to 5),
// in units or in money: 0 to 9.
constexpr int MonthlySalesPosition(bool inUnits, int planYear) { return 2 * (planYear - 1) + (inUnits ? 0 : 1); }
// The position that fills role; -1 for None and End.
int CataloguePositionOf(TTableRole role);

// The factory of each position, in catalogue order: it makes the table class
// of the position's row.
QList<TTableFactory> StandardTableFactories();
