#pragma once
// ProgramModules: the plan session (data module, rules, plan file manager,
// table manager, price logic) and the main window shown over it, owned
// together in one object.
//
// The session is built first and destroyed last, so the window always goes
// first: its destructor stores the recent files through the file manager
// and unhooks the pages that observe the data module, which must both still
// exist. Then the session goes: its file manager closes a plan still open
// (its working copy and lock file go), then the rules, and last the data
// module. The program, its benchmarks and its tests build the window this
// way only.

#include "plansession.h"
#include "tfrmmain.h"

#include <QString>
#include <memory>

class IMessageBoxes;
class TConfig;

class ProgramModules {
public:
    // The settings store is not owned and must outlive this object, and so
    // must boxes, through which the session asks the user; programFolder
    // holds the program's data files. The window is handed the session
    // (TfrmMain::setSession) and is not shown.
    ProgramModules(TConfig &config, const QString &programFolder, IMessageBoxes &boxes);
    ~ProgramModules();
    ProgramModules(const ProgramModules &) = delete;
    ProgramModules &operator=(const ProgramModules &) = delete;

    PlanSession &session() { return m_session; }
    Tdtm &dtm() { return m_session.dtm(); }
    TDtmRules &rules() { return m_session.rules(); }
    TfrmFile &file() { return m_session.file(); }
    TfrmMain &window() { return *m_window; }

private:
    // Declared in the order of construction; destruction runs in reverse.
    PlanSession m_session;
    std::unique_ptr<TfrmMain> m_window;
};
