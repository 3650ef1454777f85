#pragma once
// TWritingEdit: the rich-text editor of the writing page (DBRichViewEdit).
//
// A QTextEdit that
// - pastes a selection copied in the program with its figure fields, RTF
//   from the clipboard through the program's RTF reader (which
//   adds the text and paragraph formats the RTF brings), other rich text and
//   plain text as Qt does;
// - shows the right-click menu of the writing page: the standard items
//   (undo; cut, copy, paste) or, on a word marked as misspelled, the
//   speller's suggestions, "(no hay sugerencias)" when it has none, then
//   "&Añadir al diccionario" and "&Ignorar todas";
// - marks misspelled words as the user types (TSpellHighlighter).
// The speller is not owned and must outlive the editor.

#include <QList>
#include <QPointer>
#include <QTextEdit>

class QMenu;
class TSpeller;
class TSpellHighlighter;

class TWritingEdit : public QTextEdit {
    Q_OBJECT
public:
    TWritingEdit(TSpeller &speller, QWidget *parent = nullptr);
    ~TWritingEdit() override;

    // The standard items of the right-click menu (the shared commands of the
    // window: undo, cut, copy, paste; a nullptr adds a separator).
    void SetStandardMenuItems(const QList<QAction *> &items);
    // The "Insertar cifra" command, shown after the standard items.
    void SetFigureCommand(QAction *command);
    // Prepares the right-click menu for a click at a document position (see
    // the class comment) and gives it; the menu belongs to the editor.
    QMenu *PrepareContextMenu(int position);
    QMenu *ContextMenu() const { return m_menu; }

    // Commands whose keys the editor takes while it has the focus (bold,
    // italic, underline… share keys with window commands used elsewhere).
    void SetOwnShortcuts(const QList<QAction *> &commands) { m_ownShortcuts = commands; }

    TSpellHighlighter *Highlighter() const { return m_highlighter; }
    // Rechecks the live spelling of the whole document after the options or
    // the user's dictionaries changed.
    void RestartLiveSpelling();
    TSpeller &Speller() { return m_speller; }
    // The copied (or dragged) selection. Embedded table snapshots become real
    // tables, in HTML and in RTF ("text/rtf"), so that another program
    // receives a table; figure fields become their text there, and the
    // selection also goes in the stored document format, from which a paste
    // in the program gets the fields back. A selection without snapshots or
    // fields is copied as Qt does.
    QMimeData *createMimeDataFromSelection() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void replaceWord(int position, int length, const QString &text);

    TSpeller &m_speller;
    TSpellHighlighter *m_highlighter = nullptr;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_items; // as given to SetStandardMenuItems
    QAction *m_figureCommand = nullptr;
    QList<QAction *> m_standard;
    QList<QAction *> m_added; // items an earlier opening added
    QList<QAction *> m_ownShortcuts;
    QAction *ownCommand(const QKeyEvent *event) const;
};
