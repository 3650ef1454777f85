#pragma once
// Message boxes of the program behind a small interface.
//
// The store (data-entry rules, the plan file manager, the price logic, the
// plan lock) asks the user through the IMessageBoxes its data module was
// given (Tdtm::setMessageBoxes, done once per plan session); it never reaches
// a box of its own. The window program passes its modal Qt boxes
// (QtMessageBoxes in the shell); without any, StandardErrorBoxes writes
// "caption: text" to standard error and gives the cautious answer (Ok, No or
// Cancel), so that headless runs never block.
//
// The widgets ask through ShowMessageBox, ShowErrorBox and ShowWarning, which
// use the boxes installed for the program (SetMessageBoxes). Tests answer
// with RecordingMessageBoxes, handed to the data module they drive.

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

    // A box captioned "Error" with the error icon and the given buttons.
    MsgResult error(const QString &text, MsgButtons buttons = MsgButtons::Ok);
    // The refusal of a data-entry rule: caption "Atención", warning icon, OK.
    void warning(const QString &text);
};

// Prints every box to standard error and answers Ok, No or Cancel: the boxes
// of a run without a display, and of a data module given none.
class StandardErrorBoxes : public IMessageBoxes {
public:
    MsgResult show(const QString &text, const QString &caption, MsgButtons buttons,
                   MsgIcon icon) override;
    // One shared instance (it holds no state).
    static StandardErrorBoxes &instance();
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

class Tdtm;

// Records every box shown and answers from a list. Installs itself for the
// widgets on construction and, given a data module, into that data module
// too; destruction puts back the boxes used before in both places. Instances
// must be destroyed in the reverse order of their creation.
class RecordingMessageBoxes : public IMessageBoxes {
public:
    struct Shown {
        QString text, caption;
        MsgButtons buttons;
        MsgIcon icon;
    };

    explicit RecordingMessageBoxes(Tdtm *dtm = nullptr);
    explicit RecordingMessageBoxes(Tdtm &dtm) : RecordingMessageBoxes(&dtm) {}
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
    Tdtm *m_dtm = nullptr;
    IMessageBoxes *m_previousOfDtm = nullptr;
};
