#pragma once
// OrvaliaApplication: the program's QApplication.
//
// - Every exception that reaches the event loop is shown in the error box
//   "Ha ocurrido el siguiente error:" + line break + message (caption
//   "Error"), except EAbort, the silent refusal of a data-entry rule.
// - On a locale whose decimal separator is a comma, the numeric keypad's
//   decimal key types a comma, so that numbers can be typed on the keypad.
// - Every button, field and grid gets an accessible name when it is first
//   shown, where the window's code gave none (AccessibleNamer).
// - Qt's own Spanish texts (standard buttons, file, print and colour
//   dialogs) are loaded by installSpanishTranslations(), with the key names
//   of Spanish keyboards in shortcuts ("Ctrl+U", "Mayús", "Supr") and the
//   words qtbase_es leaves in English (QtSpanishTexts).

#include <QApplication>
#include <QLocale>
#include <memory>

class QKeyEvent;

class OrvaliaApplication : public QApplication {
    Q_OBJECT
public:
    OrvaliaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Loads qtbase_es from Qt's translations folder, and QtSpanishTexts over
    // it; false (and nothing installed) when qtbase_es is not found.
    bool installSpanishTranslations();

    // The text of the error box for an error message.
    static QString errorText(const QString &message);
    // Shows the error box for the exception being handled (call inside a
    // catch block); nothing for EAbort.
    static void showCurrentException();

    // The event the keypad's decimal key becomes on that locale: a copy of
    // event carrying the locale's decimal separator; nullptr when the event
    // is not the keypad's decimal key or already types the separator.
    static std::unique_ptr<QKeyEvent> translateKeypadDecimal(const QKeyEvent &event,
                                                             const QLocale &locale);
};
