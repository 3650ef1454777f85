#include "planedit.h"

#include "planhistory.h"

#include <algorithm>

namespace {

// Changes are followed only for an edit that opens the transaction itself,
// on a connection whose history records.
std::unique_ptr<SqliteChangeRecorder> recorderFor(SqliteDatabase &db)
{
    PlanHistory *history = db.history();
    if (!history || !history->recording() || !db.isOpen() || db.inTransaction())
        return nullptr;
    return std::make_unique<SqliteChangeRecorder>(db);
}

} // namespace

PlanEdit::PlanEdit(SqliteDatabase &db, const QString &label)
    : m_db(db), m_label(label), m_recorder(recorderFor(db)), m_transaction(db)
{
    std::vector<PlanEdit *> &edits = db.openPlanEdits();
    m_outer = edits.empty() ? nullptr : edits.back();
    edits.push_back(this);
}

PlanEdit::~PlanEdit()
{
    std::vector<PlanEdit *> &edits = m_db.openPlanEdits();
    edits.erase(std::find(edits.begin(), edits.end(), this));
    if (m_committed)
        return;
    try {
        m_transaction.rollback();
    } catch (...) {
        // The connection reports the failure on its next statement; the data
        // sets are read again all the same.
    }
    showStoreAgain();
}

void PlanEdit::commit()
{
    if (m_committed)
        return;
    // The changes are taken while the transaction still holds them: a commit
    // that fails records nothing.
    QByteArray changes;
    QStringList unrecorded;
    if (m_recorder && m_transaction.outermost()) {
        changes = m_recorder->changeset();
        unrecorded = m_recorder->unrecordedTables();
    }
    m_transaction.commit();
    m_committed = true;
    if (m_outer) {
        for (TDataSet *dataSet : m_written)
            if (std::find(m_outer->m_written.begin(), m_outer->m_written.end(), dataSet) == m_outer->m_written.end())
                m_outer->m_written.push_back(dataSet);
        return;
    }
    if (!m_transaction.outermost())
        return;
    PlanHistory *history = m_db.history();
    if (!history || (!m_recorder && m_written.empty()))
        return;
    QStringList tables;
    for (const TDataSet *dataSet : m_written)
        if (!tables.contains(dataSet->tableName()))
            tables << dataSet->tableName();
    QString label = m_label;
    if (label.isEmpty() && !m_written.empty())
        label = m_written.front()->tableName();
    history->recordEdit(label, changes, unrecorded, tables);
}

void PlanEdit::noteWrite(TDataSet &dataSet)
{
    SqliteDatabase *db = dataSet.connection();
    if (!db || db->openPlanEdits().empty())
        return;
    std::vector<TDataSet *> &written = db->openPlanEdits().back()->m_written;
    if (std::find(written.begin(), written.end(), &dataSet) == written.end())
        written.push_back(&dataSet);
}

void PlanEdit::showStoreAgain()
{
    for (TDataSet *dataSet : m_written) {
        try {
            if (!dataSet->Active())
                continue;
            // What a pending edit was to write on top of the rolled-back
            // rows no longer applies.
            dataSet->Cancel();
            dataSet->reread(true);
        } catch (...) {
            // The first error is the one the caller reports; the other data
            // sets are still read again.
        }
    }
}
