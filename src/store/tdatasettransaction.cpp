// TDataSetTransaction: an all-or-nothing edit through data sets, and the
// showing of the store again in the data sets it wrote through when it fails.

#include "tdataset.h"

#include <algorithm>

namespace {

// The scopes open now, innermost last. The data sets live on one thread.
std::vector<TDataSetTransaction *> &openScopes()
{
    static std::vector<TDataSetTransaction *> scopes;
    return scopes;
}

} // namespace

TDataSetTransaction::TDataSetTransaction(SqliteDatabase &db) : m_db(db), m_transaction(db)
{
    auto &scopes = openScopes();
    const auto outer = std::find_if(scopes.rbegin(), scopes.rend(),
                                    [&db](const TDataSetTransaction *scope) { return &scope->m_db == &db; });
    m_outer = outer == scopes.rend() ? nullptr : *outer;
    scopes.push_back(this);
}

TDataSetTransaction::~TDataSetTransaction()
{
    auto &scopes = openScopes();
    scopes.erase(std::find(scopes.begin(), scopes.end(), this));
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

void TDataSetTransaction::commit()
{
    m_transaction.commit();
    m_committed = true;
    if (m_outer) {
        for (TDataSet *dataSet : m_written)
            if (std::find(m_outer->m_written.begin(), m_outer->m_written.end(), dataSet) == m_outer->m_written.end())
                m_outer->m_written.push_back(dataSet);
    }
}

void TDataSetTransaction::noteWrite(TDataSet &dataSet)
{
    auto &scopes = openScopes();
    const auto scope = std::find_if(scopes.rbegin(), scopes.rend(), [&dataSet](const TDataSetTransaction *s) {
        return &s->m_db == dataSet.connection();
    });
    if (scope == scopes.rend())
        return;
    std::vector<TDataSet *> &written = (*scope)->m_written;
    if (std::find(written.begin(), written.end(), &dataSet) == written.end())
        written.push_back(&dataSet);
}

void TDataSetTransaction::showStoreAgain()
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
