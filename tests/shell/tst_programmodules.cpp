// ProgramModules: the window goes before the file manager and the data module
// it works on. Closing the program with plans opened stores them as recent
// files for the next start, and lets the open plan go (working copy and lock
// file removed). Run in the sanitizer build too, where a window that outlived
// its file manager would be reported.

#include "messages.h"
#include "planlock.h"
#include "programmodules.h"
#include "tconfig.h"
#include "testsupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TConfig> settingsIn(const QString &folder)
{
    auto config = std::make_unique<TConfig>(
        TConfig::Locations{folder + "/user.ini", folder + "/data", folder + "/machine", folder});
    SetupMainConfig(*config);
    config->WriteLocalValue(TfrmMain::kShowStartupSetting, false);
    return config;
}

} // namespace

class TestProgramModules : public QObject {
    Q_OBJECT
private slots:
    void endingKeepsTheRecentFilesAndLetsThePlanGo_data();
    void endingKeepsTheRecentFilesAndLetsThePlanGo();
};

void TestProgramModules::endingKeepsTheRecentFilesAndLetsThePlanGo_data()
{
    QTest::addColumn<int>("plans");
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("window closed by the user") << 1 << true;
    QTest::newRow("program ended with the window open") << 1 << false;
    QTest::newRow("two plans, window closed") << 2 << true;
    QTest::newRow("two plans, program ended") << 2 << false;
}

void TestProgramModules::endingKeepsTheRecentFilesAndLetsThePlanGo()
{
    QFETCH(int, plans);
    QFETCH(bool, closeWindow);
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    QStringList paths;
    for (int i = 1; i <= plans; ++i) {
        paths << dir.filePath(QStringLiteral("Plan %1.orv").arg(i));
        QVERIFY(QFile::copy(TestSupport::dataBuildDir() + "/Tarvo Moda.orv", paths.last()));
        QFile(paths.last()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QString workingCopy;
    {
        const auto config = settingsIn(dir.path());
        ProgramModules modules(*config, TestSupport::dataBuildDir(), boxes);
        modules.window().Activate();
        for (const QString &path : paths) {
            modules.window().OpenPlanCommand(path);
            QCOMPARE(modules.file().PlanPath(), path);
        }
        workingCopy = modules.file().WorkingDbPath();
        QVERIFY(QFile::exists(workingCopy));
        QVERIFY(QFile::exists(PlanLock::lockPathOf(paths.last())));
        if (closeWindow) {
            QVERIFY(modules.window().close());
            // Closing the window asks nothing of an unchanged plan and keeps
            // it open until the program ends.
            QVERIFY(modules.file().PlanOpen());
        }
    }
    QVERIFY(boxes.shown.isEmpty());
    // The file manager let the plan go after the window had gone.
    QVERIFY(!QFile::exists(workingCopy));
    QVERIFY(!QFile::exists(PlanLock::lockPathOf(paths.last())));

    // The next start lists the plans, the last opened first.
    const auto config = settingsIn(dir.path());
    ProgramModules again(*config, TestSupport::dataBuildDir(), boxes);
    QStringList expected = paths;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(again.file().RecentFileList(), expected);
    const QList<QAction *> entries = again.window().recentMenu()->actions();
    QCOMPARE(entries.size(), plans);
    QCOMPARE(entries.first()->toolTip(), paths.last());
    QVERIFY(!again.file().PlanOpen());
}

QTEST_MAIN(TestProgramModules)
#include "tst_programmodules.moc"
