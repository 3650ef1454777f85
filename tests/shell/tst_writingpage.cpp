// The writing page in the program window on the sample plan: its chapters
// written with the plan's tables and charts, the commands of the page
// enabled there, a typed change kept through Save and reopening.
// With ORV_SCREENSHOTS set to a folder, the page is saved there as PNG.

#include "embeddedpicture.h"
#include "programwindow.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tfrmchapters.h"
#include "tfrminsertobject.h"
#include "tfrmredaccion.h"
#include "tdtm.h"
#include "ttablasmgr.h"
#include "writingedit.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>

namespace {

void screenshot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestWritingPage : public QObject {
    Q_OBJECT
private slots:
    void sampleChaptersShowTheirTablesAndCharts()
    {
        ProgramWindow p;
        p.window->show();
        p.window->OpenPlanCommand(p.samplePlan());
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        TfrmRedaccion *frame = p.window->writingFrame();
        QVERIFY(frame);
        QCOMPARE(p.window->findChild<QStackedWidget *>(QStringLiteral("pgcMain"))->currentWidget(),
                 frame);
        QVERIFY(frame->TreeLoaded());
        QCOMPARE(frame->Tree()->topLevelItem(0)->text(0), QStringLiteral("Resumen ejecutivo"));
        QVERIFY(frame->Editor()->document()->toPlainText().contains(QStringLiteral("Tarvo Moda")));
        QVERIFY(p.window->toolBar(QStringLiteral("tbProcesador"))->isVisible());
        p.window->UpdateCommandStates();
        for (const char *name : {"actFuente", "actParrafo", "actTabla", "actSeleccionarTodo",
                                 "actOpcionesOrtografia"})
            QVERIFY2(p.act(name)->isEnabled(), name);
        QVERIFY(frame->FrameAction(QStringLiteral("actInsertTable"))->isEnabled());
        QVERIFY(frame->FrameAction(QStringLiteral("actInsertChart"))->isEnabled());
        screenshot(p.window.get(), QStringLiteral("redaccion-resumen"));

        // "Previsión de ventas" (IdCapítulo 23): Tabla3 and Grafico4
        QVERIFY(frame->SelectChapter(23));
        QTextDocument *document = frame->Editor()->document();
        // the stored table shown as a snapshot object with the current cells
        TableSnapshot::Table table;
        for (const TableSnapshot::Item &item : TableSnapshot::Items(document))
            if (item.name == QStringLiteral("Tabla3"))
                QVERIFY(TableSnapshot::Decode(item.bytes, table));
        QVERIFY(table.Rows.size() > 3);
        QVERIFY(!RichText::FindTable(document, QStringLiteral("Tabla3")));
        bool chart = false;
        for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
            chart = chart || (item.name == QStringLiteral("Grafico4") && item.vector);
        QVERIFY(chart);
        screenshot(p.window.get(), QStringLiteral("redaccion-ventas"));

        // the insert dialogs list the tables and the charts of the catalogue
        TfrmInsertTable tables(p.window->tablasMgr(), p.dtm.tblTableType, frame->StyleSheet(),
                               frame->Editor());
        QCOMPARE(tables.windowTitle(), QStringLiteral("Insertar tabla de datos"));
        // The 20 tables of the first 24 positions and the four lender's tables.
        QCOMPARE(tables.List()->count(), 24);
        QCOMPARE(tables.List()->currentRow(), 0);
        QVERIFY(!tables.Preview()->document()->isEmpty());
        tables.List()->setCurrentRow(15);
        tables.show();
        screenshot(&tables, QStringLiteral("insertar-tabla"));
        TfrmInsertChart charts(p.window->tablasMgr(), p.dtm.tblChartType, frame->Editor());
        QCOMPARE(charts.windowTitle(), QStringLiteral("Insertar gráfico de datos"));
        // The 20 charts of the first 24 positions and the break-even.
        QCOMPARE(charts.List()->count(), 21);
        charts.List()->setCurrentRow(12);
        charts.show();
        screenshot(&charts, QStringLiteral("insertar-grafico"));
        charts.InsertSelected();
        QCOMPARE(charts.result(), int(QDialog::Accepted));
        bool inserted = false;
        for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
            inserted = inserted || item.name == RichText::ChartItemName(
                           p.window->tablasMgr().Table(charts.Positions().at(12))->Id);
        QVERIFY(inserted);
        TfrmChapters chapters(p.dtm.tblCapitulo);
        chapters.show();
        screenshot(&chapters, QStringLiteral("capitulos"));

        // the tree's menu
        const QList<QAction *> treeMenu = frame->TreeMenu()->actions();
        QCOMPARE(treeMenu.size(), 4);
        QCOMPARE(treeMenu.at(0)->text(), QStringLiteral("Cambiar &nombre"));
        QCOMPARE(treeMenu.at(1)->text(), QStringLiteral("&Expandir árbol"));
        QVERIFY(treeMenu.at(2)->isSeparator());
        QCOMPARE(treeMenu.at(3)->text(), QStringLiteral("&Capítulos"));
    }

    void typedTextSurvivesSaveAndReopen()
    {
        ProgramWindow p;
        const QString plan = p.samplePlan();
        p.window->show();
        p.window->OpenPlanCommand(plan);
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        TfrmRedaccion *frame = p.window->writingFrame();
        QVERIFY(frame->SelectChapter(51));
        TWritingEdit *editor = frame->Editor();
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QStringLiteral(" Texto añadido al final."));
        const QString text = editor->document()->toPlainText();
        p.window->UpdateCommandStates();
        QVERIFY(p.window->action(QStringLiteral("actGuardar"))->isEnabled());
        p.window->SaveCommand(); // stores the pending text first
        p.window->CloseCommand();
        QVERIFY(!frame->TreeLoaded());
        p.window->OpenPlanCommand(plan);
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        QVERIFY(frame->SelectChapter(51));
        QCOMPARE(frame->Editor()->document()->toPlainText(), text);
    }
};

QTEST_MAIN(TestWritingPage)
#include "tst_writingpage.moc"
