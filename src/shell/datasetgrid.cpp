/*
 * Supplies a table view that edits a TDataSet through a DataSetModel and keeps the view's current
 * cell and the data set's current row in step both ways. Pending edits are posted when Enter
 * passes the last cell, when focus leaves the grid, and before the window's undo or redo.
 * DataSetDelegate picks a combo or line editor from model roles and signals Enter presses and
 * refused values. The grid stores these in m_enterPending and m_refused and reads them in
 * closeEditor to move on, or to stay and reopen. GroupedHeaderView draws one common caption over
 * each run of same-group columns.
 */
#include "datasetgrid.h"

#include "messages.h"
#include "numbervalidator.h"
#include "tminidbnav.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

// --- GroupedHeaderView ---

GroupedHeaderView::GroupedHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString GroupedHeaderView::groupOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, DataSetModel::GroupRole).toString() : QString();
}

bool GroupedHeaderView::hasGroups() const
{
    // Hidden columns do not count, so a grid whose grouped columns are all hidden keeps a
    // single-height header.
    if (!model())
        return false;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isSectionHidden(c) && !groupOf(c).isEmpty())
            return true;
    return false;
}

QSize GroupedHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // With groups, the upper half is the group band and the lower half holds the column captions.
    if (hasGroups())
        size.setHeight(size.height() * 2);
    return size;
}

void GroupedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // An ungrouped section fills the full height; a grouped one paints its caption only in the
    // lower half and leaves the upper half to paintEvent.
    if (groupOf(logicalIndex).isEmpty()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QRect lower = rect;
    lower.setTop(rect.top() + rect.height() / 2);
    QHeaderView::paintSection(painter, lower, logicalIndex);
}

void GroupedHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!model())
        return;
    QPainter painter(viewport());
    const int half = height() / 2;
    int visual = 0;
    while (visual < count()) {
        const int logical = logicalIndex(visual);
        const QString group = groupOf(logical);
        if (group.isEmpty() || isSectionHidden(logical)) {
            ++visual;
            continue;
        }
        int last = visual;
        // The run grows over every following section with the same group, hidden ones included;
        // the band ends at the right edge of the run's last visible section.
        while (last + 1 < count() && groupOf(logicalIndex(last + 1)) == group)
            ++last;
        // The run's first section is visible, because hidden starts were skipped above. Example:
        // twelve month sections of 44 px starting at x 180 give a band from 180 to 708.
        int left = sectionViewportPosition(logical);
        int right = left;
        for (int v = visual; v <= last; ++v) {
            const int l = logicalIndex(v);
            if (!isSectionHidden(l))
                right = sectionViewportPosition(l) + sectionSize(l);
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, 0, right - left, half);
        option.text = group;
        option.textAlignment = Qt::AlignCenter;
        option.section = logical;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        visual = last + 1;
    }
}

// --- DataSetDelegate ---

QWidget *DataSetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    const QStringList picks = index.data(DataSetModel::PickListRole).toStringList();
    // Order of choice: a lookup column gets a fixed combo of the model's lookup items, a pick list
    // gets an editable combo, and anything else gets the default editor with length, alignment and
    // number limits.
    if (model && index.data(DataSetModel::LookupRole).toBool()) {
        auto *combo = new QComboBox(parent);
        combo->addItems(model->lookupItems(index.column()));
        combo->setFrame(false);
        return combo;
    }
    if (!picks.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(picks);
        combo->setFrame(false);
        // Typed values are not added to the list; the text still reaches the model through
        // currentText in setModelData.
        combo->setInsertPolicy(QComboBox::NoInsert);
        limitToNumbers(combo->lineEdit(), index);
        return combo;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const int maxLength = index.data(DataSetModel::MaxLengthRole).toInt();
        if (maxLength > 0)
            line->setMaxLength(maxLength);
        // The editor takes the cell's own alignment, so numbers stay where they were shown.
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        limitToNumbers(line, index);
    }
    return editor;
}

// Integer and number cells refuse, keystroke by keystroke, what cannot be a number.
void DataSetDelegate::limitToNumbers(QLineEdit *line, const QModelIndex &index)
{
    const auto kind = DataSetModel::NumberKind(index.data(DataSetModel::NumberKindRole).toInt());
    // Kind None leaves the editor as free text; otherwise the validator's flag separates integers
    // from other numbers.
    if (line && kind != DataSetModel::NumberKind::None)
        line->setValidator(new NumberInputValidator(kind == DataSetModel::NumberKind::Integer, line));
}

void DataSetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        if (combo->isEditable()) {
            combo->setEditText(text);
            // Typing into the cell replaces its value, as in a text cell.
            combo->lineEdit()->selectAll();
        } else {
            // A value not in the list makes findText return -1, which leaves the combo with no
            // current item.
            combo->setCurrentIndex(combo->findText(text));
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DataSetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A fixed combo with no item chosen writes nothing, so the cell keeps its old value.
        if (!combo->isEditable() && combo->currentIndex() < 0)
            return;
        // A refused value raises refused, which the grid records so that closeEditor keeps the
        // cursor on that cell.
        if (!model->setData(index, combo->currentText(), Qt::EditRole))
            emit refused(index);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (!model->setData(index, line->text(), Qt::EditRole))
            emit refused(index);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool DataSetDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *combo = qobject_cast<QComboBox *>(object);
            // While the combo's list is open, Enter chooses an item and does not count as moving
            // on.
            if (combo && combo->view()->isVisible())
                return QStyledItemDelegate::eventFilter(object, event);
            // Flags the move before the base filter commits the value and closes the editor; the
            // event still goes on below.
            emit enterPressed();
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- DataSetGrid ---

DataSetGrid::DataSetGrid(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new GroupedHeaderView(this));
    // The delegate's two signals only set flags; closeEditor acts on them.
    auto *delegate = new DataSetDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &DataSetDelegate::enterPressed, this, [this] { m_enterPending = true; });
    connect(delegate, &DataSetDelegate::refused, this,
            [this](const QModelIndex &index) { m_refused = index; });
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setAlternatingRowColors(false);
    // Each row is fixed at one text line plus 6, and the row header is wide enough for four
    // digits.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 6);
    horizontalHeader()->setStretchLastSection(true);
}

void DataSetGrid::setDataSetModel(DataSetModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &DataSetModel::currentRowChanged, this, &DataSetGrid::followDataSet);
    connect(model, &DataSetModel::columnVisibilityChanged, this, [this] { applyColumnVisibility(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followDataSet(m_model->currentRow()); });
    const QFontMetrics metrics(font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const GridColumn &column = model->columns()[c];
        int width = column.width;
        // A zero width is derived from the field: its display width capped at 40 characters,
        // otherwise 25 for text, 14 for money and 9 for anything else. Example: a money field with
        // an average character width of 7 gives 7 × 14 + 12 = 110.
        if (width == 0) {
            const TField *field = model->fieldAt(c);
            const int chars = field->displayWidth() > 0 ? qMin(field->displayWidth(), 40)
                              : field->dataType() == TFieldType::Text  ? 25
                              : field->dataType() == TFieldType::Money ? 14
                                                                        : 9;
            width = metrics.averageCharWidth() * chars + 12;
        }
        const int captionWidth = metrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 14;
        // A column is never narrower than its caption plus 14.
        setColumnWidth(c, qMax(width, captionWidth));
    }
    // A last column under a common header keeps its width, like its group.
    horizontalHeader()->setStretchLastSection(model->columns().isEmpty() || model->columns().last().group.isEmpty());
    applyColumnVisibility();
    followDataSet(model->currentRow());
}

void DataSetGrid::applyColumnVisibility()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnHidden(c, !m_model->columns()[c].visible);
    horizontalHeader()->updateGeometry();
    updateGeometries();
}

void DataSetGrid::followDataSet(int row)
{
    // m_following blocks re-entry and tells currentChanged that this move comes from the data set,
    // so it is not written back.
    if (!m_model || m_following)
        return;
    m_following = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : -1;
    int first = column;
    // Keeps the current column, or takes the first visible column when there is none or it is
    // hidden. Example: with columns 0 and 1 hidden and no current cell, column 2 is used.
    if (first < 0 || isColumnHidden(first))
        for (first = 0; first < m_model->columnCount() && isColumnHidden(first); ++first) {
        }
    // Out-of-range rows, such as -1 for an empty data set, and grids with every column hidden
    // change nothing.
    if (row >= 0 && row < m_model->rowCount() && first < m_model->columnCount()) {
        const QModelIndex target = m_model->index(row, first);
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    m_following = false;
}

void DataSetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_model)
        return;
    // A row chosen in the view becomes the data set's current row.
    if (!m_following && current.isValid() && current.row() != m_model->currentRow()) {
        if (!m_model->setCurrentRow(current.row())) {
            // The row left could not be posted: stay on it.
            QTimer::singleShot(0, this, [this] { followDataSet(m_model->currentRow()); });
            return;
        }
    }
    // Fires on the first current cell and on every column change; previous is -1 when there was
    // none.
    if (current.column() != previous.column() || !previous.isValid())
        emit columnEntered(current.column(), previous.isValid() ? previous.column() : -1);
}

bool DataSetGrid::postPending()
{
    if (!m_model)
        return true;
    TDataSet &dataSet = m_model->dataSet();
    if (dataSet.State() != TDataSetState::Edit && dataSet.State() != TDataSetState::Insert)
        return true;
    try {
        dataSet.Post();
        return true;
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    // On a refusal or an error, the focus comes back to the grid so the row can be corrected, and
    // the caller gets false.
    setFocus();
    return false;
}

void DataSetGrid::moveToNextCell()
{
    if (!m_model)
        return;
    QModelIndex cur = currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    int column = cur.isValid() ? cur.column() : -1;
    // Steps to the next visible column and wraps to column 0 of the next row. Example: with three
    // columns and column 1 hidden, (0,0) gives (0,2), and (0,2) gives (1,0).
    do {
        ++column;
        if (column >= m_model->columnCount()) {
            column = 0;
            ++row;
        }
    } while (column < m_model->columnCount() && isColumnHidden(column));
    if (row >= m_model->rowCount()) {
        // The last cell: the row is posted and the cursor stays.
        postPending();
        return;
    }
    setCurrentIndex(m_model->index(row, column));
}

void DataSetGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The refusal is read and cleared on every close, so it only affects the editor it came from.
    const QPersistentModelIndex refused = m_refused;
    m_refused = QPersistentModelIndex();
    // Tab, Backtab and Enter count as moving on; any other close, even after a refusal, goes ahead
    // normally.
    const bool movingOn = hint == QAbstractItemDelegate::EditNextItem
                          || hint == QAbstractItemDelegate::EditPreviousItem || m_enterPending;
    if (refused.isValid() && movingOn && currentIndex() == refused) {
        // The value was refused (the user was told why): the cursor stays
        // and the editor opens again over the cell's value.
        m_enterPending = false;
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QTimer::singleShot(0, this, [this, refused] {
            if (refused.isValid() && currentIndex() == refused)
                edit(refused);
        });
        return;
    }
    QTableView::closeEditor(editor, hint);
    if (m_enterPending) {
        m_enterPending = false;
        QTimer::singleShot(0, this, [this] { moveToNextCell(); });
    }
}

QAction *DataSetGrid::historyCommand(const QKeyEvent *event) const
{
    const QKeyCombination key = event->keyCombination();
    // Ctrl+Z and Ctrl+Y name the window's undo and redo actions; any other key gives nullptr.
    const char *name = key == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)   ? "actDeshacerDatos"
                       : key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ? "actRehacerDatos"
                                                                                : nullptr;
    // Only direct children of the window are searched; without such an action, the key is handled
    // as usual.
    return name ? window()->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly) : nullptr;
}

bool DataSetGrid::event(QEvent *event)
{
    // The grid takes its undo keys before the window's shortcuts do.
    if (event->type() == QEvent::ShortcutOverride && historyCommand(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes the key arrive here as a key press, instead of triggering
        // the window's shortcut.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void DataSetGrid::keyPressEvent(QKeyEvent *event)
{
    if (QAction *command = historyCommand(event)) {
        // The row typed but not posted is the latest step: posted first, it
        // is the one undone.
        if (postPending() && command->isEnabled())
            command->trigger();
        // Whether or not the post succeeded, the key stops here and never reaches the view.
        return;
    }
    if (!m_model) {
        QTableView::keyPressEvent(event);
        return;
    }
    TDataSet &dataSet = m_model->dataSet();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside an editor, Enter moves on here; inside one, the delegate flags it and
        // closeEditor does the move.
        if (state() != EditingState) {
            moveToNextCell();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape outside an editor cancels the unposted row; inside one, it goes to the base view,
        // which closes the editor.
        if (state() != EditingState
            && (dataSet.State() == TDataSetState::Edit || dataSet.State() == TDataSetState::Insert)) {
            dataSet.Cancel();
            return;
        }
        break;
    case Qt::Key_Insert:
        // Plain Insert and Ctrl+Delete act only when the navigator shows the matching button.
        if (m_navigator && m_navigator->isButtonVisible(TMiniDBNav::Insert) && event->modifiers() == Qt::NoModifier) {
            m_navigator->click(TMiniDBNav::Insert);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (m_navigator && m_navigator->isButtonVisible(TMiniDBNav::Delete)
            && event->modifiers() == Qt::ControlModifier) {
            m_navigator->click(TMiniDBNav::Delete);
            return;
        }
        break;
    default:
        // After any row start, the key still goes to the base view, where it opens the editor on
        // the new cell.
        startRowOnTyping(event);
        break;
    }
    QTableView::keyPressEvent(event);
}

// Typing into an empty grid starts its first row, as Insert would, and the
// key goes to the first column that can be written.
void DataSetGrid::startRowOnTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    // Only an enabled, empty grid with a visible Insert button reacts, and only to printable text
    // typed without Ctrl or Alt.
    if (m_model->rowCount() > 0 || text.isEmpty() || !text.front().isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !m_navigator
        || !m_navigator->isButtonVisible(TMiniDBNav::Insert) || !isEnabled())
        return;
    m_navigator->click(TMiniDBNav::Insert);
    if (m_model->rowCount() == 0)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex cell = m_model->index(0, c);
        if (!isColumnHidden(c) && (m_model->flags(cell) & Qt::ItemIsEditable)) {
            setCurrentIndex(cell);
            return;
        }
    }
}

void DataSetGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // The focus may only have gone to the cell editor; look once it settled.
    QTimer::singleShot(0, this, [this] { checkFocusLeft(); });
}

void DataSetGrid::checkFocusLeft()
{
    QWidget *focus = QApplication::focusWidget();
    // Focus that is still on the grid or inside it, such as its own editor, does not count as
    // leaving.
    if (focus == this || (focus && isAncestorOf(focus)))
        return;
    if (!isVisible())
        return;
    // Leaving the grid posts the row; a refused post pulls the focus back.
    postPending();
}
