/*
 * A chapter-writing page: a tree of the chapters in tblCapitulo on the left, and on the right a
 * rich-text editor showing the body of the selected chapter, bound through m_bodies. Toolbar
 * combos, the style sheet and the actions created here format text, insert tables, charts and
 * figures, check spelling and open the chapters dialog. m_mode controls which signals take effect:
 * only Editing lets a tree selection load a body; ChangingBody keeps loads, refreshes and stores
 * from counting as user edits; NoTree and Detached cover an emptied tree and the chapters dialog.
 * Pending text is stored before any body is replaced or the tree is rebuilt.
 */
#include "tfrmredaccion.h"

#include "chapteroutline.h"
#include "dtmrules.h"
#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "messages.h"
#include "speller.h"
#include "spelldialogs.h"
#include "tdtm.h"
#include "tfrmchapters.h"
#include "tfrminsertobject.h"
#include "ttablasmgr.h"
#include "writingcommands.h"
#include "writingdialogs.h"
#include "writingedit.h"
#include "writingicons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The sizes offered in the size combo; a size not listed here can still be typed in and confirmed
// with Enter.
const QList<int> TfrmRedaccion::FontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20};

namespace {

// A null field counts as 0, so in BuildTree a chapter with no SubCapítulo value is treated as a
// top-level chapter.
int number(const TDataSet &chapters, QStringView field)
{
    const TField *f = chapters.FieldByName(field);
    return f->isNull() ? 0 : int(f->asInteger());
}

// The tree's book images: closed for a chapter, open when selected; a stack
// of pages for a chapter with sub-chapters.
QPixmap nodeImage(bool hasChildren, bool selected)
{
    // A 16×16 transparent pixmap; rectangles sit on half-pixel coordinates so their 1-pixel
    // antialiased outlines fall on whole pixels instead of blurring across two.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2e, 0x34, 0x36);
    const QColor paper = selected ? QColor(0xff, 0xf6, 0xc8) : Qt::white;
    // The back page is drawn first and offset up and to the right, so the front page drawn next
    // covers part of it and two stacked sheets show.
    if (hasChildren) {
        p.setPen(ink);
        p.setBrush(QColor(0xd3, 0xd7, 0xcf));
        p.drawRect(QRectF(4.5, 1.5, 9, 11));
    }
    p.setPen(ink);
    p.setBrush(paper);
    p.drawRect(QRectF(2.5, 3.5, 9, 11));
    p.setPen(QPen(selected ? QColor(0x34, 0x65, 0xa4) : QColor(0x88, 0x8a, 0x85), 1));
    // Four ruled lines, at y 6.5, 8.5, 10.5 and 12.5, stand for text on the page; they turn blue
    // when the item is selected.
    for (int y : {6, 8, 10, 12})
        p.drawLine(QPointF(4, y + 0.5), QPointF(10, y + 0.5));
    return pixmap;
}

// The Normal pixmap has white paper and the Selected one has tinted paper, so the view switches
// images by itself when the item is selected.
QIcon nodeIcon(bool hasChildren)
{
    QIcon icon;
    icon.addPixmap(nodeImage(hasChildren, false), QIcon::Normal);
    icon.addPixmap(nodeImage(hasChildren, true), QIcon::Selected);
    return icon;
}

} // namespace

// Six text styles, indexed 0–5, and four paragraph styles. The text-style index is the entry
// number in m_styleCombo and the value that showCaretFont reads back from
// RichText::TextStyleProperty, so the order of these entries must match the combo's items.
TTextStyleSheet TfrmRedaccion::BaseStyleSheet()
{
    TTextStyleSheet sheet;
    const QFont arial(QStringLiteral("Arial"), 10);
    // Each style starts from a copy of Arial 10 and overrides size, weight, slant and underline;
    // size defaults to 10, so only "Jump 2" differs, at 8 points.
    const auto style = [&arial](const char *name, bool bold, bool italic, bool underline,
                                QColor color, int size = 10) {
        QFont font = arial;
        font.setPointSize(size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        return TTextStyle{QLatin1String(name), font, color};
    };
    // Index 0, "Normal text", also gives the editor's default font in createWidgets and loadBody.
    sheet.TextStyles = {style("Normal text", false, false, false, Qt::black),
                        style("Heading", true, false, false, Qt::blue),
                        style("Subheading", true, false, false, QColor(0, 0, 128)),
                        style("Keywords", false, true, false, QColor(128, 0, 0)),
                        style("Jump 1", false, false, true, QColor(0, 128, 0)),
                        style("Jump 2", false, false, false, QColor(0, 128, 0), 8)};
    sheet.ParaStyles = {{QStringLiteral("Paragraph Style"), Qt::AlignLeft, false},
                        {QStringLiteral("Centered"), Qt::AlignHCenter, true},
                        {QStringLiteral("Derecha"), Qt::AlignRight, true},
                        {QStringLiteral("Izquierda"), Qt::AlignLeft, true}};
    return sheet;
}

// A null speller is replaced by a default TSpeller, so m_speller is never null afterwards. The
// order of steps matters: TWritingCommands needs m_editor from createWidgets, createActions hands
// an action to m_editor, and UpdateCommandStates reads the commands, combos and actions, so it
// comes last.
TfrmRedaccion::TfrmRedaccion(Tdtm &dtm, TDtmRules &rules, TTablasMgr &mgr,
                             std::unique_ptr<TSpeller> speller, QWidget *parent)
    : QWidget(parent), m_dtm(dtm), m_rules(rules), m_mgr(mgr),
      m_speller(speller ? std::move(speller) : std::make_unique<TSpeller>()),
      m_sheet(BaseStyleSheet()), m_bodies(dtm, rules)
{
    setObjectName(QStringLiteral("frmRedaccion"));
    // Options are loaded before createWidgets hands *m_speller to the editor.
    m_speller->Options = TSpellOptions::Load();
    createWidgets();
    m_commands = new TWritingCommands(m_editor, this);
    m_editor->SetOwnShortcuts(m_commands->ShortcutCommands());
    createActions();
    UpdateCommandStates(false);
}

TfrmRedaccion::~TfrmRedaccion() = default;

void TfrmRedaccion::createWidgets()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(TreeIndent);
    // The user can start renaming only with the platform's edit key or through StartRename, not by
    // clicking an item.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setMinimumWidth(180);
    // The selection stays visible while the editor has the focus.
    QPalette palette = m_tree->palette();
    // Copying the active highlight colours into the inactive group keeps the chapter being edited
    // marked while the focus is in the editor.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_tree->setPalette(palette);

    auto *right = new QWidget(splitter);
    m_title = new QLabel(right);
    m_title->setObjectName(QStringLiteral("pnlTitulo"));
    QFont bold = m_title->font();
    bold.setBold(true);
    // The caption font is bold and 15% larger than the label's default font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setMargin(4);
    m_title->setAutoFillBackground(true);
    m_editor = new TWritingEdit(*m_speller, right);
    m_editor->document()->setDefaultFont(m_sheet.TextStyles.at(0).Font);
    // The editor stays disabled until loadBody binds a chapter body.
    m_editor->setEnabled(false);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    rightLayout->addWidget(m_title);
    rightLayout->addWidget(m_editor, 1);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 750});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // StartRename only starts this 200 ms single-shot timer. The item editor opens once control is
    // back in the event loop, for example after the context menu holding actChangeName has closed.
    // It opens on whatever item is current then.
    m_renameTimer = new QTimer(this);
    m_renameTimer->setSingleShot(true);
    m_renameTimer->setInterval(200);
    connect(m_renameTimer, &QTimer::timeout, this, [this] {
        m_renameTimer->stop();
        if (QTreeWidgetItem *item = m_tree->currentItem())
            m_tree->editItem(item, 0);
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TfrmRedaccion::selectionChanged);
    // itemChanged also fires when other item roles change, for example NodeRefreshedRole;
    // nodeRenamed then finds an unchanged title.
    connect(m_tree, &QTreeWidget::itemChanged, this, &TfrmRedaccion::nodeRenamed);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_treeMenu->exec(m_tree->viewport()->mapToGlobal(pos)); });
    // This fires only when the document's modified flag flips, not on every keystroke.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &TfrmRedaccion::documentModified);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &TfrmRedaccion::showCaretFont);

    m_fontCombo = new QFontComboBox(this);
    m_fontCombo->setObjectName(QStringLiteral("cmbFont"));
    m_fontCombo->setToolTip(QStringLiteral("Fuente"));
    m_fontCombo->setMaximumWidth(190);
    m_sizeCombo = new QComboBox(this);
    m_sizeCombo->setObjectName(QStringLiteral("cmbFontSize"));
    m_sizeCombo->setToolTip(QStringLiteral("Tamaño"));
    // The combo is editable so any size can be typed; NoInsert keeps typed sizes out of the list.
    m_sizeCombo->setEditable(true);
    m_sizeCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int size : FontSizes)
        m_sizeCombo->addItem(QString::number(size));
    m_sizeCombo->setMinimumContentsLength(3);
    m_styleCombo = new QComboBox(this);
    m_styleCombo->setObjectName(QStringLiteral("cmbEstilo"));
    m_styleCombo->setToolTip(QStringLiteral("Estilo del texto"));
    m_styleCombo->addItems({QStringLiteral("Texto normal"), QStringLiteral("Título"),
                            QStringLiteral("Subtítulo"), QStringLiteral("Palabras clave"),
                            QStringLiteral("Enlace"), QStringLiteral("Nota")});
    connect(m_fontCombo, &QComboBox::textActivated, this, &TfrmRedaccion::FontNameChosen);
    connect(m_sizeCombo, &QComboBox::textActivated, this, &TfrmRedaccion::FontSizeChosen);
    // A size typed that is not in the list arrives only through Enter.
    connect(m_sizeCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // A typed text that matches a listed size is left to textActivated, so that size is not
        // applied twice.
        if (m_sizeCombo->findText(m_sizeCombo->currentText()) < 0)
            FontSizeChosen(m_sizeCombo->currentText());
    });
    connect(m_styleCombo, &QComboBox::activated, this, [this](int index) {
        // The combo index is used directly as the style-sheet index, which relies on both lists
        // having the same order.
        applyCharFormat(m_sheet.CharFormat(index));
    });
}

void TfrmRedaccion::createActions()
{
    // Each action is stored in m_actions under its object name, which is how the rest of the class
    // finds it. An empty icon name gives an action without an icon.
    const auto add = [this](const char *name, const char *text, const char *hint, const char *icon,
                            std::function<void()> run) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString::fromUtf8(hint));
        a->setStatusTip(QString::fromUtf8(hint));
        if (*icon)
            a->setIcon(WritingIcon(QLatin1String(icon)));
        connect(a, &QAction::triggered, this, std::move(run));
        m_actions.insert(a->objectName(), a);
        return a;
    };
    add("actInsertTable", "Insertar tabla", "Insertar tabla de datos", "insert-table",
        [this] { OpenInsertTable(); });
    add("actInsertChart", "Insertar gráfico", "Insertar gráfico en la posición del cursor",
        "insert-chart", [this] { OpenInsertChart(); });
    QAction *figure = add("actInsertFigure", "Insertar cifra",
                          "Insertar una cifra de las tablas que sigue los cambios del plan", "insert-figure", [this] {
                              OpenInsertFigure();
                          });
    // With WidgetWithChildrenShortcut and the action added to this widget, Ctrl+Shift+F works in
    // the tree and the editor but not elsewhere in the window.
    figure->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    figure->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(figure); // its keys work wherever the focus is on the page
    m_editor->SetFigureCommand(figure);
    add("actChapters", "&Capítulos", "Modificar los capítulos del informe", "",
        [this] { OpenChaptersDialog(); });
    add("actExpand", "&Expandir árbol", "Expandir árbol de capítulos", "",
        [this] { m_tree->expandAll(); });
    add("actSpellCheck", "Ortografía", "Comprobar la ortografía del capítulo",
        "tools-check-spelling", [this] { StartSpellCheck(); });
    add("actChangeName", "Cambiar &nombre", "Cambiar el nombre del capítulo actual", "",
        [this] { StartRename(); });
    add("actSpellCheckOpt", "&Opciones de ortografía", "Ajusta las opciones del corrector ortográfico",
        "", [this] { OpenSpellOptions(); });

    // The tree's context menu: rename and expand, then the chapters dialog after a separator.
    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("pmnTree"));
    m_treeMenu->addAction(m_actions.value(QStringLiteral("actChangeName")));
    m_treeMenu->addAction(m_actions.value(QStringLiteral("actExpand")));
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(m_actions.value(QStringLiteral("actChapters")));
}

// --- tree -------------------------------------------------------------------

void TfrmRedaccion::setNodeImages(QTreeWidgetItem *item, bool hasChildren)
{
    // The two icons are built once, on first use, and shared by all items; NodeImageRole records 2
    // for a parent and 0 for a leaf.
    static const QIcon leaf = nodeIcon(false);
    static const QIcon parent = nodeIcon(true);
    item->setIcon(0, hasChildren ? parent : leaf);
    item->setData(0, NodeImageRole, hasChildren ? 2 : 0);
}

// Reads the current row of tblCapitulo without moving it; callers advance the data set themselves.
// A new node starts as an unrefreshed, editable leaf until addChildren marks it as a parent.
QTreeWidgetItem *TfrmRedaccion::addNode(QTreeWidgetItem *parent)
{
    TDataSet &chapters = m_dtm.tblCapitulo;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, chapters.FieldByName(u"Título")->asString());
    item->setData(0, NodeIdRole, chapters.FieldByName(u"IdCapítulo")->asInteger());
    item->setData(0, NodeRefreshedRole, false);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setNodeImages(item, false);
    return item;
}

// Expects tblCapitulo to be on the first row below parent, and takes that row's level as the
// children's level. Example: parent at level 1 followed by rows at levels 2, 3, 3, 2, 1 gives A
// (2); the recursive call on A adds B and C (3) and returns at the level-2 row without consuming
// it; D (2) is added; the level-1 row ends the loop.
void TfrmRedaccion::addChildren(QTreeWidgetItem *parent)
{
    // The chapters that follow parent in outline order and lie deeper are its
    // descendants: those of the first level met are its children.
    TDataSet &chapters = m_dtm.tblCapitulo;
    const int level = ChapterOutline::Level(chapters);
    setNodeImages(parent, true);
    QTreeWidgetItem *last = nullptr;
    while (!chapters.Eof() && ChapterOutline::Level(chapters) > 1) {
        const int current = ChapterOutline::Level(chapters);
        if (current == level) {
            last = addNode(parent);
            chapters.Next();
        } else if (current > level && last) {
            addChildren(last);
        } else if (current > level) {
            last = addNode(parent); // a gap in the outline: shown at this level
            chapters.Next();
        } else {
            break;
        }
    }
}

// An inactive data set leaves the tree and the mode as they are.
void TfrmRedaccion::BuildTree()
{
    TDataSet &chapters = m_dtm.tblCapitulo;
    if (!chapters.Active())
        return;
    {
        // Filling the tree is no selection or renaming of the user's.
        const QSignalBlocker quiet(m_tree);
        // DisableControls keeps controls bound to tblCapitulo from following the walk through
        // every row.
        chapters.DisableControls();
        m_tree->setUpdatesEnabled(false);
        m_tree->clear();
        chapters.First();
        QTreeWidgetItem *root = nullptr;
        while (!chapters.Eof()) {
            // A row with SubCapítulo 0 becomes a new top-level node. Any other row is handed to
            // addChildren under the latest top-level node. A sub-chapter that comes before any
            // top-level chapter becomes a top-level node itself.
            if (number(chapters, u"SubCapítulo") == 0 || !root) {
                root = addNode(nullptr);
                chapters.Next();
            } else {
                addChildren(root);
            }
        }
        chapters.EnableControls();
        m_tree->setUpdatesEnabled(true);
    }
    // The mode becomes Editing only after the blocker is gone and before the first item is made
    // current. That selection therefore reaches selectionChanged and loads the first chapter's
    // body.
    m_mode = Mode::Editing;
    showCaretFont();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateCommandStates(m_active);
}

// NoTree is set first, so RefreshCurrentChapter stops working at once.
void TfrmRedaccion::ClearTree()
{
    m_mode = Mode::NoTree;
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
    }
    // The body is unbound before the editor is cleared, so the emptied text is never stored into a
    // chapter. Clearing runs in ChangingBody, so documentModified ignores it.
    m_bodies.Unbind();
    {
        ModeScope clearing(m_mode, Mode::ChangingBody);
        m_editor->clear();
        m_editor->document()->setModified(false);
    }
    m_editor->setEnabled(false);
    m_title->clear();
    // Override cursors stack, so every wait cursor still set is popped, not just one.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    UpdateCommandStates(m_active);
}

void TfrmRedaccion::RebuildTree()
{
    // Unsaved text is stored first, because ClearTree unbinds the body and discards the editor's
    // text.
    StorePendingText();
    ClearTree();
    BuildTree();
}

// Clears every refreshed flag, so each chapter's embedded objects are refreshed again the next
// time it is selected.
void TfrmRedaccion::UnmarkAllNodes()
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setData(0, NodeRefreshedRole, false);
}

// Searches the tree depth-first and selects the first item with the given id. In Editing mode that
// selection loads the chapter through selectionChanged. Returns false when no item has the id.
bool TfrmRedaccion::SelectChapter(qint64 id)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, NodeIdRole).toLongLong() == id) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TfrmRedaccion::selectionChanged()
{
    // Selections made while building, clearing, or inside the chapters dialog load nothing.
    if (m_mode != Mode::Editing)
        return;
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restore's destructor resets the wait cursor on every exit, including the early return and
    // exceptions.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The previous chapter's text is stored before the editor is reused for the new one.
    StorePendingText();
    if (!loadBody(item->data(0, NodeIdRole).toLongLong()))
        return;
    // The caption and quick help are read from whatever row tblCapitulo is on after loadBody.
    m_title->setText(m_dtm.tblCapitulo.FieldByName(u"Título")->asString());
    RefreshCurrentChapter();
    if (ShowQuickHelp)
        ShowQuickHelp(int(m_dtm.tblCapitulo.FieldByName(u"AyudaRápida")->asInteger()));
}

void TfrmRedaccion::nodeRenamed(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    TDataSet &chapters = m_dtm.tblCapitulo;
    const qint64 id = item->data(0, NodeIdRole).toLongLong();
    // Locate moves tblCapitulo's current row to the renamed chapter.
    if (!chapters.Locate(u"IdCapítulo", id))
        return;
    const QString stored = chapters.FieldByName(u"Título")->asString();
    // The title is trimmed and cut to TitleSize characters, so "  Mercado  " is saved as
    // "Mercado".
    const QString text = item->text(0).trimmed().left(ChapterOutline::TitleSize);
    // show rewrites the item text with signals blocked, so the change does not bring back
    // nodeRenamed.
    const auto show = [this, item](const QString &title) {
        const QSignalBlocker quiet(m_tree);
        item->setText(0, title);
    };
    if (text.isEmpty() || text == stored) {
        show(stored); // an empty title is refused
    } else {
        // If the edit or post fails, the edit is cancelled, the stored title is shown again and
        // the exception is passed on.
        try {
            chapters.Edit();
            chapters.FieldByName(u"Título")->setString(text);
            chapters.Post();
            show(text);
        } catch (...) {
            chapters.Cancel();
            show(stored);
            throw;
        }
    }
    // The caption follows the new title only when the renamed chapter is the one in the editor.
    if (id == m_bodies.BoundId())
        m_title->setText(chapters.FieldByName(u"Título")->asString());
}

void TfrmRedaccion::StartRename()
{
    m_renameTimer->start();
}

// --- body -------------------------------------------------------------------

bool TfrmRedaccion::loadBody(qint64 id)
{
    QTextDocument *document = m_editor->document();
    QString error;
    bool found = false;
    {
        ModeScope loading(m_mode, Mode::ChangingBody);
        // Turning undo off and on again clears the undo stack, so the new chapter cannot be undone
        // back into the old chapter's text.
        document->setUndoRedoEnabled(false);
        document->clear();
        EmbeddedPicture::Register(document);
        document->setDefaultFont(m_sheet.TextStyles.at(0).Font);
        document->setUndoRedoEnabled(true);
        found = m_bodies.Bind(id, document, &error);
    }
    // The editor is enabled only when a body was bound. Any error is shown after the ChangingBody
    // scope ends, and selectionChanged stops when this returns false.
    m_editor->setEnabled(found);
    m_editor->moveCursor(QTextCursor::Start);
    if (!error.isEmpty())
        ShowErrorBox(error);
    return found;
}

void TfrmRedaccion::documentModified(bool modified)
{
    // Only a change to modified, made outside ChangingBody and with a body bound, marks the body
    // as edited by the user.
    if (!modified || m_mode == Mode::ChangingBody || m_bodies.BoundId() == 0)
        return;
    m_bodies.UserEdited();
}

void TfrmRedaccion::StorePendingText()
{
    // Any changes to the modified flag made while storing are not taken as user edits.
    ModeScope storing(m_mode, Mode::ChangingBody);
    m_bodies.StorePending();
}

void TfrmRedaccion::RefreshCurrentChapter()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Nothing to refresh with no tree, no current item, no bound body, or a chapter already
    // refreshed since its flag was last cleared.
    if (m_mode == Mode::NoTree || !item || m_bodies.BoundId() == 0
        || item->data(0, NodeRefreshedRole).toBool())
        return;
    // Without generated tables there is nothing to refresh from yet; the
    // window refreshes the chapter once they are.
    if (!m_mgr.Generated())
        return;
    // Hidden while the objects are replaced: laid out once, at the end.
    struct ShowAgain {
        // ShowAgain puts back the editor's earlier hidden state on every exit, including when
        // Refresh throws.
        QWidget *editor;
        bool hidden;
        ~ShowAgain() { editor->setHidden(hidden); }
    } showAgain{m_editor, m_editor->isHidden()};
    m_editor->hide();
    {
        ModeScope refreshing(m_mode, Mode::ChangingBody);
        // Tables become snapshot objects: light to lay out however long they are.
        m_bodies.Refresh(m_mgr.Generated(), [this](QTextDocument *document) {
            return RefreshEmbeddedObjects(document, m_mgr, m_dtm.tblTableType, m_dtm.tblChartType,
                                          m_sheet, nullptr, nullptr, EmbeddedOutput::Snapshots);
        });
    }
    // Marks the chapter so reselecting it skips the refresh until UnmarkAllNodes or the chapters
    // dialog clears the flag; this setData also emits itemChanged.
    item->setData(0, NodeRefreshedRole, true);
    m_editor->moveCursor(QTextCursor::Start);
}

// --- commands ---------------------------------------------------------------

void TfrmRedaccion::FillToolBar(QToolBar *bar)
{
    // Null entries in ToolbarCommands become separators. actTableInsert is left out of the loop
    // because it is the default action of the table button below.
    bar->addWidget(m_styleCombo);
    bar->addWidget(m_fontCombo);
    bar->addWidget(m_sizeCombo);
    bar->addSeparator();
    for (QAction *a : m_commands->ToolbarCommands()) {
        if (!a)
            bar->addSeparator();
        else if (a->objectName() != QLatin1String("actTableInsert"))
            bar->addAction(a);
    }
    // The table commands under one button.
    auto *tableMenu = new QMenu(QStringLiteral("Tabla"), bar);
    tableMenu->setObjectName(QStringLiteral("mnuTablaTexto"));
    tableMenu->addAction(m_commands->Command(QStringLiteral("actTableInsert")));
    tableMenu->addSeparator();
    for (const char *name : {"actRowsAbove", "actRowsBelow", "actColsLeft", "actColsRight", "",
                             "actDeleteRows", "actDeleteCols", "actDeleteTable", "",
                             "actMergeCells", "actSplitCells"}) {
        // Empty names in this list become separators in the table menu.
        if (*name)
            tableMenu->addAction(m_commands->Command(QLatin1String(name)));
        else
            tableMenu->addSeparator();
    }
    auto *tableButton = new QToolButton(bar);
    tableButton->setObjectName(QStringLiteral("btnTablaTexto"));
    tableButton->setDefaultAction(m_commands->Command(QStringLiteral("actTableInsert")));
    tableButton->setMenu(tableMenu);
    tableButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(tableButton);
    bar->addSeparator();
    for (const char *name : {"actInsertTable", "actInsertChart", "actInsertFigure", "actSpellCheck", "actChapters"})
        bar->addAction(m_actions.value(QLatin1String(name)));
    // actChapters has no icon, so its button is set to show text only.
    if (QWidget *w = bar->widgetForAction(m_actions.value(QStringLiteral("actChapters"))))
        if (auto *button = qobject_cast<QToolButton *>(w))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TfrmRedaccion::UpdateCommandStates(bool active)
{
    // The flag is kept so that BuildTree and ClearTree can apply the same state again.
    m_active = active;
    // Editing commands need an active page, a loaded tree and a bound body. The insert actions
    // also need at least one table, and spell checking needs an available speller. Spell options
    // need only an active page; the chapter actions need only a loaded tree.
    const bool editing = active && TreeLoaded() && m_bodies.BoundId() != 0;
    m_commands->UpdateStates(editing);
    for (QWidget *w : {static_cast<QWidget *>(m_fontCombo), static_cast<QWidget *>(m_sizeCombo),
                       static_cast<QWidget *>(m_styleCombo)})
        w->setEnabled(editing);
    m_actions.value(QStringLiteral("actInsertTable"))->setEnabled(editing && m_mgr.TableCount() > 0);
    m_actions.value(QStringLiteral("actInsertChart"))->setEnabled(editing && m_mgr.TableCount() > 0);
    m_actions.value(QStringLiteral("actInsertFigure"))->setEnabled(editing && m_mgr.TableCount() > 0);
    m_actions.value(QStringLiteral("actSpellCheck"))->setEnabled(editing && m_speller->Available());
    m_actions.value(QStringLiteral("actSpellCheckOpt"))->setEnabled(active);
    if (m_windowSpellOptions)
        m_windowSpellOptions->setEnabled(active);
    for (const char *name : {"actChapters", "actExpand", "actChangeName"})
        m_actions.value(QLatin1String(name))->setEnabled(TreeLoaded());
}

// Pending text is stored and the bound id remembered before the dialog can change the outline.
void TfrmRedaccion::OpenChaptersDialog()
{
    TDataSet &chapters = m_dtm.tblCapitulo;
    StorePendingText();
    const qint64 remembered = m_bodies.BoundId();
    bool changed = false;
    {
        // Detached: moving through the grid loads nothing into the editor.
        ModeScope detached(m_mode, Mode::Detached);
        // Under Detached, moves through tblCapitulo made by the dialog reach selectionChanged but
        // load nothing.
        TfrmChapters dialog(chapters, window());
        dialog.exec();
        changed = dialog.OutlineChanged();
    }
    if (changed)
        m_rules.MarkPlanModified(chapters);
    // A changed outline rebuilds the tree; BuildTree selects the first chapter, and the remembered
    // chapter is then selected again if it still exists. Otherwise the remembered body is
    // reloaded, its title and refreshed flag are reset and it is refreshed. If nothing was bound
    // or the reload fails, the tree is rebuilt.
    if (changed) {
        ClearTree();
        BuildTree();
        if (remembered)
            SelectChapter(remembered);
    } else if (remembered && loadBody(remembered)) {
        if (QTreeWidgetItem *item = m_tree->currentItem()) {
            item->setData(0, NodeRefreshedRole, false);
            item->setText(0, chapters.FieldByName(u"Título")->asString());
        }
        m_title->setText(chapters.FieldByName(u"Título")->asString());
        RefreshCurrentChapter();
    } else {
        RebuildTree();
    }
}

// Each insert dialog does nothing without a bound body and returns the focus to the editor when it
// closes.
void TfrmRedaccion::OpenInsertTable()
{
    if (m_bodies.BoundId() == 0)
        return;
    TfrmInsertTable dialog(m_mgr, m_dtm.tblTableType, m_sheet, m_editor, window());
    dialog.exec();
    m_editor->setFocus();
}

void TfrmRedaccion::OpenInsertChart()
{
    if (m_bodies.BoundId() == 0)
        return;
    TfrmInsertChart dialog(m_mgr, m_dtm.tblChartType, m_editor, window());
    dialog.exec();
    m_editor->setFocus();
}

void TfrmRedaccion::OpenInsertFigure()
{
    if (m_bodies.BoundId() == 0)
        return;
    TfrmInsertFigure dialog(m_mgr, m_editor, window());
    dialog.exec();
    m_editor->setFocus();
}

void TfrmRedaccion::StartSpellCheck()
{
    if (!m_speller->Available()) {
        ShowMessageBox(m_speller->UnavailableMessage(), QStringLiteral("Ortografía"));
        return;
    }
    TSpellCheckDialog dialog(m_editor, *m_speller, window());
    // When FindNext finds nothing, the finished message is shown and no dialog opens.
    if (!dialog.FindNext()) {
        ShowMessageBox(QStringLiteral("La revisión ortográfica ha finalizado."),
                       QStringLiteral("Ortografía"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    dialog.exec();
    m_editor->RestartLiveSpelling();
}

void TfrmRedaccion::BindSpellOptions(QAction *windowAction)
{
    m_windowSpellOptions = windowAction;
    // Several pages may bind the same window action; only the active page opens the dialog, and
    // UpdateCommandStates enables the action by the active state.
    connect(windowAction, &QAction::triggered, this, [this] {
        if (m_active)
            OpenSpellOptions();
    });
}

void TfrmRedaccion::OpenSpellOptions()
{
    if (!m_speller->Available()) {
        ShowMessageBox(m_speller->UnavailableMessage(), QStringLiteral("Opciones de ortografía"),
                       MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    TSpellOptionsDialog dialog(m_speller->Options, window());
    // Options are replaced and saved only when the dialog is accepted; live spelling restarts
    // either way.
    if (dialog.exec() == QDialog::Accepted) {
        m_speller->Options = dialog.Options();
        m_speller->Options.Save();
    }
    m_editor->RestartLiveSpelling();
}

// --- fonts ------------------------------------------------------------------

void TfrmRedaccion::applyCharFormat(const QTextCharFormat &format)
{
    // Without a bound body the editor is disabled, so choices in the combos are ignored.
    if (!m_editor->isEnabled())
        return;
    TWritingCommands::MergeCharFormat(m_editor, format);
    m_editor->setFocus();
}

void TfrmRedaccion::FontNameChosen(const QString &family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    applyCharFormat(format);
}

void TfrmRedaccion::FontSizeChosen(const QString &text)
{
    bool ok = false;
    // Text that is not a number, or is zero or less, falls back to 10: "  14 " gives 14, while
    // "abc" and "-3" give 10.
    int size = text.trimmed().toInt(&ok);
    if (!ok || size <= 0)
        size = 10;
    QTextCharFormat format;
    format.setFontPointSize(size);
    applyCharFormat(format);
    // The combo then shows the size actually applied, with signals blocked so this does not run
    // again.
    const QSignalBlocker quiet(m_sizeCombo);
    m_sizeCombo->setCurrentText(QString::number(size));
}

void TfrmRedaccion::showCaretFont()
{
    const QFont font = m_editor->currentCharFormat().font();
    // Showing the caret's font applies none.
    const QSignalBlocker quietFont(m_fontCombo), quietSize(m_sizeCombo), quietStyle(m_styleCombo);
    m_fontCombo->setCurrentFont(font);
    // A font with no point size (pointSizeF of 0 or less) shows as 10; qRound makes 10.5 show as
    // 11.
    m_sizeCombo->setCurrentText(QString::number(qRound(font.pointSizeF() > 0 ? font.pointSizeF() : 10)));
    const int style = m_editor->currentCharFormat().intProperty(RichText::TextStyleProperty);
    // A format without the style property reads as 0; any index outside the combo also falls back
    // to "Texto normal".
    m_styleCombo->setCurrentIndex(style >= 0 && style < m_styleCombo->count() ? style : 0);
}
