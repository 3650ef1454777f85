/*
 * Checks the program-information helpers against environment variables set by each test: the
 * format of the version string, the temporary and shared data folders, and the per-user state
 * folder. Each test saves the variables it touches with qgetenv and sets its own values. It then
 * calls the helper and puts the old values back through restoreVariable before comparing anything,
 * so a failed comparison cannot leave changed settings behind for later tests.
 */
#include "programinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestProgramInfo : public QObject {
    Q_OBJECT

private slots:
    void programVersion();
    void folders();
    void stateFolder_data();
    void stateFolder();
};

namespace {

// A null array stands for a variable that was not set, which is what qgetenv returns for one, so
// the variable is removed; any other value, even an empty one, is written back as it is.
void restoreVariable(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

void TestProgramInfo::programVersion()
{
    // The version must be exactly four dot-separated groups of digits, with nothing before or
    // after.
    static const QRegularExpression fourNumbers(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    QVERIFY2(fourNumbers.match(ProgramVersion()).hasMatch(), qPrintable(ProgramVersion()));
}

void TestProgramInfo::folders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Given with a trailing slash, which the expected temporary folder below does not have.
    qputenv("TMPDIR", (dir.path() + "/tmp/").toLocal8Bit());
    QDir(dir.path()).mkdir("tmp");
    // Points under a folder that does not exist, so the later check that the result is a directory
    // shows that it was created.
    const QString dataHome = dir.path() + "/missing/share";
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());

    const QString temp = TempFolder();
    const QString common = CommonAppDataFolder();
    // Restored before any comparison, because a failing QCOMPARE returns from the test at once.
    restoreVariable("TMPDIR", oldTmp);
    restoreVariable("XDG_DATA_HOME", oldData);

    QCOMPARE(temp, dir.path() + "/tmp");
    // A user who may not write the shared folder gets their own, created.
    const QString expected = QFileInfo(QStringLiteral("/var/lib")).isWritable()
                                 ? QStringLiteral("/var/lib")
                                 : dataHome;
    QCOMPARE(common, expected);
    QVERIFY(QFileInfo(common).isDir());
}

// The state folder follows the XDG base directory rules: $XDG_STATE_HOME
// when absolute, ~/.local/state when unset or relative.
void TestProgramInfo::stateFolder_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/srv/estado/") << QStringLiteral("/srv/estado");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state");
    QTest::newRow("empty") << QByteArray("") << QDir::homePath() + QStringLiteral("/.local/state");
    QTest::newRow("relative") << QByteArray("estado") << QDir::homePath() + QStringLiteral("/.local/state");
}

void TestProgramInfo::stateFolder()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    const QByteArray old = qgetenv("XDG_STATE_HOME");
    // This also applies the row's value: the null array of the unset row removes the variable,
    // while the empty row sets it to an empty text.
    restoreVariable("XDG_STATE_HOME", variable);
    const QString folder = UserStateFolder();
    restoreVariable("XDG_STATE_HOME", old);
    QCOMPARE(folder, expected);
}

QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_programinfo.moc"
