/*
 * Builds the balance sheet as six stacked blocks, each sized by setupBlock and filled through
 * writeRow, which calls its lambda for years 1 to YearCount in order so that a captured running
 * sum carries into the next year. Most figures come from the annual cash flow, the income
 * statement and the engine held in the owning table's inputs. The investments, contributions and
 * loans are read from the plan database. TBalance::Generate adds the blocks in BlockIndex order,
 * and TSubBTotActivo and "TOTAL PASIVO" find the blocks they sum by those positions, so the add
 * order and the enum must match.
 */
#include "balance.h"

#include "ctaresult.h"
#include "errors.h"
#include "loan.h"
#include "tablecatalogue.h"

#include <algorithm>

using namespace ResultRules;

namespace {

// Passed to SetYearWidths for every block, so all six blocks share one column layout.
constexpr int CaptionWidth = 105;

// Month m in plan year (m − 1) div 12 + 1, the division truncating toward
// zero: month 0 counts as year 1.
int yearOfMonth(qint64 m)
{
    // A month far outside the plan (only a damaged plan stores one) stays
    // outside it, without overflowing.
    m = std::clamp<qint64>(m, -1200000, 1200000);
    // Worked: month 12 gives 11 / 12 = 0, so year 1; month 13 gives 12 / 12 = 1, so year 2. The
    // clamp keeps m − 1 and the result well inside int.
    return int((m - 1) / 12 + 1);
}

// Sizes a block of the balance: caption column left, five years, no total
// column; with a caption, the total row at the top with that caption.
void setupBlock(TMyTable &block, int rows, const QString &totalCaption)
{
    // Columns first, then rows. Cells are addressed Cells[year − 1][row] throughout this file.
    block.SetSize(YearCount, rows);
    block.TitleColPos = posLeft;
    block.TotalColPos = posNone;
    block.HeaderRowPos = posNone;
    SetYearWidths(block, CaptionWidth);
    // An empty caption leaves the block without a total row; only TSubBTotActivo passes one.
    if (totalCaption.isEmpty()) {
        block.TotalRowPos = posNone;
        return;
    }
    block.TotalRowPos = posTop;
    // ColTotals[0] is the caption cell of the total row. ColTotals[1..YearCount] hold the yearly
    // totals that TSubBTotActivo and "TOTAL PASIVO" read.
    block.ColTotals[0].Value = totalCaption;
    block.ColTotals[0].Align = alText;
}

template <typename ValueOf>
void writeRow(TMyTable &block, int row, const QString &caption, ValueOf valueOf)
{
    // A row outside the block is skipped with no write. In that case valueOf is never called, so
    // any running sum it keeps stays unchanged.
    if (row < 0 || row >= block.RowCount)
        return;
    block.RowTitles[row].Value = caption;
    // valueOf runs once for each year, in ascending order. The lambdas below rely on this to
    // accumulate across years.
    for (int y = 1; y <= YearCount; ++y)
        SetAmount(block.Cells[y - 1][row], valueOf(y));
}

// A one-record query: the blocks whose rows come from other tables read it so
// that their ReadRecord runs once.
const QString OneRecordSql =
    QStringLiteral("SELECT Sum(Importe) as Total FROM Financiación WHERE IdTipoFinanciación = 2;");

} // namespace

// TSubBInmo

TSubBInmo::TSubBInmo(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    // max(Mes, 1) reads a stored month below 1 as month 1. Ordering by type id puts investments of
    // one type next to each other, which the type rows in ReadRecord and RunCount in Setup depend
    // on.
    SetSQL(QStringLiteral("SELECT Nombre, Concepto, Importe, max(Mes, 1) AS Mes, Formapago "
                          "FROM Inversión, TipoInversión "
                          "WHERE TipoInversión.IdTipoInversión = Inversión.IdTipoInversión "
                          "ORDER BY Inversión.IdTipoInversión, Inversión.IdInversión;"));
}

void TSubBInmo::Setup()
{
    const TCashFlowAnual &cashFlow = TDerivedTable::InputsOf(this).Get<TCashFlowAnual>();
    const std::optional<int> establishment = cashFlow.EstablishmentGroupIndex;
    // One row per investment, one per run of investments of the same type
    // name, "Amortización acumulada", and the first-establishment row.
    const int typeRows = CashFlowRules::RunCount(Query, u"Nombre");
    // Worked: three investments of two types with a first-establishment group give 3 + 2 + 1 + 1 =
    // 7 rows. "Amortización acumulada" takes the last row and is filled in Finish.
    setupBlock(*this, Query.recordCount() + typeRows + 1 + (establishment ? 1 : 0),
               QStringLiteral("Inmovilizado"));
    // With no previous type, the first investment always opens a type row.
    m_type.reset();
    // The first-establishment row is written only for an index inside ExpenseGroupTotals. It takes
    // the first row, so the investments start below it.
    if (establishment && *establishment >= 0 && *establishment < cashFlow.ExpenseGroupTotals.size()) {
        const TExpenseGroupTotal &group = cashFlow.ExpenseGroupTotals[*establishment];
        Money sum;
        // Running sum: each year shows the group's amount for that year plus all earlier years.
        for (int y = 1; y <= YearCount; ++y) {
            sum += group.Years[y];
            SetAmount(Cells[y - 1][CurRow], sum);
        }
        RowTitles[CurRow].Value = group.Name;
        ++CurRow;
    }
}

void TSubBInmo::ReadRecord()
{
    const QString type = Query.asString(u"Nombre");
    // A type row opens whenever the name differs from the previous investment's. Separate runs of
    // one name therefore each get a row, which matches the count from RunCount.
    if (!m_type || *m_type != type) {
        RowTitles[CurRow].Value = type;
        m_type = type;
        ++CurRow;
    }
    const Money importe = Query.asMoney(u"Importe");
    const qint64 mes = Query.asInteger(u"Mes");
    const qint64 parts = Query.asInteger(u"FormaPago");
    // Paid at once, the asset counts whole from the year of purchase; paid in
    // instalments, it grows with the instalments paid.
    Money value;
    // value lives outside the lambda, so a year with no purchase or instalment repeats the
    // previous year's figure, and years before the purchase show 0.
    writeRow(*this, CurRow, Indented(Query.asString(u"Concepto")), [&](int y) {
        // Worked: 1200 in month 11 with FormaPago 4 adds 300 in months 11 and 12, so year 1 shows
        // 600; months 13 and 14 then bring year 2 to 1200. With FormaPago 1 and month 14, year 1
        // shows 0 and years 2 to 5 show 1200.
        if (parts <= 1) {
            if (yearOfMonth(mes) == y)
                value = importe;
        } else {
            for (int m = 12 * y - 11; m <= 12 * y; ++m) {
                if (mes <= m && m - parts < mes)   // m < mes + parts, without overflow
                    value = round4(value.toDouble() + importe.toDouble() / double(parts));
            }
        }
        return value;
    });
}

void TSubBInmo::Finish()
{
    const TCashFlowAnual &cashFlow = TDerivedTable::InputsOf(this).Get<TCashFlowAnual>();
    Money depreciated;
    // Written into the last row before the base Finish is called. Each year adds that year's
    // depreciation, and the sum is shown negative as a deduction from the assets above it.
    writeRow(*this, RowCount - 1, QStringLiteral("Amortización acumulada"), [&](int y) {
        depreciated += cashFlow.AnnualDepreciation[y];
        return -depreciated;
    });
    TMyTable::Finish();
}

// TSubBActivo

TSubBActivo::TSubBActivo(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    SetSQL(OneRecordSql);
}

void TSubBActivo::Setup()
{
    const TCashFlowAnual &cashFlow = TDerivedTable::InputsOf(this).Get<TCashFlowAnual>();
    // Scanned in Setup so that the row count and the rows ReadRecord writes agree: when no year
    // holds a VAT credit, the block has three rows.
    m_vatCredit = false;
    for (int y = 1; y <= YearCount; ++y)
        m_vatCredit = m_vatCredit || !cashFlow.YearEndVatReceivable[y].isZero();
    setupBlock(*this, m_vatCredit ? 4 : 3, QStringLiteral("Activo circulante"));
}

void TSubBActivo::ReadRecord()
{
    const TCashFlowAnual &cashFlow = TDerivedTable::InputsOf(this).Get<TCashFlowAnual>();
    const TComprasVentas &engine = TDerivedTable::InputsOf(this).engine();
    // Rows are written from 0 in caption order. Without a VAT credit, "Tesorería" moves up to row
    // 2.
    int row = 0;
    writeRow(*this, row++, Indented(QStringLiteral("Existencias")), [&](int y) { return engine.YearEndStock(y); });
    writeRow(*this, row++, Indented(QStringLiteral("Clientes")),
             [&](int y) { return cashFlow.YearEndSalesReceivable[y]; });
    // The credit is kept as a negative figure; the asset is its opposite.
    if (m_vatCredit)
        writeRow(*this, row++, Indented(QStringLiteral("Hacienda Pública deudora")),
                 [&](int y) { return -cashFlow.YearEndVatReceivable[y]; });
    writeRow(*this, row++, Indented(QStringLiteral("Tesorería")), [&](int y) { return cashFlow.YearEndCash[y]; });
}

void TSubBActivo::Finish()
{
    TMyTable::Finish();
}

// TSubBTotActivo

TSubBTotActivo::TSubBTotActivo(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
}

void TSubBTotActivo::Generate()
{
    // Two rows: the total in row 0, and row 1 left empty as a spacer.
    setupBlock(*this, 2, QString());
    // Reads blocks 0 and 1 of the owner, so it needs them present, and it takes whatever totals
    // they hold when it runs.
    if (!Owner || Owner->BlockCount() < 2)
        throw EOrvalia(QStringLiteral("El balance no tiene los bloques del activo"));
    const TMyTable &fixed = *Owner->Block(TBalance::Inmovilizado);
    const TMyTable &current = *Owner->Block(TBalance::ActivoCirculante);
    RowTitles[0].Value = QStringLiteral("TOTAL ACTIVO");
    RowTitles[0].Color = clTotal;
    // When the fixed-asset block has no numeric year-1 total, the row keeps only its caption.
    if (!fixed.ColTotals.value(1).Value.isNumeric())
        return;
    for (int y = 1; y <= YearCount; ++y) {
        const TCellType &fixedTotal = fixed.ColTotals[y];
        TCellType &cell = Cells[y - 1][0];
        if (fixedTotal.Value.isNumeric()) {
            const TCellValue currentTotal = current.ColTotals.value(y).Value;
            // A current-asset total that cannot be added (tryAdd gives nothing) leaves the
            // fixed-asset total alone in the cell.
            cell.Value = fixedTotal.Value.tryAdd(currentTotal).value_or(fixedTotal.Value);
        } else {
            // A non-numeric fixed-asset total in any year shows 0 rather than the current assets
            // alone.
            cell.Value = 0;
        }
        cell.Format = fixedTotal.Format;
        cell.Align = fixedTotal.Align;
        cell.Color = clTotal;
    }
}

// TSubBFondos

TSubBFondos::TSubBFondos(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    // One record per distinct month of owner contributions (type 2). A stored month below 1 is
    // grouped with month 1.
    SetSQL(QStringLiteral("SELECT max(Mes, 1) AS Mes, Sum(Importe) as Total FROM Financiación WHERE IdTipoFinanciación = 2 "
                          "GROUP BY max(Mes, 1);"));
}

void TSubBFondos::Generate()
{
    const TCtaResult &income = TDerivedTable::InputsOf(this).Get<TCtaResult>();
    const TResultSettings settings = TResultSettings::Read(Connection());

    // Contributions: each month's sum counts from the year of that month on.
    YearAmounts capital;
    // The query is opened and read here, before the block is sized, because whether a "Capital
    // social" row exists depends on finding a record.
    Query.open();
    const bool contributions = Query.recordCount() > 0;
    for (Query.first(); !Query.eof(); Query.next()) {
        const int from = yearOfMonth(Query.asInteger(u"Mes"));
        const Money total = Query.asMoney(u"Total");
        // Worked: 5000 in month 14 falls in year 2, so years 2 to 5 each carry 5000. A month past
        // year 5 adds to no year.
        for (int y = qMax(from, 1); y <= YearCount; ++y)
            capital[y] += total;
    }
    Query.close();

    // Rows are written from the top, whatever an earlier pass left in CurRow.
    CurRow = 0;
    setupBlock(*this, contributions ? 3 : 2, QStringLiteral("Fondos Propios"));
    if (contributions)
        writeRow(*this, CurRow++, Indented(QStringLiteral("Capital social")), [&](int y) { return capital[y]; });
    // Reserves: the profit of the year before after tax and dividend, or
    // the whole loss.
    Money reserves;
    writeRow(*this, CurRow++, Indented(QStringLiteral("Reservas")), [&](int y) {
        // Year 1 has no earlier year, so its reserves are 0.
        if (y == 1)
            return reserves;
        const Money p = income.ProfitBeforeTax[y - 1];
        if (p > Money()) {
            // Worked: a profit of 10000 with ImpuestoSociedad 25 and BeneficioRepartir 40 leaves
            // 7500 after tax and 4500 retained. That 4500 is added to the reserves of this year
            // and stays in every later year.
            const Money afterTax = round4(p.toDouble() - p.toDouble() * settings.ImpuestoSociedad / 100);
            reserves += round4(afterTax.toDouble() - afterTax.toDouble() * settings.BeneficioRepartir / 100);
        } else {
            reserves += p;
        }
        return reserves;
    });
    writeRow(*this, CurRow++, Indented(QStringLiteral("Pérdidas y Ganancias")),
             [&](int y) { return income.ProfitBeforeTax[y]; });
    Finish();
}

// TSubBAcreLargo

TSubBAcreLargo::TSubBAcreLargo(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    // One record per loan (type 1), sorted by concept; the rows follow this order.
    SetSQL(QStringLiteral("SELECT max(Mes, 1) AS Mes, Concepto, Importe, Plazo, Interés FROM Financiación "
                          "WHERE IdTipoFinanciación = 1 ORDER BY Concepto, IdFinanciación;"));
}

void TSubBAcreLargo::Setup()
{
    // Exactly one row per loan, below the block's total row.
    setupBlock(*this, Query.recordCount(), QStringLiteral("Acreedores a largo plazo"));
}

void TSubBAcreLargo::ReadRecord()
{
    const qint64 mes = Query.asInteger(u"Mes");
    const int plazo = int(Query.asInteger(u"Plazo"));
    const double rate = Query.asFloat(u"Interés");
    const Money importe = Query.asMoney(u"Importe");
    // The principal still owed, month by month; the first instalment falls
    // in the month the loan is received.
    Money owed;
    writeRow(*this, CurRow, Indented(Query.asString(u"Concepto")), [&](int y) {
        // The months of year y are 12y − 11 to 12y. owed carries over between years, so years
        // before the loan show 0 and the balance after the last instalment stays as it stands.
        for (int m = 12 * y - 11; m <= 12 * y; ++m) {
            if (m == mes)
                owed = importe;
            // The instalment number m − mes + 1 runs from 1 to plazo. Worked: with mes 7 and plazo
            // 24, year 1 subtracts instalments 1–6, year 2 subtracts 7–18 and year 3 the last six.
            // A plazo of 0 or less subtracts nothing, so the whole amount stays owed.
            if (mes <= m && m <= mes + plazo - 1)
                owed -= LoanInstalment(plazo, int(m - mes + 1), rate, importe).principal;
        }
        return owed;
    });
}

void TSubBAcreLargo::Finish()
{
    TMyTable::Finish();
}

// TSubBAcreCorto

TSubBAcreCorto::TSubBAcreCorto(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    SetSQL(OneRecordSql);
}

void TSubBAcreCorto::Setup()
{
    setupBlock(*this, 3, QStringLiteral("Acreedores a corto plazo"));
}

void TSubBAcreCorto::ReadRecord()
{
    const TCashFlowAnual &cashFlow = TDerivedTable::InputsOf(this).Get<TCashFlowAnual>();
    writeRow(*this, 0, Indented(QStringLiteral("Acreedores comerciales")),
             [&](int y) { return cashFlow.YearEndPurchasesPayable[y]; });
    writeRow(*this, 1, Indented(QStringLiteral("Administraciones públicas")),
             [&](int y) { return cashFlow.YearEndPublicAdminPayable[y]; });
    writeRow(*this, 2, Indented(QStringLiteral("Otras deudas")),
             [&](int y) { return cashFlow.YearEndExpensesPayable[y]; });
}

void TSubBAcreCorto::Finish()
{
    TMyTable::Finish();
}

// TBalance

TBalance::TBalance(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(16).ApplyTo(*this);
}

void TBalance::Generate()
{
    ClearBlocks();
    HeaderRowPos = posNone;
    TotalRowPos = posNone;
    Header.clear();
    Totals.clear();
    // The result is unused. The call stands only as the check that the income statement is
    // present, made before any block is built.
    Inputs.Get<TCtaResult>();
    if (!Inputs.Get<TCashFlowAnual>().ResultsApplied())
        throw EOrvalia(QStringLiteral("La cuenta de resultados no se ha generado con la tesorería anual actual"));

    AddBlock(std::make_unique<TSubBInmo>(Connection()));
    AddBlock(std::make_unique<TSubBActivo>(Connection()));
    AddBlock(std::make_unique<TSubBTotActivo>(Connection()));
    AddBlock(std::make_unique<TSubBFondos>(Connection()));
    AddBlock(std::make_unique<TSubBAcreLargo>(Connection()));
    AddBlock(std::make_unique<TSubBAcreCorto>(Connection()));
    TResultTable::Generate();

    // "TOTAL PASIVO": equity and both creditors, laid out like "TOTAL ACTIVO".
    const TMyTable &totalAssets = *Block(TotalActivo);
    const TMyTable &equity = *Block(FondosPropios);
    // Runs only when TOTAL ACTIVO has a year-1 value, the same condition under which that block
    // fills its cells; otherwise these cells are not touched here.
    if (totalAssets.Cells[0][0].Value.isNumeric()) {
        // Totals[0] is the caption cell, so the years use indexes 1..YearCount, bounded by the
        // list's size.
        for (int y = 1; y <= YearCount && y < Totals.size(); ++y) {
            TCellType &cell = Totals[y];
            const TCellValue &equityTotal = equity.ColTotals[y].Value;
            if (equityTotal.isNumeric()) {
                TCellValue sum = equityTotal;
                for (BlockIndex creditors : {AcreedoresLargo, AcreedoresCorto})
                    sum = sum.tryAdd(Block(creditors)->ColTotals[y].Value).value_or(sum);
                cell.Value = sum;
            } else {
                cell.Value = 0;
            }
            // Format and alignment are copied from the asset total, so the two total rows look
            // alike.
            cell.Format = totalAssets.ColTotals[y].Format;
            cell.Align = totalAssets.ColTotals[y].Align;
            cell.Color = clTotal;
        }
    }
    SetYearHeader(*this, TResultSettings::Read(Connection()));
    TotalRowPos = posBottom;
    if (!Totals.isEmpty()) {
        Totals[0].Value = QStringLiteral("TOTAL PASIVO");
        Totals[0].Align = alText;
    }
}
