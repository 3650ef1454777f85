#pragma once
// ProgramModules: the data module, its rules, the plan file manager and the
// main window shown over them, owned together in one object.
//
// They are built in that order and destroyed in reverse, so the window always
// goes first: its destructor stores the recent files through the file manager
// and unhooks the pages that observe the data module, which must both still
// exist. Then the file manager closes a plan still open (its working copy and
// lock file go), then the rules, and last the data module. The program, its
// benchmarks and its tests build the window this way only.

#include "dtmrules.h"
#include "tdtm.h"
#include "tfrmfile.h"
#include "tfrmmain.h"

#include <QString>
#include <memory>

class TConfig;

class ProgramModules {
public:
    // The settings store is not owned and must outlive this object;
    // programFolder holds the program's data files. The window is handed the
    // modules (TfrmMain::setModules) and is not shown.
    ProgramModules(TConfig &config, const QString &programFolder);
    ~ProgramModules();
    ProgramModules(const ProgramModules &) = delete;
    ProgramModules &operator=(const ProgramModules &) = delete;

    Tdtm &dtm() { return m_dtm; }
    TDtmRules &rules() { return m_rules; }
    TfrmFile &file() { return m_file; }
    TfrmMain &window() { return *m_window; }

private:
    // Declared in the order of construction; destruction runs in reverse.
    Tdtm m_dtm;
    TDtmRules m_rules;
    TfrmFile m_file;
    std::unique_ptr<TfrmMain> m_window;
};
