/*
 * Checks a generated plan and returns findings, each with a severity, a code, a Spanish message
 * and a place: a table cell, a data record or a chapter. Review builds a Reviewer, which reads the
 * cash-flow and result settings once. It then runs the checks in a fixed order, each appending to
 * findings, and stable-sorts the list by severity so the check order holds within each severity.
 * Table checks find rows by caption in tables whose last generation succeeded, and skip without a
 * finding when a table or row is missing. Data checks query the database directly. Summary, ToText
 * and ToJson render the list, and QuotedAmounts pulls euro amounts out of chapter text.
 */
#include "planreview.h"

#include "cashflow.h"
#include "cashflowanual.h"
#include "ctaresult.h"
#include "errors.h"
#include "plancalendar.h"
#include "sqlitedb.h"
#include "tquery.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PlanReview {

namespace {


// Stands in for the hyphen before negative amounts: FormatEuros, formatUnitPrice and formatRatio
// put it in, and shownNumber accepts it as well as '-'.
const QChar kMinus(0x2212);

// The table at pos when its last generation succeeded; nullptr otherwise.
const TResultTable *generatedTable(const TTablasMgr &mgr, int pos)
{
    const TResultTable *table = mgr.Table(pos);
    // A table with no blocks, or with an error recorded for its position, counts as not generated,
    // and every check that asks for it skips.
    if (!table || table->BlockCount() == 0 || !mgr.TableError(pos).isEmpty())
        return nullptr;
    return table;
}

// The table filling role when its last generation succeeded; nullptr
// otherwise.
const TResultTable *generatedTable(const TTablasMgr &mgr, TTableRole role)
{
    // A role with no table in the manager gives nullptr before PositionOf is asked.
    return mgr.TableOf(role) ? generatedTable(mgr, mgr.PositionOf(role)) : nullptr;
}

// The first visible row from row from on whose caption, without its indent,
// is caption; -1 when there is none.
int rowOf(const TResultTable &table, const QString &caption, int from = 0)
{
    const int rows = table.VisibleRowCount();
    // A negative from, as rowOf itself returns for a missing caption, starts the search at row 0.
    // Captions are compared trimmed, so indented rows match.
    for (int r = std::max(0, from); r < rows; ++r) {
        const TCellValue value = table.GetCell(0, r).Value;
        // Only text cells can match; a cell holding a number in the caption column never does.
        if (value.kind() == TCellValue::Kind::Text && value.toString().trimmed() == caption)
            return r;
    }
    return -1;
}

// The last visible row captioned caption; -1 when there is none. The fixed
// rows at the end of a table are found so even when a name the user gave
// (an expense group, a financing type, a loan) repeats their caption above.
int lastRowOf(const TResultTable &table, const QString &caption)
{
    for (int r = table.VisibleRowCount() - 1; r >= 0; --r) {
        const TCellValue value = table.GetCell(0, r).Value;
        if (value.kind() == TCellValue::Kind::Text && value.toString().trimmed() == caption)
            return r;
    }
    return -1;
}

Money moneyAt(const TResultTable &table, int col, int row)
{
    const TCellValue value = table.GetCell(col, row).Value;
    // Empty and text cells read as zero; numeric cells are converted by CashFlowRules::CellMoney.
    return value.isNumeric() ? CashFlowRules::CellMoney(value) : Money();
}

// The five year figures of a row (zeros for a missing row).
YearAmounts yearRow(const TResultTable &table, int row)
{
    YearAmounts years;
    for (int y = 1; y <= YearCount; ++y)
        years[y] = row < 0 ? Money() : moneyAt(table, y, row);
    return years;
}

// The caption of column col in the header row of the table ("2026").
QString columnLabel(const TResultTable &table, int col)
{
    // Without a header row at the top there is no caption to read, and the column number stands
    // in.
    if (table.HeaderRowPos != posTop)
        return QString::number(col);
    return table.GetCell(col, 0).Value.toString().trimmed();
}

// A cell of the table filling role.
Place tablePlace(TTableRole role, int row, int col)
{
    Place p;
    p.kind = Place::Kind::Table;
    // The place stores the role's catalogue position, which ToJson writes out as "table".
    p.tablePos = CataloguePositionOf(role);
    p.row = row;
    p.col = col;
    return p;
}

Place dataPlace(DataPage page, qint64 id)
{
    Place p;
    p.kind = Place::Kind::DataPage;
    p.dataPage = page;
    p.recordId = id;
    return p;
}

// Digits grouped by three with dots, as Spanish figures are written.
QString groupedUnits(qint64 units)
{
    QString digits = QString::number(units);
    // Dots go in from the right every three digits and never at the front: 1234567 → "1.234.567"
    // and 123456 → "123.456". Callers pass absolute values and add the sign themselves.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return digits;
}

// A unit price with two decimals: "10,50 €".
QString formatUnitPrice(Money amount)
{
    // The raw value over 100 is rounded to whole cents, then split into euros and a two-digit
    // remainder. For cents −1050 this gives "10,50 €" with kMinus in front.
    const qint64 cents = std::llround(double(amount.raw()) / 100.0);
    const qint64 whole = std::llabs(cents) / 100;
    const QString text = groupedUnits(whole) + u',' + QStringLiteral("%1").arg(std::llabs(cents) % 100, 2, 10, QChar(u'0'))
        + QStringLiteral(" €");
    return cents < 0 ? kMinus + text : text;
}

QString formatRatio(double ratio)
{
    // Spanish locale, comma decimals and two places; a leading '-' is swapped for kMinus.
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(ratio, 'f', 2).replace(u'-', kMinus);
}

QString formatThreshold(double value)
{
    // 'g' with precision 3 keeps at most three significant digits of the threshold in the message.
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(value, 'g', 3);
}

// Holds the manager and the database for the checks, and the settings read once on construction.
// Each check appends to findings; Review sorts them afterwards.
class Reviewer {
public:
    Reviewer(const TTablasMgr &mgr, SqliteDatabase &db) : m_mgr(mgr), m_db(db)
    {
        // Cash settings give the plan's start month and year for monthName; result settings give
        // the tax rate that lossesNotOffset uses.
        m_cash = TCashFlowSettings::Read(&db);
        m_results = TResultSettings::Read(&db);
    }

    void negativeCash();
    void equityBelowCapital();
    void needsAboveSources();
    void pricesBelowCost();
    void debtCover();
    void zeroDataRows();
    void lossesNotOffset();
    void chapters(const QList<Chapter> &chapters);

    QList<Finding> findings;

private:
    void add(Severity severity, const char *code, const QString &message, const Place &place)
    {
        findings.append({severity, QString::fromLatin1(code), message, place});
    }
    // "MAR 2026": plan month m (1..12) of the first year.
    QString monthName(int m) const
    {
        // calendar passes 12 when the plan starts late in the year, which moves the label into the
        // next year: StartMonth 11 and m = 3 give calendar 13, so the year is StartYear + 1.
        const int calendar = m + m_cash.StartMonth - 1;
        const int year = m_cash.StartYear + (calendar - 1) / 12;
        return MonthLabelOf(m, m_cash.StartMonth, QLocale(QLocale::Spanish, QLocale::Spain)) + u' '
            + QString::number(year);
    }

    const TTablasMgr &m_mgr;
    SqliteDatabase &m_db;
    TCashFlowSettings m_cash;
    TResultSettings m_results;
};

// Negative cash: the lowest point of the running cash flow of the first
// year's months, then the lowest year end of the later years (a negative
// first year end is already a negative month).
void Reviewer::negativeCash()
{
    if (const TResultTable *monthly = generatedTable(m_mgr, TTableRole::MonthlyCashFlow)) {
        const int row = lastRowOf(*monthly, QStringLiteral("Cash-Flow acumulado"));
        // lowestCash starts at zero, so only a month below zero is recorded. The strict < keeps
        // the earlier of two equal lows.
        int lowest = 0;
        Money lowestCash;
        // A missing "Cash-Flow acumulado" row (row −1) skips the loop, leaving lowest at 0 and
        // making no finding.
        for (int m = 1; row >= 0 && m <= 12; ++m) {
            const Money cash = moneyAt(*monthly, m, row);
            if (cash < lowestCash) {
                lowestCash = cash;
                lowest = m;
            }
        }
        if (lowest > 0)
            add(Severity::Error, "TESORERIA_NEGATIVA",
                QStringLiteral("Tesorería negativa en %1: %2").arg(monthName(lowest), FormatEuros(lowestCash)),
                tablePlace(TTableRole::MonthlyCashFlow, row, lowest));
    }
    // The annual table is taken as a TCashFlowAnual, and its YearEndCash figures are read directly
    // instead of from cells.
    if (const auto *annual = TableInRole<TCashFlowAnual>(generatedTable(m_mgr, TTableRole::AnnualCashFlow))) {
        int lowest = 0;
        Money lowestCash;
        for (int y = 2; y <= YearCount; ++y) {
            if (annual->YearEndCash[y] < lowestCash) {
                lowestCash = annual->YearEndCash[y];
                lowest = y;
            }
        }
        if (lowest > 0)
            add(Severity::Error, "TESORERIA_NEGATIVA_ANUAL",
                QStringLiteral("Tesorería negativa al cierre de %1: %2")
                    .arg(columnLabel(*annual, lowest), FormatEuros(lowestCash)),
                tablePlace(TTableRole::AnnualCashFlow, lastRowOf(*annual, QStringLiteral("Cash-Flow acumulado")),
                           lowest));
    }
}

// Equity at each year end against the share capital: negative equity, or
// equity below half the capital (a cause of dissolution). The first year
// that shows each is reported.
void Reviewer::equityBelowCapital()
{
    const TResultTable *balance = generatedTable(m_mgr, TTableRole::BalanceSheet);
    if (!balance)
        return;
    // Equity follows the assets, whose rows carry the investments' names.
    const int equityRow = rowOf(*balance, QStringLiteral("Fondos Propios"),
                                rowOf(*balance, QStringLiteral("TOTAL ACTIVO")));
    if (equityRow < 0)
        return;
    const YearAmounts equity = yearRow(*balance, equityRow);
    // "Capital social" is the equity block's first row when there is one.
    const int capitalRow = rowOf(*balance, QStringLiteral("Capital social"), equityRow + 1);
    // Capital counts only when it is the row right after equity. Otherwise yearRow(−1) gives zeros
    // and the capital test never fires.
    const YearAmounts capital = yearRow(*balance, capitalRow == equityRow + 1 ? capitalRow : -1);
    for (int y = 1; y <= YearCount; ++y) {
        // Both branches return, so there is at most one finding for the first year showing either
        // condition. Within that year, negative equity is checked first.
        if (equity[y] < Money()) {
            add(Severity::Error, "PATRIMONIO_NEGATIVO",
                QStringLiteral("Fondos propios negativos al cierre de %1: %2")
                    .arg(columnLabel(*balance, y), FormatEuros(equity[y])),
                tablePlace(TTableRole::BalanceSheet, equityRow, y));
            return;
        }
        // A positive capital is required, so a plan with no capital row is never flagged. The
        // share is Threshold::kEquityShareOfCapital.
        if (capital[y] > Money() && equity[y] < capital[y] * Threshold::kEquityShareOfCapital) {
            add(Severity::Error, "PATRIMONIO_BAJO_CAPITAL",
                QStringLiteral("Fondos propios al cierre de %1 (%2) por debajo de la mitad del capital social "
                               "(%3): causa de disolución de la sociedad")
                    .arg(columnLabel(*balance, y), FormatEuros(equity[y]), FormatEuros(capital[y])),
                tablePlace(TTableRole::BalanceSheet, equityRow, y));
            return;
        }
    }
}

// The first year's investment against the financing entered for it: the
// table balances them with "Recursos propios", the own funds the plan still
// has to find.
void Reviewer::needsAboveSources()
{
    const TResultTable *table = generatedTable(m_mgr, TTableRole::Financing);
    if (!table)
        return;
    const int investmentRow = rowOf(*table, QStringLiteral("Inversión"));
    // The fixed "Recursos propios" row is taken from the bottom, since a financing type the user
    // named may repeat that caption above.
    const int ownRow = lastRowOf(*table, QStringLiteral("Recursos propios"));
    const int sourcesRow = rowOf(*table, QStringLiteral("Fuentes de financiación"));
    if (investmentRow < 0 || ownRow < 0 || sourcesRow < 0)
        return;
    // A positive year-1 "Recursos propios" is the gap. Zero or below means the sources entered
    // cover the needs, and there is no finding.
    const Money gap = moneyAt(*table, 1, ownRow);
    if (gap <= Money())
        return;
    const Money needs = moneyAt(*table, 1, investmentRow);
    // The sources row includes the balancing own funds, so the gap is taken off: sources 100.000
    // with a gap of 30.000 reports 70.000 entered.
    const Money sources = moneyAt(*table, 1, sourcesRow) - gap;
    add(Severity::Aviso, "NECESIDADES_SIN_FUENTES",
        QStringLiteral("Las necesidades de financiación de %1 (%2) superan las fuentes previstas (%3) en %4")
            .arg(columnLabel(*table, 1), FormatEuros(needs), FormatEuros(sources), FormatEuros(gap)),
        tablePlace(TTableRole::Financing, ownRow, 1));
}

// Price rows whose sale price is below the purchase price plus the extra
// unit costs, and products sold in some month without any sale price.
void Reviewer::pricesBelowCost()
{
    TQuery prices(&m_db);
    // Extra unit costs are summed per price in a subquery, so a price with several Coste rows
    // appears once. The LEFT JOINs keep prices with no cost, channel, zone or segment.
    prices.setSQL(QStringLiteral(
        "SELECT Precio.IdPrecio, Producto.Nombre AS Producto, Canal.Nombre AS Canal, Zona.Nombre AS Zona, "
        "Segmento.Nombre AS Segmento, Precio.Compra, Precio.Venta, Costes.Total AS Costes "
        "FROM Precio JOIN Producto ON Producto.IdProducto = Precio.IdProducto "
        "LEFT JOIN (SELECT IdPrecio, Sum(Importe) AS Total FROM Coste GROUP BY IdPrecio) AS Costes "
        "ON Costes.IdPrecio = Precio.IdPrecio "
        "LEFT JOIN Canal ON Canal.IdCanal = Precio.IdCanal LEFT JOIN Zona ON Zona.IdZona = Precio.IdZona "
        "LEFT JOIN Segmento ON Segmento.IdSegmento = Precio.IdSegmento "
        "ORDER BY Producto.Orden, Producto.IdProducto, Precio.IdPrecio"));
    prices.open();
    for (; !prices.eof(); prices.next()) {
        const Money venta = prices.asMoney(u"Venta");
        const Money cost = prices.asMoney(u"Compra") + prices.asMoney(u"Costes");
        // Only a positive sale price below cost is reported: Compra 8 plus Costes 3 against Venta
        // 10 gives 10 < 11 and a finding. Prices of zero or below are left to the unpriced query.
        if (venta <= Money() || venta >= cost)
            continue;
        QString where;
        // Only the first of channel, zone and segment that the price names goes into the message.
        if (!prices.isNull(u"Canal"))
            where = QStringLiteral(" en el canal «%1»").arg(prices.asString(u"Canal"));
        else if (!prices.isNull(u"Zona"))
            where = QStringLiteral(" en la zona «%1»").arg(prices.asString(u"Zona"));
        else if (!prices.isNull(u"Segmento"))
            where = QStringLiteral(" en el segmento «%1»").arg(prices.asString(u"Segmento"));
        add(Severity::Aviso, "PRECIO_BAJO_COSTE",
            QStringLiteral("«%1» se vende%2 a %3 por unidad y cuesta %4")
                .arg(prices.asString(u"Producto"), where, formatUnitPrice(venta), formatUnitPrice(cost)),
            dataPlace(PagePrecios, prices.asInteger(u"IdPrecio")));
    }

    QString units;
    for (int m = 1; m <= 12; ++m)
        units += QStringLiteral("%1Coalesce(Venta.Mes%2, 0)").arg(m == 1 ? QString() : QStringLiteral(" + ")).arg(m);
    TQuery unpriced(&m_db);
    // The LEFT JOIN with IS NULL keeps only products that have no price row with Venta > 0, and
    // HAVING drops those with no units planned; %1 fills both sums.
    unpriced.setSQL(QStringLiteral("SELECT Producto.IdProducto, Producto.Nombre, Sum(%1) AS Unidades "
                                   "FROM Producto JOIN Venta ON Venta.IdProducto = Producto.IdProducto "
                                   "LEFT JOIN (SELECT DISTINCT IdProducto FROM Precio WHERE Venta > 0) AS Priced "
                                   "ON Priced.IdProducto = Producto.IdProducto WHERE Priced.IdProducto IS NULL "
                                   "GROUP BY Producto.IdProducto HAVING Sum(%1) > 0 "
                                   "ORDER BY Producto.Orden, Producto.IdProducto")
                        .arg(units));
    unpriced.open();
    // The place opens the prices page with record id 0, since no price row exists to point at.
    for (; !unpriced.eof(); unpriced.next())
        add(Severity::Aviso, "VENTAS_SIN_PRECIO",
            QStringLiteral("«%1» tiene ventas previstas (%2 unidades) pero ningún precio de venta")
                .arg(unpriced.asString(u"Nombre"), groupedUnits(unpriced.asInteger(u"Unidades"))),
            dataPlace(PagePrecios, 0));
}

// The cover ratios of one plan year, worked out from the income statement
// and the annual cash flow of the same generation:
//   debt-service cover = "Beneficio antes de amortizaciones" ÷ the loan
//                        instalments paid in the year ("Préstamos");
//   interest cover     = "Beneficio de explotación" ÷ (loan interest +
//                        financial expenses on sales).
// A ratio without a divisor is not defined (nullopt).
struct CoverRatios {
    std::optional<double> debtService;
    std::optional<double> interest;
};

// The Money values become doubles and are divided. A divisor of zero or below leaves the ratio
// unset. With EBITDA 150.000 and instalments 100.000, debtService is 1,5.
CoverRatios coverRatios(Money ebitda, Money ebit, Money instalments, Money interest)
{
    CoverRatios ratios;
    if (instalments > Money())
        ratios.debtService = ebitda.toDouble() / instalments.toDouble();
    if (interest > Money())
        ratios.interest = ebit.toDouble() / interest.toDouble();
    return ratios;
}

// The lowest cover of the years below its threshold, one finding per ratio.
void Reviewer::debtCover()
{
    const TResultTable *income = generatedTable(m_mgr, TTableRole::IncomeStatement);
    const auto *annual = TableInRole<TCashFlowAnual>(generatedTable(m_mgr, TTableRole::AnnualCashFlow));
    if (!income || !annual)
        return;
    // A missing caption gives yearRow(−1), so that year row is all zeros.
    const YearAmounts ebitda = yearRow(*income, lastRowOf(*income, QStringLiteral("Beneficio antes de amortizaciones")));
    const YearAmounts ebit = yearRow(*income, lastRowOf(*income, QStringLiteral("Beneficio de explotación")));
    const int loansRow = lastRowOf(*annual, QStringLiteral("Préstamos"));
    // Instalments come from the annual cash flow's "Préstamos" row. The interest divisor comes
    // from that table's AnnualLoanInterest and AnnualFinancialExpenses fields.
    const YearAmounts instalments = yearRow(*annual, loansRow);
    const int financialRow = lastRowOf(*income, QStringLiteral("Resultados financieros"));

    int worstDebt = 0, worstInterest = 0;
    double debtRatio = 0, interestRatio = 0;
    for (int y = 1; y <= YearCount; ++y) {
        const CoverRatios r = coverRatios(ebitda[y], ebit[y], instalments[y],
                                          annual->AnnualLoanInterest[y] + annual->AnnualFinancialExpenses[y]);
        // Only years below the threshold compete. A zero worst year lets the first of them in, and
        // after that only a strictly lower ratio replaces it.
        if (r.debtService && *r.debtService < Threshold::kMinDebtServiceCover
            && (worstDebt == 0 || *r.debtService < debtRatio)) {
            worstDebt = y;
            debtRatio = *r.debtService;
        }
        if (r.interest && *r.interest < Threshold::kMinInterestCover
            && (worstInterest == 0 || *r.interest < interestRatio)) {
            worstInterest = y;
            interestRatio = *r.interest;
        }
    }
    // There is at most one finding per ratio, placed at its worst year.
    if (worstDebt > 0)
        add(Severity::Aviso, "COBERTURA_DEUDA",
            QStringLiteral("Cobertura del servicio de la deuda de %1 en %2 (mínimo %3): el beneficio antes de "
                           "amortizaciones (%4) apenas cubre las cuotas de los préstamos (%5)")
                .arg(formatRatio(debtRatio), columnLabel(*annual, worstDebt),
                     formatThreshold(Threshold::kMinDebtServiceCover), FormatEuros(ebitda[worstDebt]),
                     FormatEuros(instalments[worstDebt])),
            tablePlace(TTableRole::AnnualCashFlow, loansRow, worstDebt));
    if (worstInterest > 0)
        add(Severity::Aviso, "COBERTURA_INTERESES",
            QStringLiteral("Cobertura de intereses de %1 en %2 (mínimo %3): el beneficio de explotación (%4) "
                           "frente a unos gastos financieros de %5")
                .arg(formatRatio(interestRatio), columnLabel(*income, worstInterest),
                     formatThreshold(Threshold::kMinInterestCover), FormatEuros(ebit[worstInterest]),
                     FormatEuros(annual->AnnualLoanInterest[worstInterest]
                                 + annual->AnnualFinancialExpenses[worstInterest])),
            tablePlace(TTableRole::IncomeStatement, financialRow, worstInterest));
}

// Data rows left at zero: positions with staff but no salary, expenses of
// no amount, depreciable investments without a depreciation rate (land,
// which is never depreciated, is left alone).
void Reviewer::zeroDataRows()
{
    TQuery staff(&m_db);
    // EXISTS keeps only positions with at least one Personal row; a NULL salary counts as zero.
    staff.setSQL(QStringLiteral(
        "SELECT Posición.IdPosición, Posición.Nombre FROM Posición WHERE Coalesce(Posición.SueldoBruto, 0) = 0 "
        "AND EXISTS (SELECT 1 FROM Personal WHERE Personal.IdPosición = Posición.IdPosición) "
        "ORDER BY Posición.IdPosición"));
    staff.open();
    for (; !staff.eof(); staff.next())
        add(Severity::Nota, "SUELDO_CERO",
            QStringLiteral("El puesto «%1» tiene personal pero un sueldo bruto de 0 €").arg(staff.asString(u"Nombre")),
            dataPlace(PagePersonal, staff.asInteger(u"IdPosición")));

    TQuery expenses(&m_db);
    // The LEFT JOIN keeps expenses that have no group; a NULL amount counts as zero.
    expenses.setSQL(QStringLiteral("SELECT Gasto.IdGasto, Gasto.Nombre, GrupoGasto.Nombre AS Grupo FROM Gasto "
                                   "LEFT JOIN GrupoGasto ON GrupoGasto.IdGrupoGasto = Gasto.IdGrupoGasto "
                                   "WHERE Coalesce(Gasto.Importe, 0) = 0 ORDER BY Gasto.IdGasto"));
    expenses.open();
    for (; !expenses.eof(); expenses.next())
        add(Severity::Nota, "GASTO_CERO",
            QStringLiteral("El gasto «%1» (%2) tiene un importe de 0 €")
                .arg(expenses.asString(u"Nombre"), expenses.asString(u"Grupo")),
            dataPlace(PageGastos, expenses.asInteger(u"IdGasto")));

    // Types 1 and 2 (tangible and intangible fixed assets) depreciate; type 3
    // (deposits and guarantees) and the user's own types need not.
    TQuery investments(&m_db);
    // Only investments with a positive amount and no rate are listed. Concepts containing
    // "terreno" or "solar", compared in lower case, are the land left alone.
    investments.setSQL(QStringLiteral(
        "SELECT IdInversión, Concepto FROM Inversión WHERE IdTipoInversión IN (1, 2) "
        "AND Coalesce(Importe, 0) > 0 AND Coalesce(Amortización, 0) = 0 "
        "AND lower(Coalesce(Concepto, '')) NOT LIKE '%terreno%' AND lower(Coalesce(Concepto, '')) NOT LIKE '%solar%' "
        "ORDER BY IdInversión"));
    investments.open();
    for (; !investments.eof(); investments.next())
        add(Severity::Nota, "INVERSION_SIN_AMORTIZACION",
            QStringLiteral("La inversión «%1» no tiene porcentaje de amortización").arg(investments.asString(u"Concepto")),
            dataPlace(PageInversiones, investments.asInteger(u"IdInversión")));
}

// The tax the offset of earlier losses would save. The income statement
// taxes every year's profit on its own; Spanish law lets earlier losses
// reduce the base (always up to kLossOffsetFreeUnits, beyond that up to
// kLossOffsetShareOfBase of the base). Only said, never applied.
void Reviewer::lossesNotOffset()
{
    const TResultTable *income = generatedTable(m_mgr, TTableRole::IncomeStatement);
    if (!income)
        return;
    const int profitRow = lastRowOf(*income, QStringLiteral("Beneficio antes de impuestos"));
    const int taxRow = lastRowOf(*income, QStringLiteral("Impuestos"));
    if (profitRow < 0 || taxRow < 0)
        return;
    const YearAmounts profit = yearRow(*income, profitRow);
    const YearAmounts tax = yearRow(*income, taxRow);
    // pending grows by each year's loss and falls by each offset applied.
    Money pending; // losses not yet offset
    for (int y = 1; y <= YearCount; ++y) {
        if (profit[y] < Money()) {
            pending -= profit[y];
            continue;
        }
        // A zero profit is not a loss. With no pending losses there is nothing to offset, and with
        // no tax there is nothing to save.
        if (pending <= Money() || tax[y] <= Money())
            continue;
        // The limit is the larger of the free amount and the share of the base. The offset is the
        // least of profit, pending losses and that limit: pending 50.000 and profit 40.000, with a
        // limit of at least 40.000, offset 40.000.
        const Money limit = std::max(Money::fromUnits(Threshold::kLossOffsetFreeUnits),
                                     profit[y] * Threshold::kLossOffsetShareOfBase);
        const Money offset = std::min({profit[y], pending, limit});
        // The saving is the offset at ImpuestoSociedad percent, rounded and capped at the year's
        // tax: 40.000 at a rate of 25 saves 10.000 unless the tax is lower.
        const Money saving = std::min(tax[y], round4(offset.toDouble() * m_results.ImpuestoSociedad / 100));
        // pending falls even when no finding follows, so later years offset only what is left.
        pending -= offset;
        if (saving <= Money())
            continue;
        add(Severity::Aviso, "PERDIDAS_SIN_COMPENSAR",
            QStringLiteral("El impuesto de %1 (%2) no compensa %3 de pérdidas de años anteriores: "
                           "la compensación ahorraría %4")
                .arg(columnLabel(*income, y), FormatEuros(tax[y]), FormatEuros(offset), FormatEuros(saving)),
            tablePlace(TTableRole::IncomeStatement, taxRow, y));
    }
}

// A number shown in a table cell ("12.500", "−4.210", "(300)"); nullopt for
// any other text.
std::optional<double> shownNumber(QString text)
{
    text = text.trimmed();
    bool negative = false;
    // A parenthesised text is negative; a sign inside the parentheses keeps it negative and does
    // not flip it back.
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (text.startsWith(u'-') || text.startsWith(kMinus)) {
        negative = true;
        text = text.mid(1);
    }
    // The text is either groups of three digits joined by dots or plain digits, with optional
    // comma decimals. "12.500" and "12500,5" match; "12.50" does not.
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}(\\.\\d{3})*(,\\d+)?$|^\\d+(,\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    text.remove(u'.');
    text.replace(u',', u'.');
    const double value = text.toDouble();
    return negative ? -value : value;
}

bool near(double a, double b)
{
    // The tolerance is relative to b: near(102, 100) holds when kQuotedAmountTolerance is at least
    // 0,02.
    return std::abs(a - b) <= Threshold::kQuotedAmountTolerance * std::abs(b);
}

// Empty chapters; amounts quoted in a chapter that match no current figure
// while a figure the chapter's stored tables showed, in the same row and
// column, matches them and has changed since.
void Reviewer::chapters(const QList<Chapter> &chapters)
{
    // The amounts every chapter quotes, then one walk over the cells of
    // every table marking the amounts some figure matches: the tables hold
    // far more cells than the chapters quote amounts.
    struct Quote {
        double amount;
        bool matched;
    };
    // quotes pools every chapter's amounts as absolute values for the one table walk, while
    // quotedByChapter keeps each chapter's own list, in chapter order, for the second pass.
    std::vector<Quote> quotes;
    QList<QList<QuotedAmount>> quotedByChapter;
    for (const Chapter &chapter : chapters) {
        QString plain = chapter.text;
        // Object replacement characters are removed before scanning, and again in the second pass,
        // so both passes see the same text.
        plain.remove(QChar::ObjectReplacementCharacter);
        quotedByChapter.append(QuotedAmounts(plain));
        for (const QuotedAmount &q : quotedByChapter.constLast())
            quotes.push_back({std::abs(q.value), false});
    }
    // Sorting by amount lets each cell find its range of quotes with lower_bound.
    std::sort(quotes.begin(), quotes.end(), [](const Quote &a, const Quote &b) { return a.amount < b.amount; });
    const double t = Threshold::kQuotedAmountTolerance;
    for (const auto &table : m_mgr.Tables()) {
        // With no quoted amounts, the walk over the tables is skipped entirely.
        if (quotes.empty())
            break;
        if (!table || table->BlockCount() == 0)
            continue;
        const int rows = table->VisibleRowCount();
        const int cols = table->VisibleColCount();
        for (int r = 0; r < rows; ++r) {
            const TResultTable::RowPlace place = table->PlaceOfRow(r);
            // Column 0 holds captions and is skipped.
            for (int c = 1; c < cols; ++c) {
                const TCellType *cell = place.CellAt(c);
                if (!cell || !cell->Value.isNumeric())
                    continue;
                // |figure − amount| ≤ t × figure
                const double figure = std::abs(cell->Value.toDouble());
                // Quotes within [figure × (1 − t), figure × (1 + t)] are marked: figure 10.000
                // with t 0,01 marks the quotes from 9.900 to 10.100.
                auto it = std::lower_bound(quotes.begin(), quotes.end(), figure * (1 - t),
                                           [](const Quote &q, double v) { return q.amount < v; });
                for (; it != quotes.end() && it->amount <= figure * (1 + t); ++it)
                    it->matched = true;
            }
        }
    }
    // Equal amounts share the same range, so they are all marked or all left. Testing the first
    // one lower_bound finds is enough.
    const auto matchesFigure = [&quotes](double amount) {
        const auto it = std::lower_bound(quotes.begin(), quotes.end(), amount,
                                         [](const Quote &q, double v) { return q.amount < v; });
        return it != quotes.end() && it->amount == amount && it->matched;
    };

    for (int i = 0; i < chapters.size(); ++i) {
        const Chapter &chapter = chapters.at(i);
        Place place;
        place.kind = Place::Kind::Chapter;
        place.recordId = chapter.id;
        QString plain = chapter.text;
        plain.remove(QChar::ObjectReplacementCharacter);
        // A chapter counts as empty only with no text and no stored tables, and it gets no amount
        // check.
        if (plain.trimmed().isEmpty() && chapter.tables.isEmpty()) {
            add(Severity::Nota, "CAPITULO_VACIO", QStringLiteral("El capítulo «%1» no tiene texto").arg(chapter.title),
                place);
            continue;
        }
        for (const QuotedAmount &quoted : quotedByChapter.at(i)) {
            // A quote that matches any current figure is left alone.
            if (matchesFigure(std::abs(quoted.value)))
                continue;
            bool reported = false;
            for (const StoredTable &stored : chapter.tables) {
                const TResultTable *current = nullptr;
                // The current table is found by the stored table's Id and used only when its last
                // generation succeeded.
                for (int pos = 0; pos < m_mgr.TableCount() && !current; ++pos)
                    if (m_mgr.Table(pos)->Id == stored.tableId)
                        current = generatedTable(m_mgr, pos);
                if (!current)
                    continue;
                // Row 0 of the stored table is skipped. Each later row is matched in the current
                // table by the caption in its first cell.
                for (int r = 1; r < stored.rows.size() && !reported; ++r) {
                    const QStringList &cells = stored.rows.at(r);
                    if (cells.isEmpty())
                        continue;
                    const int row = rowOf(*current, cells.first().trimmed());
                    for (int c = 1; c < cells.size() && row >= 0 && !reported; ++c) {
                        // The stored text must read as a number near the quote, and the current
                        // cell must differ from it by at least 0.5.
                        const std::optional<double> was = shownNumber(cells.at(c));
                        if (!was || !near(std::abs(quoted.value), std::abs(*was)))
                            continue;
                        const TCellValue now = current->GetCell(c, row).Value;
                        if (!now.isNumeric() || std::abs(now.toDouble() - *was) < 0.5)
                            continue;
                        add(Severity::Nota, "CIFRA_DESACTUALIZADA",
                            QStringLiteral("El capítulo «%1» cita %2, que era «%3» de %4 en «%5»; esa cifra es "
                                           "ahora %6")
                                .arg(chapter.title, quoted.text, cells.first().trimmed(), columnLabel(*current, c),
                                     current->Title, FormatEuros(round4(now.toDouble()))),
                            place);
                        // There is at most one finding per quoted amount: reported ends the
                        // column, row and stored-table loops.
                        reported = true;
                    }
                }
                if (reported)
                    break;
            }
        }
    }
}

int severityRank(Severity s)
{
    // The enum value serves as the sort rank and as the index into the three counters of Summary
    // and ToJson.
    return int(s);
}

} // namespace

QList<Finding> Review(const TTablasMgr &mgr, SqliteDatabase &db, const QList<Chapter> &chapters)
{
    // Review refuses to run when the manager reports no generation or holds no tables.
    if (!mgr.Generated() || mgr.TableCount() == 0)
        throw EOrvalia(QStringLiteral("Las tablas del plan no están generadas"));
    Reviewer reviewer(mgr, db);
    // The order of the checks is the order of the findings within a severity.
    reviewer.negativeCash();
    reviewer.equityBelowCapital();
    reviewer.needsAboveSources();
    reviewer.debtCover();
    reviewer.pricesBelowCost();
    reviewer.lossesNotOffset();
    reviewer.chapters(chapters);
    reviewer.zeroDataRows();
    // stable_sort keeps the check order among findings of the same severity.
    std::stable_sort(reviewer.findings.begin(), reviewer.findings.end(), [](const Finding &a, const Finding &b) {
        return severityRank(a.severity) < severityRank(b.severity);
    });
    return reviewer.findings;
}

QString SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return QStringLiteral("Error");
    case Severity::Aviso: return QStringLiteral("Aviso");
    case Severity::Nota: return QStringLiteral("Nota");
    }
    return {};
}

QString FormatEuros(Money amount)
{
    // Rounds to whole euros, so 1234.6 → "1.235 €"; a negative sign is written as kMinus in front.
    const qint64 units = std::llround(amount.toDouble());
    const QString text = groupedUnits(std::llabs(units)) + QStringLiteral(" €");
    return units < 0 ? kMinus + text : text;
}

QString Summary(const QList<Finding> &findings)
{
    int counts[3] = {0, 0, 0};
    for (const Finding &f : findings)
        ++counts[severityRank(f.severity)];
    // Errors and warnings are always named, even at zero ("0 errores"); notes appear only when
    // there are any.
    if (findings.isEmpty())
        return QStringLiteral("Revisión: sin observaciones");
    const auto count = [](int n, const char *one, const char *many) {
        // Only n == 1 takes the singular; zero takes the plural.
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    QString text = QStringLiteral("Revisión: ") + count(counts[0], "error", "errores") + QStringLiteral(", ")
        + count(counts[1], "aviso", "avisos");
    if (counts[2] > 0)
        text += QStringLiteral(", ") + count(counts[2], "nota", "notas");
    return text;
}

QString ToText(const QList<Finding> &findings)
{
    QString text;
    for (const Finding &f : findings)
        text += SeverityName(f.severity) + u'\t' + f.code + u'\t' + f.message + u'\n';
    return text;
}

QByteArray ToJson(const QList<Finding> &findings)
{
    static const char *kinds[] = {"ninguno", "tabla", "datos", "capitulo"};
    QJsonArray list;
    int counts[3] = {0, 0, 0};
    for (const Finding &f : findings) {
        ++counts[severityRank(f.severity)];
        // The kind name is picked by using the Place::Kind value as an index into kinds; only the
        // fields of that kind are added.
        QJsonObject place{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(f.place.kind)])}};
        switch (f.place.kind) {
        case Place::Kind::Table:
            place.insert(QStringLiteral("table"), f.place.tablePos);
            place.insert(QStringLiteral("row"), f.place.row);
            place.insert(QStringLiteral("col"), f.place.col);
            break;
        case Place::Kind::DataPage:
            place.insert(QStringLiteral("page"), f.place.dataPage);
            place.insert(QStringLiteral("id"), f.place.recordId);
            break;
        case Place::Kind::Chapter:
            place.insert(QStringLiteral("id"), f.place.recordId);
            break;
        case Place::Kind::None:
            break;
        }
        list.append(QJsonObject{{QStringLiteral("severity"), SeverityName(f.severity)},
                                {QStringLiteral("code"), f.code},
                                {QStringLiteral("message"), f.message},
                                {QStringLiteral("place"), place}});
    }
    // The root holds the findings and the count of each severity, counted in the same loop.
    const QJsonObject root{{QStringLiteral("findings"), list},
                           {QStringLiteral("errors"), counts[0]},
                           {QStringLiteral("warnings"), counts[1]},
                           {QStringLiteral("notes"), counts[2]}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<QuotedAmount> QuotedAmounts(const QString &text)
{
    // Whole part: grouped with dots (at least one group) or plain digits;
    // then optional decimals; then the currency.
    static const QRegularExpression amount(
        QStringLiteral("(?<![\\d.,])([-−]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(,\\d+)?\\s?(€|euros\\b)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    QList<QuotedAmount> result;
    for (auto it = amount.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString whole = m.captured(2);
        whole.remove(u'.');
        // Digits are counted with the dots removed, and an amount whose whole part has fewer than
        // kMinQuotedDigits digits is skipped.
        if (whole.size() < Threshold::kMinQuotedDigits)
            continue;
        // "1.250,50 €" gives whole part "1250" and decimals "50", so the value is 1250.5; a
        // captured sign makes it negative.
        double value = (m.captured(3).isEmpty() ? whole : whole + u'.' + m.captured(3).mid(1)).toDouble();
        if (!m.captured(1).isEmpty())
            value = -value;
        // The whole match, trimmed, is kept as the quoted text that the outdated-figure message
        // shows.
        result.append({m.captured(0).trimmed(), value});
    }
    return result;
}

} // namespace PlanReview
