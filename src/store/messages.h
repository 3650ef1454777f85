#pragma once
// Message boxes of the program behind a small interface.
//
// Everything below the window layer (data-entry rules, the plan file manager,
// the table manager) asks the user through ShowMessageBox, ShowErrorBox and
// ShowWarning. Which implementation answers is chosen at run time: the window
// program installs its modal Qt boxes (QtMessageBoxes in the shell); without
// one, a default writes "caption: text" to standard error and gives the
// cautious answer (Ok, No or Cancel), so that headless runs never block.
// Tests install RecordingMessageBoxes to see what was shown and to answer.

#include <QList>
#include <QString>

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Question, Error };
enum class MsgResult { Ok, Yes, No, Cancel };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Shows one modal box and gives the button pressed.
    virtual MsgResult show(const QString &text, const QString &caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

// Installs the boxes every later call uses. Not owned; nullptr restores the
// default (standard error) boxes.
void SetMessageBoxes(IMessageBoxes *boxes);
// The boxes in use: the installed ones, else the default.
IMessageBoxes *MessageBoxes();

MsgResult ShowMessageBox(const QString &text, const QString &caption,
                         MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
// A box captioned "Error" with the error icon and the given buttons.
MsgResult ShowErrorBox(const QString &text, MsgButtons extraButtons = MsgButtons::Ok);
// The refusal of a data-entry rule: caption "Atención", warning icon, OK.
void ShowWarning(const QString &text);

// Records every box shown and answers from a list. Installs itself on
// construction and puts back the boxes installed before on destruction;
// instances must be destroyed in the reverse order of their creation.
class RecordingMessageBoxes : public IMessageBoxes {
public:
    struct Shown {
        QString text, caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;
    RecordingMessageBoxes(const RecordingMessageBoxes &) = delete;
    RecordingMessageBoxes &operator=(const RecordingMessageBoxes &) = delete;

    // Appends to shown; takes the first of answers, or when none is left
    // gives Ok for an Ok box, Yes for YesNo and Cancel for YesNoCancel.
    MsgResult show(const QString &text, const QString &caption, MsgButtons buttons,
                   MsgIcon icon) override;

    QList<Shown> shown;
    QList<MsgResult> answers;

private:
    IMessageBoxes *m_previous = nullptr;
};
