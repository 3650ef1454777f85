#pragma once
// The sales tables: the sales forecast of the plan as read from the
// purchases-and-sales engine after its Calculate.
//
// - TInfVentas (blocks TSubInfVentas): monthly sales of one plan year, one
//   block per product, in units or in money (catalogue positions 0 to 9);
// - TVentasAnual (blocks TSubVentasAnual): yearly sales of the five plan
//   years, one block per product, in units or in money (positions 10, 11);
// - TTotalVentas (block TSubTotalVentas): the total monthly sales in money of
//   plan year 1 in one row, for charts (position 12); it copies the totals of
//   the year-1 money table, which the catalogue generates before it.
//
// A product block has one row per breakdown member with year-1 sales of the
// product (channel, segment or zone after Empresa.PreciosPor), captioned with
// two spaces and the member's name, under the product's own total row; without
// breakdown it is the product's single row, captioned with its name, and no
// block total row is shown. Members come in the order their sales rows were
// entered, products in their display order (Producto.Orden).
//
// Values: units are integers shown with "##,##0"; money amounts are exact
// four-decimal amounts (each month's sales rounded by round4 in the engine)
// shown with "###,##0". A member whose sales have no engine record (it has no
// price row) shows zeros.
//
// The tables read the engine and the year-1 money table through their typed
// inputs (tableinputs.h); generating a table made without them throws
// EOrvalia. Query errors propagate as EDatabaseError.

#include "tableinputs.h"
#include "tmytable.h"

#include <QList>
#include <QString>
#include <map>

class TProducto;

// Number formats of the sales tables.
inline const TCellFormat SalesUnitsFormat(QStringLiteral("##,##0"));
inline const TCellFormat SalesMoneyFormat(QStringLiteral("###,##0"));

// The table of the plan's sales breakdown after Empresa.PreciosPor: "Canal"
// for "C", "Segmento" for "S", "Zona" for "Z", empty for any other value
// (no breakdown). Throws EDatabaseError when Empresa cannot be read.
QString SalesDimension(SqliteDatabase *db);

// The rows of one product's block, the same in every sales table: each
// row's caption and engine record (nullptr when the engine has none), and the
// product name of the last row, which captions the block's total row.
struct TSalesProductRows {
    QList<TCellValue> Captions;
    QList<const TProducto *> Records;
    TCellValue ProductName;
};

// The product rows read during one generation of the catalogue, so that the
// twelve sales tables read each product's members and records once and share
// their captions. Active only between Begin and End (the manager's
// GenerateAll); otherwise Find finds nothing and Keep keeps nothing, so that
// a table generated on its own reads the plan as it is.
class TSalesRowsCache {
public:
    void Begin() { m_active = true; }
    void End()
    {
        m_active = false;
        m_rows.clear();
    }
    const TSalesProductRows *Find(qint64 productId, const QString &dimension) const;
    // Stores a copy of rows and gives it; nullptr while inactive.
    const TSalesProductRows *Keep(qint64 productId, const QString &dimension, const TSalesProductRows &rows);

private:
    bool m_active = false;
    // Nodes keep their place while others are added: blocks hold pointers.
    std::map<std::pair<qint64, QString>, TSalesProductRows> m_rows;
};

// What the product blocks of the monthly and yearly tables share: the query
// of one product's members, the row caption and the engine record of a row.
class TSubVentasBase : public TMyTable {
public:
    explicit TSubVentasBase(SqliteDatabase *db);

    // Block set-up: stores the choices and sets the query of product
    // productId's year-1 sales rows; dimension is SalesDimension's table
    // name or empty for none. Any other dimension throws EOrvalia, so that
    // nothing but the three table names reaches the SQL text.
    void SetUpProduct(qint64 productId, const QString &dimension, bool inUnits);

    // ComputeRowTotals, ComputeColTotals, then the total row caption: the
    // product name of the query's last record, left-aligned (while the block
    // is generated; the caption is left as it is otherwise).
    void Finish() override;
    // As TMyTable::Generate, with the product's rows read once per
    // generation of the catalogue (TSalesRowsCache) instead of per table.
    void Generate() override;

    bool InUnits = true;
    QString Dimension;   // "Canal", "Segmento", "Zona" or empty
    qint64 ProductId = 0;

protected:
    // Writes the caption of row CurRow and gives the engine record of the
    // row, or nullptr when the engine has none (or, outside Generate, when
    // the block's rows are not known).
    const TProducto *ReadCaption();
    bool HasBreakdown() const { return !Dimension.isEmpty(); }
    // The rows of the block being generated.
    int ProductRowCount() const { return m_rows ? int(m_rows->Captions.size()) : 0; }

private:
    // Runs the block's query: the captions and records of its rows.
    TSalesProductRows ReadRows();

    const TSalesProductRows *m_rows = nullptr; // while generating
};

// One product's monthly sales of one plan year.
class TSubInfVentas : public TSubVentasBase {
public:
    explicit TSubInfVentas(SqliteDatabase *db);

    // Block set-up for product productId, plan year planYear (1 to 5).
    void SetUp(qint64 productId, const QString &dimension, bool inUnits, int planYear);

    // Twelve month columns and a total column; the caption column on the left;
    // with a breakdown the product's total row on top.
    void Setup() override;
    // Month i of the row: Units or MonthSales of plan month 12 (PlanYear - 1) + i.
    void ReadRecord() override;

    int PlanYear = 1;
};

// One product's yearly sales of the five plan years; no total column.
class TSubVentasAnual : public TSubVentasBase {
public:
    explicit TSubVentasAnual(SqliteDatabase *db);

    void SetUp(qint64 productId, const QString &dimension, bool inUnits);

    void Setup() override;
    // Year y of the row: YearUnits(y) or YearSales(y).
    void ReadRecord() override;
};

// The one row "Ventas" with the monthly totals of the year-1 money table.
class TSubTotalVentas : public TMyTable {
public:
    explicit TSubTotalVentas(SqliteDatabase *db);

    // Copies the value and format of the year-1 money table's total row
    // (catalogue position 1) into the twelve cells, then Finish. The cells
    // stay empty when that table has no total row.
    void Generate() override;
};

// Monthly sales of one plan year, in units or money.
class TInfVentas : public TDerivedTable {
public:
    TInfVentas(SqliteDatabase *db, const TTableInputs &inputs, bool inUnits, int planYear);

    // The money table of plan year 1 is the one the total sales chart reads.
    TTableRole Role() const override
    {
        return !InUnits && PlanYear == 1 ? TTableRole::YearOneSales : TTableRole::None;
    }

    // One block per product with sales; the header "Mes", the month labels of
    // the plan's first twelve months and "Total"; the total row "Totales"
    // summing the products. Without products the table has no block and no
    // header or total row.
    void Generate() override;

    bool InUnits;
    int PlanYear;
};

// Yearly sales of the five plan years, in units or money.
class TVentasAnual : public TDerivedTable {
public:
    TVentasAnual(SqliteDatabase *db, const TTableInputs &inputs, bool inUnits);

    // As TInfVentas, with the header "Año" and the five year labels.
    void Generate() override;

    bool InUnits;
};

// Total monthly sales of plan year 1 in money, a chart only.
class TTotalVentas : public TDerivedTable {
public:
    TTotalVentas(SqliteDatabase *db, const TTableInputs &inputs);

    // One TSubTotalVentas block when the year-1 money table has products,
    // with the total row "Ventas mes" and the month labels as header; no block
    // otherwise, like the other sales tables of a plan without sales.
    void Generate() override;
};
