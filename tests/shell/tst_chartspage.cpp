// The "Gráficos" page of the main window: the chart frame in place of the
// empty page, its commands on the "Gráficos" toolbar, the menu and the
// chart's context menu, the group chosen in the navigation bar, the help
// topic, and the chart shown after the plan changes.

#include "chart/tchart.h"
#include "chart/tchartview.h"
#include "contexthelp.h"
#include "programwindow.h"
#include "tfrmgraficos.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

class TestChartsPage : public QObject {
    Q_OBJECT
private slots:
    void framePlacedWithCommands();
    void groupsFromNavigationAndHelp();
};

void TestChartsPage::framePlacedWithCommands()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    auto *frame = qobject_cast<TfrmGraficos *>(p.window->chartsFrame());
    QVERIFY(frame);
    QCOMPARE(p.window->findChildren<TfrmGraficos *>().size(), 1);
    auto *pages = p.window->findChild<QStackedWidget *>(QStringLiteral("pgcMain"));
    QCOMPARE(pages->indexOf(frame), int(ContextHelp::Graficos));

    QToolBar *bar = p.window->toolBar(QStringLiteral("tbGraficos"));
    QMenu *menu = p.window->findChild<QMenu *>(QStringLiteral("mnuGraficos"));
    int commands = 0;
    for (QAction *command : frame->Actions()) {
        if (command->isSeparator())
            continue;
        ++commands;
        QVERIFY2(bar->actions().contains(command), qPrintable(command->text()));
        QVERIFY2(menu->actions().contains(command), qPrintable(command->text()));
        QVERIFY2(frame->ChartView()->actions().contains(command), qPrintable(command->text()));
        QVERIFY2(!command->icon().isNull(), qPrintable(command->text()));
    }
    QCOMPARE(commands, 20);
    QCOMPARE(frame->actLeyenda->toolTip(), QStringLiteral("Cambia la posición de la leyenda"));

    QVERIFY(!bar->isVisible());
    p.window->SelectPage(ContextHelp::Graficos, 2);
    QVERIFY(bar->isVisible());
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->Chart().Title, QStringLiteral("Activo"));
    QVERIFY(frame->actBarras->isEnabled());
    p.window->SelectPage(ContextHelp::Datos, 0);
    QVERIFY(!bar->isVisible());
    // Showing charts is no change to the plan.
    QVERIFY(!p.file.IsPlanModified());
}

void TestChartsPage::groupsFromNavigationAndHelp()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(ContextHelp::Graficos, 3);
    auto *frame = qobject_cast<TfrmGraficos *>(p.window->chartsFrame());
    QCOMPARE(frame->CurrentGroup(), 3);
    QCOMPARE(frame->TabControl()->count(), 13);
    QCOMPARE(p.window->contextHelpTopic(), 5303);
    p.window->SelectPage(ContextHelp::Graficos, 6);
    QCOMPARE(p.window->contextHelpTopic(), 5306);
    QCOMPARE(frame->Chart().Series.size(), 1);
    QVERIFY(!frame->actLeyenda->isEnabled());
}

QTEST_MAIN(TestChartsPage)
#include "tst_chartspage.moc"
