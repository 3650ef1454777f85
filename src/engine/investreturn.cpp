/*
 * Builds the return-on-investment table from the monthly and annual cash flows that Inputs
 * supplies for the same generation. Generate removes the financing receipts from those flows and
 * adds back the payments that serve the financing. It moves month 1's investment payment to a
 * year-0 flow and keeps every figure in m_figures. It then passes the figures to the ReturnRules
 * functions, which are pure: NetPresentValue discounts, InternalRateOfReturn searches for the zero
 * of that value, and PaybackOf walks the cumulative flow. Two blocks are filled from the figures
 * before TResultTable::Generate lays them out and the header is labelled.
 */
#include "investreturn.h"

#include "cashflowanual.h"
#include "ctaresult.h"
#include "enginecommon.h"
#include "plancalendar.h"
#include "plansettings.h"
#include "tablecatalogue.h"

#include <cmath>

using namespace LenderRules;

namespace ReturnRules {

// The factor starts at 1, so flows[0] is undiscounted: flows {−100, 110} at 0.1 give −100 + 110 /
// 1.1 = 0.
double NetPresentValue(const QList<double> &flows, double rate)
{
    double value = 0;
    double factor = 1;
    for (const double flow : flows) {
        value += flow / factor;
        factor *= 1 + rate;
    }
    return value;
}

namespace {

// The slope of the net present value: flows[t] / (1 + r)^t has the derivative −t · flows[t] / (1 +
// r)^(t+1), and flows[0] adds nothing, so t starts at 1.
double derivative(const QList<double> &flows, double rate)
{
    double value = 0;
    for (int t = 1; t < flows.size(); ++t)
        value -= t * flows[t] / std::pow(1 + rate, t + 1);
    return value;
}

} // namespace

std::optional<double> InternalRateOfReturn(const QList<double> &flows)
{
    bool positive = false, negative = false;
    for (const double flow : flows) {
        positive = positive || flow > 0;
        negative = negative || flow < 0;
    }
    // With all flows of one sign the value never crosses zero for a rate above −1.
    if (!positive || !negative)
        return std::nullopt;
    const double tolerance = 1e-10;
    // Newton's method from 10 %, as spreadsheets start it.
    double rate = 0.1;
    for (int i = 0; i < 100; ++i) {
        const double value = NetPresentValue(flows, rate);
        const double slope = derivative(flows, rate);
        // A flat or non-finite step leaves Newton's method and falls through to the bisection
        // below.
        if (slope == 0 || !std::isfinite(value) || !std::isfinite(slope))
            break;
        const double next = rate - value / slope;
        // At a rate of −1 or below, 1 + rate is not positive and the discounting has no meaning,
        // so bisection takes over.
        if (next <= -1 || !std::isfinite(next))
            break;
        if (std::abs(next - rate) < tolerance)
            return next;
        rate = next;
    }
    // Otherwise bisection on the first interval, from −99 % upwards, over
    // which the value changes sign.
    double low = -0.99;
    double lowValue = NetPresentValue(flows, low);
    // Steps of 0.01 up to a rate of 1, then steps of 1 up to 100; a root above 100 is not found
    // and ends in nullopt.
    for (double high = -0.98; high <= 100; high += high < 1 ? 0.01 : 1) {
        const double highValue = NetPresentValue(flows, high);
        // A value of exactly 0 counts on the negative side, so a root at a grid point is caught by
        // the next interval.
        if ((lowValue <= 0) != (highValue <= 0)) {
            double a = low, b = high, fa = lowValue;
            // Keeps a on the same side as fa and halves until the interval is narrower than the
            // tolerance or 200 steps have passed.
            for (int i = 0; i < 200 && b - a > tolerance; ++i) {
                const double mid = (a + b) / 2;
                const double fm = NetPresentValue(flows, mid);
                if ((fm <= 0) == (fa <= 0)) {
                    a = mid;
                    fa = fm;
                } else {
                    b = mid;
                }
            }
            return (a + b) / 2;
        }
        low = high;
        lowValue = highValue;
    }
    return std::nullopt;
}

QString Payback::text() const
{
    switch (kind) {
    case Never:
        return QStringLiteral("No se recupera");
    case NothingToRecover:
        return QStringLiteral("Sin inversión que recuperar");
    case Months:
        break;
    }
    // Examples: 15 months give "1 año y 3 meses", 24 give "2 años", 5 give "5 meses".
    const int years = months / 12;
    const int rest = months % 12;
    const QString y = years == 1 ? QStringLiteral("1 año") : QStringLiteral("%1 años").arg(years);
    const QString m = rest == 1 ? QStringLiteral("1 mes") : QStringLiteral("%1 meses").arg(rest);
    if (years == 0)
        return m;
    if (rest == 0)
        return y;
    return y + QStringLiteral(" y ") + m;
}

Payback PaybackOf(Money initial, const QList<Money> &monthly, const QList<Money> &yearly)
{
    Money cumulative = initial;
    // Payback needs the cumulative flow to have been negative first; if it never is, the result is
    // NothingToRecover rather than Never.
    bool wasNegative = cumulative < Money();
    // Year 1, month by month.
    for (int m = 1; m <= monthly.size(); ++m) {
        cumulative += monthly[m - 1];
        if (cumulative < Money())
            wasNegative = true;
        else if (wasNegative)
            return {Payback::Months, m};
    }
    // Later years: the share of the year's flow that recovers the rest.
    for (int i = 0; i < yearly.size(); ++i) {
        const Money before = cumulative;
        cumulative += yearly[i];
        if (cumulative < Money()) {
            wasNegative = true;
        } else if (wasNegative) {
            int months = 12;
            // Share of the year: before −600 and a year flow of 1200 give ceil(12 · 600 / 1200 −
            // 1e-9) = 6 months. The small subtraction keeps float noise from rounding an exact 6
            // up to 7. Otherwise the whole year (12) counts.
            if (before < Money() && yearly[i] > Money())
                months = qBound(1, int(std::ceil(12 * (-before.toDouble()) / yearly[i].toDouble() - 1e-9)), 12);
            // With twelve monthly flows, monthly.size() / 12 is 1, so the first later year (i = 0)
            // with 6 months gives 12 · 1 + 6 = 18.
            return {Payback::Months, int(12 * (monthly.size() / 12 + i) + months)};
        }
    }
    return {wasNegative ? Payback::Never : Payback::NothingToRecover, 0};
}

} // namespace ReturnRules

using namespace ReturnRules;

namespace {

constexpr int CaptionWidth = 157;

// The last value row of block captioned caption (the fixed rows of the
// payments stand below the expense groups, whose names are the user's).
int lastRowCaptioned(const TMyTable &block, const QString &caption)
{
    // Searches from the bottom so that the fixed rows win over a user's expense group with the
    // same caption. The result −1 reads as 0 through cellAmount.
    for (int r = block.RowCount - 1; r >= 0; --r) {
        if (block.RowTitles[r].Value.toString().trimmed() == caption)
            return r;
    }
    return -1;
}

Money cellAmount(const TMyTable &block, int col, int row)
{
    // Out-of-range rows or columns, including the −1 of a caption not found, count as 0.
    if (row < 0 || row >= block.RowCount || col < 0 || col >= block.ColCount)
        return Money();
    return CashFlowRules::CellMoney(block.Cells[col][row].Value);
}

} // namespace

TRentabilidadInversion::TRentabilidadInversion(SqliteDatabase *db, const TTableInputs &inputs)
    : TDerivedTable(db, inputs)
{
    CatalogueEntryAt(27).ApplyTo(*this);
}

void TRentabilidadInversion::Generate()
{
    ClearBlocks();
    Header.clear();
    Totals.clear();
    HeaderRowPos = posNone;
    TotalRowPos = posNone;
    m_figures = TInvestmentReturn();
    TInvestmentReturn &f = m_figures;

    // The monthly cash flow of year 1: its blocks collections, payments and
    // "Cash-Flow mes".
    const TCashFlow &monthly = Inputs.Get<TCashFlow>();
    const TCashFlowAnual &annual = Inputs.Get<TCashFlowAnual>();
    // DividendRow must be at least 3 because the year loop reads the row three above it.
    if (monthly.BlockCount() < 3 || annual.BlockCount() < 3 || !annual.Payments() || annual.DividendRow() < 3)
        throw EOrvalia(QStringLiteral("La tesorería no se ha generado"));
    const TMyTable &monthPayments = *monthly.Block(1);
    const TMyTable &monthFlow = *monthly.Block(2);
    const int monthLoans = lastRowCaptioned(monthPayments, QStringLiteral("Préstamos"));
    const int monthInvestments = lastRowCaptioned(monthPayments, QStringLiteral("Inversiones"));
    const int monthFinancial = lastRowCaptioned(monthPayments, QStringLiteral("Gastos Financieros"));
    const std::vector<CashFlowRules::FinancingRow> financing = CashFlowRules::FinancingRows(Connection(), 12);

    // The initial investment: what month 1 pays for investments.
    const Money initialInvestment = cellAmount(monthPayments, 0, monthInvestments);
    f.HasInitial = !initialInvestment.isZero();
    // Inicial is the negated month-1 investment payment, so it is ≤ 0 when the payment is
    // positive.
    f.Inicial = Money() - initialInvestment;
    for (int m = 1; m <= 12; ++m) {
        // Adds the loan and financial-expense payments back to the month's cash flow and, below,
        // subtracts each financing row's receipt for month m (Amounts is indexed by month 1..12).
        Money flow = cellAmount(monthFlow, m - 1, 0) + cellAmount(monthPayments, m - 1, monthLoans)
                     + cellAmount(monthPayments, m - 1, monthFinancial);
        for (const CashFlowRules::FinancingRow &row : financing)
            flow -= row.Amounts[size_t(m)];
        // Month 1 gets its investment back because that payment now stands in Inicial; without
        // this it would be counted twice.
        if (m == 1)
            flow += initialInvestment;
        f.FlujoMensual << flow;
    }

    // The years, from the annual cash flow.
    const TSubCFPagosAnual &yearPayments = *annual.Payments();
    const TMyTable &yearFlow = *annual.Block(2);
    const TSubCFCobrosAnual *collections = annual.Collections();
    const int dividends = annual.DividendRow();
    // Starts from Inicial, so each Acumulado includes year 0.
    Money cumulative = f.Inicial;
    for (int y = 1; y <= YearCount; ++y) {
        // Adds back the payment rows at DividendRow and at one and three rows above it.
        Money flow = cellAmount(yearFlow, y - 1, 0) + cellAmount(yearPayments, y - 1, dividends - 3)
                     + cellAmount(yearPayments, y - 1, dividends - 1) + cellAmount(yearPayments, y - 1, dividends);
        if (collections) {
            for (int r = 0; r < collections->RowCount && r < collections->RowTypeIds.size(); ++r) {
                // Collection rows with a non-zero type id are financing receipts and are taken
                // out; rows of type 0 stay in the flow.
                if (collections->RowTypeIds[r] != 0)
                    flow -= cellAmount(*collections, y - 1, r);
            }
        }
        if (y == 1)
            flow += initialInvestment;
        f.FlujoLibre[y] = flow;
        cumulative += flow;
        f.Acumulado[y] = cumulative;
    }

    // The discounted figures.
    f.TasaDescuento = PlanSettings::number(*Connection(), QString::fromLatin1(PlanSettings::kDiscountRate),
                                           PlanSettings::kDefaultDiscountRate);
    // flows[0] is year 0, which NetPresentValue leaves undiscounted.
    QList<double> flows{f.Inicial.toDouble()};
    for (int y = 1; y <= YearCount; ++y)
        flows << f.FlujoLibre[y].toDouble();
    f.Van = NetPresentValue(flows, f.TasaDescuento);
    f.Tir = InternalRateOfReturn(flows);
    QList<Money> later;
    // Year 1 enters PaybackOf month by month through FlujoMensual, so only years 2..5 go here.
    for (int y = 2; y <= YearCount; ++y)
        later << f.FlujoLibre[y];
    f.Plazo = PaybackOf(f.Inicial, f.FlujoMensual, later);

    // Block 1: the flows, "Inicio" and the five years.
    auto flowsBlock = std::make_unique<TSubFilled>(Connection());
    flowsBlock->SetSize(YearCount + 1, 2);
    flowsBlock->TitleColPos = posLeft;
    flowsBlock->ColWidths[0] = CaptionWidth;
    for (int c = 1; c <= YearCount + 1; ++c)
        flowsBlock->ColWidths[c] = YearWidth;
    // Width 0 hides the column after the last year.
    flowsBlock->ColWidths[YearCount + 2] = 0;
    flowsBlock->RowTitles[0].Value = QStringLiteral("Flujo de caja libre");
    flowsBlock->RowTitles[1].Value = QStringLiteral("Flujo acumulado");
    flowsBlock->RowTitles[1].Color = clSubtotal;
    // Without an initial investment the "Inicio" cells stay empty.
    if (f.HasInitial) {
        SetMoney(flowsBlock->Cells[0][0], f.Inicial);
        SetMoney(flowsBlock->Cells[0][1], f.Inicial);
    }
    flowsBlock->Cells[0][1].Color = clSubtotal;
    for (int y = 1; y <= YearCount; ++y) {
        SetMoney(flowsBlock->Cells[y][0], f.FlujoLibre[y]);
        SetMoney(flowsBlock->Cells[y][1], f.Acumulado[y]);
        flowsBlock->Cells[y][1].Color = clSubtotal;
    }
    AddBlock(std::move(flowsBlock));

    // Block 2: the results, in the first value column.
    auto results = std::make_unique<TSubFilled>(Connection());
    results->SetSize(YearCount + 1, 4);
    results->TitleColPos = posLeft;
    results->RowTitles[0].Value = QStringLiteral("Tasa de descuento");
    results->RowTitles[1].Value = QStringLiteral("VAN");
    results->RowTitles[2].Value = QStringLiteral("TIR");
    results->RowTitles[3].Value = QStringLiteral("Plazo de recuperación");
    SetPercent(results->Cells[0][0], f.TasaDescuento * 100);
    SetMoney(results->Cells[0][1], round4(f.Van));
    if (f.Tir) {
        SetPercent(results->Cells[0][2], *f.Tir * 100);
    } else {
        // No IRR: the value cell stays empty but keeps numeric alignment, and the note goes in the
        // next column.
        results->Cells[0][2].Align = alNumber;
        SetText(results->Cells[1][2], QStringLiteral("Los flujos no cambian de signo: no hay TIR"), alText);
    }
    SetText(results->Cells[0][3], f.Plazo.text(), alText);
    // Colours rows 1 and 3 ("VAN" and "Plazo de recuperación") as totals.
    for (int r = 1; r <= 3; r += 2)
        results->RowTitles[r].Color = clTotal;
    for (int c = 0; c <= YearCount; ++c) {
        results->Cells[c][1].Color = clTotal;
        results->Cells[c][3].Color = clTotal;
    }
    AddBlock(std::move(results));

    // Header is sized by the base Generate, so the labels can only be set after it.
    TResultTable::Generate();
    HeaderRowPos = posTop;
    const TResultSettings settings = TResultSettings::Read(Connection());
    Header[0].Value = QStringLiteral("Año");
    Header[0].Align = alNumber;
    Header[1].Value = QStringLiteral("Inicio");
    Header[1].Align = alHeading;
    for (int y = 1; y <= YearCount; ++y) {
        Header[y + 1].Value = YearLabel(y, settings.StartMonth, settings.StartYear);
        Header[y + 1].Align = alHeading;
    }
}
