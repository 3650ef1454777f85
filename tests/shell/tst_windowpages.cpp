// The main window on a copy of the sample plan: its seven data-entry pages,
// its table frame with the tables of every navigation group, and a price
// edited on the prices page showing in the sales table once the tables page
// is chosen again.

#include "programwindow.h"

#include "contexthelp.h"
#include "dataentrypages.h"
#include "pendingpage.h"
#include "programinfo.h"
#include "resulttableview.h"
#include "tablerender.h"
#include "tfrmtablas.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

// The first table item of a document; nullptr when it holds none.
// The text the tables page shows in a cell of its grid (row 0: the title).
QString cellText(const QAbstractItemModel *table, int row, int column)
{
    return table->index(row, column).data().toString();
}

// The row of a result table whose first cell is the text, from row from on.
int rowOf(const TResultTable &table, const QString &text, int from = 0)
{
    for (int r = from; r < table.VisibleRowCount(); ++r)
        if (table.GetCell(0, r).Value.text().trimmed() == text)
            return r;
    return -1;
}

QString nameOf(TDataSet &list, const QString &key, qint64 id)
{
    for (list.First(); !list.Eof() && !list.IsEmpty(); list.Next())
        if (list.FieldByName(key)->asInteger() == id)
            return list.FieldByName(u"Nombre")->asString();
    return QString();
}

} // namespace

class TestWindowPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseProgramLocale(); }
    void dataPages_data();
    void dataPages();
    void firstGridFocusedOnOpening();
    void tablesGroups_data();
    void tablesGroups();
    void tablesCommandsOnToolbarAndMenu();
    void priceEditShowsInSalesTable();
    void startChangeRetitlesMonthlyTables_data();
    void startChangeRetitlesMonthlyTables();
    void valuationFollowsCurrentSegment();
    void pendingPagesSayTheyAreComing_data();
    void pendingPagesSayTheyAreComing();
};

void TestWindowPages::dataPages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Datos básicos") << 0 << QStringLiteral("Datos básicos");
    QTest::newRow("Precios") << 1 << QStringLiteral("Precios");
    QTest::newRow("Ventas") << 2 << QStringLiteral("Ventas");
    QTest::newRow("Gastos") << 3 << QStringLiteral("Gastos");
    QTest::newRow("Personal") << 4 << QStringLiteral("Personal");
    QTest::newRow("Inversión") << 5 << QStringLiteral("Inversión");
    QTest::newRow("Financiación") << 6 << QStringLiteral("Financiación");
}

void TestWindowPages::dataPages()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    QVERIFY(p.file.PlanOpen());

    p.window->SelectPage(ContextHelp::Datos, index);
    QTabWidget *tabs = p.window->pgcDatos();
    QCOMPARE(tabs->count(), 7);
    QCOMPARE(tabs->currentIndex(), index);
    QCOMPARE(tabs->tabText(index), caption);
    auto *page = qobject_cast<TDataEntryPage *>(tabs->currentWidget());
    QVERIFY(page);
    QCOMPARE(page, p.window->dataPage(index));
    QVERIFY(page->isShown());
    QCOMPARE(page->tag(), index + 1);
    QCOMPARE(p.window->quickHelpText(), p.window->quickHelpLines().text(page->tag()));
    QCOMPARE(p.window->contextHelpTopic(), page->helpContext());
    QVERIFY2(page->firstGrid()->model()->rowCount() > 0, "the sample plan's rows are shown");
    QVERIFY(page->firstGrid()->isVisible());
}

void TestWindowPages::firstGridFocusedOnOpening()
{
    ProgramWindow p;
    p.window->show();
    QApplication::setActiveWindow(p.window.get());
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    p.window->SelectPage(ContextHelp::Web, -1);
    p.window->OpenPlanCommand(p.samplePlan());
    QCOMPARE(p.window->currentPage(), int(ContextHelp::Datos));
    QCOMPARE(QApplication::focusWidget(), p.window->dataPage(0)->firstGrid());
}

void TestWindowPages::tablesGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("tabs");
    QTest::newRow("Informes de ventas") << 1 << 12;
    QTest::newRow("Previsiones de tesorería") << 2 << 2;
    QTest::newRow("Cuenta de resultados") << 3 << 0;
    QTest::newRow("Balance situación") << 4 << 0;
    QTest::newRow("Inversiones") << 5 << 0;
    QTest::newRow("Financiación") << 6 << 0;
    QTest::newRow("Valoración mercado") << 7 << 0;
    QTest::newRow("Análisis de Ratios") << 8 << 0;
}

void TestWindowPages::tablesGroups()
{
    QFETCH(int, group);
    QFETCH(int, tabs);
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());

    p.window->SelectPage(ContextHelp::Tablas, group);
    TfrmTablas *frame = p.window->tablesFrame();
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->CurrentGroup(), group);
    QCOMPARE(frame->CurrentTable(), TfrmTablas::Groups().at(group - 1).FirstTable);
    QCOMPARE(frame->TabControl()->count(), tabs);
    QCOMPARE(p.window->contextHelpTopic(), 5200 + group);
    QVERIFY(p.window->tablasMgr().Generated());
    // Looking at the tables is no change to the plan.
    QVERIFY(!p.file.IsPlanModified());

    const TResultTable *table = frame->CurrentResultTable();
    QVERIFY(table);
    const QAbstractItemModel *rendered = frame->RichView()->model();
    // The title row, then every visible row of the table.
    QVERIFY(rendered);
    QVERIFY(frame->RichView()->isVisible());
    QCOMPARE(cellText(rendered, 0, 0), table->Title);
    QCOMPARE(rendered->rowCount(), table->VisibleRowCount() + 1);
    QString expected;
    QVERIFY(CellDisplayText(table->GetCell(1, 1), expected));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(cellText(rendered, 2, 1), expected);
}

void TestWindowPages::tablesCommandsOnToolbarAndMenu()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    QToolBar *bar = p.window->toolBar(QStringLiteral("tbTablas"));
    QMenu *menu = p.window->findChild<QMenu *>(QStringLiteral("mnuTablas"));
    const QList<QAction *> commands = p.window->tablesFrame()->Actions();
    QCOMPARE(commands.size(), 4);
    for (QAction *command : commands) {
        QVERIFY2(bar->actions().contains(command), qPrintable(command->text()));
        QVERIFY2(menu->actions().contains(command), qPrintable(command->text()));
    }
    QVERIFY(menu->actions().contains(p.window->tablesFrame()->actExportAll));
    QVERIFY(!bar->actions().contains(p.window->tablesFrame()->actExportAll));

    QVERIFY(!bar->isVisible());
    p.window->SelectPage(ContextHelp::Tablas, 5);
    QVERIFY(bar->isVisible());
    p.window->SelectPage(ContextHelp::Datos, 0);
    QVERIFY(!bar->isVisible());
}

void TestWindowPages::priceEditShowsInSalesTable()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    // The money table of the first year.
    p.window->SelectPage(ContextHelp::Tablas, 1);
    TfrmTablas *frame = p.window->tablesFrame();
    frame->TabControl()->setCurrentIndex(1);
    QCOMPARE(frame->CurrentTable(), 1);

    // A new selling price for the first price row, entered in the grid.
    p.window->SelectPage(ContextHelp::Datos, 1);
    auto *precios = qobject_cast<TfrmPrecios *>(p.window->dataPage(1));
    QVERIFY(precios);
    DataSetModel *model = precios->precios->model();
    QVERIFY(model->setCurrentRow(0));
    TDataSet &price = p.dtm.tblPrecio;
    const qint64 producto = price.FieldByName(u"IdProducto")->asInteger();
    const qint64 canal = price.FieldByName(u"IdCanal")->asInteger();
    QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Venta"))),
                           QStringLiteral("1000")));
    QVERIFY(!p.window->PricesChanged());   // not posted yet

    p.window->SelectPage(ContextHelp::Tablas, -1);
    QCOMPARE(frame->CurrentTable(), 1);
    QVERIFY(p.window->tablasMgr().Generated());
    QVERIFY(!p.window->PricesChanged());
    QVERIFY(p.file.IsPlanModified());

    // January of the product's channel row: its units at 1000 each.
    const TResultTable *units = p.window->tablasMgr().Table(0);
    const TResultTable *money = p.window->tablasMgr().Table(1);
    const int productRow = rowOf(*money, nameOf(p.dtm.tblProducto, QStringLiteral("IdProducto"), producto));
    QVERIFY(productRow >= 0);
    const int row = rowOf(*money, nameOf(p.dtm.tblCanal, QStringLiteral("IdCanal"), canal), productRow + 1);
    QVERIFY(row > productRow);
    const qint64 january = units->GetCell(1, row).Value.integer();
    QVERIFY(january > 0);
    QCOMPARE(money->GetCell(1, row).Value.money(), Money::fromUnits(january * 1000));

    QString shown;
    QVERIFY(CellDisplayText(money->GetCell(1, row), shown));
    const QAbstractItemModel *rendered = frame->RichView()->model();
    QVERIFY(rendered);
    QCOMPARE(cellText(rendered, row + 1, 1), shown);
}

void TestWindowPages::valuationFollowsCurrentSegment()
{
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    TDataSet &segments = p.dtm.tblSegmento;
    TDataSet &products = p.dtm.tblProducto;
    products.First();
    const QString firstProduct = products.FieldByName(u"Nombre")->asString();

    // The first segment loses its market value; the user then stands on the
    // second, which has one: the valuation lists the segments.
    segments.First();
    const QString firstSegment = segments.FieldByName(u"Nombre")->asString();
    segments.Edit();
    segments.FieldByName(u"Valor")->setMoney(Money());
    segments.Post();
    segments.Next();
    p.window->SelectPage(ContextHelp::Tablas, 7);
    const TResultTable *valuation = p.window->tablasMgr().Table(22);
    QVERIFY(valuation);
    QCOMPARE(valuation->GetCell(0, 1).Value.toString(), firstSegment);

    // Standing on the segment without a value, the next generation lists
    // the products.
    segments.First();
    p.window->tablasMgr().SetGenerated(false);
    p.window->SelectPage(ContextHelp::Tablas, 7);
    QCOMPARE(valuation->GetCell(0, 1).Value.toString(), firstProduct);
}

// Every page of the window is built: none of them, with a plan open, shows
// the note of a page still to come, and each keeps its own quick-help line.
void TestWindowPages::pendingPagesSayTheyAreComing_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Gráficos") << int(ContextHelp::Graficos);
    QTest::newRow("Redacción") << int(ContextHelp::Redaccion);
    QTest::newRow("Subvenciones") << int(ContextHelp::Web);
}

void TestWindowPages::pendingPagesSayTheyAreComing()
{
    QFETCH(int, page);
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(page, 1);
    QCoreApplication::processEvents();
    const QString note = PendingPageNote::text();
    for (const QLabel *label : p.window->findChildren<QLabel *>())
        QVERIFY(!(label->isVisible() && label->text() == note));
    QVERIFY(p.window->quickHelpText() != note);
    QVERIFY(!p.window->quickHelpText().isEmpty());
}

void TestWindowPages::startChangeRetitlesMonthlyTables_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("fifth");
    QTest::newRow("enero 2031") << 1 << 2031 << QStringLiteral("Año 2031") << QStringLiteral("Año 2035");
    QTest::newRow("marzo: plan years") << 3 << 2031 << QStringLiteral("Año 1") << QStringLiteral("Año 5");
}

// A start month or year changed while the plan is open (what the
// properties and the assistant post) shows at once in the titles of the
// monthly tables and charts.
void TestWindowPages::startChangeRetitlesMonthlyTables()
{
    QFETCH(int, mes);
    QFETCH(int, year);
    QFETCH(QString, first);
    QFETCH(QString, fifth);
    ProgramWindow p;
    p.window->show();
    p.window->OpenPlanCommand(p.samplePlan());
    p.window->SelectPage(ContextHelp::Tablas, 1);
    TTablasMgr &mgr = p.window->tablasMgr();
    QVERIFY(!mgr.Table(0)->Title.contains(first));
    p.dtm.tblEmpresa.Edit();
    p.dtm.tblEmpresa.FieldByName(u"Mes")->setValue(mes);
    p.dtm.tblEmpresa.FieldByName(u"Año")->setValue(year);
    p.dtm.tblEmpresa.Post();
    p.window->SelectPage(ContextHelp::Graficos, 1);
    QVERIFY(mgr.Generated());
    for (int pos : {0, 1})
        QVERIFY2(mgr.Table(pos)->Title.contains(QStringLiteral(" - ") + first + u' '), qPrintable(mgr.Table(pos)->Title));
    for (int pos : {8, 9})
        QVERIFY2(mgr.Table(pos)->Title.contains(QStringLiteral(" - ") + fifth + u' '), qPrintable(mgr.Table(pos)->Title));
    QCOMPARE(mgr.Table(14)->Title, QStringLiteral("Previsiones de Tesorería anuales"));
}

QTEST_MAIN(TestWindowPages)
#include "tst_windowpages.moc"
