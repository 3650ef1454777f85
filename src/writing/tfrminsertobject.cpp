/*
 * Lists the catalogue entries that are tables or charts, previews the selected one and writes it
 * into the target editor at its caret. The base class fills the list, and a parallel list of
 * catalogue positions, in its constructor. Each subclass constructor then creates its preview
 * widget and calls setUp, which lays out the dialog, wires the list to the virtual ShowPreview and
 * InsertSelected, and selects the first row. Row r of the list names catalogue position
 * m_positions[r], and both subclasses look entries up through it.
 */
#include "tfrminsertobject.h"

#include "chart/chartfromtable.h"
#include "chart/chartsnapshot.h"
#include "chart/tchartview.h"
#include "tablerender.h"
#include "tablesnapshotbuild.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmInsertObject::TfrmInsertObject(const TTablasMgr &mgr, QTextEdit *target, bool charts,
                                   QWidget *parent)
    : QDialog(parent), m_mgr(mgr), m_target(target)
{
    m_list = new QListWidget(this);
    for (int pos = 0; pos < mgr.TableCount(); ++pos) {
        const TResultTable *table = mgr.Table(pos);
        // When charts is true the IsChart entries are listed, otherwise the IsTable entries; an
        // entry with both flags set appears in both dialogs.
        if (charts ? !table->IsChart : !table->IsTable)
            continue;
        m_list->addItem(table->Title);
        // Kept in step with the list rows, so a row maps back to its catalogue position.
        m_positions.append(pos);
    }
}

void TfrmInsertObject::setUp(const QString &caption, const QString &label, QWidget *preview)
{
    setWindowTitle(caption);
    auto *listLabel = new QLabel(label, this);
    listLabel->setBuddy(m_list);
    auto *previewLabel = new QLabel(QStringLiteral("Vista previa"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmInsertObject::InsertSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // setUp runs from a subclass constructor after the preview exists, so selecting the first row
    // below already dispatches to the subclass's ShowPreview.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { ShowPreview(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmInsertObject::InsertSelected);

    m_list->setMinimumWidth(330);
    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(previewLabel);
    right->addWidget(preview, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(980, 500);
    // An empty list keeps no selection and leaves the preview empty.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TfrmInsertObject::InsertSelected()
{
    const int row = m_list->currentRow();
    // With no valid selection nothing is inserted, yet the dialog still closes as accepted.
    if (row >= 0 && row < m_positions.size())
        insertAt(m_positions.at(row));
    accept();
}

TfrmInsertTable::TfrmInsertTable(const TTablasMgr &mgr, const TDataSet &tableType,
                                 TTextStyleSheet &sheet, QTextEdit *target, QWidget *parent)
    : TfrmInsertObject(mgr, target, false, parent), m_tableType(tableType), m_sheet(sheet)
{
    setObjectName(QStringLiteral("frmInsertTable"));
    m_list->setObjectName(QStringLiteral("lbxTables"));
    m_preview = new QTextEdit(this);
    m_preview->setObjectName(QStringLiteral("rvePreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QTextEdit::NoWrap);
    setUp(QStringLiteral("Insertar tabla de datos"),
          QStringLiteral("&Seleccione la tabla que desee insertar en el texto"), m_preview);
}

void TfrmInsertTable::ShowPreview(int row)
{
    // Cleared first, so an invalid row leaves an empty preview rather than the previous table.
    m_preview->clear();
    if (row < 0 || row >= m_positions.size())
        return;
    const TResultTable *table = m_mgr.Table(m_positions.at(row));
    QTextCursor cursor(m_preview->document());
    RenderTable(*table, cursor, TTableStyle::OfTable(m_tableType, table->Id), m_sheet);
    // Scrolls the preview back to the start of the rendered table.
    m_preview->moveCursor(QTextCursor::Start);
}

void TfrmInsertTable::insertAt(int position)
{
    // The editor shows embedded tables as snapshots (see RefreshEmbeddedObjects).
    const TResultTable *table = m_mgr.Table(position);
    const TableSnapshot::Table snapshot =
        SnapshotOfTable(*table, TTableStyle::OfTable(m_tableType, table->Id), m_sheet);
    QTextCursor cursor = m_target->textCursor();
    // A snapshot without column widths inserts nothing; the caret is still handed back to the
    // editor unchanged.
    if (!snapshot.ColumnWidths.isEmpty()) {
        // In a paragraph of its own, as a table stands.
        cursor.beginEditBlock();
        // Replaces any selection, and the whole insertion forms one undo step.
        cursor.removeSelectedText();
        // The paragraph is broken before and after the snapshot only where text remains on that
        // side, so no empty paragraphs are added at block edges.
        if (!cursor.atBlockStart())
            cursor.insertBlock();
        InsertTableSnapshot(cursor, TableSnapshot::Encode(snapshot), table->Id);
        if (!cursor.atBlockEnd())
            cursor.insertBlock();
        cursor.endEditBlock();
    }
    m_target->setTextCursor(cursor);
}

TfrmInsertChart::TfrmInsertChart(const TTablasMgr &mgr, const TDataSet &chartType,
                                 QTextEdit *target, QWidget *parent)
    : TfrmInsertObject(mgr, target, true, parent), m_chartType(chartType)
{
    setObjectName(QStringLiteral("frmInsertChart"));
    m_list->setObjectName(QStringLiteral("lbxCharts"));
    m_preview = new TChartView(this);
    m_preview->setObjectName(QStringLiteral("chrtPreview"));
    m_preview->setMinimumSize(420, 260);
    setUp(QStringLiteral("Insertar gráfico de datos"),
          QStringLiteral("&Seleccione el gráfico a insertar en el texto"), m_preview);
}

void TfrmInsertChart::ShowPreview(int row)
{
    TChart &chart = m_preview->Chart();
    chart.Clear();
    if (row >= 0 && row < m_positions.size()) {
        FillChartFromTable(*m_mgr.Table(m_positions.at(row)), m_chartType, chart);
        // The preview: no title, no legend.
        chart.Title.clear();
        chart.LegendVisible = false;
    }
    m_preview->update();
}

void TfrmInsertChart::insertAt(int position)
{
    QTextCursor cursor = m_target->textCursor();
    RenderChart(*m_mgr.Table(position), m_chartType, cursor);
    // Handing the cursor back moves the editor's caret to where RenderChart left it.
    m_target->setTextCursor(cursor);
}
