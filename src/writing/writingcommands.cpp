/*
 * Builds and runs the editing commands of a QTextEdit: character format, alignment, lists,
 * indentation, find, pictures, symbols and tables. add() creates each QAction, files it by object
 * name in m_commands and appends it to the toolbar list; addCommands then takes the table commands
 * out of that list again. Bind connects main-window actions, found by name, to the same editor and
 * keeps them in m_bound. UpdateStates stores whether the page is active and enables every command
 * from the editor's read-only flag, the caret's table, undo/redo and the clipboard; it runs again
 * on each caret move. showCaretFormat keeps the checkable format and alignment buttons in step
 * with the caret.
 */
#include "writingcommands.h"

#include "embeddedpicture.h"
#include "writingicons.h"
#include "writingdialogs.h"

#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

TWritingCommands::TWritingCommands(QTextEdit *editor, QObject *parent)
    : QObject(parent), m_editor(editor)
{
    // The commands must exist before the signals below can trigger UpdateStates or
    // showCaretFormat, because both look them up by name.
    addCommands();
    // This reuses the last active flag, so the table commands turn on and off as the caret enters
    // and leaves a table.
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { UpdateStates(m_active); });
    connect(editor, &QTextEdit::currentCharFormatChanged, this, [this] { showCaretFormat(); });
}

QAction *TWritingCommands::add(const char *name, const QString &text, const QString &icon,
                               const QKeySequence &shortcut, std::function<void()> run,
                               bool checkable)
{
    // Parented to this object, so the actions live exactly as long as the command set.
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    if (!icon.isEmpty())
        a->setIcon(WritingIcon(icon));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // The editor handles these keys itself while it has the focus (the
        // window uses some of them for its own commands elsewhere).
        a->setShortcutContext(Qt::WidgetShortcut);
        // Tooltip: the text up to the first dot with the '&' removed, plus the shortcut, so
        // "&Buscar..." with Ctrl+F gives "Buscar (Ctrl+F)". Commands without a shortcut get no
        // tooltip here.
        a->setToolTip(text.section(u'.', 0, 0).remove(u'&') + QStringLiteral(" (")
                      + shortcut.toString(QKeySequence::NativeText) + u')');
    }
    a->setCheckable(checkable);
    // After every command, focus goes back to the editor, so typing continues there even when the
    // command came from a toolbar button.
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        m_editor->setFocus();
    });
    m_commands.insert(a->objectName(), a);
    m_toolbar.append(a);
    return a;
}

void TWritingCommands::addCommands()
{
    // A null entry in the toolbar list marks a break between groups.
    const auto separator = [this] { m_toolbar.append(nullptr); };
    add("actBold", QStringLiteral("&Negrita"), QStringLiteral("format-text-bold"),
        QKeySequence(QStringLiteral("Ctrl+B")), [this] {
            QTextCharFormat f;
            // For a checkable action, Qt toggles the check state before emitting triggered, so
            // isChecked already gives the new state the user asked for.
            f.setFontWeight(Command(QStringLiteral("actBold"))->isChecked() ? QFont::Bold
                                                                            : QFont::Normal);
            mergeFormat(f);
        }, true);
    add("actItalic", QStringLiteral("&Cursiva"), QStringLiteral("format-text-italic"),
        QKeySequence(QStringLiteral("Ctrl+I")), [this] {
            QTextCharFormat f;
            f.setFontItalic(Command(QStringLiteral("actItalic"))->isChecked());
            mergeFormat(f);
        }, true);
    add("actUnderline", QStringLiteral("&Subrayado"), QStringLiteral("format-text-underline"),
        QKeySequence(QStringLiteral("Ctrl+U")), [this] {
            QTextCharFormat f;
            f.setFontUnderline(Command(QStringLiteral("actUnderline"))->isChecked());
            mergeFormat(f);
        }, true);
    add("actTextColor", QStringLiteral("Color del &texto..."), QStringLiteral("format-text-color"),
        {}, [this] { chooseColor(false); });
    add("actBackColor", QStringLiteral("Color de &fondo..."), QStringLiteral("format-fill-color"),
        {}, [this] { chooseColor(true); });
    separator();
    // AlignAbsolute makes left and right mean the physical sides whatever the layout direction;
    // centre and justify need no such flag.
    add("actAlignLeft", QStringLiteral("Alinear a la &izquierda"), QStringLiteral("format-justify-left"),
        QKeySequence(QStringLiteral("Ctrl+L")), [this] { align(Qt::AlignLeft | Qt::AlignAbsolute); }, true);
    add("actAlignCenter", QStringLiteral("&Centrar"), QStringLiteral("format-justify-center"),
        QKeySequence(QStringLiteral("Ctrl+T")), [this] { align(Qt::AlignHCenter); }, true);
    add("actAlignRight", QStringLiteral("Alinear a la &derecha"), QStringLiteral("format-justify-right"),
        {}, [this] { align(Qt::AlignRight | Qt::AlignAbsolute); }, true);
    add("actJustify", QStringLiteral("&Justificar"), QStringLiteral("format-justify-fill"),
        QKeySequence(QStringLiteral("Ctrl+J")), [this] { align(Qt::AlignJustify); }, true);
    separator();
    // This works as a toggle: inside any list it removes the list (style 0), even when it is
    // numbered; otherwise it creates a bulleted list.
    add("actBullets", QStringLiteral("&Viñetas"), QStringLiteral("format-list-unordered"), {},
        [this] { SetList(m_editor->textCursor().currentList() ? 0 : QTextListFormat::ListDisc); });
    add("actNumbering", QStringLiteral("&Numeración"), QStringLiteral("format-list-ordered"), {},
        [this] { SetList(m_editor->textCursor().currentList() ? 0 : QTextListFormat::ListDecimal); });
    add("actIndentDec", QStringLiteral("&Reducir sangría"), QStringLiteral("format-indent-less"), {},
        [this] { ChangeIndent(-IndentStep); });
    add("actIndentInc", QStringLiteral("&Aumentar sangría"), QStringLiteral("format-indent-more"), {},
        [this] { ChangeIndent(IndentStep); });
    separator();
    add("actFind", QStringLiteral("&Buscar..."), QStringLiteral("edit-find"),
        QKeySequence(QStringLiteral("Ctrl+F")), [this] { findDialog(); });
    add("actInsertPicture", QStringLiteral("Insertar &imagen..."), QStringLiteral("insert-image"), {},
        [this] { insertPicture(); });
    add("actInsertSymbol", QStringLiteral("Insertar &símbolo..."), QStringLiteral("insert-text"), {},
        [this] { insertSymbol(); });
    separator();
    add("actTableInsert", QStringLiteral("Insertar &tabla..."), QStringLiteral("x-office-spreadsheet"),
        {}, [this] { insertTableDialog(); });
    add("actRowsBelow", QStringLiteral("Insertar fila &debajo"), QString(), {},
        [this] { InsertRows(true); });
    add("actRowsAbove", QStringLiteral("Insertar fila &encima"), QString(), {},
        [this] { InsertRows(false); });
    add("actColsLeft", QStringLiteral("Insertar columna a la &izquierda"), QString(), {},
        [this] { InsertColumns(false); });
    add("actColsRight", QStringLiteral("Insertar columna a la de&recha"), QString(), {},
        [this] { InsertColumns(true); });
    add("actDeleteRows", QStringLiteral("Eliminar &filas"), QString(), {}, [this] { DeleteRows(); });
    add("actDeleteCols", QStringLiteral("Eliminar &columnas"), QString(), {},
        [this] { DeleteColumns(); });
    add("actDeleteTable", QStringLiteral("Eliminar &tabla"), QString(), {}, [this] { DeleteTable(); });
    // Merges the cells covered by the caret's selection in the table under the caret.
    add("actMergeCells", QStringLiteral("&Combinar celdas"), QString(), {}, [this] {
        if (QTextTable *t = m_editor->textCursor().currentTable())
            t->mergeCells(m_editor->textCursor());
    });
    add("actSplitCells", QStringLiteral("&Dividir celdas"), QString(), {}, [this] {
        QTextCursor c = m_editor->textCursor();
        if (QTextTable *t = c.currentTable()) {
            const QTextTableCell cell = t->cellAt(c);
            // Splitting into 1 by 1 breaks a merged cell under the caret back into single cells.
            t->splitCell(cell.row(), cell.column(), 1, 1);
        }
    });
    // The table commands live in the "Tabla" menu of the toolbar, not as
    // buttons of their own.
    for (const char *name : {"actRowsBelow", "actRowsAbove", "actColsLeft", "actColsRight",
                             "actDeleteRows", "actDeleteCols", "actDeleteTable", "actMergeCells",
                             "actSplitCells"})
        m_toolbar.removeOne(Command(QLatin1String(name)));
}

QList<QAction *> TWritingCommands::ShortcutCommands() const
{
    QList<QAction *> list;
    // Only commands with a shortcut are collected, in the order m_commands iterates.
    for (QAction *a : m_commands)
        if (!a->shortcut().isEmpty())
            list.append(a);
    return list;
}

// Dialogs use the editor's top-level window as their parent, so they centre over the whole window.
QWidget *TWritingCommands::dialogParent() const { return m_editor->window(); }

void TWritingCommands::Bind(const std::function<QAction *(const QString &)> &windowAction)
{
    // Window actions, named as the window names them, each mapped to what it does on this editor.
    const struct {
        const char *name;
        std::function<void()> run;
    } bindings[] = {
        {"actDeshacer", [this] { m_editor->undo(); }},
        {"actRehacer", [this] { m_editor->redo(); }},
        {"actCortar", [this] { m_editor->cut(); }},
        {"actCopiar", [this] { m_editor->copy(); }},
        {"actPegar", [this] { m_editor->paste(); }},
        {"actSeleccionarTodo", [this] { m_editor->selectAll(); }},
        {"actFuente", [this] { fontDialog(); }},
        {"actParrafo", [this] { paragraphDialog(); }},
        {"actTabla", [this] { insertTableDialog(); }},
        {"actPropiedadesTabla", [this] { tablePropertiesDialog(); }},
    };
    for (const auto &b : bindings) {
        QAction *a = windowAction(QLatin1String(b.name));
        // An action the window does not have is skipped; the rest are still bound.
        if (!a)
            continue;
        connect(a, &QAction::triggered, this, [this, run = b.run] {
            // These window actions can fire while another page is showing; they do nothing unless
            // this page is active.
            if (!m_active)
                return;
            run();
            m_editor->setFocus();
        });
        // Kept in m_bound so UpdateStates can enable them along with the page's own commands.
        m_bound.append(a);
    }
}

void TWritingCommands::UpdateStates(bool active)
{
    m_active = active;
    // Editing needs both an active page and an editor that is not read-only.
    const bool writable = active && !m_editor->isReadOnly();
    const QTextCursor cursor = m_editor->textCursor();
    const bool inTable = writable && cursor.currentTable();
    // Each command is first set from writable; the table and indent commands below then narrow
    // that down.
    for (QAction *a : std::as_const(m_commands))
        a->setEnabled(writable);
    for (const char *name : {"actRowsBelow", "actRowsAbove", "actColsLeft", "actColsRight",
                             "actDeleteRows", "actDeleteCols", "actDeleteTable", "actMergeCells",
                             "actSplitCells"})
        Command(QLatin1String(name))->setEnabled(inTable);
    Command(QStringLiteral("actIndentInc"))
        ->setEnabled(writable && cursor.blockFormat().leftMargin() + IndentStep <= MaxIndent);
    for (QAction *a : std::as_const(m_bound)) {
        const QString name = a->objectName();
        bool on = writable;
        if (name == QLatin1String("actDeshacer"))
            on = writable && m_editor->document()->isUndoAvailable();
        else if (name == QLatin1String("actRehacer"))
            on = writable && m_editor->document()->isRedoAvailable();
        else if (name == QLatin1String("actCortar"))
            on = writable && cursor.hasSelection();
        else if (name == QLatin1String("actCopiar"))
            on = active && cursor.hasSelection();
        else if (name == QLatin1String("actPegar"))
            on = writable && m_editor->canPaste();
        else if (name == QLatin1String("actPropiedadesTabla"))
            on = inTable;
        a->setEnabled(on);
    }
}

namespace {
// True when the caret stands between two characters of one word. At a
// word's start or end the caret belongs to what is typed next: switching
// italic off after typing a word must leave that word italic.
bool insideWord(const QTextCursor &cursor)
{
    const QString text = cursor.block().text();
    const int at = cursor.positionInBlock();
    // Positions outside the block count as non-word. Combining marks count as word characters, so
    // an accent does not split a word.
    const auto wordChar = [&text](int i) {
        return i >= 0 && i < text.size() && (text.at(i).isLetterOrNumber() || text.at(i).isMark());
    };
    // In "casa" with the caret at 2, characters 1 and 2 ('a', 's') are both word characters, so
    // the result is true. At 4, index 4 is past the end, so the result is false.
    return wordChar(at - 1) && wordChar(at);
}
} // namespace

void TWritingCommands::mergeFormat(const QTextCharFormat &format)
{
    MergeCharFormat(m_editor, format);
}

void TWritingCommands::MergeCharFormat(QTextEdit *editor, const QTextCharFormat &format)
{
    // This is a copy of the editor's cursor, so selecting the word below does not change the
    // selection the user sees.
    QTextCursor cursor = editor->textCursor();
    // With a selection, the selected text is formatted; with the caret inside a word, that whole
    // word is; at a word edge or in blank space, no existing text changes.
    if (cursor.hasSelection() || insideWord(cursor)) {
        if (!cursor.hasSelection())
            cursor.select(QTextCursor::WordUnderCursor);
        cursor.mergeCharFormat(format);
    }
    // This also sets the format used for the next characters typed, so a toggle at a word edge
    // still applies to what comes next.
    editor->mergeCurrentCharFormat(format);
}

void TWritingCommands::showCaretFormat()
{
    const QTextCharFormat f = m_editor->currentCharFormat();
    // The test is >= Bold, so heavier weights also show Bold as checked.
    Command(QStringLiteral("actBold"))->setChecked(f.fontWeight() >= QFont::Bold);
    Command(QStringLiteral("actItalic"))->setChecked(f.fontItalic());
    Command(QStringLiteral("actUnderline"))->setChecked(f.fontUnderline());
    const Qt::Alignment a = m_editor->alignment();
    Command(QStringLiteral("actAlignLeft"))->setChecked(a & Qt::AlignLeft);
    Command(QStringLiteral("actAlignCenter"))->setChecked(a & Qt::AlignHCenter);
    Command(QStringLiteral("actAlignRight"))->setChecked(a & Qt::AlignRight);
    Command(QStringLiteral("actJustify"))->setChecked(a & Qt::AlignJustify);
}

void TWritingCommands::align(Qt::Alignment alignment)
{
    m_editor->setAlignment(alignment);
    // Alignment is a block format change rather than a character format change, so the buttons are
    // refreshed here directly.
    showCaretFormat();
}

void TWritingCommands::chooseColor(bool background)
{
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QColor initial = background ? f.background().color() : f.foreground().color();
    // When no colour is set yet, the dialog starts at black. A cancelled dialog returns an invalid
    // colour, which the next check treats as cancel.
    const QColor color = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::black),
                                                dialogParent(),
                                                background ? QStringLiteral("Color de fondo")
                                                           : QStringLiteral("Color del texto"));
    if (!color.isValid())
        return;
    QTextCharFormat format;
    if (background)
        format.setBackground(color);
    else
        format.setForeground(color);
    mergeFormat(format);
}

void TWritingCommands::fontDialog()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_editor->currentFont(), dialogParent(),
                                            QStringLiteral("Fuente"));
    // ok stays false when the font dialog is cancelled; the format is then left unchanged.
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    mergeFormat(format);
}

void TWritingCommands::SetList(int style)
{
    QTextCursor cursor = m_editor->textCursor();
    // The edit block makes adding or removing a list one undo step.
    cursor.beginEditBlock();
    if (style == 0) {
        if (QTextList *list = cursor.currentList()) {
            // The loop runs backwards because removing a block shrinks the list and shifts the
            // later indexes.
            for (int i = list->count() - 1; i >= 0; --i) {
                const QTextBlock block = list->item(i);
                // A block is removed when it overlaps the selection. With only a caret, start and
                // end are the same position, so only the caret's block matches.
                if (block.position() <= cursor.selectionEnd()
                    && block.position() + block.length() > cursor.selectionStart())
                    list->remove(block);
            }
            QTextBlockFormat bf = cursor.blockFormat();
            // The block indent is reset so the paragraphs that left the list do not stay indented.
            bf.setIndent(0);
            cursor.setBlockFormat(bf);
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::Style(style));
        // createList puts every block of the selection into one new list of the given style.
        cursor.createList(lf);
    }
    cursor.endEditBlock();
}

void TWritingCommands::ChangeIndent(int delta)
{
    QTextCursor cursor = m_editor->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    // The margin is clamped to 0..MaxIndent, so reducing at 0 stays at 0 and growing never passes
    // MaxIndent.
    const qreal margin = qBound(0.0, f.leftMargin() + delta, qreal(MaxIndent));
    f.setLeftMargin(margin);
    cursor.setBlockFormat(f);
    // The new margin can change whether another increase still fits.
    UpdateStates(m_active);
}

void TWritingCommands::paragraphDialog()
{
    QTextCursor cursor = m_editor->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    // The dialog edits the copy in place; it is applied to the paragraph only when the dialog is
    // confirmed.
    if (TParagraphDialog::Edit(dialogParent(), format))
        cursor.setBlockFormat(format);
}

void TWritingCommands::InsertTableAtCaret(int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextCursor cursor = m_editor->textCursor();
    // qMax keeps the table at least 1 by 1 even if the dialog or caller passes zero or a negative
    // size.
    QTextTable *table = cursor.insertTable(qMax(1, rows), qMax(1, columns), format);
    // The caret moves into the first cell so typing starts inside the new table.
    m_editor->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TWritingCommands::insertTableDialog()
{
    // The dialog starts with 2 rows and 3 columns and writes the user's choice back into these
    // variables.
    int rows = 2, columns = 3;
    if (TTableSizeDialog::Ask(dialogParent(), rows, columns))
        InsertTableAtCaret(rows, columns);
}

void TWritingCommands::tablePropertiesDialog()
{
    QTextTable *table = m_editor->textCursor().currentTable();
    if (!table)
        return;
    QTextTableFormat format = table->format();
    // The table format is edited as a copy and written back only on confirmation.
    if (TTablePropertiesDialog::Edit(dialogParent(), format))
        table->setFormat(format);
}

namespace {
// The rows and columns the selection covers, or the caret's cell.
void selectedCells(const QTextCursor &cursor, QTextTable *table, int &row, int &rows, int &col,
                   int &cols)
{
    // A complex selection spans several cells; otherwise the cell under the caret is used,
    // together with its span when it is merged.
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(&row, &rows, &col, &cols);
    } else {
        const QTextTableCell cell = table->cellAt(cursor);
        row = cell.row();
        col = cell.column();
        rows = cell.rowSpan();
        cols = cell.columnSpan();
    }
}
} // namespace

void TWritingCommands::InsertRows(bool below)
{
    const QTextCursor cursor = m_editor->textCursor();
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    int row, rows, col, cols;
    selectedCells(cursor, table, row, rows, col, cols);
    // With rows 2 and 3 selected (row 2, rows 2), inserting below adds two rows at 4 and inserting
    // above adds them at 2.
    table->insertRows(below ? row + rows : row, rows);
}

void TWritingCommands::InsertColumns(bool right)
{
    const QTextCursor cursor = m_editor->textCursor();
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    int row, rows, col, cols;
    selectedCells(cursor, table, row, rows, col, cols);
    // As for rows: inserting to the right goes after the last covered column, and as many columns
    // are inserted as are covered.
    table->insertColumns(right ? col + cols : col, cols);
}

void TWritingCommands::DeleteRows()
{
    const QTextCursor cursor = m_editor->textCursor();
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    int row, rows, col, cols;
    selectedCells(cursor, table, row, rows, col, cols);
    // When the selection covers every row, the whole table is removed instead, so no empty table
    // is left behind.
    if (rows >= table->rows())
        DeleteTable();
    else
        table->removeRows(row, rows);
}

void TWritingCommands::DeleteColumns()
{
    const QTextCursor cursor = m_editor->textCursor();
    QTextTable *table = cursor.currentTable();
    if (!table)
        return;
    int row, rows, col, cols;
    selectedCells(cursor, table, row, rows, col, cols);
    // When every column is covered, the whole table goes, as with rows.
    if (cols >= table->columns())
        DeleteTable();
    else
        table->removeColumns(col, cols);
}

void TWritingCommands::DeleteTable()
{
    QTextTable *table = m_editor->textCursor().currentTable();
    if (!table)
        return;
    QTextCursor cursor(m_editor->document());
    // Starting one position before the table's first inside position and ending one after its last
    // one makes the selection cover the whole table frame.
    cursor.setPosition(table->firstPosition() - 1);
    cursor.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The caret is left where the table stood.
    m_editor->setTextCursor(cursor);
}

void TWritingCommands::findDialog()
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), QStringLiteral("Buscar"),
                                               QStringLiteral("&Texto a buscar:"), QLineEdit::Normal,
                                               m_lastFind, &ok);
    if (!ok || text.isEmpty())
        return;
    // The text is remembered and offered again the next time the find dialog opens.
    m_lastFind = text;
    // find searches forward from the caret and selects the first match it finds.
    if (m_editor->find(text))
        return;
    // From the start once more before giving up.
    QTextCursor start(m_editor->document());
    // The second search starts from the beginning of the document; only a second miss shows the
    // message.
    m_editor->setTextCursor(start);
    if (!m_editor->find(text))
        QMessageBox::information(dialogParent(), QStringLiteral("Buscar"),
                                 QStringLiteral("No se encontró «%1».").arg(text));
}

void TWritingCommands::insertPicture()
{
    const QString path = QFileDialog::getOpenFileName(
        dialogParent(), QStringLiteral("Insertar imagen"), QString(),
        QStringLiteral("Imágenes (*.bmp *.png *.jpg *.jpeg *.gif);;Mapas de bits (*.bmp);;"
                       "Todos los archivos (*)"),
        nullptr);
    if (path.isEmpty())
        return;
    QFile file(path);
    QTextCursor cursor = m_editor->textCursor();
    // A file that cannot be opened, and a picture InsertBitmap rejects, both give the same
    // warning; the file's name goes to InsertBitmap with the bytes.
    if (!file.open(QIODevice::ReadOnly)
        || !EmbeddedPicture::InsertBitmap(cursor, file.readAll(), QFileInfo(path).fileName()))
        QMessageBox::warning(dialogParent(), QStringLiteral("Insertar imagen"),
                             QStringLiteral("No se pudo leer la imagen %1.").arg(path));
}

void TWritingCommands::insertSymbol()
{
    const QString symbol = TSymbolDialog::Choose(dialogParent());
    // An empty result means the symbol dialog was closed without a choice.
    if (!symbol.isEmpty())
        m_editor->textCursor().insertText(symbol);
}
