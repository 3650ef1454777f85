// The window binder of the settings store on the offscreen platform: bounds
// applied when the window is loaded, stored when it goes away, in a real
// settings file in a temporary folder.

#include "tconfig.h"
#include "tconfigformbinder.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Where the window should end up after loading.
enum class Expect { Saved, WorkArea, Centred, Unchanged };
// Whether Loaded is called before the first show, or the binder is left to act when the window is
// first shown.
enum class Trigger { Loaded, FirstShow };
// How the window and binder are torn down, which decides when the bounds are stored.
enum class Ending { WindowDeleted, BinderDeleted, ChildBinder };

// Geometry set before binding; it is the expected result for the centred and untouched rows.
const QRect Initial(7, 8, 300, 200);

// Every location lies under root, so a second config made on the same folder rereads what the
// first one wrote.
std::unique_ptr<TConfig> makeConfig(const QString &root)
{
    TConfig::Locations l;
    l.userNativeFile = root + QStringLiteral("/user/Orvalia.conf");
    l.userDataFolder = root + QStringLiteral("/data");
    l.machineFolder = root + QStringLiteral("/machine");
    l.programFolder = root + QStringLiteral("/program");
    auto config = std::make_unique<TConfig>(l);
    SetupMainConfig(*config);
    return config;
}

} // namespace

class TestConfigFormBinder : public QObject {
    Q_OBJECT
private slots:
    void restoreOnLoad_data();
    void restoreOnLoad();
    void storeOnDestruction_data();
    void storeOnDestruction();
};

void TestConfigFormBinder::restoreOnLoad_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("saveFormPosition");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<Expect>("expect");

    // A null rect stands for nothing saved; restoreOnLoad stores bounds only when they are valid.
    const QRect none;
    const QRect saved(30, 40, 320, 240);
    QTest::newRow("nothing saved, maximize: the work area")
        << none << true << true << Trigger::Loaded << Expect::WorkArea;
    QTest::newRow("nothing saved, maximize, on first show")
        << none << true << true << Trigger::FirstShow << Expect::WorkArea;
    QTest::newRow("nothing saved: centred")
        << none << false << true << Trigger::Loaded << Expect::Centred;
    QTest::newRow("saved bounds") << saved << true << true << Trigger::Loaded << Expect::Saved;
    QTest::newRow("saved bounds, on first show") << saved << false << true << Trigger::FirstShow << Expect::Saved;
    // Bounds that lie far off every screen are restored as stored, not moved onto a screen.
    QTest::newRow("saved bounds off every screen, as they are")
        << QRect(5000, 6000, 320, 240) << true << true << Trigger::Loaded << Expect::Saved;
    // With position saving off, stored bounds are ignored and the window keeps Initial.
    QTest::newRow("position not kept: untouched")
        << saved << true << false << Trigger::FirstShow << Expect::Unchanged;
}

void TestConfigFormBinder::restoreOnLoad()
{
    QFETCH(QRect, saved);
    QFETCH(bool, maximize);
    QFETCH(bool, saveFormPosition);
    QFETCH(Trigger, trigger);
    QFETCH(Expect, expect);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path());
    if (saved.isValid())
        config->StoreFormBounds(QStringLiteral("frmMain"), saved);
    config->SetMaximizeForm(maximize);
    config->SetSaveFormPosition(saveFormPosition);

    QWidget window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setGeometry(Initial);
    TConfigFormBinder binder(*config, &window);
    // For FirstShow nothing is called here; the binder must apply the bounds on show by itself.
    if (trigger == Trigger::Loaded)
        binder.Loaded();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QScreen *screen = window.screen();
    QVERIFY(screen);
    // Saved, centred and untouched bounds are the area inside the frame; the
    // work area is covered by the whole window, frame included.
    const QRect actual = expect == Expect::WorkArea ? window.frameGeometry() : window.geometry();
    QRect expected;
    switch (expect) {
    case Expect::Saved:
        expected = saved;
        break;
    case Expect::WorkArea:
        // Only the size comes from the available area; the expected origin is 0,0.
        expected = QRect(0, 0, screen->availableGeometry().width(), screen->availableGeometry().height());
        break;
    case Expect::Centred:
        expected = Initial;
        // Initial keeps its 300-by-200 size; for example, on an 800-by-600 screen whose centre is
        // 399,299, it moves to 250,200.
        expected.moveCenter(screen->geometry().center());
        break;
    case Expect::Unchanged:
        expected = Initial;
        break;
    }
    QCOMPARE(actual, expected);

    // Loading happens once: a later show keeps what the user did meanwhile.
    window.hide();
    // Bounds changed while the window is hidden must still be there after the second show.
    window.setGeometry(QRect(50, 60, 200, 100));
    window.show();
    QCOMPARE(window.geometry(), QRect(50, 60, 200, 100));
}

void TestConfigFormBinder::storeOnDestruction_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<bool>("saveFormPosition");

    QTest::newRow("window deleted") << Ending::WindowDeleted << QString() << true;
    QTest::newRow("binder deleted before the window") << Ending::BinderDeleted << QString() << true;
    QTest::newRow("binder owned by the window") << Ending::ChildBinder << QString() << true;
    QTest::newRow("form name given to the binder")
        << Ending::WindowDeleted << QStringLiteral("frmOtro") << true;
    QTest::newRow("position not kept: nothing stored") << Ending::WindowDeleted << QString() << false;
}

void TestConfigFormBinder::storeOnDestruction()
{
    QFETCH(Ending, ending);
    QFETCH(QString, formName);
    QFETCH(bool, saveFormPosition);

    QTemporaryDir tmp;
    auto config = makeConfig(tmp.path());
    config->SetSaveFormPosition(saveFormPosition);

    // The window is on the heap so that each row can choose the order in which the window and the
    // binder are deleted.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmMain"));
    // For ChildBinder the window is passed as the fourth argument, the case the row calls owned by
    // the window, and the binder is then never deleted on its own.
    auto *binder = new TConfigFormBinder(*config, window, formName,
                                         ending == Ending::ChildBinder ? window : nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect moved(11, 22, 333, 222);
    // These bounds are the ones expected in the store.
    window->setGeometry(moved);

    // Deleting the binder first must store the moved bounds right then; the later resize to
    // 1,1,100,100 must not reach the store.
    if (ending == Ending::BinderDeleted) {
        delete binder;
        binder = nullptr;
        window->setGeometry(QRect(1, 1, 100, 100));
        delete window;
    } else {
        // The window goes first; for WindowDeleted the binder is deleted afterwards, and for
        // ChildBinder it is not deleted here.
        delete window;
        if (ending == Ending::WindowDeleted)
            delete binder;
    }

    // With no form name given, the bounds are stored under the window's object name.
    const QString key = formName.isEmpty() ? QStringLiteral("frmMain") : formName;
    // A new config read from the same folder shows that the bounds were written to the settings
    // file, not just held in memory.
    auto reread = makeConfig(tmp.path());
    const auto stored = reread->RestoreFormBounds(key);
    // With saving off, nothing at all must be stored under the key.
    if (saveFormPosition)
        QCOMPARE(stored, std::optional<QRect>(moved));
    else
        QVERIFY(!stored.has_value());
}

QTEST_MAIN(TestConfigFormBinder)
#include "tst_configformbinder.moc"
