/*
 * Keeps the plan's undo and redo stacks in memory, each step being a label, the changesets of
 * committed edits and the tables they wrote. A committed edit reaches recordEdit, which builds a
 * step and hands it to push; while Group objects nest, push folds it into m_group until the
 * outermost group ends. undo and redo copy the top step, apply its changesets in one transaction,
 * move it to the other stack and raise StateChanged, then Changed. While apply runs, m_applying
 * makes recording() false, so edits opened then are not followed.
 */
#include "planhistory.h"

#include "tdataset.h"

#include <utility>

namespace {

// Sets a flag for the life of the scope.
class Raised {
public:
    // The destructor lowers the flag even when an exception leaves the scope, so m_applying cannot
    // stay raised after a failed apply.
    explicit Raised(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Raised() { m_flag = false; }
    Raised(const Raised &) = delete;
    Raised &operator=(const Raised &) = delete;

private:
    bool &m_flag;
};

// Keeps first-seen order and skips duplicates: into {A} with tables {B, A} becomes {A, B}.
void addTables(QStringList &into, const QStringList &tables)
{
    for (const QString &table : tables)
        if (!into.contains(table))
            into << table;
}

} // namespace

PlanHistory::PlanHistory(SqliteDatabase &db) : m_db(db) {}

PlanHistory::~PlanHistory() = default;

void PlanHistory::setDataSets(std::vector<TDataSet *> dataSets) { m_dataSets = std::move(dataSets); }

const QStringList &PlanHistory::documentTables()
{
    static const QStringList tables = {QStringLiteral("Capítulo"), QStringLiteral("TableType"),
                                       QStringLiteral("ChartType"), QStringLiteral("Font"),
                                       QStringLiteral("Versión")};
    return tables;
}

// An open group disables undo and redo, matching the refusal in checkCanApply.
bool PlanHistory::canUndo() const { return !m_undo.empty() && m_groupDepth == 0; }

bool PlanHistory::canRedo() const { return !m_redo.empty() && m_groupDepth == 0; }

QString PlanHistory::undoLabel() const { return m_undo.empty() ? QString() : m_undo.back().label; }

QString PlanHistory::redoLabel() const { return m_redo.empty() ? QString() : m_redo.back().label; }

void PlanHistory::clear()
{
    // StateChanged is raised only when something was dropped; clearing an empty history raises
    // nothing.
    const bool had = !m_undo.empty() || !m_redo.empty() || !m_group.changesets.empty();
    m_undo.clear();
    m_redo.clear();
    m_group.changesets.clear();
    m_group.tables.clear();
    if (had)
        StateChanged(*this);
}

void PlanHistory::recordEdit(const QString &label, const QByteArray &changeset, const QStringList &unrecorded,
                             const QStringList &writtenTables)
{
    try {
        Step step;
        step.label = label;
        // The step's tables start from those the changeset names; written and unrecorded tables
        // are added afterwards, so listeners hear of every table even when no step is pushed.
        step.tables = SqliteDatabase::changesetTables(changeset);
        if (!unrecorded.isEmpty()) {
            // What came before this edit can no longer be given back as it
            // was.
            clear();
        } else if (!changeset.isEmpty()) {
            // Changes only to document tables make no step: {Capítulo, Font} is skipped, while
            // {Capítulo, Gasto} is pushed.
            bool onlyDocument = true;
            for (const QString &table : std::as_const(step.tables))
                onlyDocument = onlyDocument && documentTables().contains(table);
            if (!onlyDocument) {
                step.changesets.push_back(changeset);
                push(step);
            }
        }
        addTables(step.tables, writtenTables);
        addTables(step.tables, unrecorded);
        // An edit that wrote no table raises no Changed.
        if (step.tables.isEmpty())
            return;
        try {
            notify(PlanChange::Kind::Edit, step);
        } catch (...) {
            // The edit is stored: a listener that fails cannot undo it.
        }
    } catch (...) {
        // The edit is stored; a history that cannot follow it is emptied.
        m_undo.clear();
        m_redo.clear();
        m_group.changesets.clear();
    }
}

void PlanHistory::push(Step step)
{
    // Any new step, even one going into a group, drops the redo steps.
    m_redo.clear();
    // Inside a group the changesets are appended in the order they were made, and the step is
    // pushed when the outermost group ends.
    if (m_groupDepth > 0) {
        for (QByteArray &changes : step.changesets)
            m_group.changesets.push_back(std::move(changes));
        addTables(m_group.tables, step.tables);
        return;
    }
    m_undo.push_back(std::move(step));
    // The oldest steps go first once kMaxSteps is passed.
    while (int(m_undo.size()) > kMaxSteps)
        m_undo.pop_front();
    StateChanged(*this);
}

void PlanHistory::checkCanApply(const QString &what) const
{
    if (m_groupDepth > 0 || m_db.inTransaction())
        throw EDatabaseError(QStringLiteral("No se puede %1 mientras se está guardando otro cambio del plan").arg(what));
}

void PlanHistory::undo()
{
    checkCanApply(QStringLiteral("deshacer"));
    if (m_undo.empty())
        return;
    // A copy is needed because apply may call clear(), which would destroy the stack's back
    // element while apply still reads it; the step is popped only after apply returns.
    Step step = m_undo.back();
    apply(step, true);
    m_undo.pop_back();
    m_redo.push_back(step);
    StateChanged(*this);
    notify(PlanChange::Kind::Undo, step);
}

void PlanHistory::redo()
{
    checkCanApply(QStringLiteral("rehacer"));
    if (m_redo.empty())
        return;
    Step step = m_redo.back();
    apply(step, false);
    m_redo.pop_back();
    m_undo.push_back(step);
    StateChanged(*this);
    notify(PlanChange::Kind::Redo, step);
}

void PlanHistory::apply(const Step &step, bool invert)
{
    const QString what = invert ? QStringLiteral("deshacer") : QStringLiteral("rehacer");
    // What the screens hold unposted in these tables was typed over the rows
    // the step gives back: it goes.
    for (TDataSet *dataSet : m_dataSets)
        if (dataSet->Active() && step.tables.contains(dataSet->tableName()))
            dataSet->Cancel();
    try {
        const Raised applying(m_applying);
        SqliteTransaction transaction(m_db);
        if (invert) {
            // Undo applies the inverse changesets newest first, since each later changeset was
            // made on top of the earlier ones.
            for (auto it = step.changesets.rbegin(); it != step.changesets.rend(); ++it)
                m_db.applyChangeset(*it, true);
        } else {
            for (const QByteArray &changes : step.changesets)
                m_db.applyChangeset(changes, false);
        }
        transaction.commit();
    } catch (const EOrvalia &e) {
        // After a failure the history is emptied and the step's tables are read again before the
        // error is thrown with the step's label.
        clear();
        reread(step.tables);
        throw EDatabaseError(QStringLiteral("No se puede %1 «%2»: %3").arg(what, step.label, e.message()));
    }
    reread(step.tables);
}

void PlanHistory::reread(const QStringList &tables)
{
    for (TDataSet *dataSet : m_dataSets) {
        if (!dataSet->Active() || !tables.contains(dataSet->tableName()))
            continue;
        try {
            dataSet->reread(true);
        } catch (...) {
            // The other data sets are still read again; this one reports its
            // failure on its next use.
        }
    }
}

void PlanHistory::notify(PlanChange::Kind kind, const Step &step)
{
    const PlanChange change{kind, step.label, step.tables};
    Changed(change);
}

PlanHistory::Group::Group(PlanHistory &history, const QString &label) : m_history(history)
{
    // Only the outermost group starts a fresh step under its label; a nested group's label is
    // ignored.
    if (m_history.m_groupDepth++ == 0) {
        m_history.m_group = Step{};
        m_history.m_group.label = label;
        m_history.StateChanged(m_history);
    }
}

PlanHistory::Group::~Group()
{
    // Only the outermost group's end acts. With no changesets it just raises StateChanged, since
    // undo and redo become possible again.
    if (--m_history.m_groupDepth > 0)
        return;
    // m_group is emptied before push, so the pushed step is not folded into the group again.
    Step group = std::exchange(m_history.m_group, Step{});
    try {
        if (!group.changesets.empty())
            m_history.push(std::move(group));
        else
            m_history.StateChanged(m_history);
    } catch (...) {
        // A listener of the menu's states cannot stop the group's end.
    }
}
