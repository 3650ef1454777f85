#pragma once
// The program's message boxes on screen: a modal QMessageBox over the active
// window with Spanish button texts. The main program installs one instance
// with SetMessageBoxes at start-up.

#include "messages.h"

#include <QMessageBox>
#include <memory>

class QWidget;

class QtMessageBoxes : public IMessageBoxes {
public:
    MsgResult show(const QString &text, const QString &caption, MsgButtons buttons,
                   MsgIcon icon) override;

    // The box show() runs, ready to exec(): text, caption, icon and the
    // buttons "Aceptar", "Sí", "No", "Cancelar" as asked; the first button
    // is the default, "Cancelar" (or the only button) answers Escape.
    static std::unique_ptr<QMessageBox> buildMessageBox(const QString &text,
                                                        const QString &caption,
                                                        MsgButtons buttons, MsgIcon icon,
                                                        QWidget *parent = nullptr);
    // The answer for the button clicked in a box made by buildMessageBox;
    // a box closed without a button gives Cancel, No or Ok, whichever it has.
    static MsgResult resultOf(const QMessageBox &box);
};
