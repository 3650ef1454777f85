#include "investfin.h"

#include "enginecommon.h"
#include "tablecatalogue.h"

#include "errors.h"
#include "plancalendar.h"

#include <cmath>

namespace {

// Investments of this type (deposits and guarantees) are financial assets:
// they appear in neither table.
constexpr int FinancialAssetType = 3;

const TCellFormat AmountFormat(QStringLiteral("###,##0"));

// The investments of the listing, by month and larger amounts first within a
// month; the key settles equal amounts. An investment without a type is
// listed: only type ?1 is left out.
const QString InvestmentListSql = QStringLiteral(
    "SELECT Concepto, Importe, max(Mes, 1) AS Mes, Amortización FROM Inversión "
    "WHERE IFNULL(IdTipoInversión, 0) <> ?1 "
    "ORDER BY max(Mes, 1), Importe DESC, IdInversión");

const QString InvestmentByMonthSql = QStringLiteral(
    "SELECT max(Mes, 1) AS Mes, Sum(Importe) AS Total FROM Inversión "
    "WHERE IFNULL(IdTipoInversión, 0) <> ?1 "
    "GROUP BY max(Mes, 1) ORDER BY max(Mes, 1)");

const QString TypesInUseSql = QStringLiteral(
    "SELECT TipoFinanciación.IdTipoFinanciación FROM TipoFinanciación, Financiación "
    "WHERE TipoFinanciación.IdTipoFinanciación = Financiación.IdTipoFinanciación "
    "GROUP BY TipoFinanciación.IdTipoFinanciación");

// The financing of each type, the types in the order of their names (two
// types of the same name one after the other, by key).
const QString FinancingSql = QStringLiteral(
    "SELECT TipoFinanciación.Nombre, Financiación.IdTipoFinanciación, max(Mes, 1) AS Mes, Importe "
    "FROM Financiación, TipoFinanciación "
    "WHERE Financiación.IdTipoFinanciación = TipoFinanciación.IdTipoFinanciación "
    "ORDER BY TipoFinanciación.Nombre, Financiación.IdTipoFinanciación, "
    "Financiación.IdFinanciación");

// The plan year of plan month m: (m − 1) div 12 + 1, month 0 and below in
// year 1.
int planYearOf(int month)
{
    return month <= 0 ? 1 : YearOfMonth(month);
}

bool isPlanYear(int y)
{
    return y >= 1 && y <= YearCount;
}

void setAmount(TCellType &cell, Money amount)
{
    cell.Value = amount;
    cell.Format = AmountFormat;
    cell.Align = alNumber;
}

Money moneyOf(const TCellType &cell)
{
    return cell.Value.isMoney() ? cell.Value.money() : Money();
}

void addAmount(TCellType &cell, Money amount)
{
    setAmount(cell, moneyOf(cell) + amount);
}

// The financing blocks: five year columns, a caption column on the left, a
// total column on the right and a total row at the bottom in the subtotal
// colour (as SetSize gives it).
void setupYearBlock(TMyTable &block, int rows, int captionWidth)
{
    block.SetSize(YearCount, rows);
    block.ColWidths[0] = captionWidth;
    for (int c = 1; c <= YearCount + 1; ++c)
        block.ColWidths[c] = 60;
}

} // namespace

// TSubInversiones

TSubInversiones::TSubInversiones(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    SetSQL(InvestmentListSql);
    Query.setParams({FinancialAssetType});
}

void TSubInversiones::Setup()
{
    TMyTable::Setup();
    SetSize(3, Query.recordCount());
    HeaderRowPos = posNone;
    ColWidths[0] = 105;
    ColWidths[1] = 60;
    ColWidths[2] = 60;
    ColWidths[3] = 75;
    const TPlanStart start = TPlanStart::Read(Connection());
    m_startMonth = start.Month;
    m_startYear = start.Year;
}

void TSubInversiones::ReadRecord()
{
    RowTitles[CurRow].Value = Query.asString(u"Concepto");

    setAmount(Cells[0][CurRow], Query.asMoney(u"Importe"));

    TCellType &period = Cells[1][CurRow];
    period.Value = DepreciationText(Query.asFloat(u"Amortización"));
    period.Align = alHeading;

    TCellType &year = Cells[2][CurRow];
    year.Value = YearLabel(planYearOf(int(Query.asInteger(u"Mes"))), m_startMonth, m_startYear);
    year.Align = alHeading;
}

std::optional<int> TSubInversiones::DepreciationYears(double percentage)
{
    if (!(percentage > 0))
        return std::nullopt;
    // A rate whose whole number would be 0 has no period by the division;
    // it is taken as 1 % (the longest period shown, 100 years) rather than
    // dividing by zero. Rates above 100 give 0 years.
    const double whole = std::nearbyint(percentage); // halves to even
    if (whole < 1)
        return 100;
    if (whole > 100)
        return 0;
    return 100 / int(whole);
}

QString TSubInversiones::DepreciationText(double percentage)
{
    const std::optional<int> years = DepreciationYears(percentage);
    return years ? QString::number(*years) + QStringLiteral(" años") : QString();
}

// TInversiones

TInversiones::TInversiones(SqliteDatabase *db) : TResultTable(db)
{
    CatalogueEntryAt(17).ApplyTo(*this);
}

void TInversiones::Generate()
{
    ClearBlocks();
    AddBlock(std::make_unique<TSubInversiones>(Connection()));
    TResultTable::Generate();

    HeaderRowPos = posTop;
    TotalRowPos = posBottom;
    if (Header.size() < 4 || Totals.size() < 4)
        return;
    Header[0] = HeaderCell(QStringLiteral("Concepto"), alText);
    Header[1] = HeaderCell(QStringLiteral("Importe"), alHeading);
    Header[2] = HeaderCell(QStringLiteral("Amortización"), alHeading);
    Header[3] = HeaderCell(QStringLiteral("Año adquisición"), alHeading);

    Totals[0].Value = QStringLiteral("Total");
    for (int c = 2; c <= 3; ++c) {
        Totals[c].Value = TCellValue();
        Totals[c].Format.clear();
    }
}

// TSubNeceFinan

TSubNeceFinan::TSubNeceFinan(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalColPos = posRight;
    TotalRowPos = posBottom;
    SetSQL(InvestmentByMonthSql);
    Query.setParams({FinancialAssetType});
}

void TSubNeceFinan::Setup()
{
    setupYearBlock(*this, 2, 125);
    RowTitles[InversionRow].Value = QStringLiteral("Inversión");
    RowTitles[CirculanteRow].Value = QStringLiteral("Circulante");
    for (int c = 0; c < YearCount; ++c) {
        setAmount(Cells[c][InversionRow], Money());
        setAmount(Cells[c][CirculanteRow], Money());
    }
    ColTotals[0].Value = QStringLiteral("Necesidades de financiación");
}

void TSubNeceFinan::Generate()
{
    // Every month group feeds the one row "Inversión", so the records are
    // read here rather than one value row per record.
    Query.open();
    const QueryCloser closer(Query);
    CurRow = 0;
    Setup();
    for (Query.first(); !Query.eof(); Query.next()) {
        const int y = planYearOf(int(Query.asInteger(u"Mes")));
        // The sum of stored amounts is exact to the ten-thousandth already,
        // so round4 leaves it as it is; it is not taken through a double.
        if (isPlanYear(y))
            addAmount(Cells[y - 1][InversionRow], Query.asMoney(u"Total"));
    }
    Finish();
}

Money TSubNeceFinan::YearAmount(Row row, int y) const
{
    if (!isPlanYear(y) || RowCount <= int(row))
        return Money();
    return moneyOf(Cells[y - 1][row]);
}

void TSubNeceFinan::SetCirculante(int y, Money amount)
{
    if (isPlanYear(y) && RowCount > CirculanteRow)
        setAmount(Cells[y - 1][CirculanteRow], amount);
}

// TSubFuenFinan

TSubFuenFinan::TSubFuenFinan(SqliteDatabase *db, TSubNeceFinan &needs) : TMyTable(db), m_needs(needs)
{
    TitleColPos = posLeft;
    TotalColPos = posRight;
    TotalRowPos = posBottom;
    TQuery types(db);
    types.setSQL(TypesInUseSql);
    types.open();
    TypeCount = types.recordCount();
    SetSQL(FinancingSql);
}

void TSubFuenFinan::Setup()
{
    setupYearBlock(*this, TypeCount + 2, 105);
    // Row 0 separates the two blocks on screen and stays empty. The type
    // rows start at 0, so that a type without records in the query counts 0.
    for (int r = 1; r < RowCount; ++r)
        for (int c = 0; c < YearCount; ++c)
            setAmount(Cells[c][r], Money());
    RowTitles[RowCount - 1].Value = QStringLiteral("Recursos propios");
    ColTotals[0].Value = QStringLiteral("Fuentes de financiación");
    CurRow = 1;
}

void TSubFuenFinan::ReadRecord()
{
    // Only the type rows are filled from the query; the last row is "Recursos
    // propios".
    if (CurRow >= RowCount - 1)
        return;
    RowTitles[CurRow].Value = Query.asString(u"Nombre");
    const qint64 type = Query.asInteger(u"IdTipoFinanciación");
    for (;;) {
        const int y = planYearOf(int(Query.asInteger(u"Mes")));
        if (isPlanYear(y))
            addAmount(Cells[y - 1][CurRow], Query.asMoney(u"Importe"));
        const int current = Query.recNo();
        Query.next();
        if (Query.eof() || Query.asInteger(u"IdTipoFinanciación") != type) {
            // Back on the run's last record: the caller's next() reaches the
            // first record of the next type.
            Query.setRecNo(current);
            return;
        }
    }
}

void TSubFuenFinan::Finish()
{
    TSubNeceFinan &needs = m_needs;
    const int own = RowCount - 1;
    for (int y = 1; y <= YearCount; ++y) {
        const Money investment = needs.YearAmount(TSubNeceFinan::InversionRow, y);
        if (TypeCount == 0) {
            setAmount(Cells[y - 1][own], investment);
            continue;
        }
        Money financing;
        for (int r = 1; r < own; ++r)
            financing += moneyOf(Cells[y - 1][r]);
        const Money gap = investment - financing;
        const Money ownResources = gap > Money() ? gap : Money();
        setAmount(Cells[y - 1][own], ownResources);
        needs.SetCirculante(y, financing + ownResources - investment);
    }

    // The spacer row's total cell counts as 0 while the grand total is summed
    // (an empty cell would stop the sum), and is emptied afterwards.
    ComputeRowTotals();
    setAmount(RowTotals[0], Money());
    ComputeColTotals();
    RowTotals[0].Value = TCellValue();
    RowTotals[0].Format.clear();

    needs.Finish();
}

// TFinanciacion

TFinanciacion::TFinanciacion(SqliteDatabase *db) : TResultTable(db)
{
    CatalogueEntryAt(21).ApplyTo(*this);
}

void TFinanciacion::Generate()
{
    ClearBlocks();
    auto needs = std::make_unique<TSubNeceFinan>(Connection());
    auto sources = std::make_unique<TSubFuenFinan>(Connection(), *needs);
    m_needs = needs.get();
    m_sources = sources.get();
    AddBlock(std::move(needs));
    AddBlock(std::move(sources));
    TResultTable::Generate();

    HeaderRowPos = posTop;
    TotalRowPos = posNone;
    if (Header.size() < YearCount + 2)
        return;
    const TPlanStart start = TPlanStart::Read(Connection());
    Header[0] = HeaderCell(QStringLiteral("Año"), alNumber);
    for (int y = 1; y <= YearCount; ++y)
        Header[y] = HeaderCell(YearLabel(y, start.Month, start.Year), alHeading);
    Header[YearCount + 1] = HeaderCell(QStringLiteral("Total"), alNumber);
}

// The blocks are the ones made by Generate while they are still in place.
TSubNeceFinan *TFinanciacion::Needs() const
{
    return m_needs && BlockCount() > 0 && Block(0) == m_needs ? m_needs : nullptr;
}

TSubFuenFinan *TFinanciacion::Sources() const
{
    return m_sources && BlockCount() > 1 && Block(1) == m_sources ? m_sources : nullptr;
}
