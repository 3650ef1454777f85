// A plan made from nothing as a user makes it: a new plan from the template,
// every data-entry page filled in through its grids, saved, closed and
// opened again; then the program's table dump of the saved plan shows the
// entered sales and the cash movements of the loan and the investment.

#include "programwindow.h"

#include "contexthelp.h"
#include "dataentrypages.h"
#include "programinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

namespace {

using Cells = QList<std::pair<QString, QString>>;

// Adds a row with the grid's navigator, types the cells and posts the row.
bool enterRow(DataGridBox *box, const Cells &cells)
{
    box->navigator()->click(TMiniDBNav::Insert);
    DataSetModel *model = box->model();
    const int row = model->currentRow();
    for (const auto &[field, text] : cells) {
        const int column = model->columnOf(field);
        if (column < 0 || !model->setData(model->index(row, column), text)) {
            qWarning("cannot enter %s = %s", qPrintable(field), qPrintable(text));
            return false;
        }
    }
    return box->grid()->postPending();
}

// Types the cells of an existing row and posts it.
bool editRow(DataGridBox *box, int row, const Cells &cells)
{
    DataSetModel *model = box->model();
    for (const auto &[field, text] : cells)
        if (!model->setData(model->index(row, model->columnOf(field)), text))
            return false;
    return box->grid()->postPending();
}

QJsonArray rowsOf(const QJsonObject &dump, int pos)
{
    return dump.value("tables").toArray().at(pos).toObject().value("rows").toArray();
}

QString cellText(const QJsonArray &row, int column)
{
    return row.at(column).toObject().value("v").toVariant().toString();
}

// The row whose first cell, trimmed, is the text, from row from on; -1 when none.
int findRow(const QJsonArray &rows, const QString &text, int from = 0)
{
    for (int r = from; r < rows.size(); ++r)
        if (cellText(rows.at(r).toArray(), 0).trimmed() == text)
            return r;
    return -1;
}

} // namespace

class TestPlanByHand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseProgramLocale(); }
    void enterSaveReopenDump();
};

void TestPlanByHand::enterSaveReopenDump()
{
    ProgramWindow p;
    p.window->show();
    p.window->NewPlanCommand();
    QVERIFY(p.file.PlanOpen());
    QCOMPARE(p.window->currentPage(), int(ContextHelp::Datos));

    // Datos básicos: two segments, two products.
    auto *basicos = qobject_cast<TfrmDatosBasicos *>(p.window->dataPage(0));
    QVERIFY(enterRow(basicos->segmentos, {{"Nombre", "Jóvenes"}}));
    QVERIFY(enterRow(basicos->segmentos, {{"Nombre", "Empresas"}}));
    QVERIFY(enterRow(basicos->productos, {{"Nombre", "Camisa"}}));
    QVERIFY(enterRow(basicos->productos, {{"Nombre", "Pantalón"}}));

    // Precios: prices by segment, one row per product and segment.
    p.window->SelectPage(ContextHelp::Datos, 1);
    auto *precios = qobject_cast<TfrmPrecios *>(p.window->dataPage(1));
    p.boxes.answers << MsgResult::Yes;   // "Cambiar análisis de precios"
    precios->dimensionButtons[1]->click();
    DataSetModel *priceModel = precios->precios->model();
    QCOMPARE(priceModel->rowCount(), 4);
    // Selling price of each row: 10, 20, 30, 40 in the grid's order, noted
    // by product and segment name.
    QHash<QString, int> priceOf;
    for (int row = 0; row < 4; ++row) {
        const int price = 10 * (row + 1);
        QVERIFY(editRow(precios->precios, row, {{"Compra", QString::number(price / 2)},
                                                 {"Venta", QString::number(price)}}));
        const QString key = priceModel->index(row, priceModel->columnOf("Producto")).data().toString()
                            + u'/' + priceModel->index(row, priceModel->columnOf("Segmento")).data().toString();
        priceOf.insert(key, price);
    }
    QCOMPARE(priceOf.size(), 4);

    // Ventas: year-1 units, month m of row r sells (r + 1) * m.
    p.window->SelectPage(ContextHelp::Datos, 2);
    auto *ventas = qobject_cast<TfrmVentas *>(p.window->dataPage(2));
    DataSetModel *salesModel = ventas->ventas->model();
    QCOMPARE(salesModel->rowCount(), 4);
    QHash<QString, int> unitsFactor;
    for (int row = 0; row < 4; ++row) {
        Cells months;
        for (int m = 1; m <= 12; ++m)
            months.append({QStringLiteral("Mes%1").arg(m), QString::number((row + 1) * m)});
        QVERIFY(editRow(ventas->ventas, row, months));
        unitsFactor.insert(salesModel->index(row, salesModel->columnOf("Producto")).data().toString() + u'/'
                               + salesModel->index(row, salesModel->columnOf("Segmento")).data().toString(),
                           row + 1);
    }
    QCOMPARE(QSet<QString>(unitsFactor.keyBegin(), unitsFactor.keyEnd()),
             QSet<QString>(priceOf.keyBegin(), priceOf.keyEnd()));

    // Gastos: a monthly expense in the template's first group.
    p.window->SelectPage(ContextHelp::Datos, 3);
    auto *gastos = qobject_cast<TfrmGastos *>(p.window->dataPage(3));
    const QStringList groups = gastos->gastos->model()->lookupItems(gastos->gastos->model()->columnOf("Grupo"));
    QVERIFY(!groups.isEmpty());
    QVERIFY(enterRow(gastos->gastos, {{"Nombre", "Alquiler"}, {"Grupo", groups.first()}, {"Importe", "500"}}));

    // Personal: a department with a position and one person all year.
    p.window->SelectPage(ContextHelp::Datos, 4);
    auto *personal = qobject_cast<TfrmPersonal *>(p.window->dataPage(4));
    QVERIFY(enterRow(personal->departamentos, {{"Nombre", "Tienda"}}));
    QVERIFY(enterRow(personal->posiciones, {{"Nombre", "Dependiente"}, {"SueldoBruto", "1500"}}));
    Cells staff{{"Posición", "Dependiente"}};
    for (int m = 1; m <= 12; ++m)
        staff.append({QStringLiteral("Mes%1").arg(m), "1"});
    QVERIFY(enterRow(personal->personal, staff));

    // Inversión: a van bought and paid in the first month.
    p.window->SelectPage(ContextHelp::Datos, 5);
    auto *inversion = qobject_cast<TfrmInversion *>(p.window->dataPage(5));
    const QStringList kinds = inversion->inversion->model()->lookupItems(
        inversion->inversion->model()->columnOf("TipoInversión"));
    QVERIFY(!kinds.isEmpty());
    QVERIFY(enterRow(inversion->inversion, {{"Concepto", "Furgoneta"}, {"Importe", "20000"}, {"IVA", "21"},
                                            {"Amortización", "5"}, {"Mes", "1"}, {"FormaPago", "1"},
                                            {"TipoInversión", kinds.first()}}));

    // Financiación: a loan received in the first month.
    p.window->SelectPage(ContextHelp::Datos, 6);
    auto *financiacion = qobject_cast<TfrmFinanciacion *>(p.window->dataPage(6));
    QVERIFY(enterRow(financiacion->financiacion, {{"Concepto", "Préstamo"}, {"Tipo", "Financiación terceros"},
                                                  {"Importe", "12000"}, {"Mes", "1"}, {"Plazo", "12"},
                                                  {"Interés", "5"}}));

    // Save (a new plan asks for its name), close, open again.
    const QString path = p.dir.filePath(QStringLiteral("A mano.orv"));
    p.dialogs.savePath = path;
    p.window->UpdateCommandStates();   // as at idle time
    QVERIFY(p.act("actGuardar")->isEnabled());
    p.act("actGuardar")->trigger();
    QVERIFY(!p.file.IsPlanModified());
    p.act("actCerrar")->trigger();
    QVERIFY(!p.file.PlanOpen());
    p.window->OpenPlanCommand(path);
    QVERIFY(p.file.PlanOpen());
    QCOMPARE(p.window->dataPage(0)->firstGrid()->model()->rowCount(), 2);
    QCOMPARE(qobject_cast<TfrmDatosBasicos *>(p.window->dataPage(0))->productos->model()->rowCount(), 2);
    p.window->SelectPage(ContextHelp::Datos, 2);
    salesModel = qobject_cast<TfrmVentas *>(p.window->dataPage(2))->ventas->model();
    QCOMPARE(salesModel->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const QString key = salesModel->index(row, salesModel->columnOf("Producto")).data().toString() + u'/'
                            + salesModel->index(row, salesModel->columnOf("Segmento")).data().toString();
        QCOMPARE(salesModel->index(row, salesModel->columnOf("Mes12")).data().toString(),
                 QString::number(unitsFactor.value(key) * 12));
    }
    QCOMPARE(p.dtm.tblGasto.FieldByName(u"Importe")->asMoney(), Money::fromUnits(500));
    QCOMPARE(p.dtm.tblInversion.FieldByName(u"Importe")->asMoney(), Money::fromUnits(20000));
    QCOMPARE(p.dtm.tblFinanciacion.FieldByName(u"Importe")->asMoney(), Money::fromUnits(12000));
    QVERIFY(p.dtm.tblFinanciacion.FieldByName(u"Cuota")->asMoney().raw() > 0);
    p.act("actCerrar")->trigger();

    // The program's dump of the saved plan.
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), p.dir.path());
    dump.setProcessEnvironment(env);
    dump.start(QStringLiteral(ORVALIA_PROGRAM), {QStringLiteral("--dump-tables"), path});
    QVERIFY(dump.waitForFinished(120000));
    QCOMPARE(dump.exitCode(), 0);
    const QJsonObject tables = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();

    // Sales of the first year, in units (position 0) and in money (1):
    // product rows followed by their segment rows; columns 1..12 the months.
    const QJsonArray units = rowsOf(tables, 0), money = rowsOf(tables, 1);
    for (const QString &key : priceOf.keys()) {
        const QString producto = key.section(u'/', 0, 0), segmento = key.section(u'/', 1, 1);
        const int row = findRow(units, segmento, findRow(units, producto));
        QVERIFY2(row > 0, qPrintable(key));
        QCOMPARE(findRow(money, segmento, findRow(money, producto)), row);
        for (int m : {1, 7, 12}) {
            const int sold = unitsFactor.value(key) * m;
            QCOMPARE(cellText(units.at(row).toArray(), m), QString::number(sold));
            QCOMPARE(cellText(money.at(row).toArray(), m),
                     Money::fromUnits(qint64(sold) * priceOf.value(key)).toString());
        }
    }

    // The first year's cash flow (position 13): the loan comes in and the
    // van is paid, with its 21 % VAT, in the first month.
    const QJsonArray cash = rowsOf(tables, 13);
    const int loan = findRow(cash, QStringLiteral("Financiación terceros"));
    const int investments = findRow(cash, QStringLiteral("Inversiones"));
    QVERIFY(loan > 0 && investments > 0);
    QCOMPARE(cellText(cash.at(loan).toArray(), 1), Money::fromUnits(12000).toString());
    QCOMPARE(cellText(cash.at(loan).toArray(), 2), Money::fromUnits(0).toString());
    QCOMPARE(cellText(cash.at(investments).toArray(), 1), Money::fromUnits(24200).toString());
    QCOMPARE(cellText(cash.at(investments).toArray(), 2), Money::fromUnits(0).toString());
}

QTEST_MAIN(TestPlanByHand)
#include "tst_planbyhand.moc"
