#pragma once
// PlanSession: what one open plan needs, without any widget: the data module
// Tdtm, its data-entry rules, the plan file manager TfrmFile, the table
// manager TTablasMgr and the price and sales logic TPriceSales.
//
// They are built in that order and destroyed in reverse: the price logic and
// the table manager go first, then the file manager closes a plan still open
// (its working copy and lock file go, no event is raised), then the rules,
// last the data module. Whoever shows the session (the main window) goes
// before it.
//
// The session follows the file manager's plan life and raises its own events
// for any number of listeners, each after the session's own work is done:
// Opened (the table catalogue is built, nothing generated yet), Closing (the
// plan is still open; the catalogue is freed right after the listeners ran),
// Closed, ModifiedChanged (the plan-modified flag changed), Generated (the
// tables were made again) and DataSetStateChanged (a data set started or
// ended an edit or an insert, posted, cancelled or deleted, or the chapter
// shown changed).
//
// The store asks the user through the message boxes given at construction,
// which the data module hands to the rules, the file manager and the price
// logic. Not a singleton: a program or a test may hold several sessions.

#include "dtmrules.h"
#include "event.h"
#include "pricesales.h"
#include "tdtm.h"
#include "tfrmfile.h"
#include "ttablasmgr.h"

#include <vector>

class IMessageBoxes;
class IStatusReport;

class PlanSession {
public:
    // boxes answer every question of the store; not owned, they must outlive
    // the session.
    explicit PlanSession(IMessageBoxes &boxes);
    ~PlanSession();
    PlanSession(const PlanSession &) = delete;
    PlanSession &operator=(const PlanSession &) = delete;

    Tdtm &dtm() { return m_dtm; }
    const Tdtm &dtm() const { return m_dtm; }
    TDtmRules &rules() { return m_rules; }
    TfrmFile &file() { return m_file; }
    const TfrmFile &file() const { return m_file; }
    TTablasMgr &tables() { return m_tables; }
    TPriceSales &prices() { return m_prices; }
    IMessageBoxes &messages() const { return m_dtm.messages(); }

    // Where the file manager, the table manager and the price logic report
    // progress; nullptr reports nowhere. Not owned.
    void setStatusReport(IStatusReport *report);

    bool PlanOpen() const { return m_file.PlanOpen(); }
    bool PlanModified() const { return m_file.IsPlanModified(); }

    // Opens the plan file at path (TfrmFile::OpenPlanFile): true when open.
    bool Open(const QString &path) { return m_file.OpenPlanFile(path); }
    // Closes the open plan without asking (TfrmFile::ClosePlan).
    void Close() { m_file.ClosePlan(); }
    // Closes the open plan; when it holds unsaved changes, asks first
    // ("El plan de negocio ha sido modificado" CR "¿Desea guardar los
    // cambios?", Yes/No/Cancel): Yes saves (a new plan asks for its path),
    // No drops the changes, Cancel keeps the plan open. True when no plan is
    // open afterwards. A failed save throws as TfrmFile::SavePlan and leaves
    // the plan open.
    bool CloseAsking();
    // The question of CloseAsking alone: true when the plan may be let go
    // (nothing to save, saved, or the changes dropped).
    bool ConfirmClose();

    // Makes the tables again when the plan data changed since they were last
    // made (Generated false): titles of the monthly tables follow the plan's
    // start, then TTablasMgr::GenerateAll, then Generated is raised. Does
    // nothing without an open plan or when the tables are current. True when
    // the tables were made. Errors of the generation go on to the caller.
    bool GenerateIfStale();
    // The tables need making before they are shown.
    bool TablesStale() const { return PlanOpen() && !m_tables.Generated(); }

    // --- events ---
    Event<PlanSession> Opened;
    Event<PlanSession> Closing;
    Event<PlanSession> Closed;
    Event<PlanSession> ModifiedChanged;
    Event<PlanSession> Generated;
    Event<PlanSession> DataSetStateChanged;

private:
    void refreshTableTitles();
    void watchDataSets();

    // Declared in the order of construction; destruction runs in reverse.
    Tdtm m_dtm;
    TDtmRules m_rules;
    TfrmFile m_file;
    TTablasMgr m_tables;
    TPriceSales m_prices;
    std::vector<Subscription> m_subscriptions;
};
