#include "messages.h"

#include <cstdio>

namespace {

// Without a display nobody can answer: print the box and give the answer that
// changes nothing.
class StandardErrorBoxes : public IMessageBoxes {
public:
    MsgResult show(const QString &text, const QString &caption, MsgButtons buttons,
                   MsgIcon) override
    {
        const QByteArray line = (caption + QStringLiteral(": ") + text).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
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
};

StandardErrorBoxes g_defaultBoxes;
IMessageBoxes *g_installedBoxes = nullptr;

} // namespace

void SetMessageBoxes(IMessageBoxes *boxes) { g_installedBoxes = boxes; }

IMessageBoxes *MessageBoxes() { return g_installedBoxes ? g_installedBoxes : &g_defaultBoxes; }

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

RecordingMessageBoxes::RecordingMessageBoxes() : m_previous(g_installedBoxes)
{
    SetMessageBoxes(this);
}

RecordingMessageBoxes::~RecordingMessageBoxes() { SetMessageBoxes(m_previous); }

MsgResult RecordingMessageBoxes::show(const QString &text, const QString &caption,
                                      MsgButtons buttons, MsgIcon icon)
{
    shown.append(Shown{text, caption, buttons, icon});
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::Yes;
    case MsgButtons::YesNoCancel:
        break;
    }
    return MsgResult::Cancel;
}
