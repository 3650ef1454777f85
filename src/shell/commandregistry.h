#pragma once
// CommandRegistry: the program's commands by id. Each command is one QAction,
// created once and shared by menus, toolbars and context menus, registered
// under its id ("actGuardar") with the context in which it is enabled.
//
// Enabled states are computed in one place, Update, from a CommandState
// snapshot that the main window takes whenever the plan session or the page
// shown tells it something changed; nothing polls. A command of context
// Owned is enabled by whoever owns it (the writing page's editing commands),
// and Update leaves it alone.

#include <QHash>
#include <QList>
#include <QString>

class QAction;

// What the enabled states depend on.
struct CommandState {
    bool planOpen = false;
    bool planModified = false;
    bool canPrintReport = false; // a report printer is wired
    int page = 0;                // ContextHelp page shown
    int dataPageTag = 0;         // tag of the data page shown (0: none)
};

enum class CommandContext {
    Always,        // whatever the plan and page
    Plan,          // a plan is open
    ModifiedPlan,  // the open plan holds unsaved changes
    PrintablePlan, // a plan is open and the report can be printed
    DataPage,      // a plan is open and a data page is shown
    Owned,         // enabled by its owner, never by Update
};

class CommandRegistry {
public:
    // Registers action under id (its object name becomes id); the action is
    // not owned. Registering an id twice replaces the entry.
    QAction *add(const QString &id, QAction *action, CommandContext context);
    // The action of id; nullptr when none is registered.
    QAction *action(const QString &id) const;
    // The context of id; Owned when none is registered.
    CommandContext context(const QString &id) const;
    // The ids in the order of registration.
    const QList<QString> &ids() const { return m_order; }

    // Whether a command of that context is enabled in state.
    static bool enabledIn(CommandContext context, const CommandState &state);
    // Enables or disables every registered command but the Owned ones.
    void Update(const CommandState &state) const;

private:
    struct Entry {
        QAction *action = nullptr;
        CommandContext context = CommandContext::Owned;
    };
    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
};
