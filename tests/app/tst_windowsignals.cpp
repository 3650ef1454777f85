// The window program ended by the system (SIGTERM, SIGHUP): it ends at once
// and cleanly, asking nothing, removing its lock beside the plan, and
// leaving no working copy of a plan without unsaved changes.

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QStringList filesBelow(const QString &folder, const QString &pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestWindowSignals : public QObject {
    Q_OBJECT

private slots:
    void endsCleanly_data();
    void endsCleanly();
};

void TestWindowSignals::endsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestWindowSignals::endsCleanly()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath(QStringLiteral("Tarvo Moda.orv"));
    QVERIFY(QFile::copy(TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"), plan));
    // Working copies live in the user's state folder.
    const QString state = dir.filePath(QStringLiteral("state"));
    QVERIFY(QDir().mkpath(state));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORVALIA_PROGRAM), {plan});
    QVERIFY(program.waitForStarted());

    // Waits until the plan is open: its working database and its lock exist.
    const QString lock = dir.filePath(QStringLiteral(".~lock.Tarvo Moda.orv#"));
    QElapsedTimer waited;
    waited.start();
    while ((filesBelow(state, QStringLiteral("*.mdb")).isEmpty() || !QFile::exists(lock))
           && waited.elapsed() < 120000 && program.state() == QProcess::Running)
        QTest::qWait(100);
    QVERIFY2(QFile::exists(lock), "the plan was not opened");
    QVERIFY2(!filesBelow(state, QStringLiteral("*.mdb")).isEmpty(), "no working copy in the state folder");

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().right(3000).constData());
    QVERIFY(!QFile::exists(lock));
    QCOMPARE(filesBelow(state, QStringLiteral("*.mdb*")), QStringList());
}

QTEST_GUILESS_MAIN(TestWindowSignals)
#include "tst_windowsignals.moc"
