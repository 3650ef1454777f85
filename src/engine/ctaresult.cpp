#include "ctaresult.h"

#include "errors.h"
#include "ttablasmgr.h"
#include "utils.h"

namespace {

constexpr int YearCount = 5;
constexpr int CaptionWidth = 157;
// Rows besides the expense groups other than group 1: "Ventas", "Coste de
// ventas", "Margen bruto", "Costes fijos", "Personal" and the eight rows
// from "Beneficio antes de amortizaciones" to "Beneficio después de
// impuestos".
constexpr int FixedRows = 13;

TSubCFPagosAnual &paymentsOf(const TCashFlowAnual &cashFlow)
{
    TSubCFPagosAnual *payments = cashFlow.Payments();
    if (!payments || payments->DividendRow < 0 || payments->DividendRow + 1 >= payments->RowCount
        || payments->ColCount < YearCount)
        throw EOrvalia(QStringLiteral("La tesorería anual no se ha generado"));
    return *payments;
}

QList<TCellType> yearCells(const TMyTable &block, int row)
{
    QList<TCellType> cells;
    for (int y = 1; y <= YearCount; ++y)
        cells << block.Cells[y - 1][row];
    return cells;
}

void putYearCells(TMyTable &block, int row, const QList<TCellType> &cells)
{
    for (int y = 1; y <= YearCount; ++y)
        block.Cells[y - 1][row] = cells[y - 1];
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

namespace {

TResultTable *catalogueTable(const TResultTable *table, int pos)
{
    if (!table || !table->Mgr)
        throw EOrvalia(QStringLiteral("La tabla «%1» no pertenece a ningún catálogo").arg(table ? table->Title : QString()));
    return table->Mgr->Table(pos);
}

} // namespace

TCashFlowAnual &AnnualCashFlowOf(const TResultTable *table)
{
    auto *cashFlow = dynamic_cast<TCashFlowAnual *>(catalogueTable(table, AnnualCashFlowPos));
    if (!cashFlow)
        throw EOrvalia(QStringLiteral("El catálogo no tiene la tesorería anual"));
    return *cashFlow;
}

TCtaResult &IncomeStatementOf(const TResultTable *table)
{
    auto *income = dynamic_cast<TCtaResult *>(catalogueTable(table, IncomeStatementPos));
    if (!income)
        throw EOrvalia(QStringLiteral("El catálogo no tiene la cuenta de resultados"));
    return *income;
}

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

void SetYearWidths(TMyTable &block, int captionWidth)
{
    block.ColWidths[0] = captionWidth;
    for (int y = 1; y <= YearCount; ++y)
        block.ColWidths[y] = 60;
    block.ColWidths[YearCount + 1] = 0;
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
    TCashFlowAnual &cashFlow = AnnualCashFlowOf(table);
    const TComprasVentas &engine = table->Mgr->Engine();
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

    // 1.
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

    // 2. The first-establishment group is no fixed cost: its first-year
    // amount is depreciated in five equal parts.
    YearAmounts fixedCosts;
    for (int i = 0; i < groups.size(); ++i) {
        const TExpenseGroupTotal &group = groups[i];
        if (cashFlow.EstablishmentGroupIndex == i) {
            for (int y = 1; y <= YearCount; ++y)
                cashFlow.AnnualDepreciation[y] =
                    round4(cashFlow.AnnualDepreciation[y].toDouble() + group.Years[1].toDouble() / 5);
            continue;
        }
        const int r = row++;
        caption(r, Indented(group.Name));
        amounts(r, [&](int y) { return group.Years[y]; });
        for (int y = 1; y <= YearCount; ++y)
            fixedCosts[y] += group.Years[y];
    }

    // 3.
    const int beforeDepreciation = row++;
    caption(beforeDepreciation, QStringLiteral("Beneficio antes de amortizaciones"), clSubtotal);
    amounts(beforeDepreciation, [&](int y) { return valueAt(margin, y) - fixedCosts[y]; }, clSubtotal);
    const int depreciation = row++;
    caption(depreciation, Indented(QStringLiteral("Amortizaciones")));
    amounts(depreciation, [&](int y) { return cashFlow.AnnualDepreciation[y]; });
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

    // 4. The profit before tax, kept and fed back year by year.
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
            cashFlow.SetDividend(y + 1, dividend);
            cashFlow.AddTax(y + 1, tax);
        }
        return p;
    }, clSubtotal);
    // Year 5 is neither taxed nor distributed in the cash flow; after it the
    // cash flow takes the payments in.
    cashFlow.RegenerateCashFlow();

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

TCtaResult::TCtaResult(SqliteDatabase *db) : TResultTable(db)
{
    Id = 7;
    Title = QStringLiteral("Cuenta de Resultados");
    IsChart = false;
}

void TCtaResult::RestoreOrKeepBase(TCashFlowAnual &cashFlow)
{
    TSubCFPagosAnual &payments = paymentsOf(cashFlow);
    const int dividendRow = payments.DividendRow;
    if (m_base && m_base->Generation == cashFlow.Generation) {
        // Written into this cash-flow generation before: start again from
        // the figures as the cash flow made them.
        cashFlow.AnnualDepreciation = m_base->AnnualDepreciation;
        putYearCells(payments, dividendRow, m_base->Dividends);
        putYearCells(payments, dividendRow + 1, m_base->Taxes);
        cashFlow.RegenerateCashFlow();
        return;
    }
    CashFlowBase base;
    base.Generation = cashFlow.Generation;
    base.AnnualDepreciation = cashFlow.AnnualDepreciation;
    base.Dividends = yearCells(payments, dividendRow);
    base.Taxes = yearCells(payments, dividendRow + 1);
    m_base = base;
}

void TCtaResult::Generate()
{
    ProfitBeforeTax.fill(Money());
    m_completedGeneration.reset();
    TCashFlowAnual &cashFlow = AnnualCashFlowOf(this);
    RestoreOrKeepBase(cashFlow);

    ClearBlocks();
    HeaderRowPos = posNone;
    Header.clear();
    Totals.clear();
    AddBlock(std::make_unique<TSubCtaResult>(Connection()));
    TResultTable::Generate();
    SetYearHeader(*this, TResultSettings::Read(Connection()));
    m_completedGeneration = cashFlow.Generation;
}

bool TCtaResult::IsCurrent() const
{
    if (!m_completedGeneration || !Mgr)
        return false;
    auto *cashFlow = dynamic_cast<TCashFlowAnual *>(Mgr->Table(AnnualCashFlowPos));
    return cashFlow && cashFlow->Generation == *m_completedGeneration;
}
