#pragma once
// The catalogue of the financial tables (the 24 first ones and the
// analysis tables appended after them): for each position its identifier,
// title and settings, and the factory that creates its table. The entries
// are the one place that names a table and sets its flags: a table's
// constructor applies its own entry (CatalogueEntryAt), and the manager
// applies each entry again with the plan's start, whose year the monthly
// sales titles carry.
//
// The position in the catalogue is the generation order, which later tables
// rely on (the cash flows read the sales engine, the income statement reads
// the annual cash flow and its schedule finishes it, the balance sheet reads
// both, the analysis tables read the balance sheet and the income
// statement); the table manager runs that pipeline (ttablasmgr.h).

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

    // Writes Id, Title and the flags into a created table.
    void ApplyTo(TResultTable &table) const;
};

// Creates the table of one catalogue position on the plan connection db;
// inputs holds the engine and the tables created before it that later tables
// read (tableinputs.h).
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
constexpr int CatalogueSize = 28;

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

// The factory of each position for the tables the program has; a position
// without a table class of its own gives a plain TResultTable with no blocks.
QList<TTableFactory> StandardTableFactories();
