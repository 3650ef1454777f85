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

QTEST_GUILESS_MAIN(TestMoneyOverflow)
#include "tst_moneyoverflow.moc"
