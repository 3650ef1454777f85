// TDataSet: editing (Edit, Insert, Append, Post, Cancel, Delete) and the
// statements that write a row through to the plan database.

#include "planedit.h"
#include "tdataset.h"
#include "tdatasetvalues.h"

#include <algorithm>

using namespace DataSetValues;

// --- editing ---

void TDataSet::setState(TDataSetState state)
{
    // Setting the state it already has does nothing, so state listeners are told only of real
    // changes.
    if (m_state == state)
        return;
    m_state = state;
    notifyStateChanged();
}

void TDataSet::Edit()
{
    checkActive();
    // A data set that is already editing or inserting keeps its buffer and any changes in it.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return;
    // With no row to edit, Edit starts a new row instead of failing.
    if (m_view.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // The buffer is a copy of the current row's values: edits change only the copy, and the row
    // itself changes only when Post has written and read it back.
    m_buffer = m_view[size_t(m_cur)]->values;
    // Nothing has been changed yet, so the copy counts as unmodified.
    m_modified = false;
    setState(TDataSetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::Insert() { beginInsert(false); }

void TDataSet::Append() { beginInsert(true); }

void TDataSet::beginInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);

    // The cursor and both end flags are kept so that the catch block below can put them back if a
    // new-record handler throws.
    const int oldCur = m_cur;
    const bool oldEof = m_eof, oldBof = m_bof;
    // The new row is owned by m_pending until Post moves it into m_rows; m_view only holds a
    // pointer to it, so Cancel and the catch block must erase that pointer before the row is
    // freed.
    auto row = std::make_unique<Row>();
    row->values.resize(m_slotCount);
    m_buffer = row->values;
    // In a detail data set the link slot starts with the value last applied from the master, so
    // the new row belongs to the master's current row.
    if (m_master)
        m_buffer[m_detailSlot] = m_appliedMasterValue;
    // Append, or Insert with no current row, puts the row at the end; Insert otherwise puts it at
    // the cursor, before the current row. With 5 rows and m_cur 2, Insert gives position 2 and the
    // old row 2 moves to 3, while Append gives position 5.
    const int position = append || m_cur < 0 ? int(m_view.size()) : m_cur;
    m_view.insert(m_view.begin() + position, row.get());
    m_pending = std::move(row);
    // Cancel uses this to put the cursor back where it was.
    m_beforeInsert = oldCur;
    m_cur = position;
    m_eof = m_bof = false;
    // Set directly rather than through setState, so no state notification goes out until the
    // handlers below have succeeded.
    m_state = TDataSetState::Insert;
    m_modified = false;
    try {
        // The new row is announced once, complete; its defaults are not.
        Raise<int> quiet(m_disableCount, m_disableCount + 1);
        // Calculated fields are filled into the buffer before OnNewRecord, so the handler sees
        // them.
        calcBuffer();
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // Undoes each step above, leaving the data set in Browse with its old cursor, then
        // rethrows the handler's error.
        m_view.erase(m_view.begin() + position);
        m_pending.reset();
        m_buffer.clear();
        m_cur = oldCur;
        m_eof = oldEof;
        m_bof = oldBof;
        m_state = TDataSetState::Browse;
        m_modified = false;
        throw;
    }
    // Cleared again after OnNewRecord, so values it set count as part of the new row, not as user
    // changes.
    m_modified = false;
    notifyStateChanged();
    notifyDataSetChanged();
    notifyDetails();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::checkFieldsForPost() const
{
    // Only data fields are checked, and AutoInc fields are skipped because the store gives their
    // value. A Text field of size 50 holding 51 characters fails the length check, while size 0
    // means no limit.
    for (const auto &field : m_fields) {
        if (field->fieldKind() != TFieldKind::Data || field->dataType() == TFieldType::AutoInc)
            continue;
        const QVariant &value = m_buffer[field->m_slot];
        if (field->required() && !field->m_def.readOnly && isNullValue(value))
            throw EDatabaseError(QStringLiteral("El campo \"%1\" debe tener un valor").arg(field->displayLabel()));
        if (field->dataType() == TFieldType::Text && field->size() > 0 && !isNullValue(value)
            && value.toString().size() > field->size())
            throw EDatabaseError(QStringLiteral("El campo \"%1\" admite como máximo %2 caracteres")
                                     .arg(field->displayLabel())
                                     .arg(field->size()));
    }
}

void TDataSet::writeInsert(Row &row)
{
    QStringList columns, marks;
    QVariantList params;
    for (const TField *field : m_dataFields) {
        const QVariant &value = m_buffer[field->m_slot];
        // Empty columns are left out so that the store fills in its own
        // key and defaults.
        if (field->dataType() == TFieldType::AutoInc || isNullValue(value))
            continue;
        columns << quoteIdent(field->fieldName());
        params << value;
        // Marks are numbered by the kept values, not by the field list, so the columns and marks
        // stay paired when null columns are skipped. With A null and B, C set, the statement gets
        // (B,C) VALUES (?1,?2).
        marks << QStringLiteral("?%1").arg(params.size());
    }
    const QString table = quoteIdent(m_tableName);
    QString sql = QStringLiteral("INSERT INTO ") + table;
    // With every column left out, DEFAULT VALUES still inserts a row, because an empty column list
    // is not valid SQL.
    if (columns.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (") + columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    m_db->execParams(sql, params);
    // The new rowid lets Post read the stored row back, with its key and defaults.
    row.rowId = m_db->lastInsertRowId();
}

void TDataSet::writeUpdate(Row &row)
{
    QStringList sets;
    QVariantList params;
    qint64 newRowId = row.rowId;
    for (const TField *field : m_dataFields) {
        const QVariant &value = m_buffer[field->m_slot];
        const QVariant &old = row.values[field->m_slot];
        // Only columns whose value differs from the row as read go into SET, by SQLite's value
        // order, so integer 1 and double 1.0 count as equal and write nothing.
        if (field->dataType() == TFieldType::AutoInc
            || (valueRank(value) == valueRank(old) && sameValue(value, old)))
            continue;
        params << value;
        sets << quoteIdent(field->fieldName()) + QStringLiteral(" = ?%1").arg(params.size());
        // When the key field is the rowid itself, changing it moves the row, so the read-back in
        // Post must use the new value.
        if (field == m_keyField && m_keyIsRowId && !isNullValue(value))
            newRowId = value.toLongLong();
    }
    // If nothing changed, no statement runs and the row keeps its rowid.
    if (sets.isEmpty())
        return;
    // The rowid is bound last, so its mark number is the full parameter count.
    params << row.rowId;
    const int changed = m_db->execParams(QStringLiteral("UPDATE ") + quoteIdent(m_tableName) + QStringLiteral(" SET ")
                                             + sets.join(QStringLiteral(", "))
                                             + QStringLiteral(" WHERE rowid = ?%1").arg(params.size()),
                                         params);
    // No row changed means the row was deleted under this data set; the error leaves the
    // surrounding edit uncommitted.
    if (changed == 0)
        throw EDatabaseError(QStringLiteral("%1: el registro ya no existe en la tabla \"%2\"").arg(m_name, m_tableName));
    row.rowId = newRowId;
}

QVariant TDataSet::Post()
{
    checkActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return QVariant();
    // A before-post listener that calls Post again is refused rather than starting a nested write
    // of the same row.
    if (m_inPost)
        throw EDatabaseError(QStringLiteral("%1: el registro ya se está guardando").arg(m_name));
    const bool inserting = m_state == TDataSetState::Insert;
    // An insert writes the pending row; an edit writes the row under the cursor.
    Row *row = inserting ? m_pending.get() : m_view[size_t(m_cur)];
    std::unique_ptr<Row> stored;
    {
        // m_inPost stays raised until the block ends, and is put back even when something in it
        // throws.
        Raise<bool> posting(m_inPost, true);
        // What the before-post listeners write (the rules keep a chapter in
        // step), the write and the read-back succeed or fail together.
        PlanEdit transaction(*m_db, m_tableName);
        if (BeforePost)
            BeforePost(*this);
        // A listener that cancelled or posted the edit itself changes the state, and then nothing
        // is written.
        if (m_state != (inserting ? TDataSetState::Insert : TDataSetState::Edit)) {
            transaction.commit();
            return QVariant(); // the handler cancelled the edit itself
        }
        checkFieldsForPost();
        // The write works on a copy that holds the row's old values, so if it fails the row in
        // memory is left as it was.
        Row written{row->rowId, row->values};
        if (inserting)
            writeInsert(written);
        else
            writeUpdate(written);
        // Reading the row back gives the values the database actually holds, such as the new
        // AutoInc key and column defaults.
        stored = readOneRow(written.rowId);
        calcRow(*stored);
        // Registers this data set with the innermost transaction scope on its connection, so that
        // scope can read the data set again if it is rolled back.
        PlanEdit::noteWrite(*this);
        transaction.commit();
    }

    // Only memory from here on: nothing can fail.
    row->rowId = stored->rowId;
    row->values = std::move(stored->values);
    if (inserting) {
        // The pending row leaves the view and enters m_rows at its sorted place; upper_bound puts
        // it after any rows that compare equal.
        m_view.erase(std::find(m_view.begin(), m_view.end(), row));
        auto at = std::upper_bound(m_rows.begin(), m_rows.end(), m_pending,
                                   [this](const std::unique_ptr<Row> &a, const std::unique_ptr<Row> &b) {
                                       return rowLess(*a, *b);
                                   });
        m_rows.insert(at, std::move(m_pending));
    } else {
        // An edited row may have changed its sort columns, so it is placed again.
        placeRow(row);
    }
    rowsChanged();
    rebuildView(row, m_cur);
    m_buffer.clear();
    m_modified = false;
    m_eof = m_bof = m_view.empty();
    m_state = TDataSetState::Browse;
    // The returned key is the key field's value, or the rowid when there is no key field; after an
    // insert this is the key the store assigned.
    const QVariant key = m_keyField ? QVariant(row->values[m_keyField->m_slot]) : QVariant(row->rowId);

    notifyStateChanged();
    notifyDataSetChanged();
    notifyDetails();
    if (AfterPost)
        AfterPost(*this);
    return key;
}

void TDataSet::Cancel()
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    const bool inserting = m_state == TDataSetState::Insert;
    if (inserting) {
        m_view.erase(std::find(m_view.begin(), m_view.end(), m_pending.get()));
        m_pending.reset();
        // The cursor returns to where it was before the insert, kept inside the view; an empty
        // view leaves no current row (-1).
        m_cur = m_view.empty() ? -1 : std::clamp(m_beforeInsert, 0, int(m_view.size()) - 1);
    }
    m_buffer.clear();
    m_modified = false;
    m_eof = m_bof = m_view.empty();
    m_state = TDataSetState::Browse;
    notifyStateChanged();
    if (inserting) {
        notifyDataSetChanged();
        notifyDetails();
    } else {
        // An edit that was cancelled only shows the row's old values again; details are told too,
        // because the buffer may have held a different link value.
        notifyRecordChanged(nullptr);
        if (!m_details.empty())
            notifyDetails();
    }
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Delete()
{
    checkActive();
    // Deleting a row that was never posted just discards it.
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("%1: no hay ningún registro que borrar").arg(m_name));
    Row *row = nullptr;
    {
        // The deletes the before-delete listeners make (the rules' cascades)
        // and the row's own delete succeed or fail together.
        PlanEdit transaction(*m_db, m_tableName);
        if (BeforeDelete)
            BeforeDelete(*this);
        // Checked again because before-delete listeners may have deleted rows, and the row is
        // taken only after they ran, since they may have moved the cursor.
        if (m_view.empty())
            throw EDatabaseError(QStringLiteral("%1: no hay ningún registro que borrar").arg(m_name));
        row = m_view[size_t(m_cur)];
        m_db->execParams(QStringLiteral("DELETE FROM ") + quoteIdent(m_tableName) + QStringLiteral(" WHERE rowid = ?1"),
                         {row->rowId});
        PlanEdit::noteWrite(*this);
        transaction.commit();
    }

    // The old cursor position is kept so the rebuilt view puts the cursor near the deleted row.
    const int position = m_cur;
    // Erasing the owner in m_rows frees the row, so the view is rebuilt right after, before
    // anything reads m_view.
    std::erase_if(m_rows, [row](const std::unique_ptr<Row> &r) { return r.get() == row; });
    rowsChanged();
    rebuildView(nullptr, position);
    m_buffer.clear();
    m_modified = false;
    m_eof = m_bof = m_view.empty();
    // Delete during Edit drops the unposted changes, and only then is there a state change to
    // report.
    const bool wasEditing = m_state != TDataSetState::Browse;
    m_state = TDataSetState::Browse;
    if (wasEditing)
        notifyStateChanged();
    notifyDataSetChanged();
    notifyDetails();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}
