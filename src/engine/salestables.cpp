/*
 * Builds the sales result tables: monthly sales of one plan year, sales per plan year, and a
 * one-row chart of monthly totals. The monthly and annual tables reset themselves on each
 * Generate, add one block per product with year-1 sales, run the base generation and then write
 * their header labels and "Totales". Each block reads its rows with a query, either one per member
 * of the company's price dimension or one per sales row, and pairs each row with an engine record;
 * the rows can be shared between tables through the TSalesRowsCache of the table inputs. The total
 * table copies the column totals of the year-1 money table, so that table must be generated before
 * it.
 */
#include "salestables.h"

#include "enginecommon.h"
#include "plancalendar.h"
#include "tablecatalogue.h"
#include "tcomprasventas.h"

#include <QScopeGuard>
#include <QVariant>

namespace {

// The products with sales in year 1 in their display order; products with
// the same Orden keep the order they were entered in. Only year-1 rows count:
// a product's rows are its year-1 members, so a product with later sales only
// would make a block without rows.
const QString ProductsSql = QStringLiteral(
    "SELECT Producto.IdProducto FROM Producto, Venta "
    "WHERE Producto.IdProducto = Venta.IdProducto AND Venta.Año = 1 "
    "GROUP BY Producto.IdProducto, Orden ORDER BY Orden, Producto.IdProducto;");

// One record per member with year-1 sales of product ?1, in the order the
// sales rows were entered (the engine makes its records in the same order).
// %1 is one of the three dimension tables, never text from the plan.
const QString MembersSql = QStringLiteral(
    "SELECT Producto.Nombre as Producto, %1.Nombre as %1, Producto.IdProducto as IdProducto, "
    "%1.Id%1 as IdMiembro FROM Venta, Producto, %1 "
    "WHERE Producto.IdProducto = Venta.IdProducto AND %1.Id%1 = Venta.Id%1 "
    "AND Venta.Año = 1 AND Venta.IdProducto = ?1 ORDER BY Venta.IdVenta;");

// MembersSql for each dimension table, made once: every product block of
// every sales table shares the same text.
const QString &membersSql(const QString &dimension)
{
    // Each text is built once, on the first call, and the returned reference stays valid
    // afterwards. Any name other than "Canal" or "Segmento" gets the Zona text, so callers must
    // reject unknown names first, as SetUpProduct does.
    static const QString canal = MembersSql.arg(QStringLiteral("Canal"));
    static const QString segmento = MembersSql.arg(QStringLiteral("Segmento"));
    static const QString zona = MembersSql.arg(QStringLiteral("Zona"));
    return dimension == u"Canal" ? canal : dimension == u"Segmento" ? segmento : zona;
}

// Without a breakdown there is one row per year-1 sales row of product ?1, captioned with the
// product name; the query has no IdMiembro column, so ReadRows looks records up with member 0.
const QString ProductRowsSql = QStringLiteral(
    "SELECT Producto.Nombre as Producto, Producto.IdProducto as IdProducto FROM Producto, Venta "
    "WHERE Producto.IdProducto = Venta.IdProducto AND Producto.IdProducto = ?1 "
    "AND Venta.Año = 1 ORDER BY Venta.IdVenta;");

const QString CaptionIndent = QStringLiteral("  ");
const QString MissingCaption = QStringLiteral("ERROR");

constexpr int CaptionWidth = 105;

bool isDimension(const QString &name)
{
    return name == u"Canal" || name == u"Segmento" || name == u"Zona";
}

// The product ids with sales, in display order.
QList<qint64> productsWithSales(TQuery &query)
{
    QList<qint64> ids;
    query.setSQL(ProductsSql);
    query.open();
    for (query.first(); !query.eof(); query.next())
        ids << query.asInteger(u"IdProducto");
    query.close();
    return ids;
}

// Header and total row of a sales table with blocks: the caption cell of the
// header, the given labels centred, optionally a last caption; "Totales" below.
void writeHeadings(TResultTable &table, const QString &first, const QStringList &labels,
                   const QString &last)
{
    // The header goes on top and the totals at the bottom, with "Totales" in the caption cell. put
    // skips any column the header lacks, so extra labels are dropped instead of written out of
    // range; for a monthly table the 12 labels fill columns 1..12 and "Total" fills column 13.
    table.HeaderRowPos = posTop;
    table.TotalRowPos = posBottom;
    if (!table.Totals.isEmpty())
        table.Totals[0].Value = QStringLiteral("Totales");
    auto put = [&table](int col, const QString &text, quint8 align) {
        if (col < table.Header.size())
            table.Header[col] = HeaderCell(text, align);
    };
    put(0, first, alNumber);
    for (int i = 0; i < labels.size(); ++i)
        put(i + 1, labels[i], alHeading);
    if (!last.isEmpty())
        put(int(labels.size()) + 1, last, alNumber);
}

QStringList monthLabels(const TPlanStart &start)
{
    QStringList labels;
    for (int i = 1; i <= 12; ++i)
        labels << MonthLabelOf(i, start.Month);
    return labels;
}

// A table regenerated from scratch: no blocks, no header or total row.
void resetTable(TResultTable &table)
{
    table.ClearBlocks();
    table.HeaderRowPos = posNone;
    table.TotalRowPos = posNone;
    table.Header.clear();
    table.Totals.clear();
}

} // namespace

// Reads PreciosPor of the company with the lowest IdEmpresa. "C", "S" and "Z" map to the dimension
// tables; any other code, or no company row, gives an empty string, which means sales are not
// broken down.
QString SalesDimension(SqliteDatabase *db)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT PreciosPor FROM Empresa ORDER BY IdEmpresa"));
    q.open();
    const QString code = q.eof() ? QString() : q.asString(u"PreciosPor");
    if (code == u"C")
        return QStringLiteral("Canal");
    if (code == u"S")
        return QStringLiteral("Segmento");
    if (code == u"Z")
        return QStringLiteral("Zona");
    return QString();
}

// TSubVentasBase

TSubVentasBase::TSubVentasBase(SqliteDatabase *db) : TMyTable(db) {}

void TSubVentasBase::SetUpProduct(qint64 productId, const QString &dimension, bool inUnits)
{
    // An empty dimension is accepted. Any other value must name one of the three tables, because
    // it is pasted into the SQL text.
    if (!dimension.isEmpty() && !isDimension(dimension))
        throw EOrvalia(QStringLiteral("Desglose de ventas desconocido: %1").arg(dimension));
    ProductId = productId;
    Dimension = dimension;
    InUnits = inUnits;
    SetSQL(HasBreakdown() ? membersSql(dimension) : ProductRowsSql);
    Query.setParams({productId});
}

TSalesProductRows TSubVentasBase::ReadRows()
{
    TSalesProductRows rows;
    Query.open();
    const QueryCloser closer(Query);
    const int count = Query.recordCount();
    if (count == 0)
        return rows;
    rows.Captions.reserve(count);
    rows.Records.reserve(count);
    // The caption comes from the dimension column when there is a breakdown and from the product
    // name otherwise. Missing fields throw before any row is read.
    const int caption = Query.fieldIndex(HasBreakdown() ? QStringView(Dimension) : QStringView(u"Producto"));
    const int product = Query.fieldIndex(u"IdProducto");
    const int member = HasBreakdown() ? Query.fieldIndex(u"IdMiembro") : -1;
    if (caption < 0 || product < 0 || (HasBreakdown() && member < 0))
        throw EDatabaseError(QStringLiteral("La consulta de ventas no tiene los campos esperados"));
    // The engine is looked up on the first row only, so a product without rows returns above
    // without touching the table inputs.
    const TComprasVentas *engine = nullptr;
    for (Query.first(); !Query.eof(); Query.next()) {
        // A null name becomes the caption "ERROR". Member captions are indented by two spaces so
        // that they sit under the product's total row.
        if (Query.isNull(caption))
            rows.Captions << TCellValue(MissingCaption);
        else if (HasBreakdown())
            rows.Captions << TCellValue(QString(CaptionIndent + Query.asString(caption)));
        else
            rows.Captions << TCellValue(Query.asString(caption));
        if (!engine)
            engine = &TDerivedTable::InputsOf(this).engine();
        rows.Records << engine->FindRecord(Query.asInteger(product), member < 0 ? 0 : Query.asInteger(member));
    }
    // The query is filtered to one product, so every row carries the same name; the last row's
    // name becomes the caption of the block's total.
    Query.last();
    rows.ProductName = Query.asString(u"Producto");
    return rows;
}

// Returns nullptr outside generation or past the last row. The record itself can also be null, and
// ReadRecord then writes zeros for that row.
const TProducto *TSubVentasBase::ReadCaption()
{
    // Rows are known only while the block is generated.
    if (!m_rows || CurRow >= m_rows->Captions.size())
        return nullptr;
    RowTitles[CurRow].Value = m_rows->Captions[CurRow];
    return m_rows->Records[CurRow];
}

void TSubVentasBase::Finish()
{
    // Row totals are computed before column totals, and the caption of the column totals is then
    // replaced by the product name.
    ComputeRowTotals();
    ComputeColTotals();
    if (m_rows)
        ColTotals[0].Value = m_rows->ProductName;
    ColTotals[0].Align = alText;
}

void TSubVentasBase::Generate()
{
    // Rows are looked up by product and dimension. On a miss they are read once and stored; when
    // Keep returns null (no cache, or an inactive one), the block uses the local copy, which lives
    // only as long as this call.
    const TTableInputs *inputs = Owner ? Owner->TableInputs() : nullptr;
    TSalesRowsCache *cache = inputs ? inputs->SalesRows : nullptr;
    const TSalesProductRows *rows = cache ? cache->Find(ProductId, Dimension) : nullptr;
    TSalesProductRows own;
    if (!rows) {
        own = ReadRows();
        rows = cache ? cache->Keep(ProductId, Dimension, own) : nullptr;
        if (!rows)
            rows = &own;
    }
    m_rows = rows;
    // The guard clears m_rows on every exit, a throw included, so ReadCaption never follows a
    // pointer to the local copy after it has gone.
    const auto forget = qScopeGuard([this] { m_rows = nullptr; });
    CurRow = 0;
    Setup();
    if (RowCount > 0) {
        // Rows beyond the smaller of RowCount and the size of the row list are not read.
        for (; CurRow < RowCount && CurRow < ProductRowCount(); ++CurRow)
            ReadRecord();
        Finish();
    }
    if (Owner)
        Owner->BlocksChanged();
}

// TSalesRowsCache

const TSalesProductRows *TSalesRowsCache::Find(qint64 productId, const QString &dimension) const
{
    const auto it = m_rows.find({productId, dimension});
    return it == m_rows.end() ? nullptr : &it->second;
}

const TSalesProductRows *TSalesRowsCache::Keep(qint64 productId, const QString &dimension,
                                               const TSalesProductRows &rows)
{
    // An inactive cache stores nothing. An entry with the same key is replaced, and the returned
    // pointer refers to the stored copy.
    if (!m_active)
        return nullptr;
    return &m_rows.insert_or_assign({productId, dimension}, rows).first->second;
}

// TSubInfVentas

TSubInfVentas::TSubInfVentas(SqliteDatabase *db) : TSubVentasBase(db) {}

void TSubInfVentas::SetUp(qint64 productId, const QString &dimension, bool inUnits, int planYear)
{
    // Years outside 1..YearCount are rejected before any state is set.
    if (planYear < 1 || planYear > YearCount)
        throw EOrvalia(QStringLiteral("Año del plan fuera del intervalo 1..5: %1").arg(planYear));
    PlanYear = planYear;
    SetUpProduct(productId, dimension, inUnits);
}

void TSubInfVentas::Setup()
{
    // The block has 12 month columns, with the caption in column 0 and the row total in column 13.
    SetSize(12, ProductRowCount());
    TitleColPos = posLeft;
    TotalColPos = posRight;
    TotalRowPos = HasBreakdown() ? posTop : posNone;
    ColWidths[0] = CaptionWidth;
    for (int i = 1; i <= 12; ++i)
        ColWidths[i] = InUnits ? 35 : 45;
    ColWidths[13] = 60;
}

void TSubInfVentas::ReadRecord()
{
    const TProducto *record = ReadCaption();
    for (int i = 1; i <= 12; ++i) {
        // m counts months across the whole plan: plan year 2, month 3 gives 12 × 1 + 3 = 15.
        const int m = 12 * (PlanYear - 1) + i;
        TCellType &cell = Cells[i - 1][CurRow];
        if (InUnits) {
            cell.Value = record ? int(record->Units[m]) : 0;
            cell.setFormat(SalesUnitsFormat);
        } else {
            cell.Value = record ? record->MonthSales(m) : Money();
            cell.setFormat(SalesMoneyFormat);
        }
        cell.Align = alNumber;
    }
}

// TSubVentasAnual

TSubVentasAnual::TSubVentasAnual(SqliteDatabase *db) : TSubVentasBase(db) {}

void TSubVentasAnual::SetUp(qint64 productId, const QString &dimension, bool inUnits)
{
    SetUpProduct(productId, dimension, inUnits);
}

void TSubVentasAnual::Setup()
{
    // The block has one column per plan year and no total column, because the years are not
    // summed.
    SetSize(YearCount, ProductRowCount());
    TitleColPos = posLeft;
    TotalColPos = posNone;
    TotalRowPos = HasBreakdown() ? posTop : posNone;
    ColWidths[0] = CaptionWidth;
    for (int y = 1; y <= YearCount; ++y)
        ColWidths[y] = InUnits ? 52 : 60;
}

void TSubVentasAnual::ReadRecord()
{
    const TProducto *record = ReadCaption();
    for (int y = 1; y <= YearCount; ++y) {
        TCellType &cell = Cells[y - 1][CurRow];
        if (InUnits) {
            cell.Value = record ? record->YearUnits(y) : qint64(0);
            cell.setFormat(SalesUnitsFormat);
        } else {
            cell.Value = record ? record->YearSales(y) : Money();
            cell.setFormat(SalesMoneyFormat);
        }
        cell.Align = alNumber;
    }
}

// TSubTotalVentas

TSubTotalVentas::TSubTotalVentas(SqliteDatabase *db) : TMyTable(db)
{
    SetSize(12, 1);
    TitleColPos = posLeft;
}

void TSubTotalVentas::Generate()
{
    // 1.
    RowTitles[0].Value = QStringLiteral("Ventas");
    // 2. The year-1 money table was generated before this one.
    const TResultTable *source = &TDerivedTable::InputsOf(this).Get(TTableRole::YearOneSales);
    // Totals[0] of the source holds its caption, so month i+1 comes from Totals[i + 1]. When the
    // source has fewer totals than that, the remaining months are left as they were set up.
    if (source->Totals.size() > 1) {
        for (int i = 0; i < 12 && i + 1 < source->Totals.size(); ++i) {
            Cells[i][0].Value = source->Totals[i + 1].Value;
            Cells[i][0].setFormat(source->Totals[i + 1].Format);
        }
    }
    // 3.
    Finish();
}

// TInfVentas

TInfVentas::TInfVentas(SqliteDatabase *db, const TTableInputs &inputs, bool inUnits, int planYear)
    : TDerivedTable(db, inputs), InUnits(inUnits), PlanYear(planYear)
{
    // The catalogue position depends on both the unit of the table and the plan year, so each year
    // has its own table.
    CatalogueEntryAt(MonthlySalesPosition(inUnits, planYear)).ApplyTo(*this);
}

void TInfVentas::Generate()
{
    // 1.
    resetTable(*this);
    const QString dimension = SalesDimension(Connection());
    // The table's own Query lists the products; each block opens its own query on the same
    // connection.
    for (qint64 id : productsWithSales(Query)) {
        auto block = std::make_unique<TSubInfVentas>(Connection());
        block->SetUp(id, dimension, InUnits, PlanYear);
        AddBlock(std::move(block));
    }
    // 2.
    TResultTable::Generate();
    // 3.
    if (Blocks.empty())
        return;
    // 4, 5. The same month labels for every plan year.
    writeHeadings(*this, QStringLiteral("Mes"), monthLabels(TPlanStart::Read(Connection())),
                  QStringLiteral("Total"));
}

// TVentasAnual

TVentasAnual::TVentasAnual(SqliteDatabase *db, const TTableInputs &inputs, bool inUnits)
    : TDerivedTable(db, inputs), InUnits(inUnits)
{
    CatalogueEntryAt(inUnits ? 10 : 11).ApplyTo(*this);
}

void TVentasAnual::Generate()
{
    // 1.
    resetTable(*this);
    const QString dimension = SalesDimension(Connection());
    for (qint64 id : productsWithSales(Query)) {
        auto block = std::make_unique<TSubVentasAnual>(Connection());
        block->SetUp(id, dimension, InUnits);
        AddBlock(std::move(block));
    }
    // 2.
    TResultTable::Generate();
    // 3.
    if (Blocks.empty())
        return;
    // 4, 5.
    const TPlanStart start = TPlanStart::Read(Connection());
    QStringList labels;
    // Each label is made from the plan year and the plan's starting month and year.
    for (int y = 1; y <= YearCount; ++y)
        labels << YearLabel(y, start.Month, start.Year);
    writeHeadings(*this, QStringLiteral("Año"), labels, QString());
}

// TTotalVentas

TTotalVentas::TTotalVentas(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(12).ApplyTo(*this);
    TotalRowPos = posBottom;
    HeaderRowPos = posTop;
}

void TTotalVentas::Generate()
{
    ClearBlocks();
    Header.clear();
    Totals.clear();
    // A plan without sales leaves the year-1 table without blocks; this one
    // then stays empty as well instead of charting a row of blanks.
    if (Inputs.Get(TTableRole::YearOneSales).BlockCount() == 0)
        return;
    // A single one-row block is added, whose cells are copied from the year-1 money table.
    AddBlock(std::make_unique<TSubTotalVentas>(Connection()));
    TResultTable::Generate();
    if (Blocks.empty())
        return;
    // The caption of the total row is then overwritten, and the month labels fill the header
    // columns after the caption column.
    Totals[0].Value = QStringLiteral("Ventas mes");
    const QStringList labels = monthLabels(TPlanStart::Read(Connection()));
    for (int i = 0; i < labels.size() && i + 1 < Header.size(); ++i)
        Header[i + 1].Value = labels[i];
}
