#pragma once
// PlanEdit: one edit of the plan made through data sets, all or nothing, as
// the user sees it: a post, a delete with its cascade, the finish of the
// new-plan assistant, a change of the price dimension.
//
// It holds a SqliteTransaction on the data sets' connection (a savepoint
// when a transaction is already open) and remembers every data set that
// writes a row (a post or a delete) while it is the innermost edit open on
// that connection; the connection keeps the edits open on it.
//
// commit() keeps the edit; a nested one then hands its data sets to the
// enclosing one. The outermost one, once its transaction is committed and
// never before, hands what it changed to the connection's undo history
// (PlanHistory), which keeps it as one step and tells its listeners.
//
// Leaving the scope without commit() (an exception half-way) rolls the
// store back and then shows the store again in every data set it remembers:
// an edit or insert left pending is cancelled and the rows are read again
// (a static snapshot's too), the current row kept when it still exists. So a
// failure half-way leaves the plan and its screens as they were, and nothing
// is recorded.
//
// Throws EDatabaseError when the transaction cannot be opened or committed;
// leaving the scope throws nothing. The data sets must outlive it.

#include "tdataset.h"

#include <memory>
#include <vector>

class PlanEdit {
public:
    // label names the edit in the undo history ("Asistente", "Análisis de
    // precios"); empty names it after the first data set it writes.
    explicit PlanEdit(SqliteDatabase &db, const QString &label = QString());
    ~PlanEdit();
    PlanEdit(const PlanEdit &) = delete;
    PlanEdit &operator=(const PlanEdit &) = delete;

    void commit();

private:
    friend class TDataSet;
    // Notes that dataSet wrote a row, on the innermost edit open on its
    // connection (none: nothing to note).
    static void noteWrite(TDataSet &dataSet);
    void showStoreAgain();

    SqliteDatabase &m_db;
    QString m_label;
    // Follows the changes of an outermost edit while the connection has a
    // history that records; null otherwise.
    std::unique_ptr<SqliteChangeRecorder> m_recorder;
    SqliteTransaction m_transaction;
    PlanEdit *m_outer = nullptr;       // enclosing edit on the same connection
    std::vector<TDataSet *> m_written; // in the order of their first write
    bool m_committed = false;
};
