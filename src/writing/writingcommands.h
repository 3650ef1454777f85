#pragma once
// TWritingCommands: the editing commands of the writing page, one QAction
// each, working on the writing editor (the platform's action set of the
// writing page).
//
// Text: bold (Ctrl+B), italic (Ctrl+I), underline (Ctrl+U), text colour,
// background colour, font dialog; paragraph: align left, centre, right,
// justify, bullets, numbering, increase indent (up to MaxIndent pixels),
// decrease indent, paragraph dialog; find (Ctrl+F), insert picture, insert
// symbol; tables: insert table, rows above and below (as many as rows are
// selected), columns left and right, delete rows, columns or table, merge
// and split cells, table properties. Undo, redo, cut, copy, paste and select
// all are the window's shared commands, connected by Bind.
//
// Commands that would change a read-only editor, or table commands outside a
// table, are disabled; UpdateStates recomputes that from the caret.

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QKeySequence;
class QTextCharFormat;
class QTextEdit;
class QWidget;

class TWritingCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxIndent = 200;   // pixels
    static constexpr int IndentStep = 20;   // pixels per indent level

    // Creates the commands for editor (not owned; must outlive this).
    explicit TWritingCommands(QTextEdit *editor, QObject *parent = nullptr);

    // The command with that object name ("actBold"); nullptr when none.
    QAction *Command(const QString &name) const { return m_commands.value(name); }
    // The commands in toolbar order; nullptr marks a separator.
    const QList<QAction *> &ToolbarCommands() const { return m_toolbar; }
    // The commands whose keys the editor handles itself (see TWritingEdit).
    QList<QAction *> ShortcutCommands() const;

    // Connects the window's shared commands by their object names:
    // actDeshacer, actRehacer, actCortar, actCopiar, actPegar,
    // actSeleccionarTodo, actFuente, actParrafo, actTabla, actPropiedadesTabla.
    void Bind(const std::function<QAction *(const QString &)> &windowAction);
    // Enables the commands that apply at the caret; with active false (the
    // writing page is not shown or no plan is open) disables them all.
    void UpdateStates(bool active);

    // Applies format to the selection; without one, to the word the caret
    // stands inside (not one it only touches at its start or end), and to
    // what is typed next.
    static void MergeCharFormat(QTextEdit *editor, const QTextCharFormat &format);

    // --- operations, public for the tests and the dialogs ---
    void ChangeIndent(int delta);
    void InsertTableAtCaret(int rows, int columns);
    void InsertRows(bool below);
    void InsertColumns(bool right);
    void DeleteRows();
    void DeleteColumns();
    void DeleteTable();
    void SetList(int style); // a QTextListFormat::Style; 0 removes the list

private:
    QAction *add(const char *name, const QString &text, const QString &icon,
                 const QKeySequence &shortcut, std::function<void()> run, bool checkable = false);
    void addCommands();
    void mergeFormat(const QTextCharFormat &format);
    void align(Qt::Alignment alignment);
    void fontDialog();
    void paragraphDialog();
    void insertTableDialog();
    void tablePropertiesDialog();
    void findDialog();
    void insertPicture();
    void insertSymbol();
    void chooseColor(bool background);
    void showCaretFormat();
    QWidget *dialogParent() const;

    QTextEdit *m_editor;
    QHash<QString, QAction *> m_commands;
    QList<QAction *> m_toolbar;
    QList<QAction *> m_bound; // window commands connected by Bind
    bool m_active = false;
    QString m_lastFind;
};
