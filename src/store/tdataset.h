#pragma once
// TDataSet: a client-side cursor over the rows of one table of the plan
// database, with a current row, editing states and events.
//
// Opening reads every row of the table with one SELECT and keeps them in
// memory in the row order (the fields named by setRowOrder, then store
// order). The rowid is each row's identity, so tables without a key work too.
// The data set shows the rows that pass its master link (a detail shows only
// the rows whose detail field equals the master field of the master's current
// row, and follows the master as it moves) and its optional filter.
//
// Navigation follows the usual cursor rules: First sets Bof, Last sets Eof,
// Next on the last row sets Eof and stays, Prior on the first sets Bof and
// stays; an empty data set is both Bof and Eof. RecNo is 1-based (0 when
// empty). Moving while a row is edited or inserted first posts it when it was
// modified, else cancels it.
//
// Post writes through to SQLite at once with bound parameters (INSERT, UPDATE
// by rowid, DELETE by rowid), reads the row back (so store-assigned keys and
// defaults show), keeps it in row order and returns its key. Failures throw:
// EDatabaseError for a required field left empty («El campo "Nombre" debe
// tener un valor»), a text longer than its size, or an SQLite error. Any
// exception in an action — a handler's EAbort, a refusal, a store error —
// leaves the data set exactly as it was before the action: a failed Post
// stays in Edit/Insert with the edits; a refused Insert, Edit or Delete
// changes neither state nor row. A Post or a Delete is one transaction with
// what its before-listeners write (a rule's owned chapter, a cascade of
// deletes): when it fails those writes go back too, and the data sets they
// were made through read the store again (PlanEdit, planedit.h).
//
// A static snapshot reads its rows only when opened: Refresh keeps them. It
// sees its own changes, not those made behind its back.
//
// Events (BeforeInsert … AfterScroll) take any number of listeners, called
// in the order they subscribed (event.h); a "before" listener refuses the
// action by throwing EAbort. OnCalcFields is no event but the one function
// that fills the calculated fields of a row.
//
// Observers are told of changes unless controls are disabled; EnableControls
// that ends the last DisableControls sends one full change. While a master's
// controls are disabled, moving its cursor does not rebuild its details at
// each step: a detail catches up with its master when it is next used (any
// navigation, field read, count or edit) or, at the latest, once when the
// master's controls are enabled again. A detail being edited follows at once.
//
// Lookup data sets and the master must outlive the data sets that use them
// (the data module owns them all for the life of the program).

#include "tfield.h"
#include "sqlitedb.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

enum class TDataSetState { Inactive, Browse, Edit, Insert };

// A position in a data set that survives re-reading: the row's identity.
struct TBookmark {
    qint64 rowId = 0;
    bool isNull() const { return rowId == 0; }
    bool operator==(const TBookmark &) const = default;
};

// Views of a data set (grids, navigators). Not called while controls are
// disabled.
class IDataSetObserver {
public:
    virtual ~IDataSetObserver() = default;
    // Rows, current row and state may all have changed (open, close, refresh,
    // post, insert, delete, cancel, master moved, EnableControls).
    virtual void dataSetChanged(TDataSet *dataSet) = 0;
    // A value of the current row changed; field is null for the whole row.
    virtual void recordChanged(TDataSet *dataSet, TField *field) = 0;
    // The current row moved to another row of the same rows.
    virtual void scrolled(TDataSet *dataSet) = 0;
    // The state (Browse, Edit, Insert, Inactive) changed.
    virtual void stateChanged(TDataSet *dataSet) = 0;
};

class TDataSet {
public:
    using Event = ::Event<TDataSet>;
    using CalcFunction = std::function<void(TDataSet &)>;
    using FilterPredicate = std::function<bool(TDataSet &)>;

    explicit TDataSet(const QString &name = QString(), const QString &tableName = QString(),
                      SqliteDatabase *db = nullptr);
    ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    // --- configuration (before Open; row order and filter also while open) ---
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &tableName() const { return m_tableName; }
    void setTableName(const QString &table);
    SqliteDatabase *connection() const { return m_db; }
    void setConnection(SqliteDatabase *db);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const QStringList &rowOrder() const { return m_rowOrder; }
    void setRowOrder(const QStringList &fields);
    bool staticSnapshot() const { return m_static; }
    void setStaticSnapshot(bool snapshot) { m_static = snapshot; }
    // Shows only rows whose detailField equals masterField of the master's
    // current row; a row inserted here receives that value.
    void setMasterLink(TDataSet *master, const QString &masterField, const QString &detailField);
    TDataSet *master() const { return m_master; }
    // Client-side filter: the predicate reads the candidate row through the
    // fields. Applied while Filtered is true.
    void setFilter(FilterPredicate predicate);
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }
    // Formats numbers with a field's display or edit mask (tfield.h); given
    // by the owner (the data module). Without one, numbers show plainly.
    void setNumberFormatter(TNumberFormatter formatter) { m_numberFormatter = std::move(formatter); }
    const TNumberFormatter &numberFormatter() const { return m_numberFormatter; }

    // Defines a persistent field; returns it (owned by the data set, valid
    // for its life). When no data field is defined, Open creates one per
    // column of the table from its declared type. Throws EDatabaseError for
    // a duplicate name or while open.
    TField *addField(const TFieldDef &def);

    // --- fields ---
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    TField *FindField(QStringView name) const;      // nullptr when absent
    TField *FieldByName(QStringView name) const;    // throws EDatabaseError when absent
    // The key: the AutoInc field, else the primary-key column; nullptr when
    // the table has none.
    TField *keyField() const { return m_keyField; }

    // --- opening ---
    void Open();   // throws EDatabaseError (no connection, no table, unknown field)
    void Close();  // discards an unposted edit
    bool Active() const { return m_state != TDataSetState::Inactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    // Re-reads the rows (a static snapshot keeps its own), keeping the
    // current row when it still exists, else the same position.
    void Refresh();

    // --- navigation ---
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { follow(); return m_eof; }
    bool Bof() const { follow(); return m_bof; }
    int RecNo() const;                 // 1-based; 0 when empty or inactive
    void setRecNo(int recNo);
    int RecordCount() const { follow(); return int(m_view.size()); }
    bool IsEmpty() const { follow(); return m_view.empty(); }
    // Moves to the first row whose field equals value (numbers compared as
    // numbers, text exactly). Returns false and stays when there is none.
    bool Locate(QStringView field, const QVariant &value);
    // The resultField of the first row whose keyField equals key, without
    // moving; an invalid QVariant when there is none.
    QVariant Lookup(QStringView keyField, const QVariant &key, QStringView resultField) const;
    // Calls read while the fields show the row at view position index
    // (0-based) instead of the current row, without moving: nothing is
    // notified and details do not follow. The current row shows what the
    // fields show anyway (its unposted values while edited). A detail whose
    // master moved while controls were disabled reads the rows it showed
    // before, as it does not catch up here. Does nothing when inactive or
    // index is out of range.
    void ReadRowAt(int index, const std::function<void()> &read) const;

    TBookmark GetBookmark() const;     // null bookmark when empty
    void GotoBookmark(const TBookmark &bookmark); // throws EDatabaseError when not valid
    bool BookmarkValid(const TBookmark &bookmark) const;

    // --- editing ---
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    void Edit();     // an empty data set inserts instead
    void Insert();   // new row before the current one (placed in row order on post)
    void Append();   // new row at the end
    QVariant Post(); // returns the row's key (the rowid when there is no key field)
    void Cancel();
    void Delete();   // throws EDatabaseError when empty

    // --- views ---
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void addObserver(IDataSetObserver *observer);
    void removeObserver(IDataSetObserver *observer);

    // --- events: a listener refuses by throwing EAbort ---
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event AfterScroll;
    // Fills the calculated fields of the row being read (set by the owner).
    CalcFunction OnCalcFields;

private:
    friend class TField;
    struct Row {
        qint64 rowId = 0;
        QVariantList values; // one slot per data and calculated field
    };
    struct LookupIndex {
        QHash<qint64, QVariant> byNumber;
        QHash<QString, QVariant> byText;
    };

    // field access for TField
    const QVariantList *readValues() const;
    QVariantList &writeValues(const TField *field);
    void fieldChanged(TField *field);
    QVariant lookupValue(const TField *field) const;
    QVariant cachedLookup(const QString &keyField, const QVariant &key, const QString &resultField) const;

    friend class PlanEdit;
    friend class PlanHistory;
    // Reads the rows again, a static snapshot's too, keeping the current row
    // when it still exists, else the same position.
    void reread(bool evenStatic);
    void checkActive() const;
    void checkBrowseMode();
    void prepareFields();
    struct ColumnInfo;
    std::vector<ColumnInfo> tableColumns() const;
    void deriveFields(const std::vector<ColumnInfo> &columns);
    void readRows();
    std::unique_ptr<Row> readOneRow(qint64 rowId);
    void calcRow(Row &row);
    void calcBuffer();
    bool rowLess(const Row &a, const Row &b) const;
    void sortRows();
    void placeRow(Row *row);
    bool rowVisible(Row &row);
    void rebuildView(const Row *keep, int fallback);
    int viewIndexOf(qint64 rowId) const;
    QVariant masterValue() const;
    void masterChanged();
    void notifyDetails();
    // Marks the details to catch up with the master when next used.
    void deferDetails();
    // Catches up with the master when a move of the master was deferred.
    void follow() const
    {
        if (m_followPending)
            const_cast<TDataSet *>(this)->masterChanged();
    }
    void rowsChanged();
    void setState(TDataSetState state);
    void beginInsert(bool append);
    void writeInsert(Row &row);
    void writeUpdate(Row &row);
    void checkFieldsForPost() const;
    int slotOf(QStringView field) const;

    void notifyDataSetChanged();
    void notifyRecordChanged(TField *field);
    void notifyScrolled();
    void notifyStateChanged();
    void scrolledTo(int index, bool eof, bool bof);

    QString m_name;
    QString m_tableName;
    SqliteDatabase *m_db = nullptr;
    int m_tag = 0;
    QStringList m_rowOrder;
    std::vector<int> m_orderSlots;
    bool m_static = false;
    TDataSet *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    std::vector<TDataSet *> m_details;
    QVariant m_appliedMasterValue;
    bool m_followPending = false; // the master moved; the view is not rebuilt yet
    FilterPredicate m_filter;
    bool m_filtered = false;
    TNumberFormatter m_numberFormatter;

    std::vector<std::unique_ptr<TField>> m_fields;
    TField *m_keyField = nullptr;
    bool m_keyIsRowId = false;  // the key column is SQLite's rowid
    int m_detailSlot = -1;
    int m_slotCount = 0;
    QString m_selectSql;
    std::vector<TField *> m_dataFields;  // in SELECT order
    bool m_derived = false;

    std::vector<std::unique_ptr<Row>> m_rows; // all rows, in row order
    std::vector<Row *> m_view;                // rows shown, in row order
    std::unique_ptr<Row> m_pending;           // the unposted inserted row
    int m_cur = -1;
    int m_beforeInsert = -1;                  // position to return to on Cancel of an insert
    bool m_eof = true;
    bool m_bof = true;

    TDataSetState m_state = TDataSetState::Inactive;
    QVariantList m_buffer;                    // values of the row being edited or inserted
    bool m_modified = false;
    bool m_inPost = false;
    mutable const QVariantList *m_readOverride = nullptr; // row being calculated, filtered or indexed
    QVariantList *m_calcTarget = nullptr;

    mutable QHash<QString, LookupIndex> m_lookupCache;

    int m_disableCount = 0;
    std::vector<IDataSetObserver *> m_observers;
};
