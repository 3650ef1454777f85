/*
 * notify wraps every event delivery: key events first pass through translateKeypadDecimal, and any
 * exception thrown during delivery is caught and shown by showCurrentException, which rethrows it
 * to sort it by type. The constructor installs the accessible-name filter on the application
 * object, so it sees the events of every object.
 */
#include "orvaliaapplication.h"

#include "accessiblenames.h"
#include "errors.h"
#include "messages.h"
#include "qtspanishtexts.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>

OrvaliaApplication::OrvaliaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(new AccessibleNamer(this));
}

bool OrvaliaApplication::installSpanishTranslations()
{
    // Parented to the application, so it lives as long as the application; on a failed load it is
    // deleted at once and nothing is installed.
    auto *translator = new QTranslator(this);
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    // Asked before qtbase_es: key names and the words it leaves in English.
    installTranslator(new QtSpanishTexts(this));
    return true;
}

QString OrvaliaApplication::errorText(const QString &message)
{
    // "\r" is the line break between the fixed text and the message.
    return QStringLiteral("Ha ocurrido el siguiente error:\r") + message;
}

void OrvaliaApplication::showCurrentException()
{
    try {
        // Rethrowing the active exception lets the catch clauses sort it by type; called with no
        // exception being handled, "throw;" calls std::terminate.
        throw;
    } catch (const EAbort &) {
        // A refusal already told the user why.
    } catch (const EOrvalia &e) {
        ShowErrorBox(errorText(e.message()));
    } catch (const std::exception &e) {
        ShowErrorBox(errorText(QString::fromLocal8Bit(e.what())));
    }
}

std::unique_ptr<QKeyEvent> OrvaliaApplication::translateKeypadDecimal(const QKeyEvent &event,
                                                                      const QLocale &locale)
{
    if (!(event.modifiers() & Qt::KeypadModifier))
        return nullptr;
    if (event.key() != Qt::Key_Period && event.key() != Qt::Key_Comma)
        return nullptr;
    const QString separator = locale.decimalPoint();
    // Example: on a Spanish locale the keypad key sending "." becomes a Key_Comma event with text
    // ","; when it already sends "," or the locale's separator is ".", the event is left alone.
    if (separator != QLatin1String(",") || event.text() == separator)
        return nullptr;
    return std::make_unique<QKeyEvent>(event.type(), Qt::Key_Comma, event.modifiers(),
                                       event.nativeScanCode(), event.nativeVirtualKey(),
                                       event.nativeModifiers(), separator, event.isAutoRepeat(),
                                       event.count());
}

bool OrvaliaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (auto translated =
                    translateKeypadDecimal(*static_cast<QKeyEvent *>(event), QLocale())) {
                // The translated event is delivered in place of the original, and its accepted
                // state is copied back so the caller sees what the receiver decided.
                const bool handled = QApplication::notify(receiver, translated.get());
                event->setAccepted(translated->isAccepted());
                return handled;
            }
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Returning false reports the event as unhandled; the event loop goes on after the box
        // instead of the exception leaving notify.
        showCurrentException();
        return false;
    }
}
