/*
 * Exercises the plan's stored settings through the static PlanSettings calls on a fixture plan's
 * database. Numbers, flags and texts fall back to a default when nothing is stored. Written values
 * read back as written. Writing a value equal to its default removes the row. A stored text that
 * is not a finite number makes number() throw EInvalidPlan. The AjustePlan table appears only once
 * a non-default value is written, and a plan that has it must still pass PlanCheck::checkPlan.
 */
#include "fixtureplan.h"
#include "plancheck.h"
#include "plansettings.h"

#include <QTest>

// The plan's own settings: defaults without a table, a table only once a
// setting is written, values that read back the same, damaged values refused.
class TestPlanSettings : public QObject {
    Q_OBJECT

private slots:
    void readingLeavesAnOlderPlanUntouched();
    void valuesReadBack();
    void defaultRemovesTheRow();
    void damagedNumberIsRefused();
    void settingsTablePassesThePlanCheck();
};

void TestPlanSettings::readingLeavesAnOlderPlanUntouched()
{
    FixturePlan plan;
    SqliteDatabase &db = plan.db();
    // With no table, each read returns its fallback: the given default, false, or a null text.
    QCOMPARE(PlanSettings::number(db, PlanSettings::kDiscountRate, PlanSettings::kDefaultDiscountRate), 0.10);
    QCOMPARE(PlanSettings::flag(db, PlanSettings::kReportContentsFirst), false);
    QVERIFY(PlanSettings::text(db, QStringLiteral("Otra")).isNull());
    // Writing a default, or removing, into a plan without settings makes nothing.
    PlanSettings::setFlag(db, PlanSettings::kReportSkipEmptyChapters, false);
    QVERIFY(!db.tableExists(QStringLiteral("AjustePlan")));
}

void TestPlanSettings::valuesReadBack()
{
    FixturePlan plan;
    SqliteDatabase &db = plan.db();
    PlanSettings::setNumber(db, PlanSettings::kDiscountRate, 0.075, PlanSettings::kDefaultDiscountRate);
    PlanSettings::setFlag(db, PlanSettings::kReportContentsFirst, true);
    PlanSettings::setText(db, QStringLiteral("Nota"), QStringLiteral("Año «2027»"));
    QCOMPARE(PlanSettings::number(db, PlanSettings::kDiscountRate, PlanSettings::kDefaultDiscountRate), 0.075);
    // The number is stored as text with 17 significant digits, so it reads back as the same
    // double. 0.075 has no exact binary value; its nearest double prints as 0.074999999999999997.
    QCOMPARE(PlanSettings::text(db, PlanSettings::kDiscountRate), QStringLiteral("0.074999999999999997"));
    QCOMPARE(PlanSettings::flag(db, PlanSettings::kReportContentsFirst), true);
    QCOMPARE(PlanSettings::text(db, QStringLiteral("Nota")), QStringLiteral("Año «2027»"));
    // A second write replaces the first.
    PlanSettings::setNumber(db, PlanSettings::kDiscountRate, 0.12, PlanSettings::kDefaultDiscountRate);
    QCOMPARE(PlanSettings::number(db, PlanSettings::kDiscountRate, PlanSettings::kDefaultDiscountRate), 0.12);
}

void TestPlanSettings::defaultRemovesTheRow()
{
    FixturePlan plan;
    SqliteDatabase &db = plan.db();
    PlanSettings::setFlag(db, PlanSettings::kReportReviewAnnex, true);
    PlanSettings::setFlag(db, PlanSettings::kReportReviewAnnex, false);
    // The true write creates the table, so it exists; the false write, equal to the default,
    // leaves it empty.
    SqliteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM AjustePlan"));
    QVERIFY(count.step());
    QCOMPARE(count.column(0).toLongLong(), 0);
}

void TestPlanSettings::damagedNumberIsRefused()
{
    FixturePlan plan;
    SqliteDatabase &db = plan.db();
    // setText stores each word unchecked, so number() meets plain words, infinity and NaN, and
    // must refuse each of them.
    for (const QString &stored : {QStringLiteral("diez"), QStringLiteral("inf"), QStringLiteral("nan")}) {
        PlanSettings::setText(db, PlanSettings::kDiscountRate, stored);
        QVERIFY_THROWS_EXCEPTION(EInvalidPlan, PlanSettings::number(db, PlanSettings::kDiscountRate, 0.1));
    }
}

void TestPlanSettings::settingsTablePassesThePlanCheck()
{
    FixturePlan plan;
    PlanSettings::setNumber(plan.db(), PlanSettings::kDiscountRate, 0.08, PlanSettings::kDefaultDiscountRate);
    // The test passes only if checkPlan returns without throwing.
    PlanCheck::checkPlan(plan.db());
}

QTEST_GUILESS_MAIN(TestPlanSettings)
#include "tst_plansettings.moc"
