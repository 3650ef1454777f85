#include "programmodules.h"

ProgramModules::ProgramModules(TConfig &config, const QString &programFolder)
    : m_rules(m_dtm)
    , m_window(std::make_unique<TfrmMain>(config, programFolder))
{
    m_window->setModules(m_dtm, m_rules, m_file);
}

// The members go in reverse: the window, the file manager, the rules, the
// data module.
ProgramModules::~ProgramModules() = default;
