// The chapter dialog: its grid, the enabling of "&Insertar", the confirmation
// of "&Eliminar", titles edited in place, and the writing page's tree after
// the outline changed.

#include "messages.h"
#include "tfrmchapters.h"
#include "tfrmredaccion.h"
#include "speller.h"
#include "writingplan.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QApplication>

namespace {

// Passed to WritingPlan to replace every chapter row with the outline 1 A, 2 B, 2.1 B1, 2.1.1 B11,
// 3 C, with ids 1 to 5; a 0 means the row does not use that level.
void outline(SqliteDatabase &db)
{
    db.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    db.exec(QStringLiteral(
        "INSERT INTO \"Capítulo\" (\"IdCapítulo\", \"Capítulo\", \"SubCapítulo\", "
        "\"SubSubCapítulo\", \"Título\") VALUES "
        "(1, 1, 0, 0, 'A'), (2, 2, 0, 0, 'B'), (3, 2, 1, 0, 'B1'), (4, 2, 1, 1, 'B11'), "
        "(5, 3, 0, 0, 'C')"));
}

// Reads the grid as "number title" lines from columns 0 and 1, the same form the outline tests
// use.
QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + u' ' + grid->item(r, 1)->text();
    return rows;
}

} // namespace

class TestChapters : public QObject {
    Q_OBJECT
private slots:
    void gridAndInsertEnabling()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), outline);
        TfrmChapters dialog(plan.dtm.tblCapitulo);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mantenimiento de capítulos del informe"));
        QCOMPARE(gridRows(dialog.Grid()),
                 (QStringList{"1 A", "2 B", "2.1 B1", "2.1.1 B11", "3 C"}));
        // Row 3 of the grid is 2.1.1, a level-three row, which may not get a sibling in front of
        // it, so the button is off.
        dialog.Grid()->setCurrentCell(3, 1); // 2.1.1: level 3
        QVERIFY(!dialog.InsertButton()->isEnabled());
        dialog.Grid()->setCurrentCell(2, 1);
        QVERIFY(dialog.InsertButton()->isEnabled());
        // Inserting in front of 2.1 gives the new row 2.1 and moves B1 and its child to 2.2 and
        // 2.2.1; the grid then selects the new row at index 2.
        dialog.InsertButton()->click();
        QCOMPARE(gridRows(dialog.Grid()),
                 (QStringList{"1 A", "2 B", "2.1 (Nuevo capítulo)", "2.2 B1", "2.2.1 B11", "3 C"}));
        QCOMPARE(dialog.Grid()->currentRow(), 2);
        QVERIFY(dialog.OutlineChanged());
    }

    void deleteAsksFirst()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), outline);
        TfrmChapters dialog(plan.dtm.tblCapitulo);
        dialog.Grid()->setCurrentCell(1, 1); // 2 B with 2.1 and 2.1.1
        RecordingMessageBoxes boxes(plan.dtm);
        // The recorded boxes answer in this order: the first deletion is declined, so all five
        // rows stay and nothing counts as changed, and the second is confirmed.
        boxes.answers = {MsgResult::No, MsgResult::Yes};
        dialog.DeleteChapter();
        QCOMPARE(gridRows(dialog.Grid()).size(), 5);
        QVERIFY(!dialog.OutlineChanged());
        dialog.DeleteChapter();
        // Confirming removes B with 2.1 and 2.1.1, and C closes the gap as chapter 2.
        QCOMPARE(gridRows(dialog.Grid()), (QStringList{"1 A", "2 C"}));
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown.first().caption, QStringLiteral("Eliminar capítulo"));
        QCOMPARE(boxes.shown.first().text,
                 QStringLiteral("Eliminará el capítulo seleccionado y todos sus subcapítulos.\r"
                                "Esta acción no podrá deshacerse.\r¿Está seguro?"));
        QCOMPARE(boxes.shown.first().buttons, MsgButtons::YesNo);
        QCOMPARE(boxes.shown.first().icon, MsgIcon::Question);
        QVERIFY(dialog.OutlineChanged());
    }

    void titleEditedInPlace()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), outline);
        TfrmChapters dialog(plan.dtm.tblCapitulo);
        // Row 4 of the grid is C, id 5; editing its title cell writes the new title through to the
        // data set.
        dialog.Grid()->item(4, 1)->setText(QStringLiteral("Conclusiones"));
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 5));
        QCOMPARE(plan.dtm.tblCapitulo.FieldByName(u"Título")->asString(), QStringLiteral("Conclusiones"));
        QVERIFY(!dialog.OutlineChanged()); // a title is no change of the outline
    }

    // The writing page rebuilds its tree when the outline changed.
    void treeRebuiltAfterTheOutlineChanged()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), outline);
        QTemporaryDir user;
        // The speller gets a temporary user directory, which QTemporaryDir removes when the test
        // ends.
        TfrmRedaccion frame(plan.dtm, plan.rules, plan.mgr,
                            std::make_unique<TSpeller>(QString(), user.path()));
        frame.BuildTree();
        // One top-level item for each of the chapters 1, 2 and 3.
        QCOMPARE(frame.Tree()->topLevelItemCount(), 3);
        // OpenChaptersDialog runs the dialog modally, so this zero-delay timer fires inside its
        // event loop, finds the dialog as the active modal widget, inserts in front of chapter 1
        // and accepts.
        QTimer::singleShot(0, [&plan] {
            auto *dialog = qobject_cast<TfrmChapters *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->Grid()->setCurrentCell(0, 1);
            dialog->InsertChapter();
            dialog->accept();
            Q_UNUSED(plan);
        });
        frame.OpenChaptersDialog();
        // After the insert there are four chapters, with the new one first, so the tree was built
        // again from the changed outline.
        QCOMPARE(frame.Tree()->topLevelItemCount(), 4);
        QCOMPARE(frame.Tree()->topLevelItem(0)->text(0), QStringLiteral("(Nuevo capítulo)"));
        QVERIFY(plan.dtm.PlanModified());
    }
};

QTEST_MAIN(TestChapters)
#include "tst_chapters.moc"
