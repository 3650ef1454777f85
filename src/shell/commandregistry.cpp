/*
 * Keeps each command's action and context in a hash by id, and a list of ids in first-registration
 * order, which Update walks to enable or disable every action not of context Owned.
 */
#include "commandregistry.h"

#include "contexthelp.h"

#include <QAction>

QAction *CommandRegistry::add(const QString &id, QAction *action, CommandContext context)
{
    Q_ASSERT(action);
    action->setObjectName(id);
    // Registering an id again keeps its first position in m_order, so ids() and Update never see
    // it twice.
    if (!m_entries.contains(id))
        m_order.append(id);
    m_entries.insert(id, Entry{action, context});
    return action;
}

QAction *CommandRegistry::action(const QString &id) const
{
    return m_entries.value(id).action;
}

CommandContext CommandRegistry::context(const QString &id) const
{
    return m_entries.value(id).context;
}

bool CommandRegistry::enabledIn(CommandContext context, const CommandState &state)
{
    switch (context) {
    case CommandContext::Always:
        return true;
    case CommandContext::Plan:
        return state.planOpen;
    case CommandContext::ModifiedPlan:
        return state.planOpen && state.planModified;
    case CommandContext::PrintablePlan:
        return state.planOpen && state.canPrintReport;
    case CommandContext::DataPage:
        // Tag 0 means no data page, so a DataPage command stays off until a page with a positive
        // tag is shown.
        return state.planOpen && state.page == ContextHelp::Datos && state.dataPageTag > 0;
    case CommandContext::Owned:
        break;
    }
    return false;
}

void CommandRegistry::Update(const CommandState &state) const
{
    for (const QString &id : m_order) {
        const Entry &entry = m_entries[id];
        if (entry.context != CommandContext::Owned)
            entry.action->setEnabled(enabledIn(entry.context, state));
    }
}
