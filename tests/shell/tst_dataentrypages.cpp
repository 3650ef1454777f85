// The data-entry pages and their grid building blocks, offscreen, on copies
// of the template plan and on the sample plan, with the data-entry rules.

#include "../store/dtmrulesplan.h"
#include "archivepassword.h"
#include "dataentrypages.h"
#include "numberformat.h"
#include "planarchive.h"
#include "programinfo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace RulesTest;

namespace {

// A plan with its rules and the context the pages take.
struct PagePlan : RulesPlan {
    // The prices member is declared before the context, so it is built first and the context can
    // hold it; the context gets the do-nothing status report, so nothing in these tests reports
    // status.
    PagePlan() : prices(dtm, *rules), context{dtm, *rules, IStatusReport::none(), prices} {}
    // Adds one member to a list table with its name and its position, and gives the new row's id
    // from insert. The tests use it for products, segments, channels and zones, and pass the id on
    // to price and sales rows.
    qint64 list(const QString &table, const QString &nombre, int orden)
    {
        return insert(table, {{QStringLiteral("Nombre"), nombre}, {QStringLiteral("Orden"), orden}});
    }
    // Updates every Empresa row at once, with no WHERE clause. Both tests that call it do so
    // before connect(), so the pages read these settings when they open. The sales setting falls
    // back to "1" when only the price setting is given.
    void setEmpresa(const QString &preciosPor, const QString &ventasPor = QStringLiteral("1"))
    {
        db.execParams(QStringLiteral("UPDATE Empresa SET PreciosPor = ?1, VentasPor = ?2"), {preciosPor, ventasPor});
    }
    TPriceSales prices;
    DataEntryContext context;
};

// The page is built on the plan's context and shown at a fixed size, because some checks read
// visibility and widget widths. Each test declares the page after its plan, so the page is
// destroyed before the plan.
template <typename Page>
std::unique_ptr<Page> showPage(PagePlan &plan)
{
    auto page = std::make_unique<Page>(plan.context);
    page->resize(1000, 640);
    page->show();
    return page;
}

// Looks the field's column up in the model by name and asks the grid whether that column is
// hidden.
bool hidden(DataGridBox *box, const QString &field)
{
    return box->grid()->isColumnHidden(box->model()->columnOf(field));
}

// The cell editor the grid has open, if any (a drop-down before a text box:
// an editable drop-down holds a text box of its own).
QWidget *openEditor(DataSetGrid *grid)
{
    // Deletions posted by editors closed earlier are flushed first, so findChild cannot return an
    // editor that is already on its way out. The drop-down is looked for first because an editable
    // one has a QLineEdit child that would otherwise be found instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto *combo = grid->viewport()->findChild<QComboBox *>())
        return combo;
    return grid->viewport()->findChild<QLineEdit *>();
}

// Sends the characters as key presses, "€" included (QTest's key clicks take
// Latin-1 only).
void typeChars(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII characters get the key code of their upper-case form, which is the Qt key for
        // letters and digits, so 'a' gives Qt::Key_A. Other characters, such as '€', get
        // Key_unknown and travel only in the event's text.
        const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // The events go straight to the widget with sendEvent and skip the focus lookup, so the
        // target does not need to be active.
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Types into a cell as a user does: the first key opens the cell's editor
// over the cell's value, the other keys go to the editor, and Enter commits.
// Gives the editor's text just before Enter.
QString typeIntoCell(DataSetGrid *grid, int row, int column, const QString &keys)
{
    // The cell is made current first, so the first key opens the editor on this cell and not on
    // the one that was current before.
    grid->setCurrentIndex(grid->model()->index(row, column));
    typeChars(grid, keys.left(1));
    QWidget *editor = openEditor(grid);
    // A readable marker is returned instead of failing here, so the caller's QCOMPARE against the
    // typed keys shows what went wrong.
    if (!editor)
        return QStringLiteral("<no editor>");
    // Every key after the first goes to the editor itself, because the grid only opens the editor
    // and hands it the first key.
    typeChars(editor, keys.mid(1));
    auto *combo = qobject_cast<QComboBox *>(editor);
    // The text is read before Return, since the editor closes and loses it once the value is
    // committed.
    const QString text = combo ? combo->currentText() : qobject_cast<QLineEdit *>(editor)->text();
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor from its event queue.
    QCoreApplication::processEvents();
    // The closed editor is deleted now, so the next openEditor on this grid finds no leftover from
    // this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// A page with the one grid of a data set, by the data set's name.
struct GridUnderTest {
    // The page owns every widget, including the grid box that the box member points into.
    std::unique_ptr<TDataEntryPage> page;
    DataGridBox *box = nullptr;
};

// The name is the data set's name, and both the product and the segment grids live on the
// basic-data page. An unknown name leaves box null, which callers check before use. The box
// pointer is taken before the page is moved into g; only ownership moves, not the page object, so
// the pointer stays valid.
GridUnderTest gridOf(PagePlan &plan, const QString &dataSet)
{
    GridUnderTest g;
    if (dataSet == u"Producto" || dataSet == u"Segmento") {
        auto page = showPage<TfrmDatosBasicos>(plan);
        g.box = dataSet == u"Producto" ? page->productos : page->segmentos;
        g.page = std::move(page);
    } else if (dataSet == u"Posición") {
        auto page = showPage<TfrmPersonal>(plan);
        g.box = page->posiciones;
        g.page = std::move(page);
    } else if (dataSet == u"Inversión") {
        auto page = showPage<TfrmInversion>(plan);
        g.box = page->inversion;
        g.page = std::move(page);
    } else if (dataSet == u"Financiación") {
        auto page = showPage<TfrmFinanciacion>(plan);
        g.box = page->financiacion;
        g.page = std::move(page);
    } else if (dataSet == u"Gasto") {
        auto page = showPage<TfrmGastos>(plan);
        g.box = page->gastos;
        g.page = std::move(page);
    }
    return g;
}

// Types as a keyboard does: every key goes to the widget with the focus.
void typeToFocus(const QString &text)
{
    // The focus widget is looked up again for every character, because the first key may open an
    // editor and move the focus into it. A null focus fails the check, which ends this helper.
    for (QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        typeChars(focus, QString(c));
    }
}

// A data-entry page on a copy of the sample plan, shown and active.
struct SamplePage {
    // Members are destroyed in reverse order, so the page goes first, then the rules and the
    // connection, and the temporary folder holding the database goes last.
    QTemporaryDir dir;
    Tdtm dtm;
    TDtmRules rules{dtm};
    TPriceSales prices{dtm, rules};
    DataEntryContext context{dtm, rules, IStatusReport::none(), prices};
    std::unique_ptr<TDataEntryPage> page;
    // The index picks the page as CreateDataEntryPage numbers them. The test comments use 1 for
    // prices and 2 for sales.
    explicit SamplePage(int index)
    {
        const QString db = dir.filePath(QStringLiteral("sample.db"));
        // The sample plan's database is extracted from the built archive, with the default archive
        // password, into the temporary folder. Tests then change this copy, never the archive.
        PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                     QByteArray(DefaultArchivePassword), db);
        // The page is created before the database connects, in the order the page-wide test below
        // gives for the main window.
        page.reset(CreateDataEntryPage(index, context));
        // qFatal ends the whole run, because a check inside a constructor could not stop the test
        // that goes on to use the page.
        if (!dtm.Connect(db))
            qFatal("cannot open the sample plan");
        page->resize(1100, 680);
        page->show();
        // The page is made active and the code waits for it, because the helpers that type to the
        // focus widget need this window to hold the keyboard focus.
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get()))
            qFatal("the page did not become active");
    }
};

// Clicks a cell of the grid as the mouse does.
void clickCell(DataSetGrid *grid, int row, int column)
{
    // The press and release go to the viewport at the centre of the cell's rectangle, as a real
    // click does. Events are processed afterwards so the work the grid queues on the click, such
    // as committing an open editor, has run before the next step.
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

} // namespace

// Each slot builds its own plan or copy of the sample plan, so no test depends on the state
// another one leaves.
class TestDataEntryPages : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test. The expected texts below use a comma for decimals and a point
    // for thousands.
    void initTestCase() { UseProgramLocale(); }

    // --- prices and sales ---

    void segmentsMakeSixPricesThenSixSales()
    {
        // Two products and three segments: switching prices to segments must make 2 × 3 = 6 price
        // rows.
        PagePlan plan;
        plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        plan.list(QStringLiteral("Producto"), QStringLiteral("Pantalón"), 2);
        for (int i = 1; i <= 3; ++i)
            plan.list(QStringLiteral("Segmento"), QStringLiteral("Seg %1").arg(i), i);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        // The queued Yes answers the confirmation that the switch of dimension asks for. Exactly
        // one box is expected.
        boxes.answers << MsgResult::Yes;
        auto precios = showPage<TfrmPrecios>(plan);
        // The sales page is built now but shown later. Its Venta rows are only made when it is
        // shown, so there are 0 before and 6 after.
        auto ventas = std::make_unique<TfrmVentas>(plan.context);

        // With generic prices the generate button is disabled; choosing a dimension enables it.
        QVERIFY(!precios->btnGenerar->isEnabled());
        precios->dimensionButtons[1]->click();

        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(precios->dimensionButtons[1]->isChecked());
        QCOMPARE(precios->precios->model()->rowCount(), 6);
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("IdSegmento IS NOT NULL AND Venta = 0")), 6);
        QCOMPARE(plan.count(QStringLiteral("Venta")), 0);
        QVERIFY(!hidden(precios->precios, QStringLiteral("Segmento")));
        QVERIFY(hidden(precios->precios, QStringLiteral("Canal")));
        QVERIFY(precios->btnGenerar->isEnabled());
        QCOMPARE(precios->precios->title(), QStringLiteral("Precios de compra y venta por segmentos"));
        // The costs grid follows the current price row, which is the first product on the first
        // segment.
        QCOMPARE(precios->costes->title(), QStringLiteral("Costes adicionales de Camisa/Seg 1"));

        precios->hide();
        ventas->show();
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 1 AND IdSegmento IS NOT NULL")), 6);
        QCOMPARE(ventas->ventas->model()->rowCount(), 6);
        QCOMPARE(ventas->ventas->title(), QStringLiteral("Ventas por segmentos"));
        QVERIFY(!hidden(ventas->ventas, QStringLiteral("Segmento")));
        QVERIFY(ventas->ventas->navigator() == nullptr);
        QCOMPARE(ventas->monthHeader(), QStringLiteral("Mes"));
    }

    void genericHidesMemberColumns()
    {
        PagePlan plan;
        // Prices start by segment with one segment price row, so the Segmento column is visible at
        // first.
        plan.setEmpresa(QStringLiteral("S"));
        const qint64 a = plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        const qint64 s = plan.list(QStringLiteral("Segmento"), QStringLiteral("Jóvenes"), 1);
        plan.precio(a, QStringLiteral("IdSegmento"), s);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult::Yes;
        auto precios = showPage<TfrmPrecios>(plan);
        QVERIFY(!hidden(precios->precios, QStringLiteral("Segmento")));

        // Going back to generic prices, confirmed by Yes, hides every member column and keeps the
        // single price row, with its segment cleared to NULL.
        precios->dimensionButtons[0]->click();

        for (const QString &member : {QStringLiteral("Segmento"), QStringLiteral("Canal"), QStringLiteral("Zona")})
            QVERIFY2(hidden(precios->precios, member), qPrintable(member));
        QVERIFY(!precios->btnGenerar->isEnabled());
        QCOMPARE(plan.count(QStringLiteral("Precio")), 1);
        QCOMPARE(plan.count(QStringLiteral("Precio"), QStringLiteral("IdSegmento IS NULL")), 1);
    }

    void refusedChangeRestoresTheChoice()
    {
        PagePlan plan;
        const qint64 a = plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        plan.list(QStringLiteral("Canal"), QStringLiteral("Tiendas"), 1);
        plan.precio(a);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        // A No answer must leave the previous dimension checked, the rows alone and the channel
        // column hidden.
        boxes.answers << MsgResult::No;
        auto precios = showPage<TfrmPrecios>(plan);

        precios->dimensionButtons[2]->click();

        QVERIFY(precios->dimensionButtons[0]->isChecked());
        QCOMPARE(plan.count(QStringLiteral("Precio")), 1);
        QVERIFY(hidden(precios->precios, QStringLiteral("Canal")));
    }

    void choicesNeedMembers()
    {
        PagePlan plan;
        // Only a segment exists, so only the generic and segment choices can be picked; the
        // buttons for the empty lists stay disabled.
        plan.list(QStringLiteral("Segmento"), QStringLiteral("Jóvenes"), 1);
        plan.connect();
        auto precios = showPage<TfrmPrecios>(plan);
        QVERIFY(precios->dimensionButtons[0]->isEnabled());
        QVERIFY(precios->dimensionButtons[1]->isEnabled());
        QVERIFY(!precios->dimensionButtons[2]->isEnabled());
        QVERIFY(!precios->dimensionButtons[3]->isEnabled());
    }

    void priceSummaryBox()
    {
        PagePlan plan;
        const qint64 a = plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        const qint64 p = plan.precio(a); // Compra 5, Venta 9, IVA 21
        plan.insert(QStringLiteral("Coste"), {{QStringLiteral("IdPrecio"), p}, {QStringLiteral("Nombre"), QStringLiteral("Porte")},
                                               {QStringLiteral("Importe"), money(1)}});
        plan.connect();
        auto precios = showPage<TfrmPrecios>(plan);
        // Purchase 5 plus the cost of 1 gives 6. The margin is (9 − 6) / 9 = 33,33%, and 9 × 1,21
        // = 10,89 is the price with VAT.
        QCOMPARE(precios->costesValue->text(), FormatMoney(Money::fromUnits(6)));
        QCOMPARE(precios->lblMargen->text(), QStringLiteral("Margen bruto (33,33%)"));
        QCOMPARE(precios->lblIVA->text(), QStringLiteral("I.V.A. (21,00%)"));
        QCOMPARE(precios->pvpIvaValue->text(), FormatMoney(Money::fromDouble(10.89)));
        QCOMPARE(precios->costes->title(), QStringLiteral("Costes adicionales de Camisa"));

        // A new cost row, posted from its grid, updates the box.
        DataSetModel *costs = precios->costes->model();
        // The insert appends after the existing cost, so the new row is row 1. Posting it brings
        // the costs to 5 + 1 + 2 = 8.
        precios->costes->navigator()->click(TMiniDBNav::Insert);
        QVERIFY(costs->setData(costs->index(1, 0), QStringLiteral("Seguro")));
        QVERIFY(costs->setData(costs->index(1, 1), QStringLiteral("2")));
        QVERIFY(precios->costes->grid()->postPending());
        QCOMPARE(precios->costesValue->text(), FormatMoney(Money::fromUnits(8)));
    }

    void thirdYearCreatesItsRows()
    {
        PagePlan plan;
        // With these settings the year selector is shown, the growth group is hidden and the month
        // header names the first year.
        plan.setEmpresa(QStringLiteral("G"), QStringLiteral("5"));
        const qint64 a = plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        const qint64 b = plan.list(QStringLiteral("Producto"), QStringLiteral("Pantalón"), 2);
        plan.precio(a);
        plan.precio(b);
        plan.venta(a, 1);
        plan.venta(b, 1);
        plan.connect();
        auto ventas = showPage<TfrmVentas>(plan);
        QVERIFY(ventas->yearBox->isVisibleTo(ventas.get()));
        QVERIFY(!ventas->evolucion->isVisibleTo(ventas.get()));
        QCOMPARE(ventas->monthHeader(), QStringLiteral("Mes (Primer año)"));

        // Picking the third year makes its rows, one for each product, and keeps the year-1 rows.
        // The grid still shows 2 rows, now for year 3.
        ventas->year->button(2)->click();

        QCOMPARE(ventas->monthHeader(), QStringLiteral("Mes (Tercer año)"));
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 3")), 2);
        QCOMPARE(plan.count(QStringLiteral("Venta"), QStringLiteral("Año = 1")), 2);
        QCOMPARE(ventas->ventas->model()->rowCount(), 2);

        // Back to first-year entry: year 1, growth group, plain header.
        ventas->entryMode->button(0)->click();
        QCOMPARE(plan.value(QStringLiteral("SELECT VentasPor FROM Empresa")).toString(), QStringLiteral("1"));
        QCOMPARE(ventas->monthHeader(), QStringLiteral("Mes"));
        QVERIFY(!ventas->yearBox->isVisibleTo(ventas.get()));
        QVERIFY(ventas->evolucion->isVisibleTo(ventas.get()));
    }

    void salesSummaryBox()
    {
        PagePlan plan;
        const qint64 a = plan.list(QStringLiteral("Producto"), QStringLiteral("Camisa"), 1);
        plan.precio(a);     // Venta 9
        plan.venta(a, 1);   // 10 units a month
        plan.connect();
        plan.rules->PricesChanged = false;
        auto ventas = showPage<TfrmVentas>(plan);
        DataSetGrid *grid = ventas->ventas->grid();
        // The current cell is a month column, so the box shows that month's total: 10 units × 9 =
        // 90.
        grid->setCurrentIndex(ventas->ventas->model()->index(0, ventas->ventas->model()->columnOf(QStringLiteral("Mes2"))));

        QCOMPARE(ventas->evolucion->title(), QStringLiteral("Evolución venta Camisa"));
        QCOMPARE(ventas->pvpValue->text(), FormatMoney(Money::fromUnits(9)));
        QCOMPARE(ventas->totalMesValue->text(), FormatMoney(Money::fromUnits(90)));
        // Over twelve months: 90 × 12 = 1080 in money and 10 × 12 = 120 units.
        QCOMPARE(ventas->totalAnoValue->text(), FormatMoney(Money::fromUnits(1080)));
        QCOMPARE(ventas->unidadesValue->text(), QStringLiteral("120"));
        // On a column that is not a month, the month total is zero.
        grid->setCurrentIndex(ventas->ventas->model()->index(0, 0));
        QCOMPARE(ventas->totalMesValue->text(), FormatMoney(Money()));

        // Its price row gone, the row is dropped at the next synchronisation.
        plan.dtm.tblPrecio.First();
        // The product's only price row is deleted behind the page's back.
        plan.dtm.tblPrecio.Delete();
        // Clicking a year synchronises the sales rows with the prices. With no price left the
        // sales row is dropped, and the growth title loses the product name.
        ventas->year->button(0)->click();
        QCOMPARE(ventas->ventas->model()->rowCount(), 0);
        QCOMPARE(ventas->evolucion->title(), QStringLiteral("Evolución venta"));
    }

    // --- grids and navigators ---

    void navigatorDeleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("remaining");
        // Yes deletes one of the two zones and leaves 1; No keeps both, so 2 remain.
        QTest::newRow("yes") << int(MsgResult::Yes) << 1;
        QTest::newRow("no") << int(MsgResult::No) << 2;
    }

    void navigatorDeleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, remaining);
        PagePlan plan;
        plan.list(QStringLiteral("Zona"), QStringLiteral("Norte"), 1);
        plan.list(QStringLiteral("Zona"), QStringLiteral("Sur"), 2);
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult(answer);
        auto page = showPage<TfrmDatosBasicos>(plan);
        // The grid gets the focus before the navigator's delete button is clicked.
        page->zonas->grid()->setFocus();

        page->zonas->navigator()->click(TMiniDBNav::Delete);

        QCOMPARE(boxes.shown.size(), 1);
        // The question's text, caption and icon are checked along with the result, both in the
        // table and in the grid.
        QCOMPARE(boxes.shown[0].text, QStringLiteral("¿Está seguro de querer borrar la línea seleccionada?"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Eliminar"));
        QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
        QCOMPARE(plan.count(QStringLiteral("Zona")), remaining);
        QCOMPARE(page->zonas->model()->rowCount(), remaining);
    }

    void navigatorAppendsAndKeysWork()
    {
        PagePlan plan;
        plan.list(QStringLiteral("Canal"), QStringLiteral("Tiendas"), 1);
        plan.list(QStringLiteral("Canal"), QStringLiteral("Internet"), 2);
        plan.connect();
        plan.dtm.tblCanal.First();
        auto page = showPage<TfrmDatosBasicos>(plan);
        QApplication::setActiveWindow(page.get());
        DataSetGrid *grid = page->canales->grid();
        grid->setFocus();
        // The navigator of this grid is checked at a fixed width of 81 pixels.
        QCOMPARE(page->canales->navigator()->width(), 81);

        // Insert appends at the end, whatever row is current.
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(plan.dtm.tblCanal.State(), TDataSetState::Insert);
        QCOMPARE(grid->currentIndex().row(), 2);
        // Typing starts editing; Enter commits and the row posts on leaving it.
        QTest::keyClick(grid, 'M');
        QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ayoristas"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor commits and closes through queued calls.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(plan.dtm.tblCanal.FieldByName(u"Nombre")->asString(), QStringLiteral("Mayoristas"));
        // The value sits in the table's edit buffer until postPending posts it. The new row gets
        // position 3, one past the two channels already there.
        QVERIFY(grid->postPending());
        QCOMPARE(plan.value(QStringLiteral("SELECT Orden FROM Canal WHERE Nombre = 'Mayoristas'")).toInt(), 3);
        QCOMPARE(page->canales->model()->data(page->canales->model()->index(2, 0)).toString(), QStringLiteral("Mayoristas"));

        // Escape abandons a row's edit.
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(plan.dtm.tblCanal.State(), TDataSetState::Browse);
        QCOMPARE(page->canales->model()->rowCount(), 3);

        // Ctrl+Delete asks first.
        RecordingMessageBoxes boxes(plan.dtm);
        boxes.answers << MsgResult::Yes;
        // Ctrl+Delete asks the same question as the navigator's delete; Yes takes the count from 3
        // to 2.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(plan.count(QStringLiteral("Canal")), 2);
    }

    void requiredFieldKeepsTheRow()
    {
        PagePlan plan;
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        auto page = showPage<TfrmDatosBasicos>(plan);
        page->productos->navigator()->click(TMiniDBNav::Insert);
        DataSetModel *model = page->productos->model();
        // "1.234,5" is read with a point for thousands and a comma for decimals, giving 1234.5.
        QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Valor"))), QStringLiteral("1.234,5")));

        // The row cannot post with nothing in its first column. An error box is shown and the row
        // stays in Insert with its typed value, which displays as "1.234,50".
        QVERIFY(!page->productos->grid()->postPending());

        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(plan.dtm.tblProducto.State(), TDataSetState::Insert);
        QCOMPARE(plan.count(QStringLiteral("Producto")), 0);
        QCOMPARE(plan.dtm.tblProducto.FieldByName(u"Valor")->asMoney(), Money::fromDouble(1234.5));
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("1.234,50"));
    }

    void moveButtonsExchangePositions()
    {
        PagePlan plan;
        plan.list(QStringLiteral("Segmento"), QStringLiteral("A"), 1);
        plan.list(QStringLiteral("Segmento"), QStringLiteral("B"), 2);
        plan.connect();
        auto page = showPage<TfrmDatosBasicos>(plan);
        QCOMPARE(page->segmentos->upButton()->text(), QStringLiteral("Subir una posición"));
        // The up button on the first row changes nothing, so A keeps position 1.
        page->segmentos->upButton()->click(); // first row: nothing
        QCOMPARE(plan.value(QStringLiteral("SELECT Nombre FROM Segmento WHERE Orden = 1")).toString(), QStringLiteral("A"));
        // The down button swaps the positions of A and B, and the current row follows the moved
        // row to row 1.
        page->segmentos->downButton()->click();
        QCOMPARE(plan.value(QStringLiteral("SELECT Nombre FROM Segmento WHERE Orden = 1")).toString(), QStringLiteral("B"));
        QCOMPARE(page->segmentos->grid()->currentIndex().row(), 1);
        QCOMPARE(page->segmentos->model()->data(page->segmentos->model()->index(0, 0)).toString(), QStringLiteral("B"));
    }

    void lookupAndPickListColumns()
    {
        PagePlan plan;
        plan.connect();
        auto page = showPage<TfrmGastos>(plan);
        DataSetModel *model = page->gastos->model();
        const int grupo = model->columnOf(QStringLiteral("Grupo"));
        const QStringList groups = model->lookupItems(grupo);
        // The lookup lists the eight expense groups that the template plan holds.
        QCOMPARE(groups.size(), 8);
        page->gastos->navigator()->click(TMiniDBNav::Insert);
        // The payment-term column offers a fixed pick list, seen here on the new row.
        QCOMPARE(model->index(0, model->columnOf(QStringLiteral("PlazoPago"))).data(DataSetModel::PickListRole).toStringList(),
                 (QStringList{"0", "30", "60", "90"}));
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Alquiler")));
        // The group is set by its shown name. After posting, the join finds that same name again
        // through the stored group id.
        QVERIFY(model->setData(model->index(0, grupo), groups[1]));
        QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Importe"))), QStringLiteral("300")));
        QVERIFY(page->gastos->grid()->postPending());
        QCOMPARE(plan.value(QStringLiteral("SELECT g.Nombre FROM Gasto x JOIN GrupoGasto g ON g.IdGrupoGasto = x.IdGrupoGasto"))
                     .toString(),
                 groups[1]);
        // After the post the growth title names the expense.
        QCOMPARE(page->evolucion->title(), QStringLiteral("Evolución gasto: Alquiler"));
    }

    void instalmentShownOnLeavingTerm()
    {
        PagePlan plan;
        plan.connect();
        auto page = showPage<TfrmFinanciacion>(plan);
        DataSetModel *model = page->financiacion->model();
        DataSetGrid *grid = page->financiacion->grid();
        page->financiacion->navigator()->click(TMiniDBNav::Insert);
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Préstamo")));
        QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Tipo"))), QStringLiteral("Financiación terceros")));
        QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Importe"))), QStringLiteral("12000")));
        const int plazo = model->columnOf(QStringLiteral("Plazo"));
        grid->setCurrentIndex(model->index(0, plazo));
        // The term is set while the cursor is on its cell, and the instalment stays empty until
        // the cursor leaves that cell.
        QVERIFY(model->setData(model->index(0, plazo), QStringLiteral("12")));
        QVERIFY(plan.dtm.tblFinanciacion.FieldByName(u"Cuota")->isNull());

        // Leaving the term cell works out the instalment at once, before any post: 12000 over 12
        // gives 1000. The instalment column is read-only.
        grid->setCurrentIndex(model->index(0, plazo + 1));

        QCOMPARE(plan.dtm.tblFinanciacion.State(), TDataSetState::Insert);
        QCOMPARE(plan.dtm.tblFinanciacion.FieldByName(u"Cuota")->asMoney(), Money::fromUnits(1000));
        QCOMPARE(model->data(model->index(0, model->columnOf(QStringLiteral("Cuota")))).toString(), QStringLiteral("1.000,00"));
        QVERIFY(!(model->flags(model->index(0, model->columnOf(QStringLiteral("Cuota")))) & Qt::ItemIsEditable));
    }

    // --- typing into cells ---

    void typedNumbersReadAsASpanishSpreadsheet_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QVariant>("stored");   // as the plan database holds it
        QTest::addColumn<QString>("editText");  // what the editor starts from afterwards

        // A point followed by three digits groups thousands, so "1.000" is stored as 1000 and the
        // editor later shows "1000" with no grouping.
        QTest::newRow("product value 1.000") << "Producto" << "Valor" << "1.000" << QVariant(money(1000)) << "1000";
        QTest::newRow("segment value 2.500.000")
            << "Segmento" << "Valor" << "2.500.000" << QVariant(money(2500000)) << "2500000";
        QTest::newRow("gross salary 1.350") << "Posición" << "SueldoBruto" << "1.350" << QVariant(money(1350)) << "1350";
        QTest::newRow("investment 12.345,67")
            << "Inversión" << "Importe" << "12.345,67" << QVariant(money(12345.67)) << "12345,67";
        // A single point before one digit is read as a decimal, so "1.5" is stored as 1.5 and
        // shown as "1,5".
        QTest::newRow("keypad point") << "Inversión" << "Importe" << "1.5" << QVariant(money(1.5)) << "1,5";
        // The euro sign and the space are ignored, so "300 €" is stored as 300.
        QTest::newRow("with euro sign") << "Gasto" << "Importe" << "300 €" << QVariant(money(300)) << "300";
        // Percentages and rates are stored as plain doubles, not money. A comma or a point works
        // as the decimal mark, and the percentage edits as "2,50".
        QTest::newRow("percent with comma") << "Producto" << "VarAnual" << "2,5" << QVariant(2.5) << "2,50";
        QTest::newRow("rate with point") << "Financiación" << "Interés" << "5.25" << QVariant(5.25) << "5,25";
    }

    void typedNumbersReadAsASpanishSpreadsheet()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QVariant, stored);
        QFETCH(QString, editText);
        PagePlan plan;
        // One department row is added before the plan opens, whatever data set is under test.
        plan.insert(QStringLiteral("Departamento"), {{QStringLiteral("Nombre"), QStringLiteral("Tienda")}});
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        GridUnderTest g = gridOf(plan, dataSet);
        QVERIFY(g.box);
        DataSetModel *model = g.box->model();
        g.box->navigator()->click(TMiniDBNav::Insert);
        const int row = model->currentRow();
        QVERIFY(model->setData(model->index(row, 0), QStringLiteral("Nuevo")));
        // What the row needs besides the cell under test.
        if (dataSet == u"Financiación") {
            QVERIFY(model->setData(model->index(row, model->columnOf(QStringLiteral("Tipo"))),
                                   QStringLiteral("Aportación de capital")));
            QVERIFY(model->setData(model->index(row, model->columnOf(QStringLiteral("Importe"))), QStringLiteral("100")));
        }
        // Expense rows need a group, so the second group in the lookup is taken.
        if (dataSet == u"Gasto") {
            const int grupo = model->columnOf(QStringLiteral("Grupo"));
            QVERIFY(model->setData(model->index(row, grupo), model->lookupItems(grupo).value(1)));
        }
        const int column = model->columnOf(field);

        // The editor's text must equal the keys, so no typed character was blocked. Posting must
        // then succeed with no message box.
        QCOMPARE(typeIntoCell(g.box->grid(), row, column, keys), keys);
        QVERIFY(g.box->grid()->postPending());

        QVERIFY2(boxes.shown.isEmpty(), boxes.shown.isEmpty() ? "" : qPrintable(boxes.shown[0].text));
        // Each data set has a table of the same name, holding the single row this test inserted.
        const QVariant value = plan.value(QStringLiteral("SELECT %1 FROM %2").arg(quoted(field), quoted(dataSet)));
        QCOMPARE(value, stored);
        QCOMPARE(model->index(row, column).data(Qt::EditRole).toString(), editText);
    }

    void badNumberNamesTheColumn()
    {
        PagePlan plan;
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        GridUnderTest g = gridOf(plan, QStringLiteral("Producto"));
        DataSetModel *model = g.box->model();
        g.box->navigator()->click(TMiniDBNav::Insert);
        // "1.2.3" fits no reading of the number, so setData refuses it and the warning names the
        // field.
        QVERIFY(!model->setData(model->index(0, model->columnOf(QStringLiteral("Valor"))), QStringLiteral("1.2.3")));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("«1.2.3» no es un valor numérico válido para el campo \"Valor\""));
    }


    // Typing into a cell without Enter, then clicking another cell and
    // typing: each text lands in the cell it was typed into, on the row
    // left (posted) and on the row clicked.
    void clickThenTypeEditsTheClickedCell_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<QString>("toField");
        // Row numbers index the sample plan's price grid, which must have more rows than the
        // largest of them.
        QTest::newRow("next row, same column") << 2 << 3 << QStringLiteral("Compra");
        QTest::newRow("next row, other column") << 2 << 3 << QStringLiteral("Venta");
        QTest::newRow("same row, other column") << 2 << 2 << QStringLiteral("Venta");
        QTest::newRow("row above") << 3 << 1 << QStringLiteral("Compra");
    }
    void clickThenTypeEditsTheClickedCell()
    {
        QFETCH(int, fromRow);
        QFETCH(int, toRow);
        QFETCH(QString, toField);
        // The text typed into the first cell gets no Enter; the click on the other cell has to
        // commit it.
        SamplePage s(1); // "Precios"
        RecordingMessageBoxes boxes(s.dtm);
        DataSetGrid *grid = s.page->firstGrid();
        DataSetModel *model = grid->dataSetModel();
        // Guards the row indices in the data table against a sample plan with fewer rows.
        QVERIFY(model->rowCount() > qMax(fromRow, toRow));
        const int compra = model->columnOf(QStringLiteral("Compra"));
        const int to = model->columnOf(toField);
        // The product name of the target row is kept, to show afterwards that the typed text did
        // not land in the product lookup.
        const QString producto = model->index(toRow, model->columnOf(QStringLiteral("Producto"))).data().toString();
        grid->setFocus();
        clickCell(grid, fromRow, compra);
        typeToFocus(QStringLiteral("0,40"));
        clickCell(grid, toRow, to);
        QCOMPARE(grid->currentIndex(), model->index(toRow, to));
        typeToFocus(QStringLiteral("0,45"));
        QWidget *editor = openEditor(grid);
        QVERIFY(editor);
        // The second text must go into a plain text box: no pick list opened on the clicked cell.
        QVERIFY(!qobject_cast<QComboBox *>(editor)); // no pick list opened
        QCOMPARE(grid->currentIndex(), model->index(toRow, to));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(grid->postPending());
        QVERIFY(boxes.shown.isEmpty());
        // Both texts land in their own cells: "0,40" comes back in edit form as "0,4", and "0,45"
        // as typed.
        QCOMPARE(model->index(fromRow, compra).data(Qt::EditRole).toString(), QStringLiteral("0,4"));
        QCOMPARE(model->index(toRow, to).data(Qt::EditRole).toString(), QStringLiteral("0,45"));
        QCOMPARE(model->index(toRow, model->columnOf(QStringLiteral("Producto"))).data().toString(), producto);
    }


    // A value outside the pick list, typed and left with Tab or Enter: the
    // warning, the cell keeps its value and the cursor stays in it with the
    // editor open; the corrected value typed next lands there.
    void refusedPickStaysInTheCell_data()
    {
        QTest::addColumn<int>("key");
        // Each key that leaves a cell forward or backward must leave the refused value in place.
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }
    void refusedPickStaysInTheCell()
    {
        QFETCH(int, key);
        SamplePage s(1); // "Precios"
        RecordingMessageBoxes boxes(s.dtm);
        DataSetGrid *grid = s.page->firstGrid();
        DataSetModel *model = grid->dataSetModel();
        // The cursor is expected to land on PeriodoCobro, the cell that follows PeriodoPago, once
        // the correct value is accepted.
        const int pago = model->columnOf(QStringLiteral("PeriodoPago"));
        const int cobro = model->columnOf(QStringLiteral("PeriodoCobro"));
        const QString before = model->index(0, pago).data().toString();
        const QString cobroBefore = model->index(0, cobro).data().toString();
        grid->setFocus();
        clickCell(grid, 0, pago);
        // "45" is not in the payment-period pick list.
        typeToFocus(QStringLiteral("45"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // the editor commits from the event queue after Enter
        QTRY_COMPARE(boxes.shown.size(), 1);
        // A short wait lets the queued moves settle, so a cursor that wrongly left the cell would
        // show up in the checks below.
        QTest::qWait(20);
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("«45» no es un valor admitido")));
        // The refused value changes nothing, the cursor stays on the payment cell and its editor
        // holds the focus.
        QCOMPARE(model->index(0, pago).data().toString(), before);
        QCOMPARE(grid->currentIndex(), model->index(0, pago));
        QWidget *editor = openEditor(grid);
        QVERIFY(editor);
        QVERIFY(editor->isAncestorOf(QApplication::focusWidget()) || editor == QApplication::focusWidget());
        // The corrected value is accepted without a second warning, and Tab then moves on to the
        // collection period cell, which keeps its value.
        typeToFocus(QStringLiteral("30"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(model->index(0, pago).data().toString(), QStringLiteral("30"));
        QCOMPARE(model->index(0, cobro).data().toString(), cobroBefore);
        QCOMPARE(grid->currentIndex(), model->index(0, cobro));
    }


    // The monthly units of the sales grid are grouped by thousands as
    // shown, and edited without the grouping.
    void salesMonthsGrouped()
    {
        SamplePage s(2); // "Ventas"
        DataSetGrid *grid = s.page->firstGrid();
        DataSetModel *model = grid->dataSetModel();
        QVERIFY(model->rowCount() > 0);
        const int mes1 = model->columnOf(QStringLiteral("Mes1"));
        // "3000" shows as "3.000" but edits as "3000". Grouped input such as "1.250.000" is taken
        // as well.
        QVERIFY(model->setData(model->index(0, mes1), QStringLiteral("3000")));
        QCOMPARE(model->index(0, mes1).data().toString(), QStringLiteral("3.000"));
        QCOMPARE(model->index(0, mes1).data(Qt::EditRole).toString(), QStringLiteral("3000"));
        QVERIFY(model->setData(model->index(0, mes1), QStringLiteral("1.250.000")));
        QCOMPARE(model->index(0, mes1).data().toString(), QStringLiteral("1.250.000"));
        QVERIFY(grid->postPending());
    }


    // In an empty grid typing starts the first row with what is typed.
    void typingIntoEmptyGridStartsARow()
    {
        PagePlan plan;
        plan.connect();
        auto page = showPage<TfrmDatosBasicos>(plan);
        QApplication::setActiveWindow(page.get());
        DataSetGrid *grid = page->canales->grid();
        QCOMPARE(grid->model()->rowCount(), 0);
        grid->setFocus();
        // In an empty grid the first typed character starts a new row, and the rest of the word
        // goes to the editor it opens.
        QTest::keyClick(grid, 'M');
        QCOMPARE(plan.dtm.tblCanal.State(), TDataSetState::Insert);
        QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ayoristas"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(grid->postPending());
        QCOMPARE(plan.value(QStringLiteral("SELECT Nombre FROM Canal")).toString(), QStringLiteral("Mayoristas"));
        // a key that types nothing starts nothing
        plan.dtm.tblCanal.Delete();
        QCOMPARE(grid->model()->rowCount(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, 'C', Qt::ControlModifier);
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(plan.dtm.tblCanal.State(), TDataSetState::Browse);
    }

    // Typing into a pick-list cell replaces its value; a value outside the
    // list is refused with a warning and the cell keeps its value.
    void pickListCellReplacesAndRefuses()
    {
        PagePlan plan;
        plan.connect();
        RecordingMessageBoxes boxes(plan.dtm);
        GridUnderTest g = gridOf(plan, QStringLiteral("Inversión"));
        DataSetModel *model = g.box->model();
        DataSetGrid *grid = g.box->grid();
        g.box->navigator()->click(TMiniDBNav::Insert);
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Furgoneta")));
        QVERIFY(model->setData(model->index(0, model->columnOf(QStringLiteral("Importe"))), QStringLiteral("9.000")));
        const int formaPago = model->columnOf(QStringLiteral("FormaPago"));
        // A new investment row starts with a payment form of "1".
        QCOMPARE(model->index(0, formaPago).data().toString(), QStringLiteral("1"));

        // Typing replaces the pick-list value: 3 and then 12 are both in the list.
        QCOMPARE(typeIntoCell(grid, 0, formaPago, QStringLiteral("3")), QStringLiteral("3"));
        QCOMPARE(typeIntoCell(grid, 0, formaPago, QStringLiteral("12")), QStringLiteral("12"));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(plan.dtm.tblInversion.FieldByName(u"FormaPago")->asInteger(), 12);

        // "7" is not in the list: a single warning names the field and lists the allowed values,
        // and the field keeps 12, which then posts.
        typeIntoCell(grid, 0, formaPago, QStringLiteral("7"));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Atención"));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("«7» no es un valor admitido para \"Forma de pago\". "
                                                     "Elija uno de la lista: 1, 3, 6, 12, 24, 36, 48, 60."));
        QCOMPARE(plan.dtm.tblInversion.FieldByName(u"FormaPago")->asInteger(), 12);
        QVERIFY(grid->postPending());
        QCOMPARE(plan.value(QStringLiteral("SELECT FormaPago FROM Inversión")).toInt(), 12);
    }

    // --- every page on the sample plan ---

    // The pages are made before the plan opens, as in the main window. On
    // every grid: lookup columns show their names and open on them; pick-list
    // cells take a value of the list by typing and refuse another; number
    // cells block letters as they are typed.
    void cellsOfEveryGrid_data()
    {
        QTest::addColumn<int>("index");
        // Rows are named from 1 while the index passed to the test starts at 0.
        for (int i = 0; i < DataEntryPageCount; ++i)
            QTest::addRow("page %d", i + 1) << i;
    }

    void cellsOfEveryGrid()
    {
        QFETCH(int, index);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("sample.db"));
        PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                     QByteArray(DefaultArchivePassword), db);
        Tdtm dtm;
        TDtmRules rules(dtm);
        TPriceSales prices(dtm, rules);
        DataEntryContext context{dtm, rules, IStatusReport::none(), prices};
        RecordingMessageBoxes boxes(dtm);
        // The page is created before the database connects, as in the main window.
        std::unique_ptr<TDataEntryPage> page(CreateDataEntryPage(index, context));
        QVERIFY(dtm.Connect(db));
        page->resize(1100, 680);
        page->show();
        int lookups = 0, picks = 0, numbers = 0;
        for (DataSetGrid *grid : page->findChildren<DataSetGrid *>()) {
            DataSetModel *model = grid->dataSetModel();
            TDataSet &dataSet = model->dataSet();
            // Grids with no rows are skipped, because every check works on row 0.
            if (model->rowCount() == 0)
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(0, c);
                // Hidden and read-only columns are skipped. What names the data set and field in
                // failure messages.
                if (grid->isColumnHidden(c) || !(model->flags(cell) & Qt::ItemIsEditable))
                    continue;
                const QString what = dataSet.name() + u'.' + model->columns()[c].field;
                const TField *field = model->fieldAt(c);
                if (field->fieldKind() == TFieldKind::Lookup) {
                    const TField *key = dataSet.FieldByName(field->def().keyField);
                    // Every row whose key field is set must show a non-empty name in the lookup
                    // column.
                    for (int r = 0; r < model->rowCount(); ++r) {
                        model->setCurrentRow(r);
                        if (!key->isNull())
                            QVERIFY2(!model->index(r, c).data().toString().isEmpty(), qPrintable(what));
                    }
                    model->setCurrentRow(0);
                    grid->setCurrentIndex(cell);
                    // Editing a lookup cell must open a drop-down whose current text is the name
                    // shown in the cell. Escape then closes it unchanged.
                    grid->edit(cell);
                    auto *combo = qobject_cast<QComboBox *>(openEditor(grid));
                    QVERIFY2(combo, qPrintable(what));
                    QCOMPARE(combo->currentText(), cell.data().toString());
                    QTest::keyClick(combo, Qt::Key_Escape);
                    ++lookups;
                    continue;
                }
                const QStringList list = cell.data(DataSetModel::PickListRole).toStringList();
                if (!list.isEmpty()) {
                    const QString old = cell.data().toString();
                    // The value typed is one that differs from the current one: the last item, or
                    // the first when the last is already current. For a list 1, 3, 12 with "12"
                    // current, "1" is typed.
                    const QString other = list.last() == old ? list.first() : list.last();
                    QCOMPARE(typeIntoCell(grid, 0, c, other), other);
                    QVERIFY2(boxes.shown.isEmpty(), qPrintable(what));
                    QCOMPARE(cell.data().toString(), other);
                    // "7" must then be refused with one warning, with the cell keeping the value
                    // just typed.
                    typeIntoCell(grid, 0, c, QStringLiteral("7"));
                    QCOMPARE(boxes.shown.size(), 1);
                    QCOMPARE(cell.data().toString(), other);
                    // The warning is cleared for the next cells, and Cancel drops the row's
                    // changes, so the sample plan is left as it was.
                    boxes.shown.clear();
                    dataSet.Cancel();
                    ++picks;
                    continue;
                }
                if (cell.data(DataSetModel::NumberKindRole).toInt() != int(DataSetModel::NumberKind::None)) {
                    grid->setCurrentIndex(cell);
                    // "4" opens the editor, then letters are typed among digits and a comma.
                    // Letters are blocked as typed, so "x,5a" leaves "4,5". Escape discards the
                    // edit.
                    typeChars(grid, QStringLiteral("4"));
                    auto *line = qobject_cast<QLineEdit *>(openEditor(grid));
                    QVERIFY2(line, qPrintable(what));
                    typeChars(line, QStringLiteral("x,5a"));
                    QCOMPARE(line->text(), QStringLiteral("4,5"));
                    QTest::keyClick(line, Qt::Key_Escape);
                    ++numbers;
                }
            }
        }
        // At least one cell of some kind must have been checked on each page. No warning may be
        // left over, and the version table must not be left in edit.
        QVERIFY(lookups + picks + numbers > 0);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(dtm.tblVersion.State(), TDataSetState::Browse);
    }

    void pagesOnSamplePlan_data()
    {
        QTest::addColumn<int>("index");
        // Rows are named from 0 here, by the index itself.
        for (int i = 0; i < DataEntryPageCount; ++i)
            QTest::addRow("page %d", i) << i;
    }

    void pagesOnSamplePlan()
    {
        QFETCH(int, index);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("sample.db"));
        PlanArchive::extractDatabase(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"),
                                     QByteArray(DefaultArchivePassword), db);
        Tdtm dtm;
        TDtmRules rules(dtm);
        TPriceSales prices(dtm, rules);
        DataEntryContext context{dtm, rules, IStatusReport::none(), prices};
        // Unlike the test above, the database connects before the page is created.
        QVERIFY(dtm.Connect(db));
        RecordingMessageBoxes boxes(dtm);
        std::unique_ptr<TDataEntryPage> page(CreateDataEntryPage(index, context));
        QVERIFY(page);
        // Page indices are numbered from 0, tags from 1 and help contexts from 5101, so index 0
        // has tag 1 and help context 5101.
        QCOMPARE(page->tag(), index + 1);
        QCOMPARE(page->helpContext(), 5101 + index);
        page->resize(1100, 680);
        page->show();
        QVERIFY(page->firstGrid()->model()->rowCount() > 0);
        QCoreApplication::processEvents();
        // The page is grabbed after the event loop has run, and the image must not be null. It is
        // only saved when the environment variable names a folder.
        const QImage shot = page->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(boxes.shown.isEmpty());
        // Pictures for looking at the pages: ORV_PAGE_SHOTS=folder.
        const QString shots = qEnvironmentVariable("ORV_PAGE_SHOTS");
        if (!shots.isEmpty())
            QVERIFY(shot.save(QDir(shots).filePath(QStringLiteral("page%1.png").arg(index + 1))));
        // An index one past the last page gives no page.
        QVERIFY(!CreateDataEntryPage(DataEntryPageCount, context));
    }
};

// QTEST_MAIN makes the QApplication the widget tests need. The moc include is needed because the
// test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestDataEntryPages)
#include "tst_dataentrypages.moc"
