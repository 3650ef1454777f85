#pragma once
// PlanHistory: the undo history of the plan's data, in memory only.
//
// Each outermost PlanEdit committed on the connection is one step: the
// changes it made (a changeset, sqlitedb.h), its label and the tables it
// wrote. Edits that write nothing but the document tables (chapters, table
// and chart styles, fonts, the file version) make no step: chapter bodies
// have the writing editor's own undo. While a Group lives, every step made
// is added to one step (the new-plan assistant and the price rows it
// generates are undone together).
//
// undo() applies the inverse of the last step in one transaction and keeps
// it for redo(); redo() applies it again. Every row the step wrote must
// still be as the step left it (for redo: as the undo left it): when one is
// not (an edit the history does not hold changed it since), nothing is
// applied, the history is emptied and EDatabaseError says why. After an undo
// or a redo the data sets of the tables it wrote are read again (an edit or
// insert pending in them is dropped) and Changed is raised.
//
// The history is emptied when the plan is saved, opened or closed (the data
// module clears it with the plan-modified flag), and when an edit writes a
// table it cannot follow (a table without a primary key): a step before it
// could no longer be undone to a state that existed. A new step empties the
// redo steps. At most kMaxSteps steps are kept; the oldest go first.
//
// Events are raised after the change is committed, never before:
// Changed for every committed edit, undo and redo (the tables' staleness and
// the screens listen); StateChanged whenever what undo() and redo() would do
// changes (the menu's commands listen).
//
// Single-threaded, like the data sets.

#include "event.h"
#include "sqlitedb.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class TDataSet;

// What an edit, an undo or a redo changed.
struct PlanChange {
    enum class Kind { Edit, Undo, Redo };
    Kind kind = Kind::Edit;
    QString label;
    QStringList tables; // the tables written
};

class PlanHistory {
public:
    static constexpr int kMaxSteps = 100;

    explicit PlanHistory(SqliteDatabase &db);
    ~PlanHistory();
    PlanHistory(const PlanHistory &) = delete;
    PlanHistory &operator=(const PlanHistory &) = delete;

    // The data sets read again after an undo or a redo (the data module's,
    // masters before their details).
    void setDataSets(std::vector<TDataSet *> dataSets);
    // Tables whose edits alone make no step.
    static const QStringList &documentTables();

    bool canUndo() const;
    bool canRedo() const;
    // The label of the step undo() and redo() would apply; empty when none.
    QString undoLabel() const;
    QString redoLabel() const;
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }

    // Throw EDatabaseError as described above, and when a transaction or a
    // group is open on the connection; nothing to do is no error.
    void undo();
    void redo();
    void clear();
    // Whether an edit opened now is recorded: always, but while an undo or a
    // redo is applied.
    bool recording() const { return !m_applying; }

    // Every step made while the group lives is one step under label.
    class Group {
    public:
        Group(PlanHistory &history, const QString &label);
        ~Group();
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;

    private:
        PlanHistory &m_history;
    };

    Event<const PlanChange> Changed;
    Event<PlanHistory> StateChanged;

private:
    friend class PlanEdit;
    struct Step {
        QString label;
        std::vector<QByteArray> changesets; // in the order they were made
        QStringList tables;
    };

    // Called by an outermost PlanEdit once its transaction is committed.
    // Throws nothing: the edit is stored whatever happens here.
    void recordEdit(const QString &label, const QByteArray &changeset, const QStringList &unrecorded,
                    const QStringList &writtenTables);
    void push(Step step);
    void checkCanApply(const QString &what) const;
    void apply(const Step &step, bool invert);
    void reread(const QStringList &tables);
    void notify(PlanChange::Kind kind, const Step &step);

    SqliteDatabase &m_db;
    std::vector<TDataSet *> m_dataSets;
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_applying = false;
    int m_groupDepth = 0;
    Step m_group;
};
