#include "programmodules.h"

ProgramModules::ProgramModules(TConfig &config, const QString &programFolder, IMessageBoxes &boxes)
    : m_session(boxes)
    , m_window(std::make_unique<TfrmMain>(config, programFolder))
{
    m_window->setSession(m_session);
}

// The members go in reverse: the window, then the session.
ProgramModules::~ProgramModules() = default;
