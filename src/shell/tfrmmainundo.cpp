// TfrmMain: "Deshacer" and "Rehacer" of the plan's data edits, in the
// "&Edición" menu above the writing editor's own commands.
//
// The steps are the data module's undo history (PlanHistory): a post or a
// delete in a data grid, the new-plan assistant, the price-dimension change.
// Ctrl+Z and Ctrl+Y reach these commands from the data grids (DataSetGrid),
// so that the keys keep undoing text wherever text is edited. The commands
// follow the history's events: disabled when there is nothing to undo or
// redo, and so after the plan is saved, opened or closed; the command
// registry leaves their state to them.

#include "tfrmmain.h"

#include "dataentrypages.h"
#include "dtmrules.h"
#include "messages.h"
#include "tdtm.h"
#include "tfrmfile.h"

#include <QAction>
#include <QMenu>

void TfrmMain::createDataUndoCommands()
{
    QAction *undo = makeAction(QStringLiteral("actDeshacerDatos"),
                               QStringLiteral("Deshacer cambio de datos\tCtrl+Z"), QStringLiteral("edit-undo"),
                               QKeySequence(), CommandContext::Owned);
    QAction *redo = makeAction(QStringLiteral("actRehacerDatos"),
                               QStringLiteral("Rehacer cambio de datos\tCtrl+Y"), QStringLiteral("edit-redo"),
                               QKeySequence(), CommandContext::Owned);
    QAction *first = m_mnuEdicion->actions().value(0);
    m_mnuEdicion->insertAction(first, undo);
    m_mnuEdicion->insertAction(first, redo);
    m_mnuEdicion->insertSeparator(first);
    connect(undo, &QAction::triggered, this, [this] { applyDataHistory(true); });
    connect(redo, &QAction::triggered, this, [this] { applyDataHistory(false); });

    PlanHistory &history = m_dtm->history;
    m_historyState = history.StateChanged.subscribe([this](PlanHistory &) { updateDataUndoStates(); });
    m_historyChange = history.Changed.subscribe([this](const PlanChange &change) {
        if (change.kind == PlanChange::Kind::Edit)
            return;
        // What the rules keep in step with these tables follows them.
        if (change.tables.contains(QStringLiteral("Precio")))
            m_rules->PricesChanged = true;
        if (change.tables.contains(QStringLiteral("Capítulo")))
            m_rules->ChaptersChanged = true;
        for (TDataEntryPage *page : std::as_const(m_dataPages))
            page->showPlanAgain();
    });
    updateDataUndoStates();
}

void TfrmMain::applyDataHistory(bool undo)
{
    // An edit typed but not posted is a step of its own first.
    if (!planOpen() || !postPendingEdits())
        return;
    try {
        if (undo)
            m_dtm->history.undo();
        else
            m_dtm->history.redo();
    } catch (const EOrvalia &e) {
        ShowErrorBox(e.message());
    }
    updateDataUndoStates();
}

void TfrmMain::updateDataUndoStates()
{
    const PlanHistory &history = m_dtm->history;
    const struct {
        const char *name;
        bool enabled;
        QString tip;
    } commands[] = {
        {"actDeshacerDatos", history.canUndo(), QStringLiteral("Deshacer: %1").arg(history.undoLabel())},
        {"actRehacerDatos", history.canRedo(), QStringLiteral("Rehacer: %1").arg(history.redoLabel())},
    };
    for (const auto &c : commands) {
        QAction *command = action(QLatin1String(c.name));
        command->setEnabled(c.enabled);
        command->setStatusTip(c.enabled ? c.tip : QString());
    }
}
