/*
 * Routes every box through one IMessageBoxes: the one installed with SetMessageBoxes or, failing
 * that, the shared StandardErrorBoxes. RecordingMessageBoxes installs itself on construction and
 * restores the previous boxes on destruction, so nested instances must unwind in reverse order.
 */
#include "messages.h"

#include "tdtm.h"

#include <cstdio>

MsgResult IMessageBoxes::error(const QString &text, MsgButtons buttons)
{
    return show(text, QStringLiteral("Error"), buttons, MsgIcon::Error);
}

void IMessageBoxes::warning(const QString &text)
{
    show(text, QStringLiteral("Atención"), MsgButtons::Ok, MsgIcon::Warning);
}

// Without a display nobody can answer: print the box and give the answer that
// changes nothing.
MsgResult StandardErrorBoxes::show(const QString &text, const QString &caption, MsgButtons buttons,
                                   MsgIcon)
{
    // Converts to the local 8-bit encoding so the terminal shows the text as the system expects.
    const QByteArray line = (caption + QStringLiteral(": ") + text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // YesNoCancel falls out of the switch to the final Cancel, as does any other value.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::YesNoCancel:
        break;
    }
    return MsgResult::Cancel;
}

StandardErrorBoxes &StandardErrorBoxes::instance()
{
    static StandardErrorBoxes boxes;
    return boxes;
}

namespace {

IMessageBoxes *g_installedBoxes = nullptr;

} // namespace

void SetMessageBoxes(IMessageBoxes *boxes) { g_installedBoxes = boxes; }

// A null installation falls back to the standard-error boxes, so callers never get a null pointer.
IMessageBoxes *MessageBoxes() { return g_installedBoxes ? g_installedBoxes : &StandardErrorBoxes::instance(); }

MsgResult ShowMessageBox(const QString &text, const QString &caption, MsgButtons buttons,
                         MsgIcon icon)
{
    return MessageBoxes()->show(text, caption, buttons, icon);
}

MsgResult ShowErrorBox(const QString &text, MsgButtons extraButtons)
{
    return ShowMessageBox(text, QStringLiteral("Error"), extraButtons, MsgIcon::Error);
}

void ShowWarning(const QString &text)
{
    ShowMessageBox(text, QStringLiteral("Atención"), MsgButtons::Ok, MsgIcon::Warning);
}

// The previous program-wide boxes are read before this object replaces them, so destruction can
// put them back.
RecordingMessageBoxes::RecordingMessageBoxes(Tdtm *dtm) : m_previous(g_installedBoxes), m_dtm(dtm)
{
    SetMessageBoxes(this);
    if (m_dtm) {
        // Only a given data module has its boxes saved and replaced; without one, m_previousOfDtm
        // stays null and is never used.
        m_previousOfDtm = m_dtm->messageBoxesSet();
        m_dtm->setMessageBoxes(this);
    }
}

// Restores in the opposite order to installation.
RecordingMessageBoxes::~RecordingMessageBoxes()
{
    if (m_dtm)
        m_dtm->setMessageBoxes(m_previousOfDtm);
    SetMessageBoxes(m_previous);
}

MsgResult RecordingMessageBoxes::show(const QString &text, const QString &caption,
                                      MsgButtons buttons, MsgIcon icon)
{
    shown.append(Shown{text, caption, buttons, icon});
    // Queued answers are consumed in order, one per box, whatever its buttons.
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        // When no answers are queued, a YesNo box gets Yes here, where StandardErrorBoxes answers
        // No.
        return MsgResult::Yes;
    case MsgButtons::YesNoCancel:
        break;
    }
    return MsgResult::Cancel;
}
