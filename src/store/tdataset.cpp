/*
 * Keeps one table's rows in memory as a cursor. Open asks SQLite for the table's columns, matches
 * them to the fields and gives each data and calculated field a slot in every Row, then reads all
 * rows into m_rows, sorted by the row order. m_view is the part of m_rows that passes the master
 * link and the filter, and m_cur indexes it. Changes to the rows, the order, the filter or the
 * master rebuild the view and try to keep the current row. Navigation first settles any edit
 * through checkBrowseMode, then moves through scrolledTo, which tells observers and details. Field
 * reads go through readValues, which returns m_readOverride before the current row; ReadRow scopes
 * are given it with another row's values.
 */
#include "tdataset.h"
#include "tdatasetvalues.h"

#include <algorithm>

using namespace DataSetValues;

struct TDataSet::ColumnInfo {
    QString name;
    QString declType;
    bool notNull = false;
    bool primaryKey = false;
};

TDataSet::TDataSet(const QString &name, const QString &tableName, SqliteDatabase *db)
    : m_name(name), m_tableName(tableName), m_db(db)
{
}

TDataSet::~TDataSet()
{
    // Both sides of the master link are undone, so neither the master nor any detail keeps a
    // pointer to this destroyed set.
    if (m_master)
        std::erase(m_master->m_details, this);
    for (TDataSet *detail : m_details)
        detail->m_master = nullptr;
}

// --- configuration ---

void TDataSet::setTableName(const QString &table)
{
    // m_selectSql and the slots describe the open table, so renaming is refused while open. A new
    // connection closes the set instead.
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: no se puede cambiar la tabla con el conjunto de datos abierto").arg(m_name));
    m_tableName = table;
}

void TDataSet::setConnection(SqliteDatabase *db)
{
    if (Active())
        Close();
    m_db = db;
}

// While closed, only the names are kept; Open resolves them to slots.
void TDataSet::setRowOrder(const QStringList &fields)
{
    if (!Active()) {
        m_rowOrder = fields;
        return;
    }
    // Any edit is settled first, because sorting moves rows under the cursor.
    checkBrowseMode();
    const QStringList old = m_rowOrder;
    m_rowOrder = fields;
    try {
        // prepareFields turns the names into slots and throws for an unknown name or a lookup
        // field. The old order is then restored and prepared again, so m_orderSlots matches
        // m_rowOrder before the rethrow.
        prepareFields();
    } catch (...) {
        m_rowOrder = old;
        prepareFields();
        throw;
    }
    // The row object is kept, not its position, so the cursor stays on the same row after sorting.
    // It falls back to position 0 only when that row is not in the view.
    Row *keep = m_cur >= 0 ? m_view[size_t(m_cur)] : nullptr;
    sortRows();
    rebuildView(keep, 0);
    notifyDataSetChanged();
}

void TDataSet::setMasterLink(TDataSet *master, const QString &masterField, const QString &detailField)
{
    // The link is removed from any old master before it is added to the new one, so passing the
    // same master again still lists this set only once.
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master)
        m_master->m_details.push_back(this);
    if (Active()) {
        // slotOf throws EDatabaseError when detailField has no slot here. By then the link itself
        // has already been changed.
        m_detailSlot = m_master ? slotOf(m_detailField) : -1;
        m_appliedMasterValue = QVariant(QStringLiteral("\x01")); // force a re-filter
        masterChanged();
    }
}

void TDataSet::setFilter(FilterPredicate predicate)
{
    // A predicate set while Filtered is false is only stored. It applies at the next
    // setFiltered(true).
    m_filter = std::move(predicate);
    if (Active() && m_filtered)
        setFiltered(true);
}

void TDataSet::setFiltered(bool filtered)
{
    m_filtered = filtered;
    if (!Active())
        return;
    checkBrowseMode();
    // With no row to keep and fallback 0, the cursor lands on the first visible row, which is why
    // Bof is set. AfterScroll and the details follow because the current row may now be a
    // different one.
    rebuildView(nullptr, 0);
    m_bof = true;
    m_eof = m_view.empty();
    notifyDataSetChanged();
    if (AfterScroll)
        AfterScroll(*this);
    notifyDetails();
}

TField *TDataSet::addField(const TFieldDef &def)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: no se pueden añadir campos con el conjunto de datos abierto").arg(m_name));
    // Duplicate names are checked with FindField's exact comparison. Columns are matched to fields
    // without regard to case in prepareFields.
    if (FindField(def.name))
        throw EDatabaseError(QStringLiteral("%1: el campo \"%2\" ya existe").arg(m_name, def.name));
    m_fields.push_back(std::make_unique<TField>(this, def, int(m_fields.size())));
    return m_fields.back().get();
}

TField *TDataSet::FindField(QStringView name) const
{
    for (const auto &field : m_fields)
        if (field->fieldName() == name)
            return field.get();
    return nullptr;
}

TField *TDataSet::FieldByName(QStringView name) const
{
    if (TField *field = FindField(name))
        return field;
    throw EDatabaseError(QStringLiteral("%1: no se encuentra el campo \"%2\"").arg(m_name, name.toString()));
}

int TDataSet::slotOf(QStringView field) const
{
    const TField *f = FieldByName(field);
    // Data and calculated fields have slots. Lookup fields keep -1, so they are refused here.
    if (f->m_slot < 0)
        throw EDatabaseError(QStringLiteral("%1: el campo \"%2\" no es un campo de la tabla").arg(m_name, f->fieldName()));
    return f->m_slot;
}

// --- opening ---

std::vector<TDataSet::ColumnInfo> TDataSet::tableColumns() const
{
    std::vector<ColumnInfo> columns;
    // The table name is bound as a parameter. An unknown table simply yields no rows, which is why
    // an empty result is treated as a missing table.
    SqliteStatement stmt(*m_db, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)"));
    stmt.bind({m_tableName});
    while (stmt.step())
        columns.push_back({stmt.column(0).toString(), stmt.column(1).toString(), stmt.column(2).toLongLong() != 0,
                           stmt.column(3).toLongLong() != 0});
    if (columns.empty())
        throw EDatabaseError(QStringLiteral("%1: no se encuentra la tabla \"%2\"").arg(m_name, m_tableName));
    return columns;
}

// Called only when no Data field exists. Each column becomes a field. Primary-key columns are
// never marked required, even when declared NOT NULL.
void TDataSet::deriveFields(const std::vector<ColumnInfo> &columns)
{
    std::vector<std::unique_ptr<TField>> fields;
    for (const ColumnInfo &column : columns) {
        TFieldDef def;
        def.name = column.name;
        def.required = column.notNull && !column.primaryKey;
        // The index passed here is a placeholder; the loop below renumbers every field after the
        // reordering.
        fields.push_back(std::make_unique<TField>(this, def, 0));
    }
    // Lookup and calculated fields defined before the first opening follow
    // the table's columns.
    for (auto &field : m_fields)
        fields.push_back(std::move(field));
    m_fields = std::move(fields);
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    m_derived = true;
}

void TDataSet::prepareFields()
{
    const std::vector<ColumnInfo> columns = tableColumns();
    // A set that defined only lookup or calculated fields still gets the table's columns, placed
    // before those fields. Once derived, later opens find Data fields and do not derive again.
    const bool anyData = std::any_of(m_fields.begin(), m_fields.end(),
                                     [](const auto &f) { return f->fieldKind() == TFieldKind::Data; });
    if (!anyData)
        deriveFields(columns);

    // The table yields a key field only when exactly one column is the primary key. With a
    // composite key, none is chosen here.
    int primaryKeys = 0;
    for (const ColumnInfo &column : columns)
        primaryKeys += column.primaryKey ? 1 : 0;
    bool autoIncrement = false;
    {
        // AUTOINCREMENT is found by searching the CREATE TABLE text without regard to case. It
        // flags the whole table, so it only matters together with rowIdAlias.
        SqliteStatement stmt(*m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        stmt.bind({m_tableName});
        if (stmt.step())
            autoIncrement = stmt.column(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }

    m_dataFields.clear();
    m_keyField = nullptr;
    m_keyIsRowId = false;
    int slot = 0;
    for (auto &field : m_fields) {
        // Every slot is reset first, so fields that are not given a slot below stay at -1.
        field->m_slot = -1;
        if (field->fieldKind() != TFieldKind::Data)
            continue;
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo &c) {
            return c.name.compare(field->fieldName(), Qt::CaseInsensitive) == 0;
        });
        if (column == columns.end())
            throw EDatabaseError(QStringLiteral("%1: la tabla \"%2\" no tiene la columna \"%3\"")
                                     .arg(m_name, m_tableName, field->fieldName()));
        int size = 0;
        const TFieldType declared = typeFromDecl(column->declType, &size);
        // In SQLite, only a single primary-key column declared exactly INTEGER aliases the rowid.
        // "INTEGER PRIMARY KEY" qualifies; "INT" does not, even when typeFromDecl maps it to
        // Integer.
        const bool rowIdAlias = column->primaryKey && primaryKeys == 1 && declared == TFieldType::Integer
                                && column->declType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        // A type given in the field definition is kept. Only Unknown is filled in: AutoInc for an
        // autoincrementing rowid alias, else the declared type.
        if (field->m_def.type == TFieldType::Unknown)
            field->m_def.type = (rowIdAlias && autoIncrement) ? TFieldType::AutoInc : declared;
        if (field->m_def.type == TFieldType::Text && field->m_def.size <= 0)
            field->m_def.size = size;
        if (column->primaryKey && primaryKeys == 1) {
            m_keyField = field.get();
            m_keyIsRowId = rowIdAlias;
        }
        // Data slots follow SELECT order: slot i is result column i + 1, because column 0 is the
        // rowid.
        field->m_slot = slot++;
        m_dataFields.push_back(field.get());
    }
    // Without a single primary key, an AutoInc data field becomes the key. The loop does not
    // break, so the last one wins.
    if (!m_keyField) {
        for (auto &field : m_fields)
            if (field->dataType() == TFieldType::AutoInc && field->fieldKind() == TFieldKind::Data)
                m_keyField = field.get();
    }
    for (auto &field : m_fields) {
        // Calculated slots come after all data slots. With 3 data fields and 2 calculated ones,
        // they take slots 3 and 4, and m_slotCount is 5.
        if (field->fieldKind() == TFieldKind::Calculated) {
            if (field->m_def.type == TFieldType::Unknown)
                field->m_def.type = TFieldType::Text;
            field->m_slot = slot++;
        } else if (field->fieldKind() == TFieldKind::Lookup) {
            if (field->m_def.type == TFieldType::Unknown)
                field->m_def.type = TFieldType::Text;
            // The result is discarded. The call only makes Open throw when a lookup field's key
            // field does not exist here.
            FieldByName(field->m_def.keyField);
        }
    }
    m_slotCount = slot;

    // The rowid is always selected first, as each row's identity, so tables without a key work
    // too.
    QStringList select{QStringLiteral("rowid")};
    for (const TField *field : m_dataFields)
        select << quoteIdent(field->fieldName());
    m_selectSql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + quoteIdent(m_tableName);

    m_orderSlots.clear();
    for (const QString &name : std::as_const(m_rowOrder))
        m_orderSlots.push_back(slotOf(name));
    m_detailSlot = m_master ? slotOf(m_detailField) : -1;
}

// Rows are built in a local vector and moved into m_rows only after the last step, so a failing
// read does not leave a partial row set.
void TDataSet::readRows()
{
    std::vector<std::unique_ptr<Row>> rows;
    SqliteStatement stmt(*m_db, m_selectSql);
    stmt.bind({});
    const int columns = int(m_dataFields.size());
    while (stmt.step()) {
        auto row = std::make_unique<Row>();
        row->rowId = stmt.column(0).toLongLong();
        row->values.reserve(m_slotCount);
        for (int i = 0; i < columns; ++i) {
            QVariant v = stmt.column(i + 1);
            // A money column holds integer ten-thousandths; a stray real is
            // rounded to the nearest one rather than truncated.
            if (m_dataFields[size_t(i)]->dataType() == TFieldType::Money && v.typeId() == QMetaType::Double)
                v = QVariant(qRound64(v.toDouble()));
            row->values.append(std::move(v));
        }
        // The resize pads the calculated slots with invalid values for calcRow to fill.
        row->values.resize(m_slotCount);
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    for (auto &row : m_rows)
        calcRow(*row);
    sortRows();
    // The rows were replaced, so any lookup index built over them is stale.
    rowsChanged();
}

// Reads a single row with the same Money rounding as readRows. It throws when the rowid is gone.
// Its calculated slots are left empty, because calcRow is not called here.
std::unique_ptr<TDataSet::Row> TDataSet::readOneRow(qint64 rowId)
{
    SqliteStatement stmt(*m_db, m_selectSql + QStringLiteral(" WHERE rowid = ?1"));
    stmt.bind({rowId});
    if (!stmt.step())
        throw EDatabaseError(QStringLiteral("%1: el registro ya no existe en la tabla \"%2\"").arg(m_name, m_tableName));
    auto row = std::make_unique<Row>();
    row->rowId = stmt.column(0).toLongLong();
    for (int i = 0; i < int(m_dataFields.size()); ++i) {
        QVariant v = stmt.column(i + 1);
        if (m_dataFields[size_t(i)]->dataType() == TFieldType::Money && v.typeId() == QMetaType::Double)
            v = QVariant(qRound64(v.toDouble()));
        row->values.append(std::move(v));
    }
    row->values.resize(m_slotCount);
    return row;
}

void TDataSet::Open()
{
    // Opening an open set does nothing.
    if (Active())
        return;
    if (!m_db || !m_db->isOpen())
        throw EDatabaseError(QStringLiteral("%1: no hay conexión con la base de datos del plan").arg(m_name));
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: no tiene tabla").arg(m_name));
    // On failure, rows and view are emptied and the state stays Inactive. Fields derived by
    // prepareFields remain.
    try {
        prepareFields();
        readRows();
    } catch (...) {
        m_rows.clear();
        m_view.clear();
        throw;
    }
    m_state = TDataSetState::Browse;
    // The master's current value is captured before the view is built. A closed or empty master
    // gives an invalid value, and rowVisible then hides every row.
    m_appliedMasterValue = masterValue();
    rebuildView(nullptr, 0);
    m_bof = true;
    m_eof = m_view.empty();
    notifyStateChanged();
    notifyDataSetChanged();
    if (AfterScroll)
        AfterScroll(*this);
    notifyDetails();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // An unposted insert or edit is dropped without any Cancel event.
    m_pending.reset();
    m_buffer.clear();
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    rowsChanged();
    m_cur = -1;
    m_eof = m_bof = true;
    m_state = TDataSetState::Inactive;
    notifyStateChanged();
    notifyDataSetChanged();
    // Details are told last. They then find the master inactive, get an invalid master value and
    // show no rows.
    notifyDetails();
}

void TDataSet::Refresh()
{
    checkActive();
    checkBrowseMode();
    reread(false);
}

void TDataSet::reread(bool evenStatic)
{
    // readRows replaces every Row, so the current row is recognised again by its rowid. Its
    // position is the fallback. Example: if the row at position 4 is gone, the cursor stays at 4,
    // or on the last row when fewer rows remain.
    const qint64 current = m_cur >= 0 ? m_view[size_t(m_cur)]->rowId : 0;
    const int position = std::max(m_cur, 0);
    // A static snapshot skips the read unless evenStatic is set, but its view is still rebuilt.
    if (!m_static || evenStatic)
        readRows();
    Row *keep = nullptr;
    for (const auto &row : m_rows)
        if (row->rowId == current)
            keep = row.get();
    rebuildView(keep, position);
    // Both flags are true only when the view is empty; otherwise both are cleared.
    m_bof = m_eof = m_view.empty();
    notifyDataSetChanged();
    notifyDetails();
}

// --- rows, order and view ---

void TDataSet::calcRow(Row &row)
{
    // Without OnCalcFields, calculated slots keep what they held (invalid after a read).
    if (!OnCalcFields)
        return;
    bool any = false;
    for (const auto &field : m_fields)
        if (field->fieldKind() == TFieldKind::Calculated) {
            // Each calculated slot is cleared first, so a handler that skips a field leaves it
            // empty rather than stale.
            row.values[field->m_slot] = QVariant();
            any = true;
        }
    if (!any)
        return;
    // ReadRow and Raise are given m_readOverride and m_calcTarget with this row's values.
    // readValues returns m_readOverride first, and writeValues sends calculated fields to
    // m_calcTarget, so the handler reads and fills this row, not the current one.
    ReadRow read(m_readOverride, &row.values);
    Raise<QVariantList *> target(m_calcTarget, &row.values);
    OnCalcFields(*this);
}

void TDataSet::calcBuffer()
{
    Row temp;
    // The edit buffer is swapped into a temporary Row so calcRow can work on it without a copy. It
    // is swapped back on both paths, so an exception still leaves m_buffer holding the edits.
    temp.values.swap(m_buffer);
    try {
        calcRow(temp);
    } catch (...) {
        m_buffer.swap(temp.values);
        throw;
    }
    m_buffer.swap(temp.values);
}

bool TDataSet::rowLess(const Row &a, const Row &b) const
{
    // Order slots are compared in turn, and the rowid breaks ties, so the order is total. With
    // order ["Code"], two rows with the same Code and rowids 7 and 3 sort with 3 first. An empty
    // row order gives rowid order.
    for (int slot : m_orderSlots) {
        const int c = compareValues(a.values[slot], b.values[slot]);
        if (c != 0)
            return c < 0;
    }
    return a.rowId < b.rowId;
}

void TDataSet::sortRows()
{
    const auto less = [this](const std::unique_ptr<Row> &a, const std::unique_ptr<Row> &b) {
        return rowLess(*a, *b);
    };
    // Rows mostly come stored in their order already: one pass tells.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), less))
        std::sort(m_rows.begin(), m_rows.end(), less);
}

// Moves one row of m_rows (whose values changed) to its place in row order.
void TDataSet::placeRow(Row *row)
{
    // The other rows stay sorted, so after taking the row out, a binary search finds its place.
    // Unique rowids mean no other row compares equal.
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &r) { return r.get() == row; });
    Q_ASSERT(it != m_rows.end());
    std::unique_ptr<Row> owned = std::move(*it);
    m_rows.erase(it);
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), owned,
                               [this](const std::unique_ptr<Row> &a, const std::unique_ptr<Row> &b) {
                                   return rowLess(*a, *b);
                               });
    m_rows.insert(at, std::move(owned));
}

bool TDataSet::rowVisible(Row &row)
{
    if (m_master) {
        // A detail hides every row while the applied master value is null. Otherwise the row's
        // detail slot must equal that value.
        const QVariant &value = row.values[m_detailSlot];
        if (isNullValue(m_appliedMasterValue) || !sameValue(value, m_appliedMasterValue))
            return false;
    }
    if (m_filtered && m_filter) {
        // The predicate reads fields, so the override points them at the candidate row.
        ReadRow read(m_readOverride, &row.values);
        return m_filter(*this);
    }
    return true;
}

void TDataSet::rebuildView(const Row *keep, int fallback)
{
    // The view is rebuilt in m_rows order, so it keeps the row order.
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto &row : m_rows)
        if (rowVisible(*row))
            m_view.push_back(row.get());
    m_cur = -1;
    if (m_view.empty())
        return;
    if (keep) {
        const auto it = std::find(m_view.begin(), m_view.end(), keep);
        if (it != m_view.end()) {
            m_cur = int(it - m_view.begin());
            return;
        }
    }
    // The kept row is missing or hidden, so the fallback position is clamped to the view. Fallback
    // 7 with 3 visible rows gives 2. An empty view leaves m_cur at -1.
    m_cur = std::clamp(fallback, 0, int(m_view.size()) - 1);
}

int TDataSet::viewIndexOf(qint64 rowId) const
{
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->rowId == rowId && m_view[i] != m_pending.get())
            return int(i);
    return -1;
}

// The lookup cache is built from the rows, so every replacement of rows drops it.
void TDataSet::rowsChanged() { m_lookupCache.clear(); }

// --- master and details ---

QVariant TDataSet::masterValue() const
{
    // Invalid when there is no master, the master is closed, the master field is missing or has no
    // slot, or the master has no current row.
    if (!m_master || !m_master->Active())
        return QVariant();
    const TField *field = m_master->FindField(m_masterField);
    if (!field || field->m_slot < 0)
        return QVariant();
    // During a master edit, readValues gives the buffer, so details follow unposted key edits.
    const QVariantList *values = m_master->readValues();
    return values ? values->at(field->m_slot) : QVariant();
}

void TDataSet::masterChanged()
{
    // Cleared before anything else, so a follow() reached again from the calls below finds nothing
    // pending.
    m_followPending = false;
    if (!Active())
        return;
    const QVariant value = masterValue();
    // An unchanged value leaves the cursor and any edit alone. For example, the master moves
    // between two rows that share the same key.
    if (valueRank(value) == valueRank(m_appliedMasterValue) && sameValue(value, m_appliedMasterValue))
        return;
    // Any edit here is posted or cancelled before its row can be hidden.
    checkBrowseMode();
    m_appliedMasterValue = value;
    rebuildView(nullptr, 0);
    m_bof = true;
    m_eof = m_view.empty();
    notifyDataSetChanged();
    if (AfterScroll)
        AfterScroll(*this);
    notifyDetails();
}

void TDataSet::notifyDetails()
{
    // The list is copied, because a detail's handlers may link or unlink details, which changes
    // m_details during the loop.
    const std::vector<TDataSet *> details = m_details;
    for (TDataSet *detail : details)
        detail->masterChanged();
}

void TDataSet::deferDetails()
{
    const std::vector<TDataSet *> details = m_details;
    for (TDataSet *detail : details) {
        // An edit in the detail is posted or cancelled by the move, now.
        if (detail->State() == TDataSetState::Edit || detail->State() == TDataSetState::Insert)
            detail->masterChanged();
        else
            detail->m_followPending = true;
    }
}

// --- field access ---

const QVariantList *TDataSet::readValues() const
{
    if (m_readOverride)
        return m_readOverride;
    // A detail behind a deferred master move catches up before any value is read.
    follow();
    // While editing or inserting, fields show the buffer, that is, the unposted values.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return &m_buffer;
    if (m_state == TDataSetState::Inactive || m_cur < 0 || m_cur >= int(m_view.size()))
        return nullptr;
    return &m_view[size_t(m_cur)]->values;
}

QVariantList &TDataSet::writeValues(const TField *field)
{
    // A calculated field is writable only while calcRow has set m_calcTarget, that is, inside
    // OnCalcFields.
    if (field->fieldKind() == TFieldKind::Calculated) {
        if (!m_calcTarget)
            throw EDatabaseError(QStringLiteral("El campo \"%1\" es calculado y no se puede modificar").arg(field->displayLabel()));
        return *m_calcTarget;
    }
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1 no está en modo de edición ni de inserción").arg(m_name));
    if (field->readOnly())
        throw EDatabaseError(QStringLiteral("El campo \"%1\" no se puede modificar").arg(field->displayLabel()));
    return m_buffer;
}

void TDataSet::fieldChanged(TField *field)
{
    // Writes made by OnCalcFields neither mark the row modified nor trigger another calculation.
    if (field->fieldKind() == TFieldKind::Calculated)
        return;
    m_modified = true;
    // The buffer is recalculated after each change, so calculated fields track the edit. Details
    // are told because the edited field may be the one they link to.
    calcBuffer();
    notifyRecordChanged(field);
    notifyDetails();
}

QVariant TDataSet::lookupValue(const TField *field) const
{
    const TFieldDef &def = field->def();
    // The key is read from this set's key field (current row, buffer or override). An empty key
    // returns invalid without touching the lookup set.
    if (!def.lookupDataSet)
        return QVariant();
    const TField *key = FindField(def.keyField);
    if (!key)
        return QVariant();
    const QVariant value = key->value();
    if (isNullValue(value))
        return QVariant();
    return def.lookupDataSet->cachedLookup(def.lookupKeyField, value, def.lookupResultField);
}

// A hash from key to result over all rows, built on first use and dropped
// whenever the rows change.
QVariant TDataSet::cachedLookup(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    if (!Active())
        return QVariant();
    // The cache holds one index per pair of key field and result field.
    const QString cacheKey = keyField + QChar(0x1F) + resultField;
    auto it = m_lookupCache.find(cacheKey);
    if (it == m_lookupCache.end()) {
        const int keySlot = slotOf(keyField);
        const TField *result = FieldByName(resultField);
        LookupIndex index;
        // All rows are scanned, not the view, so the lookup set's filter and master link hide
        // nothing from a lookup.
        for (const auto &row : m_rows) {
            const QVariant &k = row->values[keySlot];
            if (isNullValue(k))
                continue;
            // The result is read through the field under an override for that row, so it may
            // itself be calculated or a lookup.
            ReadRow read(m_readOverride, &row->values);
            if (valueRank(k) == 1) {
                // For duplicate keys, the first row in row order wins.
                if (!index.byNumber.contains(k.toLongLong()))
                    index.byNumber.insert(k.toLongLong(), result->value());
            } else if (!index.byText.contains(k.toString())) {
                index.byText.insert(k.toString(), result->value());
            }
        }
        it = m_lookupCache.insert(cacheKey, std::move(index));
    }
    // A numeric probe is rounded to the nearest integer before the lookup: 12.6 looks up 13.
    if (valueRank(key) == 1)
        return it->byNumber.value(qRound64(key.toDouble()));
    return it->byText.value(key.toString());
}

// --- navigation ---

void TDataSet::checkActive() const
{
    // follow() comes first, so a detail catches up before any navigation checks.
    follow();
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: el conjunto de datos está cerrado").arg(m_name));
}

// Leaving a row that is being edited or inserted posts it when it was
// modified and cancels it otherwise.
void TDataSet::checkBrowseMode()
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // Navigating from inside a running Post (for example, from a before-post listener) is refused
    // rather than nested.
    if (m_inPost)
        throw EDatabaseError(QStringLiteral("%1: no se puede cambiar de registro mientras se guarda").arg(m_name));
    if (m_modified)
        Post();
    else
        Cancel();
}

void TDataSet::scrolledTo(int index, bool eof, bool bof)
{
    const int old = m_cur;
    // The index is clamped into the view, and an empty view forces Bof and Eof.
    m_cur = m_view.empty() ? -1 : std::clamp(index, 0, int(m_view.size()) - 1);
    m_eof = eof || m_view.empty();
    m_bof = bof || m_view.empty();
    // Observers and details are told only of a real move. Next on the last row sets Eof without a
    // scrolled notice, but AfterScroll still fires.
    if (old != m_cur) {
        notifyScrolled();
        // While controls are disabled, details are only marked; they catch up when used, or at
        // EnableControls.
        if (m_disableCount > 0)
            deferDetails();
        else
            notifyDetails();
    }
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::First()
{
    checkActive();
    checkBrowseMode();
    scrolledTo(0, false, true);
}

void TDataSet::Last()
{
    checkActive();
    checkBrowseMode();
    scrolledTo(int(m_view.size()) - 1, true, false);
}

void TDataSet::Next()
{
    checkActive();
    checkBrowseMode();
    // On the last row, the cursor stays and only Eof is set. With 3 rows at index 2, it stays at
    // 2.
    if (m_cur + 1 >= int(m_view.size()))
        scrolledTo(m_cur, true, false);
    else
        scrolledTo(m_cur + 1, false, false);
}

void TDataSet::Prior()
{
    checkActive();
    checkBrowseMode();
    // On the first row, the cursor stays and only Bof is set.
    if (m_cur <= 0)
        scrolledTo(m_cur, false, true);
    else
        scrolledTo(m_cur - 1, false, false);
}

int TDataSet::RecNo() const
{
    follow();
    return Active() && !m_view.empty() ? m_cur + 1 : 0;
}

void TDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // Out-of-range numbers are clamped without setting Bof or Eof: 0 goes to the first row, and 99
    // on 5 rows goes to row 5.
    scrolledTo(recNo - 1, false, false);
}

bool TDataSet::Locate(QStringView fieldName, const QVariant &value)
{
    checkActive();
    checkBrowseMode();
    TField *field = FieldByName(fieldName);
    QVariant probe;
    // For a field with a slot, the value is first converted as the field would store it. If
    // conversion fails, no row can match, so the result is false.
    if (field->m_slot >= 0) {
        try {
            probe = field->convertForStore(value);
        } catch (const EDatabaseError &) {
            return false;
        }
    } else {
        probe = value;
    }
    for (size_t i = 0; i < m_view.size(); ++i) {
        QVariant candidate;
        if (field->m_slot >= 0) {
            candidate = m_view[i]->values[field->m_slot];
        } else {
            // Lookup fields have no slot, so their value is computed for each row under an
            // override.
            ReadRow read(m_readOverride, &m_view[i]->values);
            candidate = field->value();
        }
        if (valueRank(candidate) == valueRank(probe) && sameValue(candidate, probe)) {
            scrolledTo(int(i), false, false);
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(QStringView keyField, const QVariant &key, QStringView resultField) const
{
    checkActive();
    const TField *keyF = FieldByName(keyField);
    const TField *result = FieldByName(resultField);
    QVariant probe = key;
    if (keyF->m_slot >= 0) {
        try {
            probe = keyF->convertForStore(key);
        } catch (const EDatabaseError &) {
            return QVariant();
        }
    }
    for (const Row *row : m_view) {
        // The unposted inserted row is never a lookup result.
        if (row == m_pending.get())
            continue;
        ReadRow read(m_readOverride, &row->values);
        const QVariant candidate = keyF->m_slot >= 0 ? row->values[keyF->m_slot] : keyF->value();
        if (valueRank(candidate) == valueRank(probe) && sameValue(candidate, probe))
            return result->value();
    }
    return QVariant();
}

TBookmark TDataSet::GetBookmark() const
{
    follow();
    // While the current row is the pending insert, the result is a null bookmark.
    if (!Active() || m_cur < 0 || m_view[size_t(m_cur)] == m_pending.get())
        return TBookmark();
    return TBookmark{m_view[size_t(m_cur)]->rowId};
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    follow();
    // Only rows in the current view count, so a row hidden by the filter or the master link is not
    // valid.
    return Active() && !bookmark.isNull() && viewIndexOf(bookmark.rowId) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    const int index = bookmark.isNull() ? -1 : viewIndexOf(bookmark.rowId);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("%1: registro no encontrado").arg(m_name));
    scrolledTo(index, false, false);
}

// --- views ---

void TDataSet::ReadRowAt(int index, const std::function<void()> &read) const
{
    // No catching up with a master here: a reader (a grid painting) sees the
    // rows it was last told of, and nothing is notified while it reads.
    if (!Active() || index < 0 || index >= int(m_view.size()))
        return;
    // The current row under edit is read without an override, so readValues gives the buffer.
    if (index == m_cur && (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)) {
        read(); // the unposted values
        return;
    }
    // Every other row is shown through the override for the duration of read.
    ReadRow row(m_readOverride, &m_view[size_t(index)]->values);
    read();
}

void TDataSet::DisableControls() { ++m_disableCount; }

void TDataSet::EnableControls()
{
    // An unmatched EnableControls is ignored. Only the call that ends the outermost
    // DisableControls sends the change.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    notifyDataSetChanged();
    // Each detail catches up once here if its master moved while disabled.
    const std::vector<TDataSet *> details = m_details;
    for (TDataSet *detail : details)
        detail->follow();
}

void TDataSet::addObserver(IDataSetObserver *observer)
{
    // Adding the same observer twice registers it once.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TDataSet::removeObserver(IDataSetObserver *observer) { std::erase(m_observers, observer); }

void TDataSet::notifyDataSetChanged()
{
    if (m_disableCount > 0)
        return;
    // The list is copied, so an observer may remove itself or others while being told.
    const auto observers = m_observers;
    for (IDataSetObserver *observer : observers)
        observer->dataSetChanged(this);
}

void TDataSet::notifyRecordChanged(TField *field)
{
    if (m_disableCount > 0)
        return;
    const auto observers = m_observers;
    for (IDataSetObserver *observer : observers)
        observer->recordChanged(this, field);
}

void TDataSet::notifyScrolled()
{
    if (m_disableCount > 0)
        return;
    const auto observers = m_observers;
    for (IDataSetObserver *observer : observers)
        observer->scrolled(this);
}

void TDataSet::notifyStateChanged()
{
    if (m_disableCount > 0)
        return;
    const auto observers = m_observers;
    for (IDataSetObserver *observer : observers)
        observer->stateChanged(this);
}
