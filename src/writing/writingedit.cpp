/*
 * Implements the writing page's editor: clipboard exchange in three forms, a right-click menu that
 * is reshaped at each opening, and keys taken from window shortcuts. The menu state has two parts.
 * m_standard holds the standard items and their separators, and SetStandardMenuItems rebuilds it.
 * m_added holds what one opening added, and PrepareContextMenu removes it again. Copying puts the
 * selection into a scratch document and encodes the stored form before figure fields are
 * flattened, then writes text, HTML and RTF. Pasting tries the stored form, then RTF, then Qt's
 * own handling. event() claims the keys of enabled own commands and keyPressEvent triggers them.
 */
#include "writingedit.h"

#include "documentcodec.h"
#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "figurefield.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "spellhighlighter.h"
#include "speller.h"
#include "tablesnapshot.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// MIME names of RTF, tried in this order by rtfType; copying writes only under the first.
const QStringList kRtfTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

// A selection copied within the program, in the stored document format, so
// that its figure fields stay fields when pasted.
const QString kDocumentType = QStringLiteral("application/x-orvalia-document");

// Gives the first RTF name the source carries, or an empty string when it carries none, which
// callers test with isEmpty.
QString rtfType(const QMimeData *source)
{
    for (const QString &type : kRtfTypes)
        if (source->hasFormat(type))
            return type;
    return {};
}

} // namespace

TWritingEdit::TWritingEdit(TSpeller &speller, QWidget *parent)
    : QTextEdit(parent), m_speller(speller), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("DBRichViewEdit"));
    m_menu->setObjectName(QStringLiteral("pmnEditor"));
    // Attached to the editor's document, so highlighting follows every edit of that document.
    m_highlighter = new TSpellHighlighter(speller, document());
    // The Tab key goes into the text as a character instead of moving the focus.
    setTabChangesFocus(false);
    setAutoFormatting(QTextEdit::AutoNone);
}

TWritingEdit::~TWritingEdit() = default;

// Rebuilds the whole menu: QMenu::clear deletes the actions the menu owns, among them earlier
// suggestions and separators, so m_added and m_standard are emptied with it. m_standard ends with
// one entry per item, a separator created for each nullptr, and PrepareContextMenu hides or shows
// exactly those.
void TWritingEdit::SetStandardMenuItems(const QList<QAction *> &items)
{
    m_items = items;
    m_menu->clear();
    m_added.clear();
    m_standard.clear();
    QList<QAction *> all = items;
    // The figure command goes last, behind its own separator; e.g. items {undo, nullptr, cut} give
    // undo, separator, cut, separator, figure.
    if (m_figureCommand)
        all << nullptr << m_figureCommand;
    for (QAction *a : std::as_const(all)) {
        if (a)
            m_menu->addAction(a);
        m_standard.append(a ? a : m_menu->addSeparator());
    }
}

// Rebuilds from the stored items so the figure command takes its place after them.
void TWritingEdit::SetFigureCommand(QAction *command)
{
    m_figureCommand = command;
    SetStandardMenuItems(m_items);
}

void TWritingEdit::RestartLiveSpelling()
{
    m_highlighter->SetEnabled(m_speller.Options.LiveSpelling);
}

QMenu *TWritingEdit::PrepareContextMenu(int position)
{
    // 1. the items an earlier opening added go; the standard ones come back
    for (QAction *a : std::as_const(m_added)) {
        m_menu->removeAction(a);
        a->deleteLater();
    }
    m_added.clear();
    for (QAction *a : std::as_const(m_standard))
        a->setVisible(true);

    // 2. on a misspelled word: its suggestions and the dictionary commands
    if (!m_highlighter->Enabled())
        return m_menu;
    // A null word means the click hit no word, and then the standard items stay as they are.
    const Spelling::Word word = Spelling::WordAt(document(), position);
    if (word.isNull() || m_speller.IsCorrect(word.Text))
        return m_menu;
    // A misspelled word replaces the standard items rather than adding to them.
    for (QAction *a : std::as_const(m_standard))
        a->setVisible(false);
    const auto add = [this](const QString &text) {
        auto *a = new QAction(text, m_menu);
        m_menu->addAction(a);
        m_added.append(a);
        return a;
    };
    const QStringList suggestions = m_speller.Suggestions(word.Text);
    // Each action keeps its own copy of the word's position and length, fixed when the menu
    // opened, and replaces that range with its suggestion.
    for (const QString &s : suggestions)
        connect(add(s), &QAction::triggered, this,
                [this, word, s] { replaceWord(word.Position, word.Length, s); });
    if (suggestions.isEmpty())
        add(QStringLiteral("(no hay sugerencias)"))->setEnabled(false);
    // The separator goes into m_added so the next opening removes it with the rest.
    QAction *separator = m_menu->addSeparator();
    m_added.append(separator);
    connect(add(QStringLiteral("&Añadir al diccionario")), &QAction::triggered, this,
            [this, word] {
                m_speller.AddWord(word.Text);
                // Rehighlighting rechecks the whole document, so other occurrences of the word
                // lose their mark too.
                m_highlighter->rehighlight();
            });
    connect(add(QStringLiteral("&Ignorar todas")), &QAction::triggered, this, [this, word] {
        m_speller.IgnoreWord(word.Text);
        m_highlighter->rehighlight();
    });
    return m_menu;
}

// Selects [position, position + length) with a cursor of its own instead of the visible one; e.g.
// position 10 and length 4 replace characters 10 to 13.
void TWritingEdit::replaceWord(int position, int length, const QString &text)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

// Gives the first enabled own command whose shortcut equals the pressed key combination, or
// nullptr.
QAction *TWritingEdit::ownCommand(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (QAction *a : m_ownShortcuts)
        if (a->isEnabled() && a->shortcut() == pressed)
            return a;
    return nullptr;
}

bool TWritingEdit::event(QEvent *event)
{
    // Accepting ShortcutOverride makes Qt deliver the key to this widget as a key press instead of
    // firing a window shortcut with the same keys; keyPressEvent then triggers the command.
    if (event->type() == QEvent::ShortcutOverride
        && ownCommand(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TWritingEdit::keyPressEvent(QKeyEvent *event)
{
    if (QAction *a = ownCommand(event)) {
        a->trigger();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TWritingEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Turns the click point into a document position for the spelling lookup.
    const int position = cursorForPosition(event->pos()).position();
    PrepareContextMenu(position)->exec(event->globalPos());
}

// Claims the stored format and RTF as well, so pastes and drops of them reach insertFromMimeData.
bool TWritingEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(kDocumentType) || !rtfType(source).isEmpty()
           || QTextEdit::canInsertFromMimeData(source);
}

void TWritingEdit::insertFromMimeData(const QMimeData *source)
{
    // Decoding runs before the edit block opens, so a decode that throws leaves the document
    // untouched and control falls through to RTF or Qt's paste.
    if (source->hasFormat(kDocumentType)) {
        QTextDocument pasted;
        try {
            DocumentCodec::Decode(source->data(kDocumentType), &pasted);
            QTextCursor cursor = textCursor();
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            // Registered on the receiving document before the fragment arrives with its figure
            // fields.
            FigureField::Register(document());
            cursor.insertFragment(QTextDocumentFragment(&pasted));
            cursor.endEditBlock();
            setTextCursor(cursor);
            return;
        } catch (const EDocumentFormat &) {
            // Not readable: the text and rich text beside it are pasted.
        }
    }
    const QString type = rtfType(source);
    if (type.isEmpty()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // One edit block makes removing the selection and inserting the RTF a single undo step.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    ReadRtf(source->data(type), cursor);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Builds the clipboard data from a scratch copy of the selection.
QMimeData *TWritingEdit::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    QTextDocument copy;
    EmbeddedPicture::Register(&copy);
    QTextCursor(&copy).insertFragment(selection.selection());
    // Figure fields travel as fields within the program and as their text
    // to any other program.
    QByteArray stored;
    if (!FigureField::Items(&copy).isEmpty()) {
        // Encoding must come before FlattenFigureFields, which turns the fields in the copy into
        // text.
        stored = DocumentCodec::Encode(copy);
        FlattenFigureFields(&copy);
    }
    // ExpandToTables reports how many snapshots it expanded; with none and no stored form, Qt's
    // own data is used.
    if (TableSnapshot::ExpandToTables(&copy) == 0 && stored.isEmpty())
        return QTextEdit::createMimeDataFromSelection();
    auto *data = new QMimeData;
    if (!stored.isEmpty())
        data->setData(kDocumentType, stored);
    data->setText(copy.toPlainText());
    data->setHtml(copy.toHtml());
    data->setData(kRtfTypes.first(), WriteRtf(copy));
    return data;
}
