/*
 * Draws a TResultTableModel as a fixed-size, headerless grid on a white page. SetTableModel takes
 * ownership of the model and then sizes rows and columns once through sizeSections. sizeSections
 * combines the model's text widths with the table's own column widths. All painting goes through
 * TCellDelegate, which reads each cell's look straight from the model rather than from the item
 * roles.
 */
#include "resulttableview.h"

#include "resulttablemodel.h"
#include "tresulttable.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints a cell from its look in one go: background, text, borders and the
// selection.
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const TResultTableModel *>(index.model());
        if (!model)
            return;
        const TResultTableModel::CellLook look = model->Look(index.row(), index.column());
        const QRect rect = option.rect;
        painter->save();
        if (look.background.isValid())
            painter->fillRect(rect, look.background);
        // The selection is a translucent highlight laid over the cell's own background, so the
        // mark colour still shows through.
        if (option.state & QStyle::State_Selected) {
            QColor highlight = option.palette.color(QPalette::Highlight);
            highlight.setAlpha(90);
            painter->fillRect(rect, highlight);
        }
        if (!look.text.isEmpty()) {
            const int p = TResultTableView::CellPadding;
            painter->setFont(look.font);
            painter->setPen(look.color);
            painter->drawText(rect.adjusted(p, 0, -p, 0), int(look.alignment | Qt::AlignVCenter),
                              look.text);
        }
        const TTableStyle &style = model->Style();
        // Each cell draws only its right and bottom edges; the first column adds the left edge and
        // the first table row adds the top edge, so every shared edge is drawn once. Row 0, the
        // title, gets no borders.
        if (style.Borders && index.row() > 0) {
            painter->setPen(QPen(WinColorToQColor(style.ColorBorders), 0));
            painter->drawLine(rect.topRight(), rect.bottomRight());
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            if (index.column() == 0)
                painter->drawLine(rect.topLeft(), rect.bottomLeft());
            if (index.row() == 1)
                painter->drawLine(rect.topLeft(), rect.topRight());
        }
        painter->restore();
    }
};

} // namespace

TResultTableView::TResultTableView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new TCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed sections with no minimum size let sizeSections set every width and height exactly,
    // including 0 for hidden columns.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    // White paper with a narrow margin around the table, as a page.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setViewportMargins(PageMargin, PageMargin, PageMargin, PageMargin);
}

void TResultTableView::updateGeometries()
{
    // QTableView sets the margins to its (hidden) headers' sizes.
    QTableView::updateGeometries();
    // Reset only when they differ, so the margins for the hidden headers never take effect.
    if (viewportMargins() != QMargins(PageMargin, PageMargin, PageMargin, PageMargin))
        setViewportMargins(PageMargin, PageMargin, PageMargin, PageMargin);
}

void TResultTableView::SetTableModel(TResultTableModel *model)
{
    if (model == m_model)
        return;
    TResultTableModel *old = m_model;
    m_model = model;
    if (model)
        model->setParent(this);
    // The new model is installed before the old one is deleted, so the view never refers to a
    // freed model; spans are cleared because they belong to the previous table.
    clearSpans();
    setModel(model);
    delete old;
    if (model)
        sizeSections();
}

void TResultTableView::sizeSections()
{
    const TResultTable *table = m_model->Table();
    const int columns = m_model->columnCount();
    // A stale or empty model leaves the sections as they are.
    if (!table || columns <= 0)
        return;
    const TTableStyle &style = m_model->Style();
    const int border = style.Borders ? 1 : 0;
    const QFontMetrics metrics(m_model->Look(0, 0).font);

    // Rows: one line of the table's font, padded; a rich-text line is a
    // pixel taller than the font's height, and rows match the same table
    // drawn into a document.
    verticalHeader()->setDefaultSectionSize(metrics.height() + 1 + 2 * CellPadding + border);

    // Columns: the table's widths, or the texts' own with AutoWidth; never
    // narrower than their texts.
    QList<int> widths;
    int total = 0;
    for (int k = 0; k < columns; ++k) {
        const int text = m_model->TextWidth(k);
        // A column with no text needs nothing, so a hidden column keeps width 0 either way. With
        // borders, a text of 50 needs 50 + 4 + 1 = 55.
        const int needed = text > 0 ? text + 2 * CellPadding + border : 0;
        const int width = style.AutoWidth ? needed : std::max(table->ColWidth(k), needed);
        widths.append(width);
        total += width;
    }
    // The title spans every column; the columns share what it lacks.
    const int title = metrics.horizontalAdvance(table->Title) + 2 * CellPadding;
    if (title > total) {
        // The shortfall is split evenly, and the first lack % columns columns take one pixel more:
        // a lack of 10 over 3 columns adds 4, 3 and 3.
        const int lack = title - total;
        for (int k = 0; k < columns; ++k)
            widths[k] += lack / columns + (k < lack % columns ? 1 : 0);
    }
    for (int k = 0; k < columns; ++k)
        horizontalHeader()->resizeSection(k, widths.at(k));
    // The title row becomes one cell across all columns; a single column needs no span.
    if (columns > 1)
        setSpan(0, 0, 1, columns);
}
