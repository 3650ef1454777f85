/*
 * Drives the main window through ProgramWindow, which bundles the window with the file manager,
 * data module, session, settings, and scripted message-box answers and dialog paths. Each test
 * builds its own Program, mostly opens the sample plan with OpenPlanCommand, and then checks
 * command states, pages, quick help lines, help topics or stored settings. Persistence is tested
 * by destroying the window and building a second Program on the same settings folder. Some tests
 * call UpdateCommandStates after a change so that menus reflect the new state before they are
 * read.
 */
#include "contexthelp.h"
#include <QAbstractButton>
#include "dtmrules.h"
#include "helpviewer.h"
#include "messages.h"
#include "navigationpanel.h"
#include "pendingpage.h"
#include "programinfo.h"
#include "programwindow.h"
#include "tconfig.h"
#include "tdtm.h"
#include "testsupport.h"
#include "tfrmfile.h"
#include "tfrmmain.h"
#include "ttablasmgr.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// The program as the tests drive it.
using Program = ProgramWindow;

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void withoutPlan();
    void openingLandsOnBasicData();
    void commandStatesFollowTheSession();
    void selectPage_data();
    void selectPage();
    void pendingInvalidRowKeepsPage();
    void showQuickHelp_data();
    void showQuickHelp();
    void missingQuickHelpFile();
    void recentFiles();
    void confirmClosePlan_data();
    void confirmClosePlan();
    void saveCloseReopen();
    void prepareResults();
    void contextHelpTopics_data();
    void contextHelpTopics();
    void f1OnPages_data();
    void f1OnPages();
    void quitClosesTheHelpWindow();
    void navigationFitsTheSmallestWindow();
    void navigationBarSetting();
    void toolbarsResetOncePerVersion();
};

void TestMainWindow::withoutPlan()
{
    Program p;
    QCOMPARE(p.window->currentPage(), 0);
    // Without a plan the page stack is disabled, so no data page can be reached.
    QVERIFY(!p.window->findChild<QStackedWidget *>("pgcMain")->isEnabled());
    QCOMPARE(p.window->quickHelpText(),
             QStringLiteral("Abra un archivo existente o cree uno nuevo para comenzar a "
                            "trabajar con el programa."));
    for (const char *name : {"actNuevo", "actAbrir", "actAyuda", "actBienvenida"})
        QVERIFY2(p.act(name)->isEnabled(), name);
    for (const char *name : {"actGuardar", "actGuardarComo", "actCerrar", "actPaginaTablas",
                             "actVistaPreliminar", "actImprimir"})
        QVERIFY2(!p.act(name)->isEnabled(), name);
    QVERIFY(!p.window->navigationPanel()->isEnabled());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Tarvo Orvalia"));
}

// The window hears the session: a plan opened or closed by the file manager
// itself, a change of the modified flag and a generation set the commands at
// once, with no call of UpdateCommandStates; computing the states never
// moves the page.
void TestMainWindow::commandStatesFollowTheSession()
{
    Program p;
    const QString path = p.samplePlan();
    // The plan is opened through the file manager rather than the window's command, so the states
    // must follow the session's own notifications.
    QVERIFY(p.file.OpenPlanFile(path));
    QVERIFY(p.act("actCerrar")->isEnabled());
    QVERIFY(p.act("actPaginaTablas")->isEnabled());
    QVERIFY(p.window->navigationPanel()->isEnabled());
    QVERIFY(!p.act("actGuardar")->isEnabled());
    QCOMPARE(p.window->currentPage(), int(ContextHelp::Datos));
    QCOMPARE(p.window->quickHelpText(), p.window->quickHelpLines().text(1));

    // Selecting a results page generates the tables, which gives the company change below
    // something to invalidate.
    p.window->SelectPage(ContextHelp::Tablas, 2);
    QVERIFY(p.session.tables().Generated());
    p.modifyCompany(QStringLiteral("Otra empresa"));
    QVERIFY(p.act("actGuardar")->isEnabled());
    QVERIFY(!p.session.tables().Generated());
    // Recomputing the states after the change must leave the window on the tables page.
    p.window->UpdateCommandStates();
    QCOMPARE(p.window->currentPage(), int(ContextHelp::Tablas));

    p.file.SavePlan();
    QVERIFY(!p.act("actGuardar")->isEnabled());
    // Closing through the file manager alone also returns the window to the data page.
    p.file.ClosePlan();
    QVERIFY(!p.act("actCerrar")->isEnabled());
    QVERIFY(!p.act("actPaginaTablas")->isEnabled());
    QVERIFY(!p.window->navigationPanel()->isEnabled());
    QCOMPARE(p.window->currentPage(), int(ContextHelp::Datos));
}

void TestMainWindow::openingLandsOnBasicData()
{
    Program p;
    p.window->OpenPlanCommand(p.samplePlan());
    QVERIFY(p.file.PlanOpen());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Tarvo Orvalia - Muestra"));
    QCOMPARE(p.window->currentPage(), 0);
    QCOMPARE(p.window->currentDataPage(), 0);
    QCOMPARE(p.window->quickHelpText(), p.window->quickHelpLines().text(1));
    QVERIFY(p.act("actCerrar")->isEnabled());
    QVERIFY(p.act("actGuardarComo")->isEnabled());
    QVERIFY(!p.act("actGuardar")->isEnabled());
    QVERIFY(p.act("actPaginaDatos")->isChecked());

    // Away from "Datos básicos", closed and opened again: back on it.
    p.window->SelectPage(ContextHelp::Tablas, 2);
    p.window->CloseCommand();
    QVERIFY(!p.file.PlanOpen());
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Tarvo Orvalia"));
    // A data page chosen while no plan is open is not remembered, because opening always lands on
    // the first data page.
    p.window->SelectPage(ContextHelp::Datos, 5);
    p.window->OpenPlanCommand(p.samplePlan());
    QCOMPARE(p.window->currentPage(), 0);
    QCOMPARE(p.window->currentDataPage(), 0);
    QCOMPARE(p.window->navigationPanel()->selectedEntry(0), 0);
}

void TestMainWindow::selectPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("dataPage");
    QTest::addColumn<int>("navEntry");     // selected entry of the page's group
    QTest::addColumn<QString>("button");   // page button pressed
    QTest::addColumn<QString>("toolbar");  // context toolbar of the page
    QTest::addColumn<int>("quickHelp");

    QTest::newRow("Productos shows Precios") << 0 << 1 << 1 << 1 << "actPaginaDatos" << "" << 2;
    QTest::newRow("Financiación") << 0 << 6 << 6 << 6 << "actPaginaDatos" << "" << 7;
    // The table frame shows its group's line: 43 for the income statement,
    // 8 for the sales reports.
    QTest::newRow("tables, group 3") << 1 << 3 << 0 << 3 << "actPaginaTablas" << "tbTablas" << 43;
    // With item -1 the group is kept, and on a freshly opened plan that group is entry 1.
    QTest::newRow("tables, keep group") << 1 << -1 << 0 << 1 << "actPaginaTablas" << "tbTablas"
                                        << 8;
    // The chart frame too: 49 for the market valuation.
    QTest::newRow("charts, group 6") << 2 << 6 << 0 << 6 << "actPaginaGraficos" << "tbGraficos"
                                     << 49;
    // The lender's analysis, last of the tables page.
    QTest::newRow("tables, group 9") << 1 << 9 << 0 << 9 << "actPaginaTablas" << "tbTablas" << 78;
    // The writing and web pages have no navigation group, so navEntry is -1. The writing row also
    // skips the quick help check with -1. The web page has no page button, so its empty button
    // name leaves every page button unchecked.
    QTest::newRow("writing") << 3 << -1 << 0 << -1 << "actPaginaRedaccion" << "tbProcesador"
                             << -1;
    QTest::newRow("web") << 4 << -1 << 0 << -1 << "" << "tbNavegador" << 51;
}

void TestMainWindow::selectPage()
{
    QFETCH(int, page);
    QFETCH(int, item);
    QFETCH(int, dataPage);
    QFETCH(int, navEntry);
    QFETCH(QString, button);
    QFETCH(QString, toolbar);
    QFETCH(int, quickHelp);

    Program p;
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(page, item);

    QCOMPARE(p.window->currentPage(), page);
    QCOMPARE(p.window->currentDataPage(), dataPage);
    // Only pages 0 to 2 have a group in the navigation panel and a matching menu.
    if (page <= 2) {
        QCOMPARE(p.window->navigationPanel()->selectedEntry(page), navEntry);
        QVERIFY(p.window->navigationPanel()->isExpanded(page));
        // The selected entry is drawn underlined; the menu entry is checked.
        QVERIFY(p.window->navigationPanel()->entryButton(page, navEntry)->font().underline());
        // The menu action is named from the page's prefix and the entry number: page 1, entry 3
        // gives "actTablas3".
        const QString menuAction = QStringList{"actDatos%1", "actTablas%1", "actGraficos%1"}
                                       .at(page).arg(navEntry);
        QVERIFY(p.act(menuAction.toLatin1())->isChecked());
    }
    // Exactly the page's own button is checked, and on the web page none is.
    for (const char *name : {"actPaginaDatos", "actPaginaTablas", "actPaginaGraficos",
                             "actPaginaRedaccion"})
        QCOMPARE(p.act(name)->isChecked(), button == QLatin1String(name));
    for (const char *name : {"tbTablas", "tbGraficos", "tbProcesador", "tbNavegador"})
        QCOMPARE(p.window->toolBar(name)->property("onPage").toBool(),
                 toolbar == QLatin1String(name));
    // The Formato menu is enabled only on the writing page, which is page 3.
    QCOMPARE(p.window->findChild<QMenu *>("mnuFormato")->isEnabled(), page == 3);
    // A page not built yet shows its note instead of the page's line.
    const bool pending = PendingPageNote::on(p.window->findChild<QStackedWidget *>("pgcMain")->currentWidget());
    if (quickHelp >= 0)
        QCOMPARE(p.window->quickHelpText(),
                 pending ? PendingPageNote::text() : p.window->quickHelpLines().text(quickHelp));
    // Reaching any results page or the writing page generates the tables first.
    if (page == 1 || page == 2 || page == 3)
        QVERIFY(p.window->tablasMgr().Generated());
}

void TestMainWindow::pendingInvalidRowKeepsPage()
{
    Program p;
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(ContextHelp::Datos, 3);
    // A required field left empty: the row cannot be posted.
    p.dtm.tblEmpresa.Edit();
    p.dtm.tblEmpresa.FieldByName(u"Mes")->setValue(QVariant());
    // Shown boxes are cleared so that only the message raised by the page switch is counted.
    p.boxes.shown.clear();

    // The switch must try to post the row, fail on the empty required field, and keep the data
    // page.
    p.act("actPaginaTablas")->trigger();

    QCOMPARE(p.window->currentPage(), 0);
    QCOMPARE(p.window->currentDataPage(), 3);
    QVERIFY(p.act("actPaginaDatos")->isChecked());
    QVERIFY(!p.act("actPaginaTablas")->isChecked());
    QVERIFY(!p.window->tablasMgr().Generated());
    QCOMPARE(p.boxes.shown.size(), 1);
    // Nor do closing and saving go on.
    QVERIFY(!p.window->ConfirmClosePlan());
    // The row is taken out of edit mode before the Program is destroyed.
    p.dtm.tblEmpresa.Cancel();
}

void TestMainWindow::showQuickHelp_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("line"); // -1: empty

    QTest::newRow("0 clears") << 0 << -1;
    QTest::newRow("negative clears") << -3 << -1;
    QTest::newRow("first line") << 1 << 1;
    QTest::newRow("web page") << 51 << 51;
    // -100 and -200 are markers replaced in showQuickHelp, because the line count is only known
    // once the file is read.
    QTest::newRow("last line") << -100 << -100; // placeholder: last line
    QTest::newRow("one beyond the last") << -200 << 0;
    QTest::newRow("far beyond") << 100000 << 0;
}

void TestMainWindow::showQuickHelp()
{
    QFETCH(int, n);
    QFETCH(int, line);
    Program p;
    const QuickHelpLines &lines = p.window->quickHelpLines();
    QVERIFY(lines.count() > 60);
    if (n == -100)
        n = line = lines.count() - 1;
    else if (n == -200)
        n = lines.count();
    p.window->ShowQuickHelp(n);
    QCOMPARE(p.window->quickHelpText(), line < 0 ? QString() : lines.lines().at(line));
    if (line >= 0)
        QVERIFY(!p.window->quickHelpText().isEmpty());
}

void TestMainWindow::missingQuickHelpFile()
{
    QTemporaryDir empty;
    // The second folder holds no quick help file, so every number, in range or not, gives the same
    // message.
    Program p(QString(), empty.path());
    for (int n : {1, 7, 500}) {
        p.window->ShowQuickHelp(n);
        QCOMPARE(p.window->quickHelpText(), QStringLiteral("Help not available (AyudaRapida.dat)"));
    }
}

void TestMainWindow::recentFiles()
{
    Program p;
    // A first plan is offered again as soon as it is open.
    {
        const QString first = p.samplePlan(QStringLiteral("Primero"));
        p.window->OpenPlanCommand(first);
        // States are recomputed before the recent-files menu is read.
        p.window->UpdateCommandStates();
        QVERIFY(p.window->recentMenu()->isEnabled());
        QCOMPARE(p.window->recentMenu()->actions().size(), 1);
        QCOMPARE(p.window->recentMenu()->actions().first()->toolTip(), first);
    }
    // A new plan saved under a name is offered too.
    {
        p.window->CloseCommand();
        p.window->NewPlanCommand();
        // A new plan has no path, so the save dialog's answer supplies one, and that path then
        // enters the list.
        p.dialogs.savePath = p.dir.filePath(QStringLiteral("Nuevo.orv"));
        p.window->SaveCommand();
        QCOMPARE(p.file.PlanPath(), p.dialogs.savePath);
        p.window->UpdateCommandStates();
        QVERIFY(p.window->recentMenu()->isEnabled());
        QCOMPARE(p.window->recentMenu()->actions().first()->toolTip(), p.dialogs.savePath);
        p.window->CloseCommand();
    }
    // Six plans opened one after the other; then the template as a new plan.
    QStringList paths;
    // After six opens the list keeps five entries, newest first. Entry i reads "&(i+1) Plan
    // (6-i)", so entry 0 is "&1 Plan 6" with tooltip paths[5], and Plan 1 has fallen off.
    for (int i = 1; i <= 6; ++i) {
        paths << p.samplePlan(QStringLiteral("Plan %1").arg(i));
        p.window->OpenPlanCommand(paths.last());
        QVERIFY(p.file.PlanOpen());
    }
    // The template opened as a new plan has no path and is not added.
    p.window->NewPlanCommand();
    QVERIFY(p.file.PlanOpen());
    QVERIFY(p.file.PlanPath().isEmpty());

    const QList<QAction *> entries = p.window->recentMenu()->actions();
    QCOMPARE(entries.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(entries.at(i)->text(), QStringLiteral("&%1 Plan %2").arg(i + 1).arg(6 - i));
        QCOMPARE(entries.at(i)->toolTip(), paths.at(5 - i));
    }
    for (QAction *entry : entries)
        QVERIFY(!entry->text().contains(QLatin1String("Defecto")));

    // Choosing an entry opens that plan (the new plan is not modified).
    entries.at(3)->trigger();
    QCOMPARE(p.file.PlanPath(), paths.at(2));
    QCOMPARE(p.window->recentMenu()->actions().first()->text(), QStringLiteral("&1 Plan 3"));

    // The list is kept for the next start.
    const QString settings = p.dir.path();
    // Destroying the window stores the list in the settings folder, which the second Program reads
    // back.
    p.window.reset();
    Program again(settings);
    QCOMPARE(again.window->recentMenu()->actions().size(), 5);
    QCOMPARE(again.window->recentMenu()->actions().first()->toolTip(), paths.at(2));
    // and offered at once, before any plan is opened or closed
    again.window->show();
    again.window->UpdateCommandStates();
    QVERIFY(again.window->recentMenu()->isEnabled());
    // The submenu's own action must also be enabled, so the list can be reached before any plan is
    // opened.
    QVERIFY(again.window->recentMenu()->menuAction()->isEnabled());
}

// MsgResult must be registered as a metatype to be used as a QTest data column.
Q_DECLARE_METATYPE(MsgResult)

void TestMainWindow::confirmClosePlan_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("saved");

    QTest::newRow("Sí saves") << MsgResult::Yes << true << true;
    QTest::newRow("No discards") << MsgResult::No << true << false;
    QTest::newRow("Cancelar keeps") << MsgResult::Cancel << false << false;
}

void TestMainWindow::confirmClosePlan()
{
    QFETCH(MsgResult, answer);
    QFETCH(bool, result);
    QFETCH(bool, saved);

    Program p;
    const QString path = p.samplePlan();
    p.window->OpenPlanCommand(path);
    // Unmodified: no question.
    p.boxes.shown.clear();
    // An unmodified plan is confirmed without showing any box.
    QVERIFY(p.window->ConfirmClosePlan());
    QVERIFY(p.boxes.shown.isEmpty());

    p.modifyCompany(QStringLiteral("Otra empresa"));
    p.window->UpdateCommandStates();
    QVERIFY(p.act("actGuardar")->isEnabled());
    // The scripted answer is consumed by the single question ConfirmClosePlan asks.
    p.boxes.answers = {answer};
    QCOMPARE(p.window->ConfirmClosePlan(), result);
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.shown.at(0).caption, QStringLiteral("Cerrar"));
    QCOMPARE(p.boxes.shown.at(0).text,
             QStringLiteral("El plan de negocio ha sido modificado\r¿Desea guardar los cambios?"));
    QCOMPARE(p.boxes.shown.at(0).buttons, MsgButtons::YesNoCancel);
    // A save leaves a .bak file next to the plan, so its presence tells whether "Sí" saved.
    QCOMPARE(QFile::exists(path + ".bak"), saved);
    QCOMPARE(p.file.IsPlanModified(), !saved);
    // ConfirmClosePlan only asks and saves. It never closes the plan, even when it returns true.
    QVERIFY(p.file.PlanOpen());
}

void TestMainWindow::saveCloseReopen()
{
    Program p;
    const QString path = p.samplePlan();
    p.window->OpenPlanCommand(path);
    p.modifyCompany(QStringLiteral("Empresa guardada"));
    p.window->UpdateCommandStates();
    p.act("actGuardar")->trigger();
    QVERIFY(!p.file.IsPlanModified());
    p.window->UpdateCommandStates();
    QVERIFY(!p.act("actGuardar")->isEnabled());

    // Save as: a second file.
    p.dialogs.savePath = p.dir.filePath("Copia.orv");
    p.act("actGuardarComo")->trigger();
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Tarvo Orvalia - Copia"));
    p.act("actCerrar")->trigger();
    QVERIFY(!p.file.PlanOpen());

    // The original and the copy must both reopen with the saved company name.
    for (const QString &file : {path, p.dir.filePath("Copia.orv")}) {
        p.dialogs.openPath = file;
        p.act("actAbrir")->trigger();
        QVERIFY(p.file.PlanOpen());
        QCOMPARE(p.dtm.tblEmpresa.FieldByName(u"Nombre")->asString(),
                 QStringLiteral("Empresa guardada"));
    }
}

void TestMainWindow::prepareResults()
{
    Program p;
    int alignments = 0;
    // The hook counts each time the sales rows are aligned to the prices.
    p.window->OnAlignSales = [&] { ++alignments; };
    p.window->OpenPlanCommand(p.samplePlan());
    QVERIFY(!p.window->tablasMgr().Generated());

    // The first visit to a results page generates the tables once.
    p.window->SelectPage(ContextHelp::Tablas, 1);
    QVERIFY(p.window->tablasMgr().Generated());
    QCOMPARE(p.window->statusText(), QStringLiteral("Listo"));
    QCOMPARE(p.window->progress(), 0);
    const int firstAlignments = alignments;

    // A price posted: the sales rows are brought in line, the tables made again.
    p.dtm.tblPrecio.First();
    p.dtm.tblPrecio.Edit();
    p.dtm.tblPrecio.FieldByName(u"Venta")->setValue(123.0);
    p.dtm.tblPrecio.Post();
    QVERIFY(p.window->PricesChanged());
    QVERIFY(!p.window->tablasMgr().Generated());
    p.window->SelectPage(ContextHelp::Graficos, 1);
    QCOMPARE(alignments, firstAlignments + 1);
    QVERIFY(!p.window->PricesChanged());
    QVERIFY(p.window->tablasMgr().Generated());

    // Again without changes: neither.
    p.window->tablasMgr().SetGenerated(true);
    p.window->SelectPage(ContextHelp::Tablas, 2);
    QCOMPARE(alignments, firstAlignments + 1);
}

void TestMainWindow::contextHelpTopics_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("dataPage");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("topic");

    // The rows show the numbering: data pages 5101 plus the data page, table groups 5200 plus the
    // group, chart groups 5300 plus the group, and writing chapters 5400 plus their chapter topic.
    // Several chapters fold onto 5401 or 5404.
    QTest::newRow("Datos básicos") << 0 << 0 << 0 << 0 << 5101;
    QTest::newRow("Financiación") << 0 << 6 << 0 << 0 << 5107;
    QTest::newRow("tables group 8") << 1 << 0 << 8 << 0 << 5208;
    QTest::newRow("charts group 6") << 2 << 0 << 6 << 0 << 5306;
    QTest::newRow("tables group 9, the lender's analysis") << 1 << 0 << 9 << 0 << 5209;
    QTest::newRow("charts group 7, break-even") << 2 << 0 << 7 << 0 << 5307;
    QTest::newRow("chapter 1") << 3 << 0 << 0 << 1 << 5401;
    QTest::newRow("chapter 4") << 3 << 0 << 0 << 4 << 5404;
    QTest::newRow("chapter 5 as 4") << 3 << 0 << 0 << 5 << 5404;
    QTest::newRow("chapter 6 as 4") << 3 << 0 << 0 << 6 << 5404;
    QTest::newRow("chapter 7") << 3 << 0 << 0 << 7 << 5407;
    QTest::newRow("chapter 9 as 1") << 3 << 0 << 0 << 9 << 5401;
    QTest::newRow("chapter 11") << 3 << 0 << 0 << 11 << 5411;
    QTest::newRow("chapter 12 as 1") << 3 << 0 << 0 << 12 << 5401;
    QTest::newRow("chapter 31") << 3 << 0 << 0 << 31 << 5431;
    QTest::newRow("chapter 32 as 1") << 3 << 0 << 0 << 32 << 5401;
    QTest::newRow("chapter 40 as 1") << 3 << 0 << 0 << 40 << 5401;
    QTest::newRow("chapter 999 as 1") << 3 << 0 << 0 << 999 << 5401;
    // Chapter 1000 gives 6400, which the help window answers with its index.
    QTest::newRow("chapter 1000") << 3 << 0 << 0 << 1000 << 6400;
    QTest::newRow("web: index") << 4 << 0 << 0 << 0 << 0;
}

void TestMainWindow::contextHelpTopics()
{
    QFETCH(int, page);
    QFETCH(int, dataPage);
    QFETCH(int, group);
    QFETCH(int, chapter);
    QFETCH(int, topic);
    QCOMPARE(ContextHelp::topicFor(page, dataPage, group, group, chapter), topic);
}

void TestMainWindow::f1OnPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("shown"); // page of the help window; empty: the index

    QTest::newRow("Ventas") << 0 << 2 << 5103 << "";
    QTest::newRow("Balance tables") << 1 << 4 << 5204 << "";
    QTest::newRow("Beneficio charts") << 2 << 4 << 5304 << "";
    QTest::newRow("writing, chapter 1") << 3 << -1 << 5401 << "";
    QTest::newRow("web page") << 4 << -1 << 0 << "indice.html";
}

void TestMainWindow::f1OnPages()
{
    QFETCH(int, page);
    QFETCH(int, item);
    QFETCH(int, topic);
    QFETCH(QString, shown);

    Program p;
    p.window->OpenPlanCommand(p.samplePlan());
    // The first chapter is made current so that F1 on the writing page asks for chapter 1's topic.
    p.dtm.tblCapitulo.First();
    p.window->SelectPage(page, item);
    QCOMPARE(p.window->contextHelpTopic(), topic);
    p.act("actAyuda")->trigger();
    HelpViewer *help = p.window->helpViewer();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // Unless the row names a fixed page, the expected page is whatever the viewer's own map gives
    // for the topic.
    const QString expected = shown.isEmpty() ? help->pageOf(topic) : shown;
    QVERIFY(!expected.isEmpty());
    QCOMPARE(help->currentPage(), expected);
    // The help window is closed so it does not outlive the Program.
    help->close();
}

void TestMainWindow::navigationBarSetting()
{
    Program p;
    QVERIFY(p.window->navigationBarVisible());
    // With the navigation bar the minimum size is 962 by 550. Hiding the bar lowers the width to
    // 797, 165 pixels less.
    QCOMPARE(p.window->minimumWidth(), 962);
    QCOMPARE(p.window->minimumHeight(), 550);
    p.act("actBarraNavegacion")->trigger();
    QVERIFY(!p.window->navigationBarVisible());
    QCOMPARE(p.window->minimumWidth(), 797);
    // The hidden bar is stored at once in the local settings that the next start reads.
    QCOMPARE(p.config->ReadLocalValue(TfrmMain::kNavBarSetting), QVariant(false));

    const QString settings = p.dir.path();
    p.window.reset();
    Program again(settings);
    QVERIFY(!again.window->navigationBarVisible());
    QVERIFY(!again.act("actBarraNavegacion")->isChecked());
}

void TestMainWindow::toolbarsResetOncePerVersion()
{
    QTemporaryDir settings;
    {
        // An older version string makes the next start drop any stored toolbar layout.
        Program p(settings.path());
        // A stored layout of an older version: dropped, version recorded.
        p.config->WriteLocalValue(TfrmMain::kVersionSetting, QStringLiteral("2.0.0.0"));
    }
    {
        Program p(settings.path());
        // On that start the current version is recorded, so the reset happens only once.
        QCOMPARE(p.config->ReadLocalValue(TfrmMain::kVersionSetting).toString(), ProgramVersion());
        // Hidden by the user; the layout is stored when the window closes.
        p.window->toolBar("tbPrincipal")->hide();
        // The layout is written when the window closes, so the hidden toolbar is stored here.
        QVERIFY(p.window->close());
    }
    {
        // The same version: the user's layout stays.
        Program p(settings.path());
        p.window->show();
        QVERIFY(p.window->toolBar("tbPrincipal")->isHidden());
        QVERIFY(!p.act("actVerPrincipal")->isChecked());
        // The older version is written again, so the next start resets the layout once more.
        p.config->WriteLocalValue(TfrmMain::kVersionSetting, QStringLiteral("2.0.0.0"));
    }
    {
        // Another version: the designed layout again.
        Program p(settings.path());
        p.window->show();
        QVERIFY(!p.window->toolBar("tbPrincipal")->isHidden());
    }
}

// "Salir" with the help window open ends the program: no window is left.
void TestMainWindow::quitClosesTheHelpWindow()
{
    ProgramWindow w;
    w.window->show();
    w.window->ShowHelpIndex();
    QPointer<HelpViewer> help = w.window->helpViewer();
    QVERIFY(help && help->isVisible());

    w.act("actSalir")->trigger();

    QVERIFY(!w.window->isVisible());
    // Deferred deletions are run so that a help viewer deleted after the quit is really gone
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!help || !help->isVisible());
    // No top-level window at all may stay visible, not only the main window and the help window.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
}

// At the window's minimum size, with every group open, no two entries or
// headers of the navigation panel overlap.
void TestMainWindow::navigationFitsTheSmallestWindow()
{
    ProgramWindow w;
    w.window->show();
    // The window is shrunk to its minimum, and the following event pass applies the layout before
    // any button is measured.
    w.window->resize(w.window->minimumSize());
    QCoreApplication::processEvents();
    auto *nav = w.window->findChild<NavigationPanel *>();
    QVERIFY(nav);
    for (int g = 0; g < nav->groupCount(); ++g)
        nav->setExpanded(g, true);
    QCoreApplication::processEvents();
    QList<QRect> boxes;
    for (QAbstractButton *button : nav->findChildren<QAbstractButton *>()) {
        // Buttons hidden inside collapsed or hidden parts are skipped, since they take no space.
        if (!button->isVisibleTo(nav))
            continue;
        const QRect box(button->mapTo(nav, QPoint(0, 0)), button->size());
        for (const QRect &other : std::as_const(boxes))
            QVERIFY2(!box.intersects(other), qPrintable(button->text()));
        // A button shorter than its size hint would clip its text even without overlapping its
        // neighbours.
        QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
        boxes << box;
    }
    // More than 20 boxes must have been checked, so an empty panel cannot pass.
    QVERIFY(boxes.size() > 20);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
