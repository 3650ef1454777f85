/*
 * Builds the first-year cash-flow table. TCashFlow::Generate adds four blocks in order:
 * collections, payments, the month's cash flow and the running cash flow. The collections and
 * payments blocks fill their rows through the CashFlowRules functions. These functions work over a
 * horizon of n plan months in arrays indexed from 1, and read the Empresa settings and the
 * per-product figures of the purchases-and-sales engine the table was given. The two balance
 * blocks read the column totals of their owner's blocks 0 and 1, which is why collections and
 * payments are added first.
 */
#include "cashflow.h"

#include "enginecommon.h"
#include "tablecatalogue.h"

#include "loan.h"
#include "plancalendar.h"
#include "salestables.h"

#include <cmath>
#include <limits>

namespace {

// Horizon of the first-year table: twelve value columns per block and month arrays of thirteen
// elements, index 0 unused.
constexpr int FirstYearMonths = 12;
// Column widths of the caption column, of each month column and of the total column.
constexpr int CaptionWidth = 105;
constexpr int MonthWidth = 45;
constexpr int TotalWidth = 60;

// Nearest integer, halves to even (the current rounding mode is the default);
// beyond the range of int the nearest end of it, NaN 0 (head counts grown by
// an absurd percentage then overflow the money sums, which report it).
int roundHalfEven(double value)
{
    // Example: 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    // INT_MAX converts to double exactly, so any rounded value at or above it, such as 3e9,
    // becomes INT_MAX rather than overflowing the int conversion.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

// Head counts and salary of one staff record for each plan year.
struct StaffRecord {
    // Key passed to the growth callback; the year-1 value is used for every later year.
    qint64 department = 0;
    Money salary;
    // Indexed 1..12 by month within the plan year; element 0 is never read.
    int heads[13] = {};
};

} // namespace

TCashFlowSettings TCashFlowSettings::Read(SqliteDatabase *db)
{
    TQuery q(db);
    q.setSQL(QStringLiteral(
        "SELECT PagasExtra, SSEmpresa, IRPF, GastosFinancieros, EvoluciónSueldos, Mes, Año "
        "FROM Empresa ORDER BY IdEmpresa"));
    q.open();
    TCashFlowSettings s;
    // Only the first row by IdEmpresa is read; with an empty table the member defaults of
    // TCashFlowSettings stay.
    if (!q.eof()) {
        s.PagasExtra = int(q.asInteger(u"PagasExtra"));
        s.SSEmpresa = q.asFloat(u"SSEmpresa");
        s.IRPF = q.asFloat(u"IRPF");
        s.GastosFinancieros = q.asFloat(u"GastosFinancieros");
        s.EvolucionSueldos = q.asFloat(u"EvoluciónSueldos");
        s.StartMonth = int(q.asInteger(u"Mes"));
        s.StartYear = int(q.asInteger(u"Año"));
    }
    // Read whether or not an Empresa row exists.
    s.Dimension = SalesDimension(db);
    return s;
}

namespace CashFlowRules {

MonthAmounts Months(int n)
{
    // A negative n counts as 0, giving a single unused element; Months(12) gives 13 zero amounts.
    return MonthAmounts(size_t(qMax(n, 0) + 1));
}

Money YearSum(const MonthAmounts &amounts, int y)
{
    Money sum;
    // Indices at or past the array's end are skipped, so a shorter array contributes only the
    // months it holds.
    for (int m = FirstMonthOfYear(y); m < FirstMonthOfYear(y) + 12; ++m) {
        if (m < int(amounts.size()))
            sum += amounts[size_t(m)];
    }
    return sum;
}

QString SalesRowsSql(const QString &dimension)
{
    // Products in display order; products of equal Orden and the rows of one
    // product in the order they were entered, which SQLite would otherwise
    // leave undefined.
    if (dimension.isEmpty())
        return QStringLiteral(
            "SELECT Producto.Nombre as Producto, Producto.IdProducto as IdProducto FROM Venta, Producto "
            "WHERE Producto.IdProducto = Venta.IdProducto AND Venta.Año = 1 "
            "ORDER BY Producto.Orden, Producto.IdProducto, Venta.IdVenta;");
    // The dimension is spliced into the SQL as a table name, a column alias and a key column, so
    // only these three names are accepted; anything else throws before a query is built.
    if (dimension != u"Canal" && dimension != u"Segmento" && dimension != u"Zona")
        throw EOrvalia(QStringLiteral("Desglose de ventas desconocido: %1").arg(dimension));
    // For "Zona" this selects Zona.Nombre as Zona and Zona.IdZona as IdMiembro, joined on
    // Venta.IdZona.
    return QStringLiteral(
               "SELECT Producto.Nombre as Producto, %1.Nombre as %1, Producto.IdProducto as IdProducto, "
               "%1.Id%1 as IdMiembro FROM Venta, Producto, %1 "
               "WHERE Producto.IdProducto = Venta.IdProducto AND %1.Id%1 = Venta.Id%1 "
               "AND Venta.Año = 1 ORDER BY Producto.Orden, Producto.IdProducto, Venta.IdVenta;")
        .arg(dimension);
}

QString ProductListSql(const QString &dimension)
{
    // With a breakdown the VAT is read per product and member, as in the sales rows. Without one,
    // every product is listed, even one with no year-1 sales row.
    if (!dimension.isEmpty())
        return SalesRowsSql(dimension);
    // The products in store order, which is key order: sums rounded after
    // every addition depend on the order of the additions.
    return QStringLiteral("SELECT Producto.Nombre as Producto, Producto.IdProducto as IdProducto FROM Producto "
                          "ORDER BY Producto.IdProducto;");
}

const TProducto *RecordOf(const TComprasVentas &engine, const TQuery &query, const QString &dimension)
{
    // Without a breakdown the engine is asked for member 0 of the product.
    const qint64 member = dimension.isEmpty() ? 0 : query.asInteger(u"IdMiembro");
    return engine.FindRecord(query.asInteger(u"IdProducto"), member);
}

const TComprasVentas &EngineOf(const TMyTable *block)
{
    return TDerivedTable::InputsOf(block).engine();
}

int RunCount(TQuery &query, QStringView field)
{
    // Keys A, A, B, A give 3 runs, because A counts again after B. An empty query gives 0.
    int runs = 0;
    QString previous;
    for (query.first(); !query.eof(); query.next()) {
        const QString key = query.asString(field);
        // The runs == 0 test makes the first record start a run even when its text equals the
        // empty initial previous.
        if (runs == 0 || key != previous)
            ++runs;
        previous = key;
    }
    // Rewinds so that the block's own record loop starts at the first record again.
    query.first();
    return runs;
}

void ForEachInRun(TQuery &query, QStringView field, const std::function<void()> &f)
{
    const QString key = query.asString(field);
    // Stops on the first record of the next run or at eof.
    while (!query.eof() && query.asString(field) == key) {
        f();
        query.next();
    }
    // Steps back one record so that the caller's next() lands on the first record of the following
    // run instead of skipping it.
    query.prior();
}

void AddCollections(const TProducto &record, int n, MonthAmounts &collections, YearAmounts *receivable)
{
    for (int m = 1; m <= n; ++m) {
        const Money c = record.MonthSalesWithVat(m);
        // A negative CollectDelay can move the due month before month 1; such amounts are dropped
        // by the range check below.
        const int due = m + record.CollectDelay;
        // Example: with n = 12 and a delay of 2, the sale of month 11 falls due in month 13 and is
        // left out of collections.
        if (due >= 1 && due <= n)
            collections[size_t(due)] += c;
        if (receivable && YearOfMonth(m) < YearOfMonth(due))
            (*receivable)[YearOfMonth(m)] += c;
    }
}

void AddPurchases(const TProducto &record, int n, double financialRate, MonthAmounts &purchases,
                  MonthAmounts &financial, YearAmounts *payable)
{
    for (int m = 1; m <= n; ++m) {
        const Money p = record.MonthPurchasesWithVat(m);
        const int due = m + record.PayDelay;
        if (due >= 1 && due <= n)
            purchases[size_t(due)] += p;
        if (payable && YearOfMonth(m) < YearOfMonth(due))
            (*payable)[YearOfMonth(m)] += p;
        // The running sum is rounded after each record's addition, so the result depends on the
        // order in which records are visited.
        financial[size_t(m)] = round4(financial[size_t(m)].toDouble()
                                      + record.MonthSales(m).toDouble() * financialRate / 100);
    }
}

MonthAmounts StaffGross(SqliteDatabase *db, const TCashFlowSettings &settings, int n,
                        const StaffGrowth &growth)
{
    // Entry order, which the sums do not depend on.
    TQuery q(db);
    q.setSQL(QStringLiteral(
        "SELECT Posición.IdDepartamento, Posición.SueldoBruto, Personal.Mes1, Personal.Mes2, "
        "Personal.Mes3, Personal.Mes4, Personal.Mes5, Personal.Mes6, Personal.Mes7, Personal.Mes8, "
        "Personal.Mes9, Personal.Mes10, Personal.Mes11, Personal.Mes12 "
        "FROM Posición INNER JOIN Personal ON Posición.IdPosición = Personal.IdPosición "
        "ORDER BY Personal.IdPersonal;"));
    q.open();

    MonthAmounts gross = Months(n);
    // Even n = 0 computes year 1; the year[6] array holds years 1..5.
    const int years = YearOfMonth(qMax(n, 1));
    for (q.first(); !q.eof(); q.next()) {
        // Salary and head counts of each plan year: year 1 as entered, later
        // years grown from the year before.
        StaffRecord year[6];
        year[1].department = q.asInteger(u"IdDepartamento");
        year[1].salary = q.asMoney(u"SueldoBruto");
        for (int j = 1; j <= 12; ++j)
            year[1].heads[j] = int(q.asInteger(QStringLiteral("Mes%1").arg(j)));
        for (int r = 2; r <= years; ++r) {
            // Each year starts as a copy of the previous year, so head-count and salary growth
            // compound.
            year[r] = year[r - 1];
            const std::optional<double> p =
                growth ? growth(year[1].department, r) : std::optional<double>();
            if (p) {
                for (int j = 1; j <= 12; ++j)
                    year[r].heads[j] = roundHalfEven(year[r].heads[j] + year[r].heads[j] * *p / 100);
            }
            const double s = year[r].salary.toDouble();
            // Example: 2000 grown by 3% gives 2060, and the following year 2121.8.
            year[r].salary = round4(s + s * settings.EvolucionSueldos / 100);
        }

        // Declared per staff record, so extra payments count only this record's heads.
        qint64 halfYear = 0;        // person-months since the last extra payment
        // An extra payment of `persons` salaries: the first-year table adds it
        // rounded on its own, the five-year table rounds the month's sum.
        const auto addExtraPay = [&gross, n](int m, Money salary, double persons) {
            if (n > 12)
                gross[size_t(m)] = round4(gross[size_t(m)].toDouble() + persons * salary.toDouble());
            else
                gross[size_t(m)] += round4(salary.toDouble() * persons);
        };
        qint64 personMonths[6] = {}; // per plan year
        for (int m = 1; m <= n; ++m) {
            const int y = YearOfMonth(m);
            // Month within the plan year: m = 13 gives 1 and m = 19 gives 7.
            const int j = (m - 1) % 12 + 1;
            const Money s = year[y].salary;
            const int h = year[y].heads[j];
            // a. The month's pay.
            gross[size_t(m)] += s * qint64(h);
            personMonths[y] += h;
            // b. Summer extra payment, by the head count of months 1 to 6.
            if (settings.PagasExtra > 0 && j == 7) {
                addExtraPay(m, s, halfYear / 6.0);
                halfYear = 0;
            }
            // c.
            halfYear += h;
            // d. Winter extra payment, by the head count of months 7 to 12.
            // The count restarts at every year end, also without a winter
            // payment: otherwise the next summer payment would count twelve
            // months and pay two salaries.
            if (j == 12) {
                if (settings.PagasExtra > 1)
                    addExtraPay(m, s, halfYear / 6.0);
                halfYear = 0;
            }
            // e. Third extra payment in month 3 of years 2 to 5, by the
            // average head count of the year before.
            if (settings.PagasExtra > 2 && j == 3 && y > 1)
                addExtraPay(m, s, double(personMonths[y - 1]) / 12);
        }
    }
    return gross;
}

StaffPayments StaffPaymentsOf(const MonthAmounts &gross, const TCashFlowSettings &settings)
{
    // The horizon is taken from the array size, so gross must come from Months(n).
    const int n = int(gross.size()) - 1;
    StaffPayments p{Months(n), Months(n), Months(n)};
    Money withheld; // withholding of the previous month
    for (int m = 1; m <= n; ++m) {
        // Stores the previous month's withholding before withheld is overwritten. Example: gross
        // 1000 in month 1 with IRPF 15 gives Net 850 in month 1 and Withholding 150 in month 2.
        p.Withholding[size_t(m)] = withheld;
        withheld = round4(gross[size_t(m)].toDouble() * settings.IRPF / 100);
        p.Net[size_t(m)] = gross[size_t(m)] - withheld;
        if (m > 1)
            p.SocialSecurity[size_t(m)] = round4(gross[size_t(m - 1)].toDouble() * settings.SSEmpresa / 100);
    }
    return p;
}

ExpenseItem ExpenseOf(const TQuery &query)
{
    ExpenseItem e;
    e.Importe = query.asMoney(u"Importe");
    e.IVA = query.asFloat(u"IVA");
    e.PlazoPago = int(query.asInteger(u"PlazoPago"));
    e.Dias = int(query.asInteger(u"Dias"));
    e.Meses = int(query.asInteger(u"Meses"));
    e.Anos = int(query.asInteger(u"Años"));
    return e;
}

void ScheduleExpense(const ExpenseItem &expense, int n, MonthAmounts &payments, MonthAmounts &inputVat,
                     YearAmounts *payable, YearAmounts *years)
{
    // Whole months by integer division: 45 days gives 1 month and 29 days gives 0.
    const int delay = qMax(expense.PlazoPago, 0) / 30;
    for (int m = 1; m <= n; ++m) {
        Money amount = PeriodicAmount(m, expense.Dias, expense.Meses, expense.Anos, expense.Importe);
        // Growth is recomputed from the base amount each month. Example: 100 with 10% in years 2
        // and 3 gives 121 in every month of year 3.
        for (int r = 2; m > 12 && r <= YearOfMonth(m); ++r) {
            if (const std::optional<double> &p = expense.Growth[r])
                amount = round4(amount.toDouble() + amount.toDouble() * *p / 100);
        }
        const Money vat = round4(amount.toDouble() * expense.IVA / 100);
        // Payments falling past month n are dropped, but their VAT still counts in inputVat in the
        // month the expense arises.
        if (m + delay <= n)
            payments[size_t(m + delay)] += amount + vat;
        if (payable && YearOfMonth(m) < YearOfMonth(m + delay))
            (*payable)[YearOfMonth(m)] += amount + vat;
        inputVat[size_t(m)] += vat;
        if (years)
            (*years)[YearOfMonth(m)] += amount;
    }
}

std::vector<FinancingRow> FinancingRows(SqliteDatabase *db, int n)
{
    TQuery q(db);
    // Ordering by Nombre makes the rows of one name consecutive, which the grouping below relies
    // on.
    q.setSQL(QStringLiteral(
        "SELECT Concepto, Importe, max(Mes, 1) AS Mes, Nombre, Financiación.IdTipoFinanciación "
        "FROM Financiación, TipoFinanciación "
        "WHERE Financiación.IdTipoFinanciación = TipoFinanciación.IdTipoFinanciación "
        "ORDER BY Nombre, Concepto, IdFinanciación;"));
    q.open();
    std::vector<FinancingRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.asString(u"Nombre");
        // A new entry is started only when the name changes, so TypeId is that of the name's first
        // row.
        if (rows.empty() || rows.back().Name != name)
            rows.push_back({name, q.asInteger(u"IdTipoFinanciación"), Months(n)});
        const int month = int(q.asInteger(u"Mes"));
        // Months outside 1..n add nothing, but the entry still exists, so the collections block
        // shows a row of zeros for that name.
        if (month >= 1 && month <= n)
            rows.back().Amounts[size_t(month)] += q.asMoney(u"Importe");
    }
    return rows;
}

void ScheduleLoans(SqliteDatabase *db, int n, MonthAmounts &payments, YearAmounts *interest)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT max(Mes, 1) AS Mes, Plazo, Cuota, Importe, Interés FROM Financiación "
                            "ORDER BY max(Mes, 1), IdFinanciación;"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int start = int(q.asInteger(u"Mes"));
        const int plazo = int(q.asInteger(u"Plazo"));
        const Money cuota = q.asMoney(u"Cuota");
        // Runs for Plazo months from the start month, capped at n; a Plazo of 0 or less pays
        // nothing.
        for (int m = qMax(start, 1); m <= n && m < start + plazo; ++m) {
            payments[size_t(m)] += cuota;
            if (interest) {
                // The instalment number counts from 1 in the start month.
                const LoanPart part = LoanInstalment(plazo, m - start + 1, q.asFloat(u"Interés"),
                                                     q.asMoney(u"Importe"));
                (*interest)[YearOfMonth(m)] += part.interest;
            }
        }
    }
}

void ScheduleInvestments(SqliteDatabase *db, int n, MonthAmounts &payments, MonthAmounts &inputVat,
                         YearAmounts *depreciation)
{
    TQuery q(db);
    q.setSQL(QStringLiteral("SELECT Importe, Amortización, IVA, max(Mes, 1) AS Mes, FormaPago FROM Inversión "
                            "ORDER BY max(Mes, 1), IdInversión;"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const Money importe = q.asMoney(u"Importe");
        const double iva = q.asFloat(u"IVA");
        const int start = int(q.asInteger(u"Mes"));
        const int parts = int(q.asInteger(u"FormaPago"));
        // a. Equal monthly parts from the month of purchase.
        for (int m = qMax(start, 1); m <= n && m < start + parts; ++m) {
            const Money part = round4(importe.toDouble() / parts);
            const Money vat = round4(part.toDouble() * iva / 100);
            payments[size_t(m)] += part + vat;
            inputVat[size_t(m)] += vat;
        }
        // b. Depreciation month by month from the month of purchase, at the
        // monthly rate held in single precision; the n + 1 monthly shares are
        // corrected by the remainder in the last month so that an investment
        // whose span lies within the plan is depreciated exactly once.
        const double yearly = q.asFloat(u"Amortización");
        // Depreciation is skipped when no array is given, when the rate is not positive, or when
        // the purchase month lies outside 1..n.
        if (!depreciation || yearly <= 0 || start < 1 || start > n)
            continue;
        const float rate = float(yearly / 12);
        // Example: 10% a year gives a float rate of about 0.8333333 and 120 months.
        const int months = roundHalfEven(100.0 / double(rate));
        Money remaining = importe;
        for (int d = start; d <= start + months; ++d) {
            // Months past plan year 5 have no slot in the year array.
            if (YearOfMonth(d) > 5)
                break;
            const Money share = round4(importe.toDouble() * double(rate) / 100);
            (*depreciation)[YearOfMonth(d)] += share;
            remaining -= share;
        }
        // Example: 1200 at 10% gives shares of 10.0000. The 121 shares total 1210, and the
        // remainder of −10 brings the total back to 1200.
        if (YearOfMonth(start + months) <= 5)
            (*depreciation)[YearOfMonth(start + months)] += remaining;
    }
}

MonthAmounts VatBalance(const TComprasVentas &engine, SqliteDatabase *db,
                        const TCashFlowSettings &settings, int n, const MonthAmounts &inputVat)
{
    MonthAmounts balance = Months(n);
    // Starts from the VAT already paid on expenses and investments, which is therefore deducted
    // from the VAT due.
    for (int m = 1; m <= n; ++m)
        balance[size_t(m)] = -inputVat[size_t(m)];
    TQuery q(db);
    q.setSQL(ProductListSql(settings.Dimension));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const TProducto *record = RecordOf(engine, q, settings.Dimension);
        // A row whose product or member has no engine record adds no VAT.
        if (!record)
            continue;
        const double rate = double(record->VatRate);
        for (int m = 1; m <= n; ++m) {
            // Each addition is rounded as a whole: the sum, not the addend.
            balance[size_t(m)] = round4(balance[size_t(m)].toDouble() + record->MonthSales(m).toDouble() * rate / 100);
            balance[size_t(m)] =
                round4(balance[size_t(m)].toDouble() - record->MonthPurchases(m).toDouble() * rate / 100);
        }
    }
    return balance;
}

std::optional<Money> VatSettlement::Settle()
{
    // A positive balance absorbs the carried credit. Example: Credit −300 and Accumulated 500 pay
    // 200. Credit −800 and Accumulated 500 leave no payment and a credit of −300.
    if (Accumulated > Money() && Credit < Money()) {
        Accumulated += Credit;
        Credit = Money();
    }
    std::optional<Money> due;
    // A zero balance still returns a due amount of 0 rather than nothing.
    if (Accumulated >= Money())
        due = Accumulated;
    else
        Credit += Accumulated;
    Accumulated = Money();
    return due;
}

Money CellMoney(const TCellValue &value)
{
    switch (value.kind()) {
    case TCellValue::Kind::Integer:
        // Integer cells are converted through Money::fromUnits; non-numeric cells count as zero.
        return Money::fromUnits(value.integer());
    case TCellValue::Kind::Money:
        return value.money();
    case TCellValue::Kind::Double:
        return round4(value.floating());
    default:
        return Money();
    }
}

TCellValue CellDifference(const TCellValue &a, const TCellValue &b)
{
    // Two integers stay an integer, so the cell keeps the integer kind.
    if (a.isInteger() && b.isInteger())
        return TCellValue(a.integer() - b.integer());
    return TCellValue(CellMoney(a) - CellMoney(b));
}

void SetCash(TCellType &cell, const TCellValue &value)
{
    cell.Value = value;
    cell.setFormat(CashFormat);
    cell.Align = alNumber;
}

} // namespace CashFlowRules

using namespace CashFlowRules;

// TSubCFSaldo

TSubCFSaldo::TSubCFSaldo(SqliteDatabase *db, int cols, const QString &caption, bool cumulative,
                         int valueWidth)
    : TMyTable(db), Cumulative(cumulative)
{
    // One row of cols value columns; ColWidths index 0 is the caption column and 1..cols are the
    // values.
    SetSize(cols, 1);
    TitleColPos = posLeft;
    // The cumulative block has no total column, since a sum of running totals would mean nothing.
    TotalColPos = cumulative ? posNone : posRight;
    ColWidths[0] = CaptionWidth;
    for (int i = 1; i <= cols; ++i)
        ColWidths[i] = valueWidth;
    RowTitles[0].Value = caption;
    RowTitles[0].Color = clTotal;
    RowTotals[0].Color = clTotal;
}

void TSubCFSaldo::Generate()
{
    // Without an owner holding at least the collections and payments blocks, the row is left
    // untouched.
    if (!Owner || Owner->BlockCount() < 2)
        return;
    const TMyTable &collections = *Owner->Block(0);
    const TMyTable &payments = *Owner->Block(1);
    if (collections.ColTotals.size() < 2 || !collections.ColTotals[1].Value.isNumeric())
        return;
    for (int i = 0; i < ColCount; ++i) {
        // This block's column i corresponds to index i + 1 of the other blocks' column totals.
        // QList::value yields a default cell past the end.
        const TCellType &c = collections.ColTotals.value(i + 1);
        const TCellValue difference = CellDifference(c.Value, payments.ColTotals.value(i + 1).Value);
        TCellType &cell = Cells[i][0];
        if (Cumulative && i > 0)
            cell.Value = Cells[i - 1][0].Value.tryAdd(difference).value_or(difference);
        else
            cell.Value = difference;
        // Format and alignment are taken from the collections total, so both rows display alike.
        cell.Format = c.Format;
        cell.Align = c.Align;
        cell.Color = clTotal;
    }
    Finish();
    if (Cumulative) {
        // Empties the row total that Finish computed for the cumulative row.
        RowTotals[0].Value = QString();
        RowTotals[0].Format.clear();
    }
}

TSubCFMes::TSubCFMes(SqliteDatabase *db)
    : TSubCFSaldo(db, FirstYearMonths, QStringLiteral("Cash-Flow mes"), false, MonthWidth)
{
}

TSubCFAcumulado::TSubCFAcumulado(SqliteDatabase *db)
    : TSubCFSaldo(db, FirstYearMonths, QStringLiteral("Cash-Flow acumulado"), true, MonthWidth)
{
}

namespace {

// Writes a caption and twelve monthly amounts into row r of a block.
void writeMonthRow(TMyTable &block, int r, const QString &caption, const MonthAmounts &amounts)
{
    // Rows outside the block are ignored, so a fixed row such as RowCount − 2 is never written out
    // of range.
    if (r < 0 || r >= block.RowCount)
        return;
    // A null caption keeps the existing title; an empty but non-null string overwrites it.
    if (!caption.isNull())
        block.RowTitles[r].Value = caption;
    // Month i goes into column i − 1; months beyond the block's columns or the array are skipped.
    for (int i = 1; i <= block.ColCount && i < int(amounts.size()); ++i)
        SetCash(block.Cells[i - 1][r], amounts[size_t(i)]);
}

// Caption, the twelve months and the total column.
void setMonthWidths(TMyTable &block)
{
    block.ColWidths[0] = CaptionWidth;
    for (int i = 1; i <= FirstYearMonths; ++i)
        block.ColWidths[i] = MonthWidth;
    // Index 13 is the total column, after the caption column and the twelve month columns.
    block.ColWidths[FirstYearMonths + 1] = TotalWidth;
}

} // namespace

// TSubCFCobros

TSubCFCobros::TSubCFCobros(SqliteDatabase *db) : TMyTable(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    m_settings = TCashFlowSettings::Read(db);
    // The block's own query walks the sales rows; each run of one product becomes one row in
    // ReadRecord.
    SetSQL(SalesRowsSql(m_settings.Dimension));
}

void TSubCFCobros::Setup()
{
    // One row per run of a product's sales rows and one per financing type
    // name: exactly the rows filled, so that no blank row is left between
    // them.
    m_financing = FinancingRows(Connection(), FirstYearMonths);
    LineCount = RunCount(Query, u"IdProducto") + int(m_financing.size());
    // SetSize must follow the count, since the block's height is fixed here.
    SetSize(FirstYearMonths, LineCount);
    TotalColPos = posRight;
    setMonthWidths(*this);
}

void TSubCFCobros::ReadRecord()
{
    const TComprasVentas &engine = EngineOf(this);
    MonthAmounts row = Months(FirstYearMonths);
    // The caption is read from the run's first record, before ForEachInRun moves the query.
    const QString product = Query.asString(u"Producto");
    ForEachInRun(Query, u"IdProducto", [&] {
        // A sales row without engine record (its member has no price row)
        // collects nothing, as in the purchases and VAT rows.
        if (const TProducto *record = RecordOf(engine, Query, m_settings.Dimension))
            AddCollections(*record, FirstYearMonths, row, nullptr);
    });
    writeMonthRow(*this, CurRow, product, row);
}

void TSubCFCobros::Finish()
{
    // Financing rows after the products.
    for (const FinancingRow &financing : m_financing)
        writeMonthRow(*this, CurRow++, financing.Name, financing.Amounts);
    // 2, 3.
    ComputeRowTotals();
    ComputeColTotals();
    CaptionTotalRow(*this, QStringLiteral("Cobros"));
}

// TSubCFPagos

TSubCFPagos::TSubCFPagos(SqliteDatabase *db) : TMyTable(db), AuxQuery(db)
{
    TitleColPos = posLeft;
    TotalRowPos = posTop;
    m_settings = TCashFlowSettings::Read(db);
    // Grouped by group name; the expenses of one group in entry order.
    SetSQL(QStringLiteral(
        "SELECT GrupoGasto.Nombre AS Grupo, Gasto.Nombre AS Gasto, Importe, IVA, PlazoPago, Dias, Meses, Años "
        "FROM Gasto, GrupoGasto, Periodicidad "
        "WHERE Gasto.IdGrupoGasto = GrupoGasto.IdGrupoGasto AND Gasto.IdPeriodicidad = Periodicidad.IdPeriodicidad "
        "ORDER BY GrupoGasto.Nombre, GrupoGasto.IdGrupoGasto, Gasto.IdGasto;"));
}

void TSubCFPagos::Setup()
{
    // One row per group name the expense query yields.
    GroupCount = RunCount(Query, u"Grupo");
    // Eight fixed rows besides the groups: Compras, Personal, Seguridad Social, Hacienda Pública,
    // Préstamos, Inversiones, Gastos Financieros and Impuestos.
    SetSize(FirstYearMonths, GroupCount + 8);
    TotalColPos = posRight;
    setMonthWidths(*this);
    // Reset here and filled by ReadRecord and by the investments in Finish. It must be complete
    // before VatBalance reads it, so the call order Setup, ReadRecord, Finish matters.
    InputVat = Months(FirstYearMonths);

    const TComprasVentas &engine = EngineOf(this);
    // Purchases: "Compras" here, "Gastos Financieros" at the fixed row
    // RowCount - 2.
    if (engine.ProductCount() > 0) {
        MonthAmounts purchases = Months(FirstYearMonths);
        MonthAmounts financial = Months(FirstYearMonths);
        // A separate query, so the block's own expense query keeps its position.
        AuxQuery.setSQL(SalesRowsSql(m_settings.Dimension));
        AuxQuery.open();
        for (AuxQuery.first(); !AuxQuery.eof(); AuxQuery.next()) {
            if (const TProducto *record = RecordOf(engine, AuxQuery, m_settings.Dimension))
                AddPurchases(*record, FirstYearMonths, m_settings.GastosFinancieros, purchases, financial,
                             nullptr);
        }
        AuxQuery.close();
        writeMonthRow(*this, CurRow, QStringLiteral("Compras"), purchases);
        writeMonthRow(*this, RowCount - 2, QStringLiteral("Gastos Financieros"), financial);
        ++CurRow;
    }
    // Staff: net salaries, social security and the withholding, the last two
    // a month late (December's fall in month 13 and are not shown).
    const StaffPayments staff =
        StaffPaymentsOf(StaffGross(Connection(), m_settings, FirstYearMonths, nullptr), m_settings);
    writeMonthRow(*this, CurRow, QStringLiteral("Personal"), staff.Net);
    writeMonthRow(*this, CurRow + 1, QStringLiteral("Seguridad Social"), staff.SocialSecurity);
    writeMonthRow(*this, CurRow + 2, QStringLiteral("Hacienda Pública"), staff.Withholding);
    CurRow += 3;
}

void TSubCFPagos::ReadRecord()
{
    MonthAmounts row = Months(FirstYearMonths);
    const QString group = Query.asString(u"Grupo");
    ForEachInRun(Query, u"Grupo", [&] {
        // No growth is set, and each expense's VAT accumulates in InputVat across all groups.
        ScheduleExpense(ExpenseOf(Query), FirstYearMonths, row, InputVat, nullptr, nullptr);
    });
    writeMonthRow(*this, CurRow, group, row);
}

void TSubCFPagos::Finish()
{
    // Loans.
    MonthAmounts loans = Months(FirstYearMonths);
    // No interest array: only the instalments are paid out.
    ScheduleLoans(Connection(), FirstYearMonths, loans, nullptr);
    writeMonthRow(*this, CurRow, QStringLiteral("Préstamos"), loans);
    CurRow += 1;
    // Investments; then past the "Gastos Financieros" row.
    MonthAmounts investments = Months(FirstYearMonths);
    // Investments add their VAT to InputVat, which must happen before VatBalance below.
    ScheduleInvestments(Connection(), FirstYearMonths, investments, InputVat, nullptr);
    writeMonthRow(*this, CurRow, QStringLiteral("Inversiones"), investments);
    // Steps past Inversiones and past the Gastos Financieros row written by Setup.
    CurRow += 2;
    // VAT settled in months 4, 7 and 10 for the quarter before; the last
    // quarter falls in month 13.
    const MonthAmounts balance =
        VatBalance(EngineOf(this), Connection(), m_settings, FirstYearMonths, InputVat);
    MonthAmounts vat = Months(FirstYearMonths);
    VatSettlement settlement;
    for (int i = 1; i <= FirstYearMonths; ++i) {
        // Settles before this month's balance is added, so month 4 settles months 1 to 3; a
        // quarter ending in credit pays 0.
        if (VatSettlement::IsSettlementMonth(i))
            vat[size_t(i)] = settlement.Settle().value_or(Money());
        settlement.Accumulated += balance[size_t(i)];
    }
    writeMonthRow(*this, CurRow, QStringLiteral("Impuestos"), vat);
    CurRow += 1;
    // Totals, the total row captioned "Pagos".
    ComputeRowTotals();
    ComputeColTotals();
    CaptionTotalRow(*this, QStringLiteral("Pagos"));
}

// TCashFlow

TCashFlow::TCashFlow(SqliteDatabase *db, const TTableInputs &inputs) : TDerivedTable(db, inputs)
{
    // Catalogue entry 13 applies the table's stored layout.
    CatalogueEntryAt(13).ApplyTo(*this);
    TotalRowPos = posNone;
}

void TCashFlow::Generate()
{
    // Clearing first means a repeated Generate does not append a second set of blocks.
    ClearBlocks();
    // The header is hidden while the base class generates the blocks; afterwards it is shown and
    // filled.
    HeaderRowPos = posNone;
    Header.clear();
    Totals.clear();
    AddBlock(std::make_unique<TSubCFCobros>(Connection()));
    AddBlock(std::make_unique<TSubCFPagos>(Connection()));
    AddBlock(std::make_unique<TSubCFMes>(Connection()));
    AddBlock(std::make_unique<TSubCFAcumulado>(Connection()));
    TResultTable::Generate();

    HeaderRowPos = posTop;
    const TCashFlowSettings settings = TCashFlowSettings::Read(Connection());
    auto put = [this](int col, const QString &text, quint8 align) {
        // Columns beyond the header's size are skipped.
        if (col < Header.size()) {
            Header[col].Value = text;
            Header[col].Align = align;
        }
    };
    put(0, QStringLiteral("Mes"), alNumber);
    for (int i = 1; i <= FirstYearMonths; ++i)
        put(i, MonthLabelOf(i, settings.StartMonth), alHeading);
    put(FirstYearMonths + 1, QStringLiteral("Total"), alNumber);
}
