// The "Revisión del plan" panel in the program's window: the command in the
// "Plan" menu and the main toolbar, the findings of the sample plan listed
// with the count in the status bar, each kind of place reached from its
// link (a table cell, a data page, a chapter), the list made again after a
// generation, everything cleared when the plan is closed; and the report
// annex asked for in "Propiedades".

#include "programwindow.h"
#include "contexthelp.h"
#include "plansettings.h"
#include "tfrmproperties.h"
#include "planreview.h"
#include "resulttableview.h"
#include "reviewpanel.h"
#include "tfrmredaccion.h"
#include "tfrmtablas.h"
#include "ttablasmgr.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace PlanReview;

namespace {

// Returns the position of the first finding with this code in the panel's list, or -1 when none
// has it.
int indexOfCode(const ReviewPanel &panel, const QString &code)
{
    for (int i = 0; i < panel.Findings().size(); ++i)
        if (panel.Findings().at(i).code == code)
            return i;
    return -1;
}

} // namespace

class TestReviewPanel : public QObject {
    Q_OBJECT
private slots:
    void commandAndCount();
    void goesToThePlace_data();
    void goesToThePlace();
    void closingClears();
    void annexInProperties();
};

void TestReviewPanel::commandAndCount()
{
    ProgramWindow p;
    p.window->show();
    QAction *review = p.act("actRevision");
    QVERIFY(review);
    QVERIFY(p.window->findChild<QMenu *>(QStringLiteral("mnuPlan"))->actions().contains(review));
    QVERIFY(p.window->toolBar(QStringLiteral("tbPrincipal"))->actions().contains(review));
    // With no plan open the review command is disabled.
    p.window->UpdateCommandStates();
    QVERIFY(!review->isEnabled());

    p.window->OpenPlanCommand(p.samplePlan());
    p.window->UpdateCommandStates();
    QVERIFY(review->isEnabled());
    // After the trigger, the tables count as generated, and the list has one row per finding:
    // severity name in column 0, message in column 1.
    review->trigger();
    ReviewPanel *panel = p.window->reviewPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(p.window->tablasMgr().Generated());
    QVERIFY(!panel->Findings().isEmpty());
    QCOMPARE(panel->List()->topLevelItemCount(), panel->Findings().size());
    const Finding &first = panel->Findings().first();
    QCOMPARE(panel->List()->topLevelItem(0)->text(0), SeverityName(first.severity));
    QCOMPARE(panel->List()->topLevelItem(0)->text(1), first.message);
    // The status bar label shows exactly the summary of the panel's findings.
    QCOMPARE(panel->StatusLabel()->text(), Summary(panel->Findings()));
    QVERIFY(panel->StatusLabel()->text().startsWith(QStringLiteral("Revisión: ")));
    // When the variable is set, a screenshot of the window is saved there; the short wait lets the
    // window paint first.
    if (const QString shot = qEnvironmentVariable("ORV_REVIEW_SCREENSHOT"); !shot.isEmpty()) {
        QTest::qWait(200);
        p.window->grab().save(shot);
    }
}

void TestReviewPanel::goesToThePlace_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("page");
    // page is the pgcMain page expected after GoTo. The rows with no SQL rely on findings the
    // sample plan already raises. The data row zeroes the amount of the lowest-Id Gasto so
    // GASTO_CERO appears.
    QTest::newRow("table cell") << QString() << "COBERTURA_DEUDA" << int(ContextHelp::Tablas);
    QTest::newRow("chapter") << QString() << "CAPITULO_VACIO" << int(ContextHelp::Redaccion);
    QTest::newRow("data row") << "UPDATE Gasto SET Importe = 0 WHERE IdGasto = (SELECT min(IdGasto) FROM Gasto)"
                              << "GASTO_CERO" << int(ContextHelp::Datos);
}

void TestReviewPanel::goesToThePlace()
{
    QFETCH(QString, sql);
    QFETCH(QString, code);
    QFETCH(int, page);
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    if (!sql.isEmpty())
        p.dtm.adocMain.exec(sql);
    // Clearing the generated flag lets the trigger work from a new generation that takes in the
    // row changed above.
    p.window->tablasMgr().SetGenerated(false);
    p.act("actRevision")->trigger();
    ReviewPanel *panel = p.window->reviewPanel();
    const int index = indexOfCode(*panel, code);
    QVERIFY2(index >= 0, qPrintable(code));
    // The place is copied out before GoTo, and each branch below checks it against where the
    // window ended up.
    const Place place = panel->Findings().at(index).place;
    panel->GoTo(index);

    auto *pages = p.window->findChild<QStackedWidget *>(QStringLiteral("pgcMain"));
    QCOMPARE(pages->currentIndex(), page);
    switch (place.kind) {
    // For a table place, the tables frame must show the table at tablePos with the cell at row and
    // col selected.
    case Place::Kind::Table: {
        TfrmTablas *frame = p.window->tablesFrame();
        QCOMPARE(frame->CurrentResultTable(), p.window->tablasMgr().Table(place.tablePos));
        const QModelIndex current = frame->RichView()->currentIndex();
        QCOMPARE(current.row(), place.row);
        QCOMPARE(current.column(), place.col);
        break;
    }
    case Place::Kind::Chapter:
        QCOMPARE(p.window->writingFrame()->CurrentChapterId(), place.recordId);
        break;
    case Place::Kind::DataPage:
        QCOMPARE(p.window->pgcDatos()->currentIndex(), place.dataPage);
        break;
    case Place::Kind::None:
        // Every finding the rows pick is expected to carry a place.
        QFAIL("a finding without a place");
    }
}

void TestReviewPanel::closingClears()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    p.act("actRevision")->trigger();
    ReviewPanel *panel = p.window->reviewPanel();
    QVERIFY(!panel->StatusLabel()->text().isEmpty());
    // Closing the plan must disable the command and empty the findings and status text of the same
    // panel object.
    p.window->CloseCommand();
    p.window->UpdateCommandStates();
    QVERIFY(!p.act("actRevision")->isEnabled());
    QVERIFY(panel->Findings().isEmpty());
    QVERIFY(panel->StatusLabel()->text().isEmpty());
}

// The check box of "Diseño" stores the plan setting on "Aceptar" only; a
// plan that never asked keeps no settings table.
void TestReviewPanel::annexInProperties()
{
    ProgramWindow p;
    p.window->OpenPlanCommand(p.samplePlan());
    SqliteDatabase &db = p.dtm.adocMain;
    const QString key = QString::fromLatin1(PlanSettings::kReportReviewAnnex);
    {
        // Each block builds a fresh properties dialog, so it reads the stored state anew, and
        // destroys it when the block ends.
        TfrmProperties properties(p.dtm);
        QVERIFY(!properties.reviewAnnexBox()->isChecked());
        QVERIFY(properties.Confirm());
        // Confirming without ticking the box must not create the settings table.
        QVERIFY(!db.tableExists(QString::fromLatin1(PlanSettings::kTable)));
    }
    {
        TfrmProperties properties(p.dtm);
        properties.reviewAnnexBox()->setChecked(true);
        // Rejecting throws the tick away.
        properties.reject();
        QVERIFY(!PlanSettings::flag(db, key));
    }
    {
        TfrmProperties properties(p.dtm);
        properties.reviewAnnexBox()->setChecked(true);
        QVERIFY(properties.Confirm());
        QVERIFY(PlanSettings::flag(db, key));
    }
    TfrmProperties properties(p.dtm);
    // A new dialog reads back the flag stored by the previous Confirm.
    QVERIFY(properties.reviewAnnexBox()->isChecked());
    properties.reviewAnnexBox()->setChecked(false);
    QVERIFY(properties.Confirm());
    QVERIFY(!PlanSettings::flag(db, key));
    // Unticking and confirming removes the stored value entirely: its text reads as null, not as a
    // stored false.
    QVERIFY(PlanSettings::text(db, key).isNull());
}

QTEST_MAIN(TestReviewPanel)
#include "tst_reviewpanel.moc"
