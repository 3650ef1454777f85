/*
 * Shows the chapter data set in a two-column grid and keeps grid rows and data-set records in
 * step: grid row r is record number r + 1. reload rebuilds the grid from the data set and
 * reselects the current record. m_loading is raised while the code itself moves the grid, so the
 * cell signals do not write back into the data set. Selecting a row moves the record and updates
 * the buttons from the chapter's outline level, and editing a title posts it at once. Insert and
 * delete go through ChapterOutline inside a BusyChange, which rebuilds the grid afterwards even
 * when the change throws.
 */
#include "tfrmchapters.h"

#include "chapteroutline.h"
#include "messages.h"
#include "tdataset.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Title cells take at most the field's 50 characters.
class TitleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Limits typing in the title editor; titleEdited truncates as well, so the stored title stays
    // within TitleSize whatever text the cell holds.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(ChapterOutline::TitleSize);
        return editor;
    }
};

// The hourglass while an outline change runs, and the grid showing the
// stored outline afterwards, also when the change fails.
struct BusyChange {
    explicit BusyChange(std::function<void()> after) : m_after(std::move(after))
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The grid is rebuilt before the wait cursor is restored. The destructor also runs when the
    // change throws, so the grid shows what was actually stored.
    ~BusyChange()
    {
        m_after();
        QApplication::restoreOverrideCursor();
    }
    std::function<void()> m_after;
};

} // namespace

TfrmChapters::TfrmChapters(TDataSet &chapters, QWidget *parent)
    : QDialog(parent), m_chapters(chapters)
{
    setObjectName(QStringLiteral("frmChapters"));
    setWindowTitle(QStringLiteral("Mantenimiento de capítulos del informe"));
    auto *group = new QGroupBox(QStringLiteral("Capítulos"), this);
    m_grid = new QTableWidget(0, 2, group);
    m_grid->setObjectName(QStringLiteral("dbgCapitulos"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nro."), QStringLiteral("Título")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_grid->setColumnWidth(0, 56);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setItemDelegateForColumn(1, new TitleDelegate(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);

    m_insert = new QPushButton(QStringLiteral("&Insertar"), group);
    m_insert->setObjectName(QStringLiteral("btnInsertar"));
    m_delete = new QPushButton(QStringLiteral("&Eliminar"), group);
    m_delete->setObjectName(QStringLiteral("btnEliminar"));
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("btnCerrar"));
    connect(m_insert, &QPushButton::clicked, this, &TfrmChapters::InsertChapter);
    connect(m_delete, &QPushButton::clicked, this, &TfrmChapters::DeleteChapter);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *side = new QVBoxLayout;
    side->addWidget(m_insert);
    side->addWidget(m_delete);
    side->addStretch();
    auto *inner = new QHBoxLayout(group);
    inner->addWidget(m_grid, 1);
    inner->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
    resize(520, 460);

    // Both signals are connected before the first reload, which raises m_loading so that filling
    // the grid neither moves the record nor posts titles.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row) { rowChanged(row); });
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmChapters::titleEdited);
    reload();
}

TfrmChapters::~TfrmChapters() = default;

void TfrmChapters::reload()
{
    m_loading = true;
    // Walking the records below moves the current record, so its number is kept here and restored
    // afterwards; DisableControls keeps other views from following each step. A value of 0 or less
    // is treated as no current record and is not restored.
    const int current = m_chapters.RecNo();
    // The row count is cleared first, so every item is created anew from the data set rather than
    // kept from the previous fill.
    m_grid->setRowCount(0);
    m_grid->setRowCount(m_chapters.RecordCount());
    m_chapters.DisableControls();
    int row = 0;
    for (m_chapters.First(); !m_chapters.Eof(); m_chapters.Next(), ++row) {
        auto *number = new QTableWidgetItem(m_chapters.FieldByName(u"CapituloTexto")->asString());
        // Without ItemIsEditable the number column cannot be edited in place; only titles can.
        number->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_grid->setItem(row, 0, number);
        m_grid->setItem(row, 1, new QTableWidgetItem(m_chapters.FieldByName(u"Título")->asString()));
    }
    if (current > 0)
        m_chapters.setRecNo(current);
    m_chapters.EnableControls();
    m_loading = false;
    ShowCurrent();
}

void TfrmChapters::ShowCurrent()
{
    m_loading = true;
    // RecNo counts from 1, so record 3 is grid row 2. An unpositioned data set gives a negative
    // row, and then nothing is selected.
    const int row = m_chapters.RecNo() - 1;
    if (row >= 0)
        m_grid->setCurrentCell(row, 1);
    m_loading = false;
    updateButtons();
}

void TfrmChapters::rowChanged(int row)
{
    if (m_loading || row < 0)
        return;
    m_chapters.setRecNo(row + 1);
    updateButtons();
}

void TfrmChapters::updateButtons()
{
    const int level = ChapterOutline::Level(m_chapters);
    // Level 0 counts as no chapter, which disables both buttons; insertion is also refused at
    // MaxLevel and above.
    m_insert->setEnabled(level > 0 && level < ChapterOutline::MaxLevel);
    m_delete->setEnabled(level > 0);
}

void TfrmChapters::titleEdited(int row, int column)
{
    if (m_loading || column != 1)
        return;
    QTableWidgetItem *item = m_grid->item(row, 1);
    // Moves to the edited row's record before Edit, because the current record may not be the row
    // that was edited.
    m_chapters.setRecNo(row + 1);
    try {
        m_chapters.Edit();
        m_chapters.FieldByName(u"Título")->setString(item->text().left(ChapterOutline::TitleSize));
        m_chapters.Post();
    } catch (...) {
        // On failure the pending edit is dropped and the grid is reloaded, so the cell shows the
        // stored title again before the error goes on to the caller.
        m_chapters.Cancel();
        reload();
        throw;
    }
}

void TfrmChapters::InsertChapter()
{
    // The method is public and can be called without the button, so the button's enabled state is
    // the guard here as well.
    if (!m_insert->isEnabled())
        return;
    BusyChange busy([this] { reload(); });
    // m_changed is set only when InsertChapter reports a positive result.
    if (ChapterOutline::InsertChapter(m_chapters) > 0)
        m_changed = true;
}

void TfrmChapters::DeleteChapter()
{
    if (m_chapters.IsEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Eliminará el capítulo seleccionado y todos sus "
                                      "subcapítulos.\rEsta acción no podrá deshacerse.\r¿Está "
                                      "seguro?"),
                       QStringLiteral("Eliminar capítulo"), MsgButtons::YesNo, MsgIcon::Question)
        != MsgResult::Yes)
        return;
    BusyChange busy([this] { reload(); });
    ChapterOutline::DeleteChapter(m_chapters);
    // Reached only when DeleteChapter returns normally; if it throws, m_changed keeps its value
    // and BusyChange still reloads the grid.
    m_changed = true;
}
