#include "ctaresult.h"

#include "errors.h"
#include "plancalendar.h"
#include "tablecatalogue.h"

namespace {

constexpr int CaptionWidth = 157;
// Rows besides the expense groups other than group 1: "Ventas", "Coste de
// ventas", "Margen bruto", "Costes fijos", "Personal" and the eight rows
// from "Beneficio antes de amortizaciones" to "Beneficio después de
// impuestos".
constexpr int FixedRows = 13;

// The annual cash flow, generated far enough to be read.
const TCashFlowAnual &generatedCashFlow(const TTableInputs &inputs)
{
    const TCashFlowAnual &cashFlow = inputs.Get<TCashFlowAnual>();
    const TSubCFPagosAnual *payments = cashFlow.Payments();
    if (!payments || payments->DividendRow < 0 || payments->DividendRow + 1 >= payments->RowCount
        || payments->ColCount < YearCount)
        throw EOrvalia(QStringLiteral("La tesorería anual no se ha generado"));
    return cashFlow;
}

} // namespace

TResultSettings TResultSettings::Read(SqliteDatabase *db)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT ImpuestoSociedad, BeneficioRepartir, Mes, Año FROM Empresa ORDER BY IdEmpresa"));
    q.open();
    TResultSettings s;
    if (!q.eof()) {
        s.ImpuestoSociedad = q.asFloat(u"ImpuestoSociedad");
        s.BeneficioRepartir = q.asFloat(u"BeneficioRepartir");
        s.StartMonth = int(q.asInteger(u"Mes"));
        s.StartYear = int(q.asInteger(u"Año"));
    }
    return s;
}

namespace ResultRules {

void SetAmount(TCellType &cell, Money amount)
{
    cell.Value = amount;
    cell.setFormat(AmountFormat);
    cell.Align = alNumber;
}

QString Indented(const QString &text)
{
    return QStringLiteral("  ") + text;
}

void SetYearHeader(TResultTable &table, const TResultSettings &settings)
{
    table.HeaderRowPos = posTop;
    if (!table.Header.isEmpty()) {
        table.Header[0].Value = QStringLiteral("Año");
        table.Header[0].Align = alNumber;
    }
    for (int y = 1; y <= YearCount && y < table.Header.size(); ++y) {
        table.Header[y].Value = YearLabel(y, settings.StartMonth, settings.StartYear);
        table.Header[y].Align = alHeading;
    }
}

} // namespace ResultRules

using namespace ResultRules;

// TSubCtaResult

TSubCtaResult::TSubCtaResult(SqliteDatabase *db, TCtaResult &table) : TMyTable(db), m_table(table)
{
    TitleColPos = posLeft;
    TQuery groups(db);
    groups.setSQL(QStringLiteral("SELECT IdGrupoGasto FROM Gasto WHERE IdGrupoGasto <> 1 GROUP BY IdGrupoGasto;"));
    groups.open();
    GroupCount = groups.recordCount();
}

namespace {

// Writes the rows of the statement's block one below the other.
class RowWriter {
public:
    explicit RowWriter(TMyTable &block) : m_block(block) {}

    // The next row: its caption and, when valueOf is given, the amount of
    // each plan year, in one colour. Gives the row.
    template <typename ValueOf>
    int add(const QString &caption, qint32 color, const ValueOf &valueOf)
    {
        const int r = addCaption(caption, color);
        for (int y = 1; y <= YearCount; ++y) {
            SetAmount(m_block.Cells[y - 1][r], valueOf(y));
            m_block.Cells[y - 1][r].Color = color;
        }
        return r;
    }
    int addCaption(const QString &caption, qint32 color = clWhite)
    {
        const int r = m_next++;
        m_block.RowTitles[r].Value = caption;
        m_block.RowTitles[r].Color = color;
        return r;
    }
    Money at(int r, int y) const { return m_block.Cells[y - 1][r].Value.money(); }

private:
    TMyTable &m_block;
    int m_next = 0;
};

// "Ventas", "Coste de ventas", "Margen bruto"; gives the margin's row.
int writeGrossMargin(RowWriter &rows, const TComprasVentas &engine)
{
    const int sales = rows.add(QStringLiteral("Ventas"), clWhite, [&](int y) { return engine.AnnualSales(y); });
    const int cost =
        rows.add(QStringLiteral("Coste de ventas"), clWhite, [&](int y) { return engine.AnnualCostOfSales(y); });
    return rows.add(QStringLiteral("Margen bruto"), clSubtotal,
                    [&](int y) { return rows.at(sales, y) - rows.at(cost, y); });
}

// "Costes fijos" and a row per expense group; gives their sum. The
// first-establishment group is no fixed cost: its first-year amount is
// depreciated in five equal parts, added to the investments' depreciation.
YearAmounts writeFixedCosts(RowWriter &rows, const TCashFlowAnual &cashFlow, YearAmounts &depreciation)
{
    rows.addCaption(QStringLiteral("Costes fijos"));
    YearAmounts fixedCosts;
    depreciation = cashFlow.InvestmentDepreciation;
    const QList<TExpenseGroupTotal> &groups = cashFlow.ExpenseGroupTotals;
    for (int i = 0; i < groups.size(); ++i) {
        const TExpenseGroupTotal &group = groups[i];
        if (cashFlow.EstablishmentGroupIndex == i) {
            for (int y = 1; y <= YearCount; ++y)
                depreciation[y] = round4(depreciation[y].toDouble() + group.Years[1].toDouble() / 5);
            continue;
        }
        rows.add(Indented(group.Name), clWhite, [&](int y) { return group.Years[y]; });
        for (int y = 1; y <= YearCount; ++y)
            fixedCosts[y] += group.Years[y];
    }
    return fixedCosts;
}

} // namespace

void TSubCtaResult::Generate()
{
    TCtaResult &table = m_table;
    const TCashFlowAnual &cashFlow = generatedCashFlow(table.Inputs);
    const TComprasVentas &engine = table.Inputs.engine();
    TResultSchedule &schedule = table.m_schedule;
    const TResultSettings settings = TResultSettings::Read(Connection());

    // The group rows the list will give: every entry but the
    // first-establishment one. The cash flow makes at most one entry per
    // counted group (plus "Personal"); should it make more, the block grows
    // rather than writing past its rows.
    const int shownGroups = int(cashFlow.ExpenseGroupTotals.size()) - (cashFlow.EstablishmentGroupIndex ? 1 : 0);
    SetSize(YearCount, FixedRows + qMax(GroupCount, shownGroups - 1));
    TitleColPos = posLeft;
    SetYearWidths(*this, CaptionWidth);

    RowWriter rows(*this);
    const int margin = writeGrossMargin(rows, engine);
    const YearAmounts fixedCosts = writeFixedCosts(rows, cashFlow, schedule.Depreciation);

    // From the profit before depreciation to the financial results.
    const int beforeDepreciation = rows.add(QStringLiteral("Beneficio antes de amortizaciones"), clSubtotal,
                                            [&](int y) { return rows.at(margin, y) - fixedCosts[y]; });
    const int depreciation = rows.add(Indented(QStringLiteral("Amortizaciones")), clWhite,
                                      [&](int y) { return schedule.Depreciation[y]; });
    const int operating = rows.add(QStringLiteral("Beneficio de explotación"), clSubtotal, [&](int y) {
        return rows.at(beforeDepreciation, y) - rows.at(depreciation, y);
    });
    const int financial = rows.add(Indented(QStringLiteral("Resultados financieros")), clWhite, [&](int y) {
        return -(cashFlow.AnnualFinancialExpenses[y] + cashFlow.AnnualLoanInterest[y]);
    });
    const int subsidies = rows.add(Indented(QStringLiteral("Subvenciones de capital")), clWhite,
                                   [&](int y) { return cashFlow.AnnualCapitalSubsidies[y]; });

    // The profit before tax, kept; its tax and dividend are paid the year
    // after. Year 5 is neither taxed nor distributed in the cash flow.
    const int profit = rows.add(QStringLiteral("Beneficio antes de impuestos"), clSubtotal, [&](int y) {
        // A sum of exact amounts: rounding it leaves it as it is.
        const Money p = rows.at(operating, y) + rows.at(financial, y) + rows.at(subsidies, y);
        table.ProfitBeforeTax[y] = p;
        if (y < YearCount && p > Money()) {
            const Money tax = round4(p.toDouble() * settings.ImpuestoSociedad / 100);
            const Money afterTax = p - tax;
            const Money dividend = round4(afterTax.toDouble() * settings.BeneficioRepartir / 100);
            schedule.Payments << TResultSchedule::Payment{y + 1, tax, dividend};
        }
        return p;
    });
    const int tax = rows.add(Indented(QStringLiteral("Impuestos")), clWhite, [&](int y) {
        const Money p = rows.at(profit, y);
        return p > Money() ? round4(p.toDouble() * settings.ImpuestoSociedad / 100) : Money();
    });
    rows.add(QStringLiteral("Beneficio después de impuestos"), clTotal,
             [&](int y) { return rows.at(profit, y) - rows.at(tax, y); });
}

// TCtaResult

TCtaResult::TCtaResult(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(15).ApplyTo(*this);
}

void TCtaResult::Generate()
{
    ProfitBeforeTax.fill(Money());
    m_schedule = TResultSchedule();
    generatedCashFlow(Inputs);

    ClearBlocks();
    HeaderRowPos = posNone;
    Header.clear();
    Totals.clear();
    AddBlock(std::make_unique<TSubCtaResult>(Connection(), *this));
    TResultTable::Generate();
    SetYearHeader(*this, TResultSettings::Read(Connection()));
}
