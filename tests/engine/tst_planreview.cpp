// The plan check on small plans: one table of cases per finding (negative
// cash, equity against capital, needs against sources, prices below cost,
// cover ratios, losses not offset, chapters, rows left at zero), the amounts
// a chapter quotes, the summary line and the JSON form, and that checking
// leaves the plan file untouched.

#include "planreview.h"
#include "resultsplan.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using namespace PlanReview;

namespace {

using Setup = std::function<void(ResultsPlan &)>;

// Whole units of money. Money::fromRaw, used below, takes the stored value, which is four decimals
// finer: 85000 raw is 8,50 €.
Money eur(qint64 units) { return Money::fromUnits(units); }

// A monthly expense of amount in a group "Servicios".
void monthlyExpense(ResultsPlan &p, qint64 amount)
{
    // The group id returned by grupo ties the expense to the group, and the trailing arguments
    // make it recur each month. Called without them, as in the exactly-half case, the expense
    // falls once in month 1.
    p.gasto(p.grupo(2, QStringLiteral("Servicios")), eur(amount), 0, 1, 0);
}

// A product bought at compra and sold at venta, with the units of each
// month of each plan year (one entry per year).
qint64 productByYear(ResultsPlan &p, const QString &name, Money compra, Money venta, const QList<int> &units)
{
    // The product is set up by hand here, not through p.producto, so that each plan year can sell
    // a different number of units.
    const qint64 id = p.plan.producto(name, 1);
    p.plan.precio(id, compra, venta, 0);
    // QList::value gives 0 for a missing entry, so a list shorter than five years means no sales
    // in the years left out.
    for (int y = 1; y <= 5; ++y)
        p.plan.venta(id, y, FixturePlan::every(units.value(y - 1)));
    return id;
}

QList<Finding> review(ResultsPlan &p, const QList<Chapter> &chapters = {})
{
    // Review reads the generated tables, so generation must come first; notGenerated shows that
    // Review throws when only the catalogue was built.
    p.generate();
    return Review(p.mgr, p.plan.db(), chapters);
}

// The messages of the findings with the code, in order.
QStringList messagesOf(const QList<Finding> &findings, const QString &code)
{
    // Findings keep their order, so cases that expect several messages compare them as an ordered
    // list.
    QStringList messages;
    for (const Finding &f : findings)
        if (f.code == code)
            messages << f.message;
    return messages;
}

// U+2212, not the hyphen-minus; expected negative amounts are built by joining this sign to the
// digits.
const QString M = QString(QChar(0x2212)); // the minus sign of the messages

} // namespace

// QTest columns need a registered metatype, so the std::function setup can be stored in a row.
Q_DECLARE_METATYPE(Setup)

class TestPlanReview : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void place();
    void staleChapterFigure_data();
    void staleChapterFigure();
    void quotedAmounts_data();
    void quotedAmounts();
    void summary_data();
    void summary();
    void json();
    void planUnchanged();
    void notGenerated();
};

// Each case: a plan, the code of the finding looked at and the messages it
// must give (none: the finding must be absent).
void TestPlanReview::findings_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("messages");

    // 1. Negative cash: the lowest month of year 1; the lowest later year end.
    QTest::newRow("cash: lowest month of year 1") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(5000), 1);
        monthlyExpense(p, 1000);
    }) << "TESORERIA_NEGATIVA" << QStringList{QStringLiteral("Tesorería negativa en DIC 2024: ") + M + "7.000 €"};
    // From a November start the twelfth plan month, and so the lowest of year 1, is October of the
    // next calendar year.
    QTest::newRow("cash: plan starting in November") << Setup([](ResultsPlan &p) {
        p.plan.exec(QStringLiteral("UPDATE Empresa SET Mes = 11"));
        p.financiacion(2, QStringLiteral("Socios"), eur(5000), 1);
        monthlyExpense(p, 1000);
    }) << "TESORERIA_NEGATIVA" << QStringList{QStringLiteral("Tesorería negativa en OCT 2025: ") + M + "7.000 €"};
    // 20.000 € less 12.000 € a year: the lowest year end is the last.
    QTest::newRow("cash: a later year end") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(20000), 1);
        monthlyExpense(p, 1000);
    }) << "TESORERIA_NEGATIVA_ANUAL"
       << QStringList{QStringLiteral("Tesorería negativa al cierre de 2028: ") + M + "40.000 €"};
    QTest::newRow("cash: year 1 positive") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(20000), 1);
        monthlyExpense(p, 1000);
    }) << "TESORERIA_NEGATIVA" << QStringList{};
    // 60.000 € less 60.000 € closes at exactly 0, which is not negative.
    QTest::newRow("cash: enough for five years") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(60000), 1);
        monthlyExpense(p, 1000);
    }) << "TESORERIA_NEGATIVA_ANUAL" << QStringList{};

    // 2. Equity against the share capital.
    QTest::newRow("equity: negative") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(10000), 1);
        monthlyExpense(p, 1000);
    }) << "PATRIMONIO_NEGATIVO" << QStringList{QStringLiteral("Fondos propios negativos al cierre de 2024: ") + M + "2.000 €"};
    // 20.000 € less 12.000 € leaves 8.000 €, below the 10.000 € half of the capital.
    QTest::newRow("equity: below half the capital in year 1") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(20000), 1);
        monthlyExpense(p, 1000);
    }) << "PATRIMONIO_BAJO_CAPITAL"
       << QStringList{QStringLiteral("Fondos propios al cierre de 2024 (8.000 €) por debajo de la mitad del capital "
                                     "social (20.000 €): causa de disolución de la sociedad")};
    // Equity falls by 12.000 € a year, to 88.000, 76.000, 64.000 and 52.000 €, and first goes
    // below the 50.000 € half in 2028; only that year is expected.
    QTest::newRow("equity: below half in a later year") << Setup([](ResultsPlan &p) {
        p.financiacion(2, QStringLiteral("Socios"), eur(100000), 1);
        monthlyExpense(p, 1000);
    }) << "PATRIMONIO_BAJO_CAPITAL"
       << QStringList{QStringLiteral("Fondos propios al cierre de 2028 (40.000 €) por debajo de la mitad del capital "
                                     "social (100.000 €): causa de disolución de la sociedad")};
    // Financing of type 1 under the name Capital social is expected to count as no capital, so the
    // check goes by type here, not by name.
    QTest::newRow("equity: a loan named Capital social is no capital") << Setup([](ResultsPlan &p) {
        // equity 0 every year; the loan's row in the creditors is no capital
        p.financiacion(1, QStringLiteral("Capital social"), eur(50000), 1, 60, 0, eur(1000));
    }) << "PATRIMONIO_BAJO_CAPITAL" << QStringList{};
    // 24.000 − 12.000 = 12.000 €, exactly half, is not reported, so only equity strictly below
    // half counts.
    QTest::newRow("equity: exactly half is not below") << Setup([](ResultsPlan &p) {
        // one expense of 12.000 € in month 1: equity stays at 12.000 €
        p.financiacion(2, QStringLiteral("Socios"), eur(24000), 1);
        p.gasto(p.grupo(2, QStringLiteral("Servicios")), eur(12000));
    }) << "PATRIMONIO_BAJO_CAPITAL" << QStringList{};

    // 6. Needs of the first year against the sources.
    QTest::newRow("needs above sources") << Setup([](ResultsPlan &p) {
        p.inversion(QStringLiteral("Maquinaria"), eur(50000), 1, 1, 1, 0, 10);
        p.financiacion(1, QStringLiteral("Préstamo"), eur(30000), 1);
    }) << "NECESIDADES_SIN_FUENTES"
       << QStringList{QStringLiteral("Las necesidades de financiación de 2024 (50.000 €) superan las fuentes previstas "
                                     "(30.000 €) en 20.000 €")};
    QTest::newRow("needs covered") << Setup([](ResultsPlan &p) {
        p.inversion(QStringLiteral("Maquinaria"), eur(50000), 1, 1, 1, 0, 10);
        p.financiacion(1, QStringLiteral("Préstamo"), eur(30000), 1);
        p.financiacion(2, QStringLiteral("Socios"), eur(20000), 1);
    }) << "NECESIDADES_SIN_FUENTES" << QStringList{};

    // 4. Prices below cost, sales without a price.
    QTest::newRow("price below purchase price") << Setup([](ResultsPlan &p) {
        p.producto(QStringLiteral("Camisa"), eur(12), eur(10), 10);
    }) << "PRECIO_BAJO_COSTE"
       << QStringList{QStringLiteral("«Camisa» se vende a 10,00 € por unidad y cuesta 12,00 €")};
    // The cost is the purchase price plus the unit costs: 85000 + 20000 raw = 10,50 €, above the
    // 10 € sale.
    QTest::newRow("price below purchase plus unit costs") << Setup([](ResultsPlan &p) {
        const qint64 id = p.plan.producto(QStringLiteral("Camisa"), 1);
        const qint64 precio = p.plan.precio(id, Money::fromRaw(85000), eur(10), 0);
        p.plan.coste(precio, QStringLiteral("Etiqueta"), Money::fromRaw(20000));
    }) << "PRECIO_BAJO_COSTE"
       << QStringList{QStringLiteral("«Camisa» se vende a 10,00 € por unidad y cuesta 10,50 €")};
    // Each price is tied to one channel, and only the channel whose price is below cost is
    // reported and named.
    QTest::newRow("price below cost in one channel") << Setup([](ResultsPlan &p) {
        p.plan.empresa(1, 2024, QStringLiteral("C"), QStringLiteral("5"));
        const qint64 tiendas = p.plan.canal(QStringLiteral("Tiendas"), 1);
        const qint64 web = p.plan.canal(QStringLiteral("Web"), 2);
        const qint64 id = p.plan.producto(QStringLiteral("Camisa"), 1);
        p.plan.precio(id, eur(8), eur(12), 0, 0, 0, 0, 0, FixturePlan::Member::canal(tiendas));
        p.plan.precio(id, eur(8), eur(7), 0, 0, 0, 0, 0, FixturePlan::Member::canal(web));
    }) << "PRECIO_BAJO_COSTE"
       << QStringList{QStringLiteral("«Camisa» se vende en el canal «Web» a 7,00 € por unidad y cuesta 8,00 €")};
    // A price equal to cost is not reported; the comparison is strict.
    QTest::newRow("price at cost is not below") << Setup([](ResultsPlan &p) {
        p.producto(QStringLiteral("Camisa"), eur(10), eur(10), 10);
    }) << "PRECIO_BAJO_COSTE" << QStringList{};
    // 100 units a month for 12 months give the 1.200 units quoted. An empty Money as sale price
    // counts as no price.
    QTest::newRow("sales without a price") << Setup([](ResultsPlan &p) {
        productByYear(p, QStringLiteral("Camisa"), eur(5), Money(), {100, 0, 0, 0, 0});
    }) << "VENTAS_SIN_PRECIO"
       << QStringList{QStringLiteral("«Camisa» tiene ventas previstas (1.200 unidades) pero ningún precio de venta")};
    QTest::newRow("no sales, no price") << Setup([](ResultsPlan &p) {
        productByYear(p, QStringLiteral("Camisa"), eur(5), Money(), {0, 0, 0, 0, 0});
    }) << "VENTAS_SIN_PRECIO" << QStringList{};

    // 3. Cover ratios: a loan of 100.000 € over 60 months at 5 %.
    const auto loan = [](ResultsPlan &p) {
        // The last argument is the raw monthly instalment, 1.887,1233 €; twelve of them make
        // 22.645,48 €, the 22.645 € quoted in the cover messages.
        p.financiacion(1, QStringLiteral("Préstamo"), eur(100000), 1, 60, 5, Money::fromRaw(18871233));
    };
    // 200 units × 12 × (20 − 10) € = 24.000 € against 22.645 € of instalments is 1,06, under the
    // 1,2 minimum.
    QTest::newRow("debt service barely covered") << Setup([loan](ResultsPlan &p) {
        loan(p);
        p.producto(QStringLiteral("Camisa"), eur(10), eur(20), 200);
    }) << "COBERTURA_DEUDA"
       << QStringList{QStringLiteral("Cobertura del servicio de la deuda de 1,06 en 2024 (mínimo 1,2): el beneficio "
                                     "antes de amortizaciones (24.000 €) apenas cubre las cuotas de los préstamos "
                                     "(22.645 €)")};
    // Renaming financing type 1 changes nothing: loans are expected to be found by their type, not
    // by its name.
    QTest::newRow("debt service, a financing type named Préstamos") << Setup([loan](ResultsPlan &p) {
        p.plan.exec(QStringLiteral("UPDATE TipoFinanciación SET Nombre = 'Préstamos' WHERE IdTipoFinanciación = 1"));
        loan(p);
        p.producto(QStringLiteral("Camisa"), eur(10), eur(20), 200);
    }) << "COBERTURA_DEUDA"
       << QStringList{QStringLiteral("Cobertura del servicio de la deuda de 1,06 en 2024 (mínimo 1,2): el beneficio "
                                     "antes de amortizaciones (24.000 €) apenas cubre las cuotas de los préstamos "
                                     "(22.645 €)")};
    // 300 units give 36.000 €, about 1,59 times the instalments, so nothing is reported.
    QTest::newRow("debt service covered") << Setup([loan](ResultsPlan &p) {
        loan(p);
        p.producto(QStringLiteral("Camisa"), eur(10), eur(20), 300);
    }) << "COBERTURA_DEUDA" << QStringList{};
    // 40 units × 12 × 10 € = 4.800 € of operating profit against 4.590 € of interest is 1,05,
    // under 1,5. The debt-service finding also arises here, but this row looks only at interest.
    QTest::newRow("interest barely covered") << Setup([loan](ResultsPlan &p) {
        loan(p);
        p.producto(QStringLiteral("Camisa"), eur(10), eur(20), 40);
    }) << "COBERTURA_INTERESES"
       << QStringList{QStringLiteral("Cobertura de intereses de 1,05 en 2024 (mínimo 1,5): el beneficio de explotación "
                                     "(4.800 €) frente a unos gastos financieros de 4.590 €")};
    QTest::newRow("no loan, no cover") << Setup([](ResultsPlan &p) {
        p.producto(QStringLiteral("Camisa"), eur(10), eur(11), 1);
    }) << "COBERTURA_DEUDA" << QStringList{};

    // 5. Losses of earlier years not offset against the tax (25 %).
    QTest::newRow("loss then profit") << Setup([](ResultsPlan &p) {
        monthlyExpense(p, 1000);
        productByYear(p, QStringLiteral("Camisa"), Money(), eur(20), {0, 200, 0, 0, 0});
    }) << "PERDIDAS_SIN_COMPENSAR"
       << QStringList{QStringLiteral("El impuesto de 2025 (9.000 €) no compensa 12.000 € de pérdidas de años "
                                     "anteriores: la compensación ahorraría 3.000 €")};
    // An expense group named Impuestos is still an ordinary expense: the figures are the same as
    // in the previous row.
    QTest::newRow("loss then profit, a group named Impuestos") << Setup([](ResultsPlan &p) {
        p.gasto(p.grupo(2, QStringLiteral("Impuestos")), eur(1000), 0, 1, 0);
        productByYear(p, QStringLiteral("Camisa"), Money(), eur(20), {0, 200, 0, 0, 0});
    }) << "PERDIDAS_SIN_COMPENSAR"
       << QStringList{QStringLiteral("El impuesto de 2025 (9.000 €) no compensa 12.000 € de pérdidas de años "
                                     "anteriores: la compensación ahorraría 3.000 €")};
    // Years 2 and 3 each sell 84 × 12 × 20 € = 20.160 € and earn 8.160 €, with 2.040 € of tax.
    // Year 2 could offset 8.160 € of the 12.000 € loss and save 2.040 €; year 3 offsets the 3.840
    // € left and saves 960 €.
    QTest::newRow("losses offset over two years") << Setup([](ResultsPlan &p) {
        monthlyExpense(p, 1000);
        // year 1 −12.000; years 2 and 3 +8.000 each: 8.000 then 4.000 offset
        productByYear(p, QStringLiteral("Camisa"), Money(), eur(20), {0, 84, 84, 0, 0});
    }) << "PERDIDAS_SIN_COMPENSAR"
       << QStringList{QStringLiteral("El impuesto de 2025 (2.040 €) no compensa 8.160 € de pérdidas de años "
                                     "anteriores: la compensación ahorraría 2.040 €"),
                      QStringLiteral("El impuesto de 2026 (2.040 €) no compensa 3.840 € de pérdidas de años "
                                     "anteriores: la compensación ahorraría 960 €")};
    // 100 × 12 × 20 € = 24.000 € a year less 12.000 € of expenses is a profit every year, so there
    // is no loss to offset.
    QTest::newRow("profit every year") << Setup([](ResultsPlan &p) {
        monthlyExpense(p, 1000);
        p.producto(QStringLiteral("Camisa"), Money(), eur(20), 100);
    }) << "PERDIDAS_SIN_COMPENSAR" << QStringList{};

    // 8. Rows left at zero.
    QTest::newRow("staff without salary") << Setup([](ResultsPlan &p) {
        p.plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Tienda")}});
        p.plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdPosición"), 1}, {QStringLiteral("IdDepartamento"), 1},
                                                    {QStringLiteral("Nombre"), QStringLiteral("Dependiente")},
                                                    {QStringLiteral("SueldoBruto"), FixturePlan::money(Money())}});
        p.plan.insert(QStringLiteral("Personal"), {{QStringLiteral("IdDepartamento"), 1}, {QStringLiteral("IdPosición"), 1},
                                                    {QStringLiteral("Mes1"), 2}});
    }) << "SUELDO_CERO" << QStringList{QStringLiteral("El puesto «Dependiente» tiene personal pero un sueldo bruto de 0 €")};
    QTest::newRow("position without staff") << Setup([](ResultsPlan &p) {
        p.plan.insert(QStringLiteral("Posición"), {{QStringLiteral("IdPosición"), 1}, {QStringLiteral("IdDepartamento"), 1},
                                                    {QStringLiteral("Nombre"), QStringLiteral("Dependiente")}});
    }) << "SUELDO_CERO" << QStringList{};
    // The message quotes «gasto», the name the test expects p.gasto to give the expense it
    // creates.
    QTest::newRow("expense of 0") << Setup([](ResultsPlan &p) {
        monthlyExpense(p, 0);
    }) << "GASTO_CERO" << QStringList{QStringLiteral("El gasto «gasto» (Servicios) tiene un importe de 0 €")};
    // Terreno differs from Maquinaria only in its name and is not expected, Fianza differs in the
    // fifth argument, and Furgoneta has a rate of 16, so only Maquinaria is reported.
    QTest::newRow("investment without depreciation") << Setup([](ResultsPlan &p) {
        p.inversion(QStringLiteral("Maquinaria"), eur(5000), 1, 1, 1, 0, 0);
        p.inversion(QStringLiteral("Terreno"), eur(5000), 1, 1, 1, 0, 0);
        p.inversion(QStringLiteral("Fianza"), eur(5000), 1, 1, 3, 0, 0);
        p.inversion(QStringLiteral("Furgoneta"), eur(5000), 1, 1, 1, 0, 16);
    }) << "INVERSION_SIN_AMORTIZACION"
       << QStringList{QStringLiteral("La inversión «Maquinaria» no tiene porcentaje de amortización")};
}

void TestPlanReview::findings()
{
    QFETCH(Setup, setup);
    QFETCH(QString, code);
    QFETCH(QStringList, messages);
    // Each row builds a fresh plan, so no setup leaks into another row.
    ResultsPlan p;
    setup(p);
    const QList<Finding> found = review(p);
    QCOMPARE(messagesOf(found, code), messages);
}

// Each kind of finding leads to where it is mended, and errors come first.
void TestPlanReview::place()
{
    // The zero expense is a note, and the cash shortfall left by the 1.000 € monthly rent is an
    // error; errors are expected first and notes last.
    ResultsPlan p;
    p.financiacion(2, QStringLiteral("Socios"), eur(5000), 1);
    monthlyExpense(p, 0);
    p.gasto(p.grupo(3, QStringLiteral("Alquiler")), eur(1000), 0, 1, 0);
    const QList<Finding> found = review(p);
    QVERIFY(found.size() >= 2);
    QCOMPARE(found.first().severity, Severity::Error);
    QCOMPARE(found.last().severity, Severity::Nota);

    const Finding cash = found.at(0);
    QCOMPARE(cash.code, QStringLiteral("TESORERIA_NEGATIVA"));
    QCOMPARE(cash.place.kind, Place::Kind::Table);
    // The cash finding points at the generated table at position 13, column 12, the twelfth month
    // of year 1.
    QCOMPARE(cash.place.tablePos, 13);
    QCOMPARE(cash.place.col, 12);
    // GetCell takes the column first: column 0 of the finding's row holds that row's label.
    QCOMPARE(p.mgr.Table(13)->GetCell(0, cash.place.row).Value.toString().trimmed(), QStringLiteral("Cash-Flow acumulado"));

    const Finding expense = found.last();
    QCOMPARE(expense.code, QStringLiteral("GASTO_CERO"));
    QCOMPARE(expense.place.kind, Place::Kind::DataPage);
    // A finding in the entered data points at its page and record. The zero expense is the first
    // row inserted, hence id 1.
    QCOMPARE(expense.place.dataPage, int(PageGastos));
    QCOMPARE(expense.place.recordId, qint64(1));
}

// Chapters: an empty one; an amount the chapter's stored table showed in a
// row whose figure has changed since; amounts that match a figure now.
void TestPlanReview::staleChapterFigure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("storedSales");
    QTest::addColumn<QStringList>("messages");

    // Current sales of 2025: 100 units × 12 × 20 € = 24.000 €; no figure of
    // the plan lies near 31.000 €.
    QTest::newRow("quotes the old figure") << "Venderemos 31.000 € el segundo año." << "31.000"
        << QStringList{QStringLiteral("El capítulo «Mercado» cita 31.000 €, que era «Ventas» de 2025 en «Cuenta de "
                                      "Resultados»; esa cifra es ahora 24.000 €")};
    QTest::newRow("within 1 % of the old figure") << "unas ventas de 31.200 euros" << "31.000"
        << QStringList{QStringLiteral("El capítulo «Mercado» cita 31.200 euros, que era «Ventas» de 2025 en «Cuenta de "
                                      "Resultados»; esa cifra es ahora 24.000 €")};
    QTest::newRow("quotes the current figure") << "Venderemos 24.000 € cada año." << "31.000" << QStringList{};
    QTest::newRow("quotes something else") << "Un local de 95.000 €." << "31.000" << QStringList{};
    QTest::newRow("beyond 1 % of the old figure") << "unas ventas de 31.400 euros" << "31.000" << QStringList{};
    QTest::newRow("empty chapter") << " \n " << ""
        << QStringList{QStringLiteral("El capítulo «Mercado» no tiene texto")};
}

void TestPlanReview::staleChapterFigure()
{
    QFETCH(QString, text);
    QFETCH(QString, storedSales);
    QFETCH(QStringList, messages);
    ResultsPlan p;
    p.producto(QStringLiteral("Camisa"), Money(), eur(20), 100);
    Chapter chapter;
    chapter.id = 4;
    chapter.title = QStringLiteral("Mercado");
    chapter.text = text;
    // With no stored sales no table is attached, so the whitespace-only text can only give the
    // empty-chapter finding.
    if (!storedSales.isEmpty())
        chapter.tables.append({7,
                               {{QStringLiteral("Cuenta de Resultados")},
                                {QStringLiteral("Año"), QStringLiteral("2024"), QStringLiteral("2025")},
                                {QStringLiteral("Ventas"), QStringLiteral("24.000"), storedSales}}});
    const QList<Finding> found = review(p, {chapter});
    // The stale-figure messages come first and the empty-chapter messages after, matching how the
    // expected lists are written.
    QStringList got = messagesOf(found, QStringLiteral("CIFRA_DESACTUALIZADA"))
        + messagesOf(found, QStringLiteral("CAPITULO_VACIO"));
    QCOMPARE(got, messages);
    // Both chapter codes begin with C, so every chapter finding must point back at chapter id 4.
    for (const Finding &f : found)
        if (f.code.startsWith(QLatin1String("C")) && f.place.kind == Place::Kind::Chapter)
            QCOMPARE(f.place.recordId, qint64(4));
}

void TestPlanReview::quotedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("quoted");
    QTest::addColumn<QList<double>>("values");

    // Amounts use a dot to group thousands and a comma for decimals, and must carry € or the word
    // euros in any case, with or without a space. The U+2212 sign makes the value negative.
    QTest::newRow("grouped") << "unas ventas de 1.234 € al año" << QStringList{"1.234 €"} << QList<double>{1234};
    QTest::newRow("plain digits, euros") << "12345 euros" << QStringList{"12345 euros"} << QList<double>{12345};
    QTest::newRow("decimals") << "1.234,56 €" << QStringList{"1.234,56 €"} << QList<double>{1234.56};
    QTest::newRow("no space") << "4.210€ y 5.000 EUROS" << QStringList{"4.210€", "5.000 EUROS"} << QList<double>{4210, 5000};
    QTest::newRow("negative") << "un saldo de −4.210 €" << QStringList{"−4.210 €"} << QList<double>{-4210};
    // Amounts under four digits are not quoted, and 1.5 is not a grouped number. A bare year
    // without currency is skipped, as is euros running on into a longer word.
    QTest::newRow("three digits") << "999 € y 1.5 €" << QStringList{} << QList<double>{};
    QTest::newRow("a year, no currency") << "en 2026 abriremos" << QStringList{} << QList<double>{};
    QTest::newRow("euro in a word") << "1234 eurosistema" << QStringList{} << QList<double>{};
}

void TestPlanReview::quotedAmounts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, quoted);
    QFETCH(QList<double>, values);
    QStringList gotText;
    QList<double> gotValues;
    for (const QuotedAmount &a : QuotedAmounts(text)) {
        gotText << a.text;
        gotValues << a.value;
    }
    QCOMPARE(gotText, quoted);
    QCOMPARE(gotValues, values);
}

void TestPlanReview::summary_data()
{
    QTest::addColumn<QList<int>>("severities");
    QTest::addColumn<QString>("expected");
    // Rows pass severities as integers cast to Severity, and the expected text reads 0 as errors,
    // 1 as warnings and 2 as notes. Errors and warnings always appear once there are findings,
    // notes only when present, each singular or plural by count.
    QTest::newRow("none") << QList<int>{} << "Revisión: sin observaciones";
    QTest::newRow("plural") << QList<int>{0, 0, 1, 1, 1} << "Revisión: 2 errores, 3 avisos";
    QTest::newRow("singular") << QList<int>{0, 1} << "Revisión: 1 error, 1 aviso";
    QTest::newRow("notes only") << QList<int>{2} << "Revisión: 0 errores, 0 avisos, 1 nota";
}

void TestPlanReview::summary()
{
    QFETCH(QList<int>, severities);
    QFETCH(QString, expected);
    QList<Finding> findings;
    for (int s : severities)
        findings.append({Severity(s), QStringLiteral("X"), QStringLiteral("x"), {}});
    QCOMPARE(Summary(findings), expected);
}

void TestPlanReview::json()
{
    ResultsPlan p;
    p.financiacion(2, QStringLiteral("Socios"), eur(5000), 1);
    monthlyExpense(p, 1000);
    const QList<Finding> found = review(p);
    // The JSON root holds the findings array and an error count.
    const QJsonObject root = QJsonDocument::fromJson(ToJson(found)).object();
    const QJsonArray list = root.value(QStringLiteral("findings")).toArray();
    QCOMPARE(list.size(), found.size());
    QCOMPARE(root.value(QStringLiteral("errors")).toInt(), 3); // cash of year 1, later years, equity
    const QJsonObject first = list.first().toObject();
    QCOMPARE(first.value(QStringLiteral("severity")).toString(), QStringLiteral("Error"));
    QCOMPARE(first.value(QStringLiteral("code")).toString(), QStringLiteral("TESORERIA_NEGATIVA"));
    QCOMPARE(first.value(QStringLiteral("message")).toString(), found.first().message);
    const QJsonObject place = first.value(QStringLiteral("place")).toObject();
    QCOMPARE(place.value(QStringLiteral("kind")).toString(), QStringLiteral("tabla"));
    QCOMPARE(place.value(QStringLiteral("table")).toInt(), 13);
    // ToText writes one line per finding: severity, code and message separated by tabs.
    QCOMPARE(ToText(found).section(u'\n', 0, 0),
             QStringLiteral("Error\tTESORERIA_NEGATIVA\t") + found.first().message);
}

// Checking reads the plan and writes nothing into it.
void TestPlanReview::planUnchanged()
{
    ResultsPlan p;
    p.financiacion(2, QStringLiteral("Socios"), eur(5000), 1);
    monthlyExpense(p, 0);
    p.producto(QStringLiteral("Camisa"), eur(12), eur(10), 10);
    p.generate();
    // The hash covers the plan file on disk. An empty result means the file could not be opened,
    // so before must be non-empty for the comparison to prove anything.
    const auto digest = [&p] {
        QFile file(p.plan.path());
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    };
    const QByteArray before = digest();
    QVERIFY(!before.isEmpty());
    // The review must report something, so the unchanged hash follows a real run over findings.
    QVERIFY(!Review(p.mgr, p.plan.db()).isEmpty());
    QCOMPARE(digest(), before);
}

void TestPlanReview::notGenerated()
{
    ResultsPlan p;
    // The catalogue is built but no table is generated.
    p.mgr.BuildCatalogue(p.plan.db());
    QVERIFY_THROWS_EXCEPTION(EOrvalia, Review(p.mgr, p.plan.db()));
}

QTEST_GUILESS_MAIN(TestPlanReview)
#include "tst_planreview.moc"
