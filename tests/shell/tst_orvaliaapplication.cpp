/*
 * Drives an OrvaliaApplication through Qt Test to check what the program adds to Qt. Exceptions
 * thrown while an event is handled end in one error box or in none, and the event loop keeps
 * running. A keypad decimal point becomes a comma under a Spanish locale. Spanish translations
 * reach Qt's own texts, shortcut names and file-dialog kinds. main builds the application before
 * the tests run, and tests reach it through QCoreApplication::instance().
 */
#include "errors.h"
#include "messages.h"
#include "orvaliaapplication.h"

#include <QFileIconProvider>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>

namespace {

// An object whose event handler throws what the test asks.
class Thrower : public QObject {
public:
    // Set by the test before each posted event; event calls it only for QEvent::User, so it must
    // hold a callable by then.
    std::function<void()> raise;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            raise();
        // Reached only when raise returns; a throw leaves event before this line, so the exception
        // propagates to whatever delivered the event.
        return QObject::event(e);
    }
};

} // namespace

// The program-wide error box and the keypad's decimal key.
class TestOrvaliaApplication : public QObject {
    Q_OBJECT

private slots:
    void errorBox_data();
    void errorBox();
    void keypadDecimal_data();
    void keypadDecimal();
    void keypadDecimalTypesComma();
    void spanishTranslations();
    void shortcutsShowSpanishKeyNames_data();
    void shortcutsShowSpanishKeyNames();
    void fileDialogKindsAreSpanish();
};

void TestOrvaliaApplication::errorBox_data()
{
    // 0 throws EPlanFileError, 1 throws EAbort, and any other value throws a std::out_of_range, as
    // the lambda in errorBox picks them.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown"); // empty: no box

    QTest::newRow("store error") << 0 << "Ha ocurrido el siguiente error:\rArchivo dañado";
    QTest::newRow("silent abort") << 1 << "";
    QTest::newRow("standard exception") << 2 << "Ha ocurrido el siguiente error:\rfuera de rango";
}

void TestOrvaliaApplication::errorBox()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    RecordingMessageBoxes boxes;
    Thrower thrower;
    thrower.raise = [kind] {
        if (kind == 0)
            throw EPlanFileError(QStringLiteral("Archivo dañado"));
        if (kind == 1)
            throw EAbort();
        throw std::out_of_range("fuera de rango");
    };
    // Posting rather than sending makes the throw happen inside processEvents, the same loop a
    // running program uses.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    if (shown.isEmpty()) {
        QVERIFY(boxes.shown.isEmpty());
        return;
    }
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.at(0).text, shown);
    QCOMPARE(boxes.shown.at(0).caption, QStringLiteral("Error"));
    // The loop goes on.
    thrower.raise = [] {};
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Still one box: the earlier error is not shown again and the no-op handler raised nothing, so
    // delivery carried on after the exception.
    QCOMPARE(boxes.shown.size(), 1);
}

void TestOrvaliaApplication::keypadDecimal_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("becomes"); // empty: unchanged

    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Only this row is rewritten, since it combines the keypad modifier, Key_Period and a Spanish
    // locale whose decimal separator is a comma. The English row leaves the same key alone because
    // its separator is already a point.
    QTest::newRow("keypad point, Spanish") << int(Qt::Key_Period) << int(Qt::KeypadModifier)
                                           << "." << es << ",";
    QTest::newRow("keypad point, English") << int(Qt::Key_Period) << int(Qt::KeypadModifier)
                                           << "." << en << "";
    QTest::newRow("main point, Spanish") << int(Qt::Key_Period) << int(Qt::NoModifier) << "."
                                         << es << "";
    QTest::newRow("keypad comma already") << int(Qt::Key_Comma) << int(Qt::KeypadModifier)
                                          << "," << es << "";
    QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5" << es
                                  << "";
    // Num lock off: the key is Delete, left alone.
    QTest::newRow("keypad delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << ""
                                   << es << "";
}

void TestOrvaliaApplication::keypadDecimal()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(QString, becomes);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Native scan code 91 is checked below to survive the translation; the other native values
        // only fill the constructor.
        const QKeyEvent event(type, key, Qt::KeyboardModifiers(modifiers), 91, 0xffae, 16, text);
        // A falsy result means the event is to be left as it is; otherwise it points at a
        // replacement event of the same type.
        const auto translated = OrvaliaApplication::translateKeypadDecimal(event, locale);
        if (becomes.isEmpty()) {
            QVERIFY(!translated);
            continue;
        }
        QVERIFY(translated);
        QCOMPARE(translated->type(), type);
        QCOMPARE(translated->text(), becomes);
        QCOMPARE(translated->key(), int(Qt::Key_Comma));
        QCOMPARE(translated->nativeScanCode(), quint32(91));
        QCOMPARE(translated->modifiers(), Qt::KeyboardModifiers(modifiers));
    }
}

void TestOrvaliaApplication::keypadDecimalTypesComma()
{
    // Copies the current default locale so it can be put back for the tests that run after this
    // one.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "12");
    // Sent through the real key-delivery path to a widget, so this passes only if the translation
    // is applied to ordinary events after QLocale::setDefault.
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&edit, "5");
    QCOMPARE(edit.text(), QStringLiteral("12,5"));
    QLocale::setDefault(previous);
}

void TestOrvaliaApplication::spanishTranslations()
{
    auto *app = static_cast<OrvaliaApplication *>(QCoreApplication::instance());
    // Must succeed before any translated text is compared.
    QVERIFY(app->installSpanishTranslations());
    // QPlatformTheme is a Qt context, so this shows Qt's catalogue is installed and not only the
    // program's.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

// As menus and tooltips show them, with the names printed on Spanish keys;
// keys qtbase_es already names well keep its names.
void TestOrvaliaApplication::shortcutsShowSpanishKeyNames_data()
{
    QTest::addColumn<QString>("portable");
    QTest::addColumn<QString>("shown");
    QTest::newRow("control") << "Ctrl+U" << "Ctrl+U";
    QTest::newRow("shift") << "Ctrl+Shift+F" << "Ctrl+Mayús+F";
    QTest::newRow("alt") << "Alt+F4" << "Alt+F4";
    QTest::newRow("delete") << "Del" << "Supr";
    QTest::newRow("insert") << "Ins" << "Insert";
    QTest::newRow("escape") << "Esc" << "Esc";
    QTest::newRow("return") << "Return" << "Intro";
    QTest::newRow("page up") << "Ctrl+PgUp" << "Ctrl+RePág";
    QTest::newRow("page down") << "PgDown" << "AvPág";
    QTest::newRow("backspace") << "Backspace" << "Retroceso";
    QTest::newRow("home, from qtbase_es") << "Home" << "Inicio";
    QTest::newRow("end, from qtbase_es") << "Shift+End" << "Mayús+Fin";
}

void TestOrvaliaApplication::shortcutsShowSpanishKeyNames()
{
    QFETCH(QString, portable);
    QFETCH(QString, shown);
    auto *app = static_cast<OrvaliaApplication *>(QCoreApplication::instance());
    QVERIFY(app->installSpanishTranslations());
    // The portable form does not depend on translations, so each row's input stays fixed.
    const QKeySequence sequence(portable, QKeySequence::PortableText);
    // NativeText goes through the installed translations, e.g. Ctrl+Shift+F becomes Ctrl+Mayús+F
    // and Del becomes Supr.
    QCOMPARE(sequence.toString(QKeySequence::NativeText), shown);
    // What the user sees reads back as the same keys.
    QCOMPARE(QKeySequence(shown, QKeySequence::NativeText), sequence);
}

// The "Tipo" column of the file dialogs.
void TestOrvaliaApplication::fileDialogKindsAreSpanish()
{
    auto *app = static_cast<OrvaliaApplication *>(QCoreApplication::instance());
    QVERIFY(app->installSpanishTranslations());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFileIconProvider provider;
    // A directory's kind comes back as Carpeta; the root path counts as a drive, so it reads
    // Unidad.
    QCOMPARE(provider.type(QFileInfo(dir.path())), QStringLiteral("Carpeta"));
    QCOMPARE(provider.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("Unidad"));
}

int main(int argc, char *argv[])
{
    // Built first and kept for the whole run: every static_cast of QCoreApplication::instance() in
    // the tests relies on it being an OrvaliaApplication.
    OrvaliaApplication app(argc, argv);
    TestOrvaliaApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orvaliaapplication.moc"
