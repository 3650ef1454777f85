// Entries of a list with the same name, or without one, in a plan made
// before data entry refused them: the financial tables tell the entries
// apart by their keys, so every table shows exactly the figures of the same
// plan with distinct names (once the names in its captions are made alike).

#include "resultsplan.h"
#include "tablesdump.h"

#include <QTest>

namespace {

// Two products with their own prices and sales; with a breakdown, two
// members of the price dimension with a price and a sales row each.
// firstName / secondName name the products, or the members when
// renameMembers is set.
QByteArray dumpOf(const QString &preciosPor, bool renameMembers, const QString &firstName,
                  const QString &secondName, QString *errors)
{
    ResultsPlan p(25, 0, {{QStringLiteral("PreciosPor"), preciosPor}});
    FixturePlan &plan = p.plan;
    const QString productA = renameMembers ? QStringLiteral("Mesa") : firstName;
    const QString productB = renameMembers ? QStringLiteral("Lámpara") : secondName;
    const qint64 a = plan.producto(productA, 1);
    const qint64 b = plan.producto(productB, 2);

    QList<FixturePlan::Member> members{FixturePlan::Member()};
    if (preciosPor != u"G") {
        const QString one = renameMembers ? firstName : QStringLiteral("Norte");
        const QString two = renameMembers ? secondName : QStringLiteral("Sur");
        qint64 m1 = 0, m2 = 0;
        if (preciosPor == u"C") {
            m1 = plan.canal(one, 1);
            m2 = plan.canal(two, 2);
            members = {FixturePlan::Member::canal(m1), FixturePlan::Member::canal(m2)};
        } else if (preciosPor == u"S") {
            m1 = plan.segmento(one, 1);
            m2 = plan.segmento(two, 2);
            members = {FixturePlan::Member::segmento(m1), FixturePlan::Member::segmento(m2)};
        } else {
            m1 = plan.zona(one, 1);
            m2 = plan.zona(two, 2);
            members = {FixturePlan::Member::zona(m1), FixturePlan::Member::zona(m2)};
        }
    }
    int k = 0;
    for (const qint64 product : {a, b}) {
        for (const FixturePlan::Member &member : std::as_const(members)) {
            ++k;
            plan.precio(product, Money::fromUnits(10 * k), Money::fromUnits(35 * k), 21, 0, 30, 60, 0, member);
            for (int y = 1; y <= 5; ++y)
                plan.venta(product, y, FixturePlan::every(40 * k + y), member);
        }
    }
    p.generate();
    for (const TTablasMgr::GenerationError &e : p.mgr.GenerationErrors())
        *errors += e.Title + QStringLiteral(": ") + e.Message + u'\n';
    return DumpTables(p.mgr);
}

} // namespace

class TestDuplicateNames : public QObject {
    Q_OBJECT

private slots:
    void figuresOfEachEntry_data();
    void figuresOfEachEntry();
};

void TestDuplicateNames::figuresOfEachEntry_data()
{
    QTest::addColumn<QString>("preciosPor");
    QTest::addColumn<bool>("renameMembers");
    QTest::addColumn<QString>("sameName");
    QTest::newRow("two products of one name") << "G" << false << "Mesa";
    QTest::newRow("a product without name") << "G" << false << "";
    QTest::newRow("two products of one name, by channel") << "C" << false << "Mesa";
    QTest::newRow("two channels of one name") << "C" << true << "Tienda";
    QTest::newRow("two segments of one name") << "S" << true << "Empresas";
    QTest::newRow("two zones of one name") << "Z" << true << "Centro";
}

void TestDuplicateNames::figuresOfEachEntry()
{
    QFETCH(QString, preciosPor);
    QFETCH(bool, renameMembers);
    QFETCH(QString, sameName);
    const QString first = sameName.isEmpty() ? QStringLiteral("Mesa") : sameName;
    const QString distinct = QStringLiteral("Zzotro");
    QString errors;
    QByteArray expected = dumpOf(preciosPor, renameMembers, first, distinct, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    expected.replace(distinct.toUtf8(), sameName.toUtf8());
    const QByteArray got = dumpOf(preciosPor, renameMembers, first, sameName, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QVERIFY(got == expected);
}

QTEST_GUILESS_MAIN(TestDuplicateNames)
#include "tst_duplicatenames.moc"
