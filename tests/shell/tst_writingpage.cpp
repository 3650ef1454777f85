// The writing page in the program window on the sample plan: its chapters
// written with the plan's tables and charts, the commands of the page
// enabled there, a typed change kept through Save and reopening.
// With ORV_SCREENSHOTS set to a folder, the page is saved there as PNG.

#include "documentcodec.h"
#include "embeddedpicture.h"
#include "programwindow.h"
#include "richtextstyles.h"
#include "tablesnapshot.h"
#include "tfrmchapters.h"
#include "tfrminsertobject.h"
#include "tfrmredaccion.h"
#include "tdtm.h"
#include "ttablasmgr.h"
#include "writingcommands.h"
#include "writingedit.h"

#include <QApplication>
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

// Saves a grab of the widget as name.png in the folder named by ORV_SCREENSHOTS. When the variable
// is unset or empty nothing is written, so plain runs leave no files. The result of save is
// ignored, so an unwritable folder never fails a test.
void screenshot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

// Each test builds its own ProgramWindow and opens the sample plan itself, so no plan, page or
// edit carries over from one test to the next.
class TestWritingPage : public QObject {
    Q_OBJECT
private slots:
    // Choosing the writing page with -1 as the second argument lands on the first chapter,
    // "Resumen ejecutivo", whose text must name the sample company, and it makes the main stack
    // show the writing frame.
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
        // Command states are refreshed by hand here rather than waiting for the window's idle
        // updates, so the enabled checks below see the writing page's state right away.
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
        // Only the item named Tabla3 is decoded. If no such item exists, table stays empty and the
        // row check below fails.
        for (const TableSnapshot::Item &item : TableSnapshot::Items(document))
            if (item.name == QStringLiteral("Tabla3"))
                QVERIFY(TableSnapshot::Decode(item.bytes, table));
        QVERIFY(table.Rows.size() > 3);
        // The stored table is held as a snapshot object, not as a rich-text table, so a lookup of
        // a text table by that name must find nothing.
        QVERIFY(!RichText::FindTable(document, QStringLiteral("Tabla3")));
        bool chart = false;
        // Only a vector picture named Grafico4 counts; a raster picture with that name would leave
        // chart false.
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
        // Row 15 is picked only so the screenshot shows a selection other than the first row; no
        // check depends on it.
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
        // The chart at row 12 goes into the editor handed to the dialog, which still shows chapter
        // 23's document. The check maps row 12 through Positions to a manager position, and that
        // table's Id to the expected item name.
        charts.InsertSelected();
        QCOMPARE(charts.result(), int(QDialog::Accepted));
        bool inserted = false;
        for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
            inserted = inserted || item.name == RichText::ChartItemName(
                           p.window->tablasMgr().Table(charts.Positions().at(12))->Id);
        QVERIFY(inserted);
        // The chapters dialog is built and shown only for its screenshot; nothing in it is
        // checked.
        TfrmChapters chapters(p.dtm.tblCapitulo);
        chapters.show();
        screenshot(&chapters, QStringLiteral("capitulos"));

        // the tree's menu
        const QList<QAction *> treeMenu = frame->TreeMenu()->actions();
        // The menu holds two commands, a separator and the chapters entry. The ampersands mark the
        // mnemonic letters, so they are part of each text compared.
        QCOMPARE(treeMenu.size(), 4);
        QCOMPARE(treeMenu.at(0)->text(), QStringLiteral("Cambiar &nombre"));
        QCOMPARE(treeMenu.at(1)->text(), QStringLiteral("&Expandir árbol"));
        QVERIFY(treeMenu.at(2)->isSeparator());
        QCOMPARE(treeMenu.at(3)->text(), QStringLiteral("&Capítulos"));
    }

    // The whole plain text is captured before saving and compared exactly after reopening.
    // TreeLoaded turning false after Close shows the frame let go of the plan, so the text
    // compared afterwards comes from the file. The same frame pointer stays in use after
    // reopening.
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
    // A table or a chart inserted into a chapter is kept through Save,
    // Close and reopening, in the first chapter as in any other; the
    // working copy has it before saving (the preview reads it from there).
    void insertedObjectSurvivesSaveAndReopen_data()
    {
        // Chapter 0 means the first top-level chapter and -1 a named sub-chapter, both resolved to
        // real ids in the test. Title picks the table by its list caption and is empty for the
        // chart row, which always takes list row 0.
        QTest::addColumn<qint64>("chapter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("chart");
        QTest::newRow("resumen, cuenta de resultados")
            << qint64(0) << QStringLiteral("Cuenta de Resultados") << false;
        QTest::newRow("resumen, tesorería anual")
            << qint64(0) << QStringLiteral("Previsiones de Tesorería anuales") << false;
        QTest::newRow("resumen, gráfico") << qint64(0) << QString() << true;
        QTest::newRow("sub-capítulo, cuenta de resultados")
            << qint64(-1) << QStringLiteral("Cuenta de Resultados") << false;
    }
    void insertedObjectSurvivesSaveAndReopen()
    {
        QFETCH(qint64, chapter);
        QFETCH(QString, title);
        QFETCH(bool, chart);
        ProgramWindow p;
        const QString plan = p.samplePlan();
        p.window->show();
        p.window->OpenPlanCommand(plan);
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        TfrmRedaccion *frame = p.window->writingFrame();
        QTreeWidget *tree = frame->Tree();
        // The first chapter is already shown after opening, so it needs no SelectChapter; the
        // comparison of CurrentChapterId below confirms this.
        if (chapter == 0) {
            chapter = tree->topLevelItem(0)->data(0, TfrmRedaccion::NodeIdRole).toLongLong();
        } else {
            // a sub-chapter further down the tree
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0) == QStringLiteral("Mujer urbana de 25 a 45 años"))
                    chapter = (*it)->data(0, TfrmRedaccion::NodeIdRole).toLongLong();
            // If no item has that caption, chapter stays -1 and this check fails. With duplicated
            // captions, the last match in tree order wins.
            QVERIFY(chapter > 0);
            QVERIFY(frame->SelectChapter(chapter));
        }
        QCOMPARE(frame->CurrentChapterId(), chapter);
        TWritingEdit *editor = frame->Editor();
        editor->moveCursor(QTextCursor::End);
        QString name;
        if (chart) {
            // The expected name is taken before InsertSelected from list row 0, through Positions
            // to the table's Id.
            TfrmInsertChart dialog(p.window->tablasMgr(), p.dtm.tblChartType, editor);
            dialog.List()->setCurrentRow(0);
            name = RichText::ChartItemName(
                p.window->tablasMgr().Table(dialog.Positions().at(0))->Id);
            dialog.InsertSelected();
        } else {
            TfrmInsertTable dialog(p.window->tablasMgr(), p.dtm.tblTableType, frame->StyleSheet(),
                                   editor);
            // The table is found by its exact caption. Its list row, not its manager position,
            // indexes Positions, for example row 3 maps to Positions().at(3).
            const QList<QListWidgetItem *> found = dialog.List()->findItems(title, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(title));
            const int row = dialog.List()->row(found.first());
            dialog.List()->setCurrentRow(row);
            name = RichText::TableItemName(
                p.window->tablasMgr().Table(dialog.Positions().at(row))->Id);
            dialog.InsertSelected();
        }
        // Tables arrive as snapshot items and charts as embedded pictures, so a single check looks
        // in both lists by name and serves every data row.
        const auto holds = [&name](QTextDocument *document) {
            for (const TableSnapshot::Item &item : TableSnapshot::Items(document))
                if (item.name == name)
                    return true;
            for (const EmbeddedPicture::Item &item : EmbeddedPicture::Items(document))
                if (item.name == name)
                    return true;
            return false;
        };
        QVERIFY(holds(editor->document()));
        p.window->UpdateCommandStates();
        QVERIFY(p.window->action(QStringLiteral("actGuardar"))->isEnabled());

        // the working copy holds it before saving
        frame->StorePendingText();
        // StorePendingText has written the editor's body into the chapter's TextoRVF field. Locate
        // moves the data set onto that chapter's row before the blob is read.
        QVERIFY(p.dtm.tblCapitulo.Locate(u"IdCapítulo", chapter));
        const QByteArray stored = p.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob();
        {
            // Register comes before Decode on each fresh document in this test. The block ends the
            // scratch document before Save runs.
            QTextDocument working;
            EmbeddedPicture::Register(&working);
            DocumentCodec::Decode(stored, &working);
            QVERIFY2(holds(&working), qPrintable(name));
        }
        p.window->SaveCommand();
        p.window->CloseCommand();
        p.window->OpenPlanCommand(plan); // as "Abrir reciente" does
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        QVERIFY(frame->SelectChapter(chapter));
        QVERIFY2(holds(frame->Editor()->document()), qPrintable(name));
        // After reopening, the chapter's field is read again and decoded on its own, so the check
        // does not rely only on what the editor happens to show.
        QVERIFY(p.dtm.tblCapitulo.Locate(u"IdCapítulo", chapter));
        QTextDocument reopened;
        EmbeddedPicture::Register(&reopened);
        const QByteArray reopenedBody = p.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob();
        DocumentCodec::Decode(reopenedBody, &reopened);
        QVERIFY2(holds(&reopened), qPrintable(name));
        // the same cells: the body stored is the one saved
        QCOMPARE(reopenedBody, stored);
    }

    // Bold and italic switched on with their keys stay on for a long run
    // typed in the window, while the live spelling marks words and the
    // window updates its commands in idle time.
    void formatsStayWhileTypingInTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+I") << int(Qt::Key_I);
        QTest::newRow("Ctrl+B") << int(Qt::Key_B);
    }
    void formatsStayWhileTypingInTheWindow()
    {
        QFETCH(int, key);
        ProgramWindow p;
        p.window->show();
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        p.window->OpenPlanCommand(p.samplePlan());
        p.window->SelectPage(ContextHelp::Redaccion, -1);
        TfrmRedaccion *frame = p.window->writingFrame();
        TWritingEdit *editor = frame->Editor();
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        // Return opens a new empty paragraph at the end, so the format switched on next applies
        // from start onward.
        QTest::keyClick(editor, Qt::Key_Return);
        p.window->UpdateCommandStates();
        const int start = editor->textCursor().position();
        QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
        const QString typed = QStringLiteral("prueba de cursiva larga con financiasion, larga");
        for (QChar c : typed) {
            // Each key goes to whichever widget has focus at that moment. If anything steals focus
            // from the editor, the characters never reach it and the format check fails.
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QTest::qWait(15); // the window's idle updates run in between
        }
        // The final wait lets the pending idle updates and spelling marks run before the formats
        // are read.
        QTest::qWait(300);
        for (int i = 0; i < typed.size(); ++i) {
            // A cursor's charFormat is the format of the character just before it. For example,
            // with start 120, character 0 sits at 120 and is read with the cursor at 121. Bold
            // passes at any weight of QFont::Bold or heavier.
            QTextCursor at(editor->document());
            at.setPosition(start + i + 1);
            const QTextCharFormat f = at.charFormat();
            QVERIFY2(key == Qt::Key_B ? f.fontWeight() >= QFont::Bold : f.fontItalic(),
                     qPrintable(QStringLiteral("%1 at %2").arg(typed.mid(i, 1)).arg(i)));
        }
    }
};

QTEST_MAIN(TestWritingPage)
#include "tst_writingpage.moc"
