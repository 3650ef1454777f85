// The writing page: the chapter tree, the editor bound to the chapter's body,
// the refresh of embedded objects once per generation, the right-click menu
// of misspelled words, the font size combo and renaming in the tree.

#include "documentcodec.h"
#include "embeddedpicture.h"
#include "rtfreader.h"
#include "speller.h"
#include "tablerender.h"
#include "tablesnapshot.h"
#include "testsupport.h"
#include "tfrminsertobject.h"
#include "tfrmredaccion.h"
#include "writingcommands.h"
#include "writingedit.h"
#include "writingplan.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QTextFrame>
#include <QTreeWidget>

#include <memory>

namespace {

// The outline 1, 1.1, 1.1.1, 1.2, 2 in place of the plan's chapters.
void smallOutline(SqliteDatabase &db)
{
    db.exec(QStringLiteral("DELETE FROM \"Capítulo\""));
    db.exec(QStringLiteral(
        "INSERT INTO \"Capítulo\" (\"IdCapítulo\", \"Capítulo\", \"SubCapítulo\", "
        "\"SubSubCapítulo\", \"Título\", \"AyudaRápida\") VALUES "
        "(1, 1, 0, 0, 'Uno', 10), (2, 1, 1, 0, 'Uno.uno', 0), (3, 1, 1, 1, 'Uno.uno.uno', 3), "
        "(4, 1, 2, 0, 'Uno.dos', 9999), (5, 2, 0, 0, 'Dos', 12)"));
}

struct Page {
    explicit Page(WritingPlan &plan)
        : frame(plan.dtm, plan.rules, plan.mgr,
                std::make_unique<TSpeller>(QString(), userDir.path()))
    {
        frame.ShowQuickHelp = [this](int line) { quickHelp << line; };
        frame.resize(900, 600);
        frame.show();
        frame.activateWindow();
        frame.BuildTree();
        frame.UpdateCommandStates(true);
    }
    QTextDocument *document() const { return frame.Editor()->document(); }
    QTemporaryDir userDir;
    TfrmRedaccion frame;
    QList<int> quickHelp;
};

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return texts;
}

// The decoded snapshot object of that name; an empty table when none.
TableSnapshot::Table snapshotOf(const QTextDocument *document, const QString &name)
{
    TableSnapshot::Table table;
    for (const TableSnapshot::Item &item : TableSnapshot::Items(document))
        if (item.name == name && TableSnapshot::Decode(item.bytes, table))
            break;
    return table;
}

// The texts of each row of a QTextTable (a merged cell once).
QList<QStringList> tableRows(QTextTable *table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList texts;
        for (int c = 0; c < table->columns(); c += table->cellAt(r, c).columnSpan()) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor a = cell.firstCursorPosition();
            a.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            texts << a.selectedText();
        }
        rows << texts;
    }
    return rows;
}

// Types text key by key (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_A, QString(ch), Qt::NoModifier);
}

void typeAt(TWritingEdit *editor, int position, const QString &text)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    typeText(editor, text);
}

} // namespace

class TestRedaccion : public QObject {
    Q_OBJECT
private slots:
    void treeOfTheOutline()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        QTreeWidget *tree = page.frame.Tree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem *one = tree->topLevelItem(0);
        QTreeWidgetItem *two = tree->topLevelItem(1);
        QCOMPARE(one->text(0), QStringLiteral("Uno"));
        QCOMPARE(two->text(0), QStringLiteral("Dos"));
        QCOMPARE(one->childCount(), 2);
        QCOMPARE(one->child(0)->text(0), QStringLiteral("Uno.uno"));
        QCOMPARE(one->child(1)->text(0), QStringLiteral("Uno.dos"));
        QCOMPARE(one->child(0)->childCount(), 1);
        QCOMPARE(one->child(0)->child(0)->text(0), QStringLiteral("Uno.uno.uno"));
        QCOMPARE(two->childCount(), 0);
        // images 2/3 for chapters with sub-chapters, 0/1 for the others
        QCOMPARE(one->data(0, TfrmRedaccion::NodeImageRole).toInt(), 2);
        QCOMPARE(one->child(0)->data(0, TfrmRedaccion::NodeImageRole).toInt(), 2);
        QCOMPARE(one->child(1)->data(0, TfrmRedaccion::NodeImageRole).toInt(), 0);
        QCOMPARE(two->data(0, TfrmRedaccion::NodeImageRole).toInt(), 0);
        QCOMPARE(tree->indentation(), 19);
        // the first chapter is selected, shown and its quick help asked for
        QCOMPARE(tree->currentItem(), one);
        QCOMPARE(page.frame.TitleBar()->text(), QStringLiteral("Uno"));
        QCOMPARE(page.frame.CurrentChapterId(), 1);
        QCOMPARE(page.quickHelp.last(), 10);
        QVERIFY(page.frame.SelectChapter(3));
        QCOMPARE(page.quickHelp.last(), 3);
        QCOMPARE(page.frame.TitleBar()->text(), QStringLiteral("Uno.uno.uno"));
    }

    // A body typed, stored with the plan and read back after closing and
    // opening the plan again is the same document.
    void bodyTypedStoredAndReopened()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        QByteArray typed;
        {
            Page page(plan);
            QVERIFY(page.frame.SelectChapter(2));
            QVERIFY(!plan.dtm.PlanModified());
            TWritingEdit *editor = page.frame.Editor();
            typeAt(editor, 0, QStringLiteral("La tienda abre en enero."));
            QVERIFY(plan.dtm.PlanModified()); // the first change marks the plan
            QVERIFY(page.frame.HasPendingText());
            // bold for the second word, a second paragraph centred
            QTextCursor c(page.document());
            c.setPosition(3);
            c.setPosition(9, QTextCursor::KeepAnchor);
            editor->setTextCursor(c);
            page.frame.Commands().Command(QStringLiteral("actBold"))->trigger();
            editor->moveCursor(QTextCursor::End);
            QTest::keyClick(editor, Qt::Key_Return);
            typeText(editor, QStringLiteral("Segundo párrafo."));
            page.frame.Commands().Command(QStringLiteral("actAlignCenter"))->trigger();
            typed = DocumentCodec::Encode(*page.document());
            // another chapter selected: the body is stored
            QVERIFY(page.frame.SelectChapter(5));
            QVERIFY(!page.frame.HasPendingText());
        }
        plan.reopen();
        Page again(plan);
        QVERIFY(again.frame.SelectChapter(2));
        QCOMPARE(DocumentCodec::Encode(*again.document()), typed);
        QCOMPARE(again.document()->toPlainText(),
                 QStringLiteral("La tienda abre en enero.\nSegundo párrafo."));
        const QTextCharFormat bold = again.document()->begin().begin().fragment().charFormat();
        QVERIFY(bold.fontWeight() != QFont::Bold); // "La " stays normal
        QTextCursor c(again.document());
        c.setPosition(5);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(again.document()->lastBlock().blockFormat().alignment() & Qt::AlignHCenter,
                 Qt::AlignHCenter);
    }

    // Tabla7 in a chapter shows new figures the next time the chapter is
    // shown after a regeneration, and only then; the editor shows it as a
    // snapshot object from then on.
    void embeddedObjectsRefreshedOncePerGeneration()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        QVERIFY(page.frame.SelectChapter(4));
        // a rendered table, as chapters stored by earlier versions hold
        QTextCursor cursor = page.frame.Editor()->textCursor();
        QVERIFY(InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 7, page.frame.StyleSheet()));
        page.frame.StorePendingText();
        QTextTable *table = RichText::FindTable(page.document(), QStringLiteral("Tabla7"));
        QVERIFY(table);
        const int lastRow = table->rows() - 1;
        const auto lastCell = [&page, lastRow] {
            if (QTextTable *t = RichText::FindTable(page.document(), QStringLiteral("Tabla7"))) {
                QTextTableCell cell = t->cellAt(lastRow, 1);
                QTextCursor c = cell.firstCursorPosition();
                c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                return c.selectedText();
            }
            return snapshotOf(page.document(), QStringLiteral("Tabla7")).RowTexts(lastRow).value(1);
        };
        const QString old = lastCell();

        // the page shown again without a regeneration: nothing is replaced
        page.frame.RefreshCurrentChapter();
        QVERIFY(RichText::FindTable(page.document(), QStringLiteral("Tabla7")));
        QCOMPARE(lastCell(), old);

        // new figures, a regeneration, the page shown again
        plan.dtm.adocMain.exec(QStringLiteral("UPDATE \"Gasto\" SET \"Importe\" = \"Importe\" * 3"));
        plan.mgr.GenerateAll();
        page.frame.UnmarkAllNodes();
        plan.dtm.SetPlanModified(false);
        page.frame.RefreshCurrentChapter();
        QVERIFY(!RichText::FindTable(page.document(), QStringLiteral("Tabla7")));
        QCOMPARE(TableSnapshot::Items(page.document()).size(), 1);
        const QString fresh = lastCell();
        QVERIFY(!fresh.isEmpty());
        QVERIFY(fresh != old);
        // no change of the plan; stored with the chapter when the user
        // leaves it, still without counting as one
        QVERIFY(!plan.dtm.PlanModified());
        QVERIFY(!page.frame.HasPendingText());
        QVERIFY(page.frame.HasUnstoredBody());
        QVERIFY(page.frame.SelectChapter(5));
        QVERIFY(!plan.dtm.PlanModified());
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 4));
        {
            QTextDocument stored;
            DocumentCodec::Decode(plan.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob(), &stored);
            QCOMPARE(snapshotOf(&stored, QStringLiteral("Tabla7")).RowTexts(lastRow).value(1), fresh);
        }
        QVERIFY(page.frame.SelectChapter(4));
        QVERIFY(!page.frame.HasUnstoredBody());
        QCOMPARE(lastCell(), fresh);
        // a second showing refreshes nothing: a changed cell stays changed
        TableSnapshot::Table changed = snapshotOf(page.document(), QStringLiteral("Tabla7"));
        changed.Rows[lastRow].Cells[1].Text = QStringLiteral("X") + fresh;
        const int at = TableSnapshot::Items(page.document()).first().position;
        QTextCursor edit(page.document());
        edit.setPosition(at);
        edit.setPosition(at + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        QVERIFY(TableSnapshot::Insert(edit, TableSnapshot::Encode(changed), QStringLiteral("Tabla7")));
        page.frame.RefreshCurrentChapter();
        QCOMPARE(lastCell(), QStringLiteral("X") + fresh);
        // another chapter and back: the stored refreshed figures come back
        QVERIFY(page.frame.SelectChapter(5));
        QVERIFY(page.frame.SelectChapter(4));
        QVERIFY(lastCell().endsWith(fresh));
    }

    // A table inserted into the first chapter is kept through the refresh
    // of the page shown again and through leaving the chapter, whatever
    // the state of the plan's tables: generated, stale after a change, or a
    // catalogue holding no figures yet (as while a plan opens).
    void insertedTableKeptThroughRefresh_data()
    {
        QTest::addColumn<QString>("tables");
        QTest::newRow("generated") << QStringLiteral("generated");
        QTest::newRow("stale") << QStringLiteral("stale");
        QTest::newRow("no figures yet") << QStringLiteral("empty");
    }
    void insertedTableKeptThroughRefresh()
    {
        QFETCH(QString, tables);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        QCOMPARE(page.frame.CurrentChapterId(), 1);
        TfrmInsertTable dialog(plan.mgr, plan.dtm.tblTableType, page.frame.StyleSheet(), page.frame.Editor());
        dialog.List()->setCurrentRow(3);
        const QString name = RichText::TableItemName(plan.mgr.Table(dialog.Positions().at(3))->Id);
        dialog.InsertSelected();
        const QList<TableSnapshot::Item> shown = TableSnapshot::Items(page.document());
        QCOMPARE(shown.size(), 1);
        const QByteArray inserted = shown.first().bytes;
        QVERIFY(!inserted.isEmpty());
        if (tables == QLatin1String("stale")) {
            plan.mgr.SetGenerated(false);
        } else if (tables == QLatin1String("empty")) {
            plan.mgr.ClearCatalogue();
            plan.mgr.BuildCatalogue(plan.dtm.adocMain);
        }
        page.frame.UnmarkAllNodes();
        page.frame.RefreshCurrentChapter();
        QVERIFY(page.frame.SelectChapter(5)); // leaving the chapter stores it
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 1));
        QTextDocument stored;
        DocumentCodec::Decode(plan.dtm.tblCapitulo.FieldByName(u"TextoRVF")->asBlob(), &stored);
        const QList<TableSnapshot::Item> items = TableSnapshot::Items(&stored);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().name, name);
        QCOMPARE(items.first().bytes, inserted); // the same figures: nothing changed since
    }

    // "Insertar tabla" puts a snapshot of the chosen table in a paragraph of
    // its own, showing what the preview shows; the table commands leave it
    // alone; copying it gives another program a real table (RTF and HTML).
    void insertedTableIsSnapshotAndCopiesAsTable()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        QVERIFY(page.frame.SelectChapter(4));
        typeAt(page.frame.Editor(), 0, QStringLiteral("Ventas y gastos"));
        TfrmInsertTable dialog(plan.mgr, plan.dtm.tblTableType, page.frame.StyleSheet(), page.frame.Editor());
        dialog.List()->setCurrentRow(3);
        const int id = plan.mgr.Table(dialog.Positions().at(3))->Id;
        QTextTable *preview = qobject_cast<QTextTable *>(
            dialog.Preview()->document()->rootFrame()->childFrames().value(0));
        QVERIFY(preview);
        const QList<QStringList> previewRows = tableRows(preview);
        QTextCursor middle = page.frame.Editor()->textCursor();
        middle.setPosition(6); // inside "Ventas y gastos"
        page.frame.Editor()->setTextCursor(middle);
        dialog.InsertSelected();

        const QList<TableSnapshot::Item> items = TableSnapshot::Items(page.document());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().name, RichText::TableItemName(id));
        const TableSnapshot::Table snapshot = snapshotOf(page.document(), items.first().name);
        QCOMPARE(snapshot.Rows.size(), previewRows.size());
        for (int r = 0; r < snapshot.Rows.size(); ++r)
            QCOMPARE(snapshot.RowTexts(r), previewRows.at(r));
        QCOMPARE(page.document()->toPlainText(),
                 QStringLiteral("Ventas\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\n y gastos"));

        // the table commands act on tables the user made, not on the snapshot
        QTextCursor on(page.document());
        on.setPosition(items.first().position);
        page.frame.Editor()->setTextCursor(on);
        QVERIFY(!page.frame.Commands().Command(QStringLiteral("actRowsBelow"))->isEnabled());

        page.frame.Editor()->selectAll();
        std::unique_ptr<QMimeData> copied(page.frame.Editor()->createMimeDataFromSelection());
        QVERIFY(copied->hasFormat(QStringLiteral("text/rtf")));
        QVERIFY(copied->html().contains(QStringLiteral("<table")));
        QVERIFY(copied->text().contains(snapshot.RowTexts(1).value(0)));
        QTextDocument pasted;
        QTextCursor paste(&pasted);
        ReadRtf(copied->data(QStringLiteral("text/rtf")), paste);
        QTextTable *real = qobject_cast<QTextTable *>(pasted.rootFrame()->childFrames().value(0));
        QVERIFY(real);
        QCOMPARE(real->rows(), snapshot.Rows.size());
        const QList<QStringList> pastedRows = tableRows(real);
        for (int r = 1; r < snapshot.Rows.size(); ++r)
            QCOMPARE(pastedRows.at(r), snapshot.RowTexts(r));
        QVERIFY(pasted.toPlainText().startsWith(QStringLiteral("Ventas")));
        // the editor's own document keeps its snapshot
        QCOMPARE(TableSnapshot::Items(page.document()).size(), 1);
    }

    void contextMenuOfMisspelledWords()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        ORV_REQUIRE_SPANISH_DICTIONARY(page.frame.Speller().Available());
        TWritingEdit *editor = page.frame.Editor();
        QAction undo(QStringLiteral("&Deshacer")), cut(QStringLiteral("Cor&tar")),
            copy(QStringLiteral("&Copiar")), paste(QStringLiteral("&Pegar"));
        editor->SetStandardMenuItems({&undo, nullptr, &cut, &copy, &paste});
        typeAt(editor, 0, QStringLiteral("La tesoreria xqzwv bien"));
        // The window's standard items, then the page's "Insertar cifra".
        const QStringList standard{"&Deshacer", "-", "Cor&tar", "&Copiar", "&Pegar", "-", "Insertar cifra"};

        // with suggestions: the suggestions, then the dictionary commands
        QStringList texts = menuTexts(editor->PrepareContextMenu(5));
        QVERIFY(texts.contains(QStringLiteral("tesorería")));
        QCOMPARE(texts.mid(texts.size() - 3),
                 (QStringList{"-", "&Añadir al diccionario", "&Ignorar todas"}));
        QVERIFY(!texts.contains(QStringLiteral("&Deshacer")));
        // without suggestions
        texts = menuTexts(editor->PrepareContextMenu(15));
        QCOMPARE(texts, (QStringList{"(no hay sugerencias) (off)", "-", "&Añadir al diccionario",
                                     "&Ignorar todas"}));
        // elsewhere afterwards: the normal menu, nothing left over
        QCOMPARE(menuTexts(editor->PrepareContextMenu(1)), standard);
        QCOMPARE(editor->ContextMenu()->actions().size(), 7);

        // choosing a suggestion replaces the word
        QMenu *menu = editor->PrepareContextMenu(5);
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("tesorería"))
                a->trigger();
        QCOMPARE(page.document()->toPlainText(), QStringLiteral("La tesorería xqzwv bien"));
        // "Ignorar todas" clears the word's mark for good
        menu = editor->PrepareContextMenu(15);
        menu->actions().last()->trigger();
        QCOMPARE(menuTexts(editor->PrepareContextMenu(15)), standard);
        QVERIFY(page.frame.Speller().IsCorrect(QStringLiteral("xqzwv")));
    }

    void fontSizeCombo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");
        QTest::newRow("a listed size") << "14" << 14;
        QTest::newRow("another number") << "13" << 13;
        QTest::newRow("not a number") << "abc" << 10;
        QTest::newRow("empty") << "" << 10;
    }
    void fontSizeCombo()
    {
        QFETCH(QString, typed);
        QFETCH(int, size);
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        typeAt(page.frame.Editor(), 0, QStringLiteral("Texto de prueba"));
        QTextCursor c(page.document());
        c.setPosition(0);
        c.setPosition(5, QTextCursor::KeepAnchor);
        page.frame.Editor()->setTextCursor(c);
        // the combo as the user uses it: typed, then Enter
        QComboBox *combo = page.frame.FontSizeCombo();
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QTextCursor probe(page.document());
        probe.setPosition(3);
        QCOMPARE(probe.charFormat().fontPointSize(), qreal(size));
        probe.setPosition(10);
        QVERIFY(probe.charFormat().fontPointSize() != qreal(size) || size == 10);
    }

    // Showing the caret's font does not apply a font (the guard flag).
    void showingTheFontAppliesNothing()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        typeAt(page.frame.Editor(), 0, QStringLiteral("Texto"));
        page.document()->setModified(false);
        page.frame.Editor()->moveCursor(QTextCursor::Start);
        page.frame.FontSizeCombo()->setCurrentText(QStringLiteral("18"));
        QVERIFY(!page.document()->isModified());
    }

    void renameInTheTree()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        QTreeWidgetItem *item = page.frame.Tree()->topLevelItem(1);
        page.frame.Tree()->setCurrentItem(item);
        item->setText(0, QStringLiteral("Dos bis"));
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 5));
        QCOMPARE(plan.dtm.tblCapitulo.FieldByName(u"Título")->asString(), QStringLiteral("Dos bis"));
        QCOMPARE(page.frame.TitleBar()->text(), QStringLiteral("Dos bis"));
        // an empty title is refused: the stored one comes back
        item->setText(0, QStringLiteral("   "));
        QCOMPARE(item->text(0), QStringLiteral("Dos bis"));
        QVERIFY(plan.dtm.tblCapitulo.Locate(u"IdCapítulo", 5));
        QCOMPARE(plan.dtm.tblCapitulo.FieldByName(u"Título")->asString(), QStringLiteral("Dos bis"));
    }

    void indentStopsAtTheMaximum()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        typeAt(page.frame.Editor(), 0, QStringLiteral("Sangría"));
        for (int i = 0; i < 20; ++i)
            page.frame.Commands().ChangeIndent(TWritingCommands::IndentStep);
        QCOMPARE(page.document()->begin().blockFormat().leftMargin(), qreal(TWritingCommands::MaxIndent));
        QVERIFY(!page.frame.Commands().Command(QStringLiteral("actIndentInc"))->isEnabled());
        page.frame.Commands().ChangeIndent(-TWritingCommands::IndentStep);
        QCOMPARE(page.document()->begin().blockFormat().leftMargin(),
                 qreal(TWritingCommands::MaxIndent - TWritingCommands::IndentStep));
    }

    void tableCommands()
    {
        WritingPlan plan(QStringLiteral("sample-without-chapters.db"), smallOutline);
        Page page(plan);
        TWritingCommands &commands = page.frame.Commands();
        QVERIFY(!commands.Command(QStringLiteral("actRowsBelow"))->isEnabled()); // not in a table
        commands.InsertTableAtCaret(2, 3);
        QTextTable *table = page.frame.Editor()->textCursor().currentTable();
        QVERIFY(table);
        QVERIFY(commands.Command(QStringLiteral("actRowsBelow"))->isEnabled());
        commands.InsertRows(true);
        commands.InsertRows(false);
        QCOMPARE(table->rows(), 4);
        commands.InsertColumns(true);
        QCOMPARE(table->columns(), 4);
        commands.DeleteColumns();
        commands.DeleteRows();
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 3);
        commands.DeleteTable();
        QVERIFY(!page.frame.Editor()->textCursor().currentTable());
        QVERIFY(page.document()->rootFrame()->childFrames().isEmpty());
    }
};

QTEST_MAIN(TestRedaccion)
#include "tst_redaccion.moc"
