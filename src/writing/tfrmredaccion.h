#pragma once
// TfrmRedaccion: the writing page ("Redacción"). On the left the chapter
// tree (Tree), on the right the current chapter's title (pnlTitulo) above
// the editor of its body (DBRichViewEdit, TWritingEdit).
//
// The bodies are read and written by a ChapterBodies (chapterbodies.h),
// which the page binds to the chapter shown:
// - selecting a node stores what is pending of the chapter left and binds
//   the chapter selected (a body that cannot be read shows its error and an
//   empty editor);
// - the first change of a loaded body marks the plan modified; the body is
//   stored when another chapter is selected and when the window asks for it
//   before saving, printing or previewing (StorePendingText);
// - while the chapter dialog is open the editor is detached and nothing is
//   loaded; afterwards the tree is rebuilt when the outline changed.
// Tree nodes carry the chapter's IdCapítulo (NodeIdRole) and whether its
// embedded tables and charts were refreshed since the last generation of the
// financial tables (NodeRefreshedRole); RefreshCurrentChapter regenerates
// them at most once per generation, the first time the chapter is shown.
//
// The data module, its rules and the table catalogue are not owned and must
// outlive the frame. The frame owns its commands (Commands(), and the
// frame's own: actInsertTable, actInsertChart, actInsertFigure, actChapters, actExpand,
// actSpellCheck, actChangeName, actSpellCheckOpt) and the font combos.

#include "chapterbodies.h"
#include "richtextstyles.h"
#include "speller.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDtmRules;
class TSpeller;
class TTablasMgr;
class TWritingCommands;
class TWritingEdit;
class Tdtm;

class TfrmRedaccion : public QWidget {
    Q_OBJECT
public:
    enum NodeRole { NodeIdRole = Qt::UserRole + 1, NodeRefreshedRole, NodeImageRole };
    static constexpr int TreeIndent = 19;
    static const QList<int> FontSizes;

    // speller: the spell checker to use (nullptr: the system's Spanish
    // dictionary and the user's data folder).
    TfrmRedaccion(Tdtm &dtm, TDtmRules &rules, TTablasMgr &mgr,
                  std::unique_ptr<TSpeller> speller = nullptr, QWidget *parent = nullptr);
    ~TfrmRedaccion() override;

    // --- operations the window, the chapter dialog and the report call ---
    void BuildTree();
    void ClearTree();
    void RebuildTree();
    // Regenerates the embedded objects of the chapter shown, once per
    // generation of the tables.
    void RefreshCurrentChapter();
    // After the tables were generated again: no chapter is refreshed.
    void UnmarkAllNodes();
    // Stores the body being edited into TextoRVF; nothing when unchanged.
    // Fresh figures alone are stored without counting as a change of the
    // plan. Throws what storing throws (EDatabaseError).
    void StorePendingText();
    // The user changed the body since it was stored.
    bool HasPendingText() const { return m_bodies.pending() == ChapterBodies::Pending::UserEdit; }
    // The body shown differs from the stored one: the user's changes or
    // refreshed figures.
    bool HasUnstoredBody() const { return m_bodies.pending() != ChapterBodies::Pending::None; }
    bool TreeLoaded() const { return m_mode != Mode::NoTree; }

    // Shows the quick-help line of a chapter (set by the window).
    std::function<void(int line)> ShowQuickHelp;

    // --- commands ---
    TWritingCommands &Commands() const { return *m_commands; }
    QAction *FrameAction(const QString &name) const { return m_actions.value(name); }
    // Places the font combos, the style combo and the commands on the
    // writing toolbar; the table commands go into a menu of that toolbar.
    void FillToolBar(QToolBar *bar);
    // Enables the commands while the page is active (shown, plan open).
    void UpdateCommandStates(bool active);
    void OpenChaptersDialog();
    void OpenInsertTable();
    void OpenInsertChart();
    // "Insertar cifra" (Ctrl+Shift+F): a figure field at the caret.
    void OpenInsertFigure();
    void StartSpellCheck();
    void OpenSpellOptions();
    // The window's "&Opciones de ortografía": opens the options and is
    // enabled with the page.
    void BindSpellOptions(QAction *windowAction);
    void StartRename();
    // The size combo's choice: the number typed, 10 when it is not one.
    void FontSizeChosen(const QString &text);
    void FontNameChosen(const QString &family);

    // --- parts, for the window and the tests ---
    QTreeWidget *Tree() const { return m_tree; }
    TWritingEdit *Editor() const { return m_editor; }
    QLabel *TitleBar() const { return m_title; }
    QFontComboBox *FontCombo() const { return m_fontCombo; }
    QComboBox *FontSizeCombo() const { return m_sizeCombo; }
    QMenu *TreeMenu() const { return m_treeMenu; }
    TSpeller &Speller() const { return *m_speller; }
    TTextStyleSheet &StyleSheet() { return m_sheet; }
    // The IdCapítulo of the chapter in the editor; 0 for none.
    qint64 CurrentChapterId() const { return m_bodies.BoundId(); }
    // Selects the node of a chapter; false when the tree has none.
    bool SelectChapter(qint64 id);

    // The base style sheet of the editor: text styles "Normal text",
    // "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2"; paragraph
    // styles "Paragraph Style", "Centered", "Derecha", "Izquierda".
    static TTextStyleSheet BaseStyleSheet();

private:
    // What the page is doing. Changes of the tree's selection are followed
    // in Editing only; changes of the document are the user's unless a body
    // is being loaded or refreshed (ChangingBody).
    enum class Mode {
        NoTree,       // no plan shown: the tree is empty, the editor disabled
        Editing,      // the editor follows the tree's selection
        ChangingBody, // the page itself loads, refreshes or clears the body
        Detached,     // the chapter dialog is open: nothing is loaded
    };
    // Sets the page's mode for a scope and puts the previous one back.
    class ModeScope {
    public:
        ModeScope(Mode &mode, Mode during) : m_mode(mode), m_before(mode) { mode = during; }
        ~ModeScope() { m_mode = m_before; }
        ModeScope(const ModeScope &) = delete;
        ModeScope &operator=(const ModeScope &) = delete;
    private:
        Mode &m_mode;
        Mode m_before;
    };

    void createWidgets();
    void createActions();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent);
    void addChildren(QTreeWidgetItem *parent);
    void setNodeImages(QTreeWidgetItem *item, bool hasChildren);
    void selectionChanged();
    // Binds the chapter id and shows its body; false when there is none.
    bool loadBody(qint64 id);
    void documentModified(bool modified);
    void nodeRenamed(QTreeWidgetItem *item, int column);
    void showCaretFont();
    void applyCharFormat(const QTextCharFormat &format);

    Tdtm &m_dtm;
    TDtmRules &m_rules;
    TTablasMgr &m_mgr;
    std::unique_ptr<TSpeller> m_speller;
    TTextStyleSheet m_sheet;
    TWritingCommands *m_commands = nullptr;
    QHash<QString, QAction *> m_actions;
    QAction *m_windowSpellOptions = nullptr;

    QTreeWidget *m_tree = nullptr;
    QLabel *m_title = nullptr;
    TWritingEdit *m_editor = nullptr;
    QMenu *m_treeMenu = nullptr;
    QTimer *m_renameTimer = nullptr;
    QFontComboBox *m_fontCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    QComboBox *m_styleCombo = nullptr;

    ChapterBodies m_bodies;
    Mode m_mode = Mode::NoTree;
    bool m_active = false; // the window shows the page with a plan open
};
