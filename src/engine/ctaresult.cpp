#include "ctaresult.h"

#include "errors.h"
#include "ttablasmgr.h"
#include "utils.h"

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
    const TCashFlowAnual &cashFlow = inputs.annualCashFlow();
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

TSubCtaResult::TSubCtaResult(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TQuery groups(db);
    groups.setSQL(QStringLiteral("SELECT IdGrupoGasto FROM Gasto WHERE IdGrupoGasto <> 1 GROUP BY IdGrupoGasto;"));
    groups.open();
    GroupCount = groups.recordCount();
}

void TSubCtaResult::Generate()
{
    auto *table = dynamic_cast<TCtaResult *>(Owner);
    if (!table)
        throw EOrvalia(QStringLiteral("El bloque no pertenece a la cuenta de resultados"));
    const TCashFlowAnual &cashFlow = generatedCashFlow(table->Inputs);
    const TComprasVentas &engine = table->Inputs.engine();
    TResultSchedule &schedule = table->m_schedule;
    const TResultSettings settings = TResultSettings::Read(Connection());
    const QList<TExpenseGroupTotal> &groups = cashFlow.ExpenseGroupTotals;

    // The group rows the list will give: every entry but the
    // first-establishment one. The cash flow makes at most one entry per
    // counted group (plus "Personal"); should it make more, the block grows
    // rather than writing past its rows.
    const int shownGroups = int(groups.size()) - (cashFlow.EstablishmentGroupIndex ? 1 : 0);
    SetSize(YearCount, FixedRows + qMax(GroupCount, shownGroups - 1));
    TitleColPos = posLeft;
    SetYearWidths(*this, CaptionWidth);

    int row = 0;
    auto caption = [this](int r, const QString &text, qint32 color = clWhite) {
        RowTitles[r].Value = text;
        RowTitles[r].Color = color;
    };
    auto amounts = [this](int r, const auto &valueOf, qint32 color = clWhite) {
        for (int y = 1; y <= YearCount; ++y) {
            SetAmount(Cells[y - 1][r], valueOf(y));
            Cells[y - 1][r].Color = color;
        }
    };
    auto valueAt = [this](int r, int y) { return Cells[y - 1][r].Value.money(); };

    // Sales, their cost and the gross margin.
    const int sales = row++;
    caption(sales, QStringLiteral("Ventas"));
    amounts(sales, [&](int y) { return engine.AnnualSales(y); });
    const int cost = row++;
    caption(cost, QStringLiteral("Coste de ventas"));
    amounts(cost, [&](int y) { return engine.AnnualCostOfSales(y); });
    const int margin = row++;
    caption(margin, QStringLiteral("Margen bruto"), clSubtotal);
    amounts(margin, [&](int y) { return valueAt(sales, y) - valueAt(cost, y); }, clSubtotal);
    caption(row++, QStringLiteral("Costes fijos"));

    // Fixed costs by expense group. The first-establishment group is none:
    // its first-year amount is depreciated in five equal parts.
    YearAmounts fixedCosts;
    schedule.Depreciation = cashFlow.InvestmentDepreciation;
    for (int i = 0; i < groups.size(); ++i) {
        const TExpenseGroupTotal &group = groups[i];
        if (cashFlow.EstablishmentGroupIndex == i) {
            for (int y = 1; y <= YearCount; ++y)
                schedule.Depreciation[y] =
                    round4(schedule.Depreciation[y].toDouble() + group.Years[1].toDouble() / 5);
            continue;
        }
        const int r = row++;
        caption(r, Indented(group.Name));
        amounts(r, [&](int y) { return group.Years[y]; });
        for (int y = 1; y <= YearCount; ++y)
            fixedCosts[y] += group.Years[y];
    }

    // From the profit before depreciation to the financial results.
    const int beforeDepreciation = row++;
    caption(beforeDepreciation, QStringLiteral("Beneficio antes de amortizaciones"), clSubtotal);
    amounts(beforeDepreciation, [&](int y) { return valueAt(margin, y) - fixedCosts[y]; }, clSubtotal);
    const int depreciation = row++;
    caption(depreciation, Indented(QStringLiteral("Amortizaciones")));
    amounts(depreciation, [&](int y) { return schedule.Depreciation[y]; });
    const int operating = row++;
    caption(operating, QStringLiteral("Beneficio de explotación"), clSubtotal);
    amounts(operating, [&](int y) { return valueAt(beforeDepreciation, y) - valueAt(depreciation, y); },
            clSubtotal);
    const int financial = row++;
    caption(financial, Indented(QStringLiteral("Resultados financieros")));
    amounts(financial, [&](int y) {
        return -(cashFlow.AnnualFinancialExpenses[y] + cashFlow.AnnualLoanInterest[y]);
    });
    const int subsidies = row++;
    caption(subsidies, Indented(QStringLiteral("Subvenciones de capital")));
    amounts(subsidies, [&](int y) { return cashFlow.AnnualCapitalSubsidies[y]; });

    // The profit before tax, kept; its tax and dividend are paid the year
    // after.
    const int profit = row++;
    caption(profit, QStringLiteral("Beneficio antes de impuestos"), clSubtotal);
    amounts(profit, [&](int y) {
        // A sum of exact amounts: rounding it leaves it as it is.
        const Money p = valueAt(operating, y) + valueAt(financial, y) + valueAt(subsidies, y);
        table->ProfitBeforeTax[y] = p;
        if (y < YearCount && p > Money()) {
            const Money tax = round4(p.toDouble() * settings.ImpuestoSociedad / 100);
            const Money afterTax = p - tax;
            const Money dividend = round4(afterTax.toDouble() * settings.BeneficioRepartir / 100);
            schedule.Payments << TResultSchedule::Payment{y + 1, tax, dividend};
        }
        return p;
    }, clSubtotal);
    // Year 5 is neither taxed nor distributed in the cash flow.

    const int tax = row++;
    caption(tax, Indented(QStringLiteral("Impuestos")));
    amounts(tax, [&](int y) {
        const Money p = valueAt(profit, y);
        return p > Money() ? round4(p.toDouble() * settings.ImpuestoSociedad / 100) : Money();
    });
    const int afterTax = row++;
    caption(afterTax, QStringLiteral("Beneficio después de impuestos"), clTotal);
    amounts(afterTax, [&](int y) { return valueAt(profit, y) - valueAt(tax, y); }, clTotal);
}

// TCtaResult

TCtaResult::TCtaResult(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    Id = 7;
    Title = QStringLiteral("Cuenta de Resultados");
    IsChart = false;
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
    AddBlock(std::make_unique<TSubCtaResult>(Connection()));
    TResultTable::Generate();
    SetYearHeader(*this, TResultSettings::Read(Connection()));
}
