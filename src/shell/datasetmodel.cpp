/*
 * Adapts one data set to a Qt table model that stores only a row count and reads each cell's text
 * on demand from the row at that position. The constructor resolves each column's field, registers
 * as observer of the data set and of each distinct lookup data set, and then builds the count.
 * Observer callbacks lead to sync, which compares the data set's state and record count with the
 * stored count to choose between announcing one inserted row, one changed row, all cells changed,
 * or a full reset. setData moves the data set to the edited row, puts it into Edit and writes the
 * field; a refusal shows its message and leaves the old value.
 */
#include "datasetmodel.h"

#include "messages.h"
#include "numberformat.h"
#include "numberinput.h"

#include <QScopedValueRollback>

const QString DataSetModel::MoneyFormat = QStringLiteral("#,##0.00");

DataSetModel::DataSetModel(TDataSet &dataSet, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_columns(columns)
{
    for (const GridColumn &column : m_columns)
        m_fields << m_dataSet.FieldByName(column.field);
    // The destructor removes exactly this registration and the lookup ones below, in reverse
    // order.
    m_dataSet.addObserver(this);
    for (const TField *field : std::as_const(m_fields)) {
        TDataSet *lookup = field->fieldKind() == TFieldKind::Lookup ? field->def().lookupDataSet : nullptr;
        // The model's own data set and repeated lookup data sets are skipped, so each is
        // registered once and removed once in the destructor.
        if (lookup && lookup != &m_dataSet && !m_lookups.contains(lookup)) {
            m_lookups << lookup;
            lookup->addObserver(this);
        }
    }
    rebuild();
}

DataSetModel::~DataSetModel()
{
    for (TDataSet *lookup : std::as_const(m_lookups))
        lookup->removeObserver(this);
    m_dataSet.removeObserver(this);
}

int DataSetModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return c;
    return -1;
}

void DataSetModel::setColumnGroup(int column, const QString &group)
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].group == group)
        return;
    m_columns[column].group = group;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].visible = visible;
    emit columnVisibilityChanged(column, visible);
}

QStringList DataSetModel::lookupItems(int column) const
{
    QStringList items;
    const TField *field = fieldAt(column);
    if (!field || field->fieldKind() != TFieldKind::Lookup || !field->def().lookupDataSet)
        return items;
    TDataSet &lookup = *field->def().lookupDataSet;
    if (!lookup.Active() || lookup.State() != TDataSetState::Browse)
        return items;
    // While set, lookupChanged ignores the notifications caused by this method's own First and
    // Next calls; the rollback restores the flag when the method returns.
    const QScopedValueRollback reading(m_readingLookup, true);
    // The bookmark and DisableControls let the walk over the lookup rows end with the data set
    // back on its row.
    const TBookmark here = lookup.GetBookmark();
    lookup.DisableControls();
    try {
        TField *result = lookup.FieldByName(field->def().lookupResultField);
        // IsEmpty ends the loop at once on an empty data set; null results are left out of the
        // list.
        for (lookup.First(); !lookup.Eof() && !lookup.IsEmpty(); lookup.Next())
            if (!result->isNull())
                items << result->asString();
        // The saved row is returned to only if it still exists.
        if (lookup.BookmarkValid(here))
            lookup.GotoBookmark(here);
    } catch (const std::exception &) {
    }
    // The catch above swallows the error, so controls are enabled again after both a complete walk
    // and a failed one.
    lookup.EnableControls();
    return items;
}

int DataSetModel::currentRow() const
{
    // RecNo counts from 1: RecNo 3 gives row 2.
    return m_dataSet.Active() ? m_dataSet.RecNo() - 1 : -1;
}

bool DataSetModel::setCurrentRow(int row)
{
    // An inactive data set, an out-of-range row or the row already current count as success, with
    // nothing moved.
    if (!m_dataSet.Active() || row < 0 || row >= m_dataSet.RecordCount() || row == currentRow())
        return true;
    try {
        // Leaving a row being edited makes the data set post it; a refused post throws and the
        // move does not happen.
        m_dataSet.setRecNo(row + 1);
        return true;
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    // After a refused move the signal carries the row the data set stayed on, so a view following
    // it returns there.
    emit currentRowChanged(currentRow());
    return false;
}

void DataSetModel::reload()
{
    rebuild();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // A view may ask for rows beyond the stored count before a reset reaches it; those get no
    // data.
    if (!index.isValid() || index.row() >= m_rowCount)
        return QVariant();
    const TField *field = m_fields[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Lookup columns show names, so they align left even when their field is numeric.
        return field->isNumeric() && field->fieldKind() != TFieldKind::Lookup
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case PickListRole:
        return m_columns[index.column()].pickList;
    case LookupRole:
        return field->fieldKind() == TFieldKind::Lookup;
    case MaxLengthRole:
        return field->dataType() == TFieldType::Text ? field->size() : 0;
    case NumberKindRole:
        if (!field->isNumeric() || field->fieldKind() == TFieldKind::Lookup)
            return int(NumberKind::None);
        // Money and Double fields give Decimal; every other numeric type gives Integer.
        return int(field->dataType() == TFieldType::Money || field->dataType() == TFieldType::Double
                       ? NumberKind::Decimal
                       : NumberKind::Integer);
    default:
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Editability is checked through flags, so read-only columns and fields refuse here as well.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TField *field = m_fields[index.column()];
    const QString text = value.toString();
    // Opening and closing an editor without a change returns true without calling Edit.
    if (m_dataSet.State() == TDataSetState::Browse && text == editText(index.row(), index.column()))
        return true; // nothing typed: the row is not put into editing
    // Blank text skips the pick-list check and becomes null below.
    if (!text.trimmed().isEmpty() && !inPickList(index.column(), text)) {
        ShowWarning(QStringLiteral("«%1» no es un valor admitido para \"%2\". Elija uno de la lista: %3.")
                        .arg(text.trimmed(), headerData(index.column(), Qt::Horizontal).toString(),
                             m_columns[index.column()].pickList.join(QStringLiteral(", "))));
        return false;
    }
    try {
        // setCurrentRow has already shown any message, so this just gives false.
        if (index.row() != currentRow() && !setCurrentRow(index.row()))
            return false;
        if (m_dataSet.State() == TDataSetState::Browse)
            m_dataSet.Edit();
        if (text.trimmed().isEmpty())
            field->setNull();
        else
            field->setString(text);
        return true;
    } catch (const EAbort &) {
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    // After a refusal sync announces the cells again, so the view shows the stored value.
    sync();
    return false;
}

// A column without a pick list takes any value; one with a pick list only
// its values, compared as numbers when they are numbers ("030" is "30").
bool DataSetModel::inPickList(int column, const QString &text) const
{
    const QStringList &picks = m_columns[column].pickList;
    if (picks.isEmpty())
        return true;
    // The typed text is read as a number once; "030" and "30" both read as 30 and match.
    const auto number = readNumberText(text);
    for (const QString &pick : picks) {
        if (pick.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
        const auto value = readNumberText(pick);
        if (number && value && *number == *value)
            return true;
    }
    return false;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TField *field = m_fields[index.column()];
    // A cell is editable only when neither the column nor its field is read-only.
    if (!m_columns[index.column()].readOnly && !field->readOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption.isEmpty() ? m_fields[section]->displayLabel().trimmed()
                                                    : m_columns[section].caption;
    if (role == GroupRole)
        return m_columns[section].group;
    return QVariant();
}

// --- following the data set ---

QString DataSetModel::displayOf(int column) const
{
    const TField *field = m_fields[column];
    const QString &mask = m_columns[column].displayFormat;
    if (field->isNull())
        return QString();
    // A column's mask formats the value as a float and takes precedence over the field's own
    // formatting.
    if (!mask.isEmpty())
        return FormatNumberMask(field->asFloat(), mask);
    // Only data fields of type money without a display format of their own get MoneyFormat.
    if (field->dataType() == TFieldType::Money && field->displayFormat().isEmpty()
        && field->fieldKind() == TFieldKind::Data)
        return FormatNumberMask(field->asMoney(), MoneyFormat);
    return field->displayText();
}

QString DataSetModel::editOf(int column) const
{
    const TField *field = m_fields[column];
    // Lookup columns edit the shown name, not the stored key.
    return field->fieldKind() == TFieldKind::Lookup ? field->displayText() : field->editText();
}

QString DataSetModel::displayText(int row, int column) const
{
    QString text;
    try {
        // ReadRowAt reads the row at that position without moving the data set; an exception, such
        // as a row that is gone, leaves the text empty.
        m_dataSet.ReadRowAt(row, [&] { text = displayOf(column); });
    } catch (const std::exception &) {
    }
    return text;
}

QString DataSetModel::editText(int row, int column) const
{
    QString text;
    try {
        m_dataSet.ReadRowAt(row, [&] { text = editOf(column); });
    } catch (const std::exception &) {
    }
    return text;
}

void DataSetModel::rebuild()
{
    beginResetModel();
    m_rowCount = m_dataSet.Active() ? m_dataSet.RecordCount() : 0;
    endResetModel();
    // After a reset the view has no current cell, so the data set's row is announced again.
    emit currentRowChanged(currentRow());
}

void DataSetModel::sync()
{
    const TDataSetState state = m_dataSet.State();
    const int count = m_dataSet.Active() ? m_dataSet.RecordCount() : 0;
    const int cur = currentRow();
    if (state == TDataSetState::Edit || state == TDataSetState::Insert) {
        // One more record than stored while editing or inserting means the row at cur was just
        // inserted: with 5 stored, 6 counted and cur 2, only row 2 is inserted.
        if (count == m_rowCount + 1 && cur >= 0) {
            beginInsertRows(QModelIndex(), cur, cur);
            m_rowCount = count;
            endInsertRows();
            emit currentRowChanged(cur);
            return;
        }
        // The same count while editing means only the current row's cells changed.
        if (count == m_rowCount && cur >= 0) {
            emit dataChanged(index(cur, 0), index(cur, columnCount() - 1));
            return;
        }
    } else if (count == m_rowCount && count > 0) {
        // A row posted or cancelled, the rows the same: the cells are
        // announced as changed (a post may also reorder the rows). Resetting
        // here would drop the view's current cell in the middle of the
        // click that moved to another row, and the next key would edit the
        // first column.
        emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
        emit currentRowChanged(cur);
        return;
    }
    // Any other difference, such as rows deleted or the data set closed, resets the whole model.
    rebuild();
}

void DataSetModel::dataSetChanged(TDataSet *dataSet)
{
    if (dataSet == &m_dataSet)
        sync();
    else
        lookupChanged();
}

// The names a lookup column shows come from another data set, which may open
// or change after this one (a plan's data sets open one after another): the
// cells are announced as changed without resetting the grid, so an open
// editor stays.
void DataSetModel::lookupChanged()
{
    // Nothing is announced while lookupItems walks a lookup data set, when there are no rows, or
    // while a row is edited or inserted.
    if (m_readingLookup || m_rowCount == 0 || m_dataSet.State() != TDataSetState::Browse)
        return;
    // When the row count no longer matches, announcing cell changes is not enough and the model is
    // reset.
    if (m_rowCount != (m_dataSet.Active() ? m_dataSet.RecordCount() : 0)) {
        rebuild();
        return;
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::recordChanged(TDataSet *dataSet, TField *)
{
    if (dataSet != &m_dataSet)
        return;
    const int cur = currentRow();
    // When the current row lies outside the stored rows or the count differs, sync decides how to
    // announce.
    if (cur < 0 || cur >= m_rowCount || m_dataSet.RecordCount() != m_rowCount) {
        sync();
        return;
    }
    emit dataChanged(index(cur, 0), index(cur, columnCount() - 1));
}

void DataSetModel::scrolled(TDataSet *dataSet)
{
    // Only movement of the model's own data set is announced; lookup data sets moving are ignored
    // here.
    if (dataSet == &m_dataSet)
        emit currentRowChanged(currentRow());
}

void DataSetModel::stateChanged(TDataSet *dataSet)
{
    if (dataSet == &m_dataSet)
        sync();
}
