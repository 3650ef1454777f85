#include "plansession.h"

#include "enginecommon.h"
#include "errors.h"
#include "messages.h"
#include "tablecatalogue.h"

PlanSession::PlanSession(IMessageBoxes &boxes) : m_rules(m_dtm), m_prices(m_dtm, m_rules)
{
    m_dtm.setMessageBoxes(&boxes);
    m_file.BindDatabase(m_dtm);
    // The session's own work runs first, so that the listeners of its events
    // find the catalogue built (Opened) and still there (Closing).
    m_subscriptions.push_back(m_file.PlanOpened.subscribe([this](TfrmFile &) {
        m_tables.BuildCatalogue(m_dtm.adocMain);
        m_rules.PricesChanged = false;
        Opened(*this);
    }));
    m_subscriptions.push_back(m_file.PlanClosing.subscribe([this](TfrmFile &) {
        Closing(*this);
        m_tables.ClearCatalogue();
    }));
    m_subscriptions.push_back(m_file.PlanClosed.subscribe([this](TfrmFile &) { Closed(*this); }));
    m_subscriptions.push_back(m_dtm.PlanModifiedChanged.subscribe([this](Tdtm &) { ModifiedChanged(*this); }));
    m_subscriptions.push_back(m_dtm.TablesStale.subscribe([this](Tdtm &) { m_tables.SetGenerated(false); }));
    watchDataSets();
}

// The events go before the members: nobody hears the file manager close a
// plan still open while the session itself goes.
PlanSession::~PlanSession()
{
    m_subscriptions.clear();
    m_dtm.setMessageBoxes(nullptr);
}

void PlanSession::watchDataSets()
{
    const auto changed = [this](TDataSet &) { DataSetStateChanged(*this); };
    for (TDataSet *dataSet : m_dtm.dataSets()) {
        for (TDataSet::Event *event : {&dataSet->AfterEdit, &dataSet->AfterInsert, &dataSet->AfterPost,
                                       &dataSet->AfterCancel, &dataSet->AfterDelete})
            m_subscriptions.push_back(event->subscribe(changed));
    }
    // The writing commands follow the chapter shown.
    m_subscriptions.push_back(m_dtm.tblCapitulo.AfterScroll.subscribe(changed));
}

void PlanSession::setStatusReport(IStatusReport *report)
{
    m_file.setStatusReport(report);
    m_tables.SetStatusReport(report);
    m_prices.setStatus(report ? *report : IStatusReport::none());
}

bool PlanSession::ConfirmClose()
{
    if (!PlanOpen())
        return true;
    m_rules.PostPendingEdits();
    if (!m_rules.NoPendingEdits())
        return false;
    if (!m_file.IsPlanModified())
        return true;
    switch (messages().show(QStringLiteral("El plan de negocio ha sido modificado\r"
                                           "¿Desea guardar los cambios?"),
                            QStringLiteral("Cerrar"), MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes:
        m_file.SavePlan();
        // A new plan whose save dialog was cancelled is still unsaved.
        return !m_file.IsPlanModified();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

bool PlanSession::CloseAsking()
{
    if (!ConfirmClose())
        return false;
    m_file.ClosePlan();
    return true;
}

bool PlanSession::GenerateIfStale()
{
    if (!TablesStale())
        return false;
    refreshTableTitles();
    m_tables.GenerateAll();
    Generated(*this);
    return true;
}

// The monthly tables name their calendar year, which follows the plan's
// start (Mes, Año): a start changed in the assistant or the properties
// shows in every title at the next generation, not only after reopening.
void PlanSession::refreshTableTitles()
{
    TPlanStart start;
    try {
        start = TPlanStart::Read(&m_dtm.adocMain);
    } catch (const EOrvalia &) {
        return; // the titles stay; the generation reports what fails
    }
    const QList<TCatalogueEntry> entries = CatalogueEntries(start.Month, start.Year);
    for (int pos = 0; pos < entries.size() && pos < m_tables.TableCount(); ++pos)
        if (TResultTable *table = m_tables.Table(pos); table && table->Id == entries.at(pos).Id)
            table->Title = entries.at(pos).Title;
}
