// Amounts near the limit of Money in a plan (made by hand or by another
// tool: data entry caps them far lower): the tables whose sums no longer fit
// fail with the overflow as their generation error instead of showing
// wrapped-round figures, and the tables that do not need them are generated.

#include "resultsplan.h"

#include <QTest>

class TestMoneyOverflow : public QObject {
    Q_OBJECT

private slots:
    void overflowIsATableError();
    void integersAtTheirLimits_data();
    void integersAtTheirLimits();
};

void TestMoneyOverflow::overflowIsATableError()
{
    ResultsPlan p;
    // 10^14 units of money per unit bought, 100 units a month: a year's cost
    // of sales is 1.2 × 10^17 units, beyond the 9.2 × 10^14 Money holds.
    const Money huge = Money::fromUnits(Q_INT64_C(100000000000000));
    p.producto(QStringLiteral("Caro"), huge, huge + Money::fromUnits(1), 100);
    p.grupo(2, QStringLiteral("Local"));
    p.gasto(2, Money::fromUnits(500), 0, 1, 0);
    p.generate();

    // The tables that overflow say so; those built on them say that what
    // they need was not generated.
    const QList<TTablasMgr::GenerationError> &errors = p.mgr.GenerationErrors();
    int overflows = 0;
    for (const TTablasMgr::GenerationError &e : errors) {
        if (e.Message.startsWith(QStringLiteral("Desbordamiento de importe")))
            ++overflows;
        else
            QVERIFY2(e.Message.contains(QStringLiteral("no se ha generado")), qPrintable(e.Message));
    }
    QVERIFY(overflows > 0);
    QVERIFY(errors.size() < p.mgr.TableCount());
}

// Whole numbers at the ends of their range (a plan made by another tool: the
// plan check refuses them on opening) are computed without overflowing an
// integer, which the sanitizer build would stop on: a head count grown by
// 10^15 %, investments paid in 2^63 − 1 instalments, a periodicity of
// 2^31 − 1 days, months and years. What no longer fits in money (a salary
// of a million paid to the grown head count) is a table error, as any other
// overflow.
void TestMoneyOverflow::integersAtTheirLimits_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("staff growth") << QStringLiteral(
        "INSERT INTO \"EvoluciónPersonal\" (IdDepartamento, \"Año\", Porcentaje) VALUES (1, 2, 1e15)")
                                  << true;
    QTest::newRow("instalments") << QStringLiteral(
        "INSERT INTO \"Inversión\" (\"IdTipoInversión\", Concepto, Importe, IVA, Mes, FormaPago, \"Amortización\") "
        "VALUES (1, 'Local', 100000000, 0, 3, 9223372036854775807, 0)")
                                 << false;
    QTest::newRow("periodicity") << QStringLiteral(
        "UPDATE Periodicidad SET Dias = 2147483647, Meses = 2147483647, \"Años\" = 2147483647")
                                 << false;
}

void TestMoneyOverflow::integersAtTheirLimits()
{
    QFETCH(QString, sql);
    QFETCH(bool, overflows);
    ResultsPlan p;
    p.producto(QStringLiteral("Mesa"), Money::fromUnits(10), Money::fromUnits(20), 100);
    p.grupo(2, QStringLiteral("Local"));
    p.gasto(2, Money::fromUnits(500), 0, 1, 0);
    const qint64 department = p.plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Ventas")}});
    const qint64 position = p.plan.insert(QStringLiteral("Posición"),
                                          {{QStringLiteral("IdDepartamento"), department},
                                           {QStringLiteral("Nombre"), QStringLiteral("puesto")},
                                           {QStringLiteral("SueldoBruto"), FixturePlan::money(Money::fromUnits(1000000))}});
    QVariantMap staff{{QStringLiteral("IdDepartamento"), department}, {QStringLiteral("IdPosición"), position}};
    for (int j = 1; j <= 12; ++j)
        staff.insert(QStringLiteral("Mes%1").arg(j), 3);
    p.plan.insert(QStringLiteral("Personal"), staff);
    p.plan.exec(sql);
    p.generate();

    QStringList overflowMessages;
    for (const TTablasMgr::GenerationError &e : p.mgr.GenerationErrors()) {
        if (e.Message.startsWith(QStringLiteral("Desbordamiento de importe")))
            overflowMessages << e.Message;
        else
            QVERIFY2(e.Message.contains(QStringLiteral("no se ha generado")), qPrintable(e.Message));
    }
    QCOMPARE(!overflowMessages.isEmpty(), overflows);
}

QTEST_GUILESS_MAIN(TestMoneyOverflow)
#include "tst_moneyoverflow.moc"
