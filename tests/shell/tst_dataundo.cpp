// The main window on a copy of the sample plan: a selling price typed into
// the prices grid, Ctrl+Z bringing the old price back in the grid and in the
// sales table, Ctrl+Y applying the typed one again, and a save leaving
// nothing to undo or redo.

#include "programwindow.h"

#include "contexthelp.h"
#include "dataentrypages.h"
#include "datasetgrid.h"
#include "programinfo.h"
#include "tfrmtablas.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QApplication>
#include <QTest>

namespace {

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

class TestDataUndo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseProgramLocale(); }
    void typedPriceUndoneAndRedoneWithTheKeys();
};

void TestDataUndo::typedPriceUndoneAndRedoneWithTheKeys()
{
    ProgramWindow p;
    p.window->show();
    QApplication::setActiveWindow(p.window.get());
    p.window->OpenPlanCommand(p.samplePlan());
    QAction *undo = p.act("actDeshacerDatos");
    QAction *redo = p.act("actRehacerDatos");
    QVERIFY(undo && redo);
    QVERIFY2(!undo->isEnabled(), qPrintable(p.dtm.history.undoLabel() + QStringLiteral(" / ") + QString::number(p.dtm.history.undoCount())));
    QVERIFY(!redo->isEnabled());

    p.window->SelectPage(ContextHelp::Datos, 1);
    auto *precios = qobject_cast<TfrmPrecios *>(p.window->dataPage(1));
    QVERIFY(precios);
    DataSetModel *model = precios->precios->model();
    DataSetGrid *grid = precios->precios->grid();
    QVERIFY(model->setCurrentRow(0));
    TDataSet &price = p.dtm.tblPrecio;
    const qint64 producto = price.FieldByName(u"IdProducto")->asInteger();
    const qint64 canal = price.FieldByName(u"IdCanal")->asInteger();
    const Money oldPrice = price.FieldByName(u"Venta")->asMoney();
    QVERIFY(oldPrice != Money::fromUnits(1000));
    const QModelIndex cell = model->index(0, model->columnOf(QStringLiteral("Venta")));
    const QString oldText = cell.data().toString();

    // The sales table's January money of the product's channel row.
    const auto januaryMoney = [&]() -> std::pair<qint64, Money> {
        p.window->SelectPage(ContextHelp::Tablas, 1);
        p.window->SelectPage(ContextHelp::Tablas, -1);
        TTablasMgr &tables = p.window->tablasMgr();
        if (!tables.Generated())
            return {};
        const TResultTable *units = tables.Table(0);
        const TResultTable *money = tables.Table(1);
        const int productRow = rowOf(*money, nameOf(p.dtm.tblProducto, QStringLiteral("IdProducto"), producto));
        const int row = rowOf(*money, nameOf(p.dtm.tblCanal, QStringLiteral("IdCanal"), canal), productRow + 1);
        if (productRow < 0 || row <= productRow)
            return {};
        return {units->GetCell(1, row).Value.integer(), money->GetCell(1, row).Value.money()};
    };
    const auto [units, moneyBefore] = januaryMoney();
    QVERIFY(units > 0);
    QCOMPARE(moneyBefore, oldPrice * units);

    // Typed into the cell as a user types: the editor opens on typing and
    // Enter commits it; the row is not posted yet.
    p.window->SelectPage(ContextHelp::Datos, 1);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(grid, '1');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QCOMPARE(price.FieldByName(u"Venta")->asMoney(), Money::fromUnits(1000));

    // Ctrl+Z posts the typed price as a step and undoes it.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(price.State(), TDataSetState::Browse);
    QCOMPARE(price.FieldByName(u"Venta")->asMoney(), oldPrice);
    QCOMPARE(model->index(0, cell.column()).data().toString(), oldText);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QVERIFY(p.file.IsPlanModified());
    QCOMPARE(januaryMoney().second, oldPrice * units);

    // Ctrl+Y applies it again.
    p.window->SelectPage(ContextHelp::Datos, 1);
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(price.FieldByName(u"Venta")->asMoney(), Money::fromUnits(1000));
    QVERIFY(model->index(0, cell.column()).data().toString() != oldText);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(januaryMoney().second, Money::fromUnits(1000) * units);

    // A save leaves nothing to undo.
    p.window->SaveCommand();
    QVERIFY(!p.file.IsPlanModified());
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

QTEST_MAIN(TestDataUndo)
#include "tst_dataundo.moc"
