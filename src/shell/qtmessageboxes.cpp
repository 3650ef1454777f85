/*
 * Shows the program's message boxes through Qt. buildMessageBox makes a QMessageBox from the text,
 * caption, button set and icon. show() runs it modally over the active window, and resultOf turns
 * the clicked button into a MsgResult.
 */
#include "qtmessageboxes.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Each MsgIcon maps to a Qt icon, with Error becoming Critical.
QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Error: return QMessageBox::Critical;
    }
    // This is reached only for a value outside the listed enumerators, which then gets no icon.
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::buildMessageBox(const QString &text,
                                                             const QString &caption,
                                                             MsgButtons buttons, MsgIcon icon,
                                                             QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    // The box is application modal, so no other window takes input while it is open.
    box->setWindowModality(Qt::ApplicationModal);
    box->setText(text);
    box->setWindowTitle(caption);
    box->setIcon(qtIcon(icon));
    switch (buttons) {
    case MsgButtons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        // The texts are set after setStandardButtons, because button() returns null for a button
        // the box does not have yet.
        box->button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        box->setStandardButtons(buttons == MsgButtons::YesNo
                                    ? QMessageBox::Yes | QMessageBox::No
                                    : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
        box->button(QMessageBox::No)->setText(QStringLiteral("No"));
        // Yes is the default in both question sets. Escape answers Cancel when the box has it, and
        // No otherwise.
        box->setDefaultButton(QMessageBox::Yes);
        if (buttons == MsgButtons::YesNoCancel) {
            box->button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
            box->setEscapeButton(QMessageBox::Cancel);
        } else {
            box->setEscapeButton(QMessageBox::No);
        }
        break;
    }
    return box;
}

MsgResult QtMessageBoxes::resultOf(const QMessageBox &box)
{
    // A clicked standard button maps directly. When none was recorded, the buttons the box holds
    // decide the answer.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
    }
    // For example, a Yes/No/Cancel box closed this way gives Cancel, a Yes/No box gives No, and an
    // Ok box gives Ok.
    if (box.button(QMessageBox::Cancel))
        return MsgResult::Cancel;
    if (box.button(QMessageBox::No))
        return MsgResult::No;
    return MsgResult::Ok;
}

MsgResult QtMessageBoxes::show(const QString &text, const QString &caption, MsgButtons buttons,
                               MsgIcon icon)
{
    const auto box = buildMessageBox(text, caption, buttons, icon, QApplication::activeWindow());
    box->exec();
    return resultOf(*box);
}
