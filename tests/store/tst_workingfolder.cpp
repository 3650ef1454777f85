// The private working folder: its root is private to the user, each process
// has its own locked subfolder, and the subfolders of ended processes go.

#include "programinfo.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kHoldLockOption[] = "--take-lock-and-die";

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool isPrivate(const QString &path)
{
    const struct stat st = statOf(path);
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

QString preferredRoot(const QString &base)
{
    return base + QStringLiteral("/orvalia-") + QString::number(::getuid());
}

// Runs this test program as a child that takes the lock file and ends
// without releasing it, as a crashed run of the program would.
bool lockInDeadProcess(const QString &lockPath)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldLockOption), lockPath});
    return child.waitForFinished(30000) && child.exitCode() == 0 && QFile::exists(lockPath);
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestWorkingFolder : public QObject {
    Q_OBJECT

private slots:
    void rootAndFolderArePrivate();
    void unsafeRootIsNotUsed_data();
    void unsafeRootIsNotUsed();
    void staleFoldersAreRemoved();
    void unsavedWorkOfEndedProcessIsKept();
    void folderGoesWithItsOwner();
    void databaseNamesAreUniqueAndDated();
    void previousLocationIsAdopted_data();
    void previousLocationIsAdopted();
    void foreignPreviousRootIsLeftAlone();
    void processWideFolderUnderState();
};

void TestWorkingFolder::rootAndFolderArePrivate()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const mode_t oldMask = ::umask(0277);   // the mode must not depend on the umask
    WorkingFolder first(base.path());
    ::umask(oldMask);
    WorkingFolder second(base.path());
    QCOMPARE(first.rootPath(), preferredRoot(base.path()));
    QVERIFY(isPrivate(first.rootPath()));
    QVERIFY(isPrivate(first.folderPath()));
    QCOMPARE(QFileInfo(first.folderPath()).absolutePath(), first.rootPath());
    // A second process of the same user shares the root, not the subfolder.
    QCOMPARE(second.rootPath(), first.rootPath());
    QVERIFY(second.folderPath() != first.folderPath());
    QVERIFY(isPrivate(second.folderPath()));
}

void TestWorkingFolder::unsafeRootIsNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link to a private folder") << "link";
    QTest::newRow("folder open to others") << "open";
    QTest::newRow("a file of that name") << "file";
}

void TestWorkingFolder::unsafeRootIsNotUsed()
{
    QFETCH(QString, kind);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString preferred = preferredRoot(base.path());
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, preferred));
    } else if (kind == QLatin1String("open")) {
        QVERIFY(QDir().mkdir(preferred));
        QVERIFY(::chmod(QFile::encodeName(preferred).constData(), 0777) == 0);
    } else {
        touch(preferred);
    }
    const struct stat before = statOf(preferred);

    WorkingFolder folder(base.path());
    QVERIFY(folder.rootPath() != preferred);
    QVERIFY(isPrivate(folder.rootPath()));
    QVERIFY(folder.folderPath().startsWith(folder.rootPath() + QLatin1Char('/')));
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    const struct stat after = statOf(preferred);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    // The next start uses the same fallback instead of making another one.
    const QString fallback = folder.rootPath();
    WorkingFolder again(base.path());
    QCOMPARE(again.rootPath(), fallback);
    // Only the squatted name and the one fallback.
    QCOMPARE(QDir(base.path()).entryList({QStringLiteral("orvalia-*")}, QDir::Dirs | QDir::Files | QDir::System).size(),
             2);
}

void TestWorkingFolder::staleFoldersAreRemoved()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    WorkingFolder mine(base.path());
    WorkingFolder otherLive(base.path());
    const QString root = mine.rootPath();

    // A crashed run: its lock is left by a process that has ended.
    const QString crashed = root + QStringLiteral("/4242-crash");
    QVERIFY(QDir().mkdir(crashed));
    touch(crashed + QStringLiteral("/20240101101010101.mdb"));
    QVERIFY(lockInDeadProcess(crashed + QStringLiteral(".lock")));
    // A folder whose lock file is gone.
    const QString orphan = root + QStringLiteral("/4243-orphan");
    QVERIFY(QDir().mkdir(orphan));
    touch(orphan + QStringLiteral("/20240101101010102.mdb"));
    // A lock file left without its folder.
    QVERIFY(lockInDeadProcess(root + QStringLiteral("/4244-alone.lock")));
    const QString liveDb = otherLive.makeDatabasePath();
    const QString myDb = mine.makeDatabasePath();

    QCOMPARE(mine.removeStale(), 2);
    QVERIFY(!QFileInfo::exists(crashed));
    QVERIFY(!QFileInfo::exists(crashed + QStringLiteral(".lock")));
    QVERIFY(!QFileInfo::exists(orphan));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/4244-alone.lock")));
    QVERIFY(QFileInfo::exists(liveDb));
    QVERIFY(QFileInfo::exists(otherLive.folderPath() + QStringLiteral(".lock")));
    QVERIFY(QFileInfo::exists(myDb));
    QVERIFY(QFileInfo::exists(mine.folderPath() + QStringLiteral(".lock")));
    // A second pass finds nothing more to do.
    QCOMPARE(otherLive.removeStale(), 0);
    QVERIFY(QFileInfo::exists(myDb));
}

// A crashed run leaves its working databases; the one whose note says it
// holds changes not saved is kept, with its journal, to be offered back; the
// others go with their folder.
void TestWorkingFolder::unsavedWorkOfEndedProcessIsKept()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    WorkingFolder mine(base.path());
    const QString root = mine.rootPath();
    const QString crashed = root + QStringLiteral("/4242-crash");
    QVERIFY(QDir().mkdir(crashed));
    const QString unsaved = crashed + QStringLiteral("/20240101101010101.mdb");
    const QString saved = crashed + QStringLiteral("/20240101101010102.mdb");
    const QString unnamed = crashed + QStringLiteral("/20240101101010103.mdb");
    for (const QString &db : {unsaved, saved, unnamed})
        touch(db);
    touch(unsaved + QStringLiteral("-journal"));
    WorkingFolder::writePlanNote(unsaved, QStringLiteral("/planes/Mi plan.orv"), true);
    WorkingFolder::writePlanNote(saved, QStringLiteral("/planes/Otro.orv"), false);
    WorkingFolder::writePlanNote(unnamed, QString(), true);
    QVERIFY(!QFileInfo::exists(unnamed + QStringLiteral(".plan")));
    QVERIFY(lockInDeadProcess(crashed + QStringLiteral(".lock")));
    // A folder of a run that ended before taking its lock.
    const QString orphan = root + QStringLiteral("/4243-orphan");
    QVERIFY(QDir().mkdir(orphan));
    touch(orphan + QStringLiteral("/20230101101010101.mdb"));
    WorkingFolder::writePlanNote(orphan + QStringLiteral("/20230101101010101.mdb"),
                                 QStringLiteral("/planes/Viejo.orv"), true);

    QCOMPARE(mine.removeStale(), 2);
    QVERIFY(!QFileInfo::exists(crashed));
    const QList<WorkingFolder::RecoverableCopy> copies = mine.recoverableCopies();
    QCOMPARE(copies.size(), 2);
    QStringList plans;
    for (const WorkingFolder::RecoverableCopy &copy : copies) {
        plans << copy.planPath;
        QVERIFY(copy.databasePath.startsWith(mine.recoveryFolderPath() + u'/'));
        QVERIFY(QFileInfo::exists(copy.databasePath));
        QVERIFY(copy.changed.isValid());
    }
    plans.sort();
    QCOMPARE(plans, (QStringList{"/planes/Mi plan.orv", "/planes/Viejo.orv"}));
    QVERIFY(isPrivate(mine.recoveryFolderPath()));
    QVERIFY(QFileInfo::exists(mine.recoveryFolderPath() + QStringLiteral("/20240101101010101.mdb-journal")));
    // The recovery folder is no stale folder of a process.
    QCOMPARE(mine.removeStale(), 0);
    QCOMPARE(mine.recoverableCopies().size(), 2);
    // A copy removed is gone with its note and journal.
    for (const WorkingFolder::RecoverableCopy &copy : copies)
        WorkingFolder::removeCopy(copy.databasePath);
    QVERIFY(mine.recoverableCopies().isEmpty());
    QVERIFY(QDir(mine.recoveryFolderPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestWorkingFolder::folderGoesWithItsOwner()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString folder;
    QString root;
    {
        WorkingFolder owner(base.path());
        folder = owner.folderPath();
        root = owner.rootPath();
        owner.makeDatabasePath();
    }
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".lock")));
    QVERIFY(QFileInfo(root).isDir());
}

void TestWorkingFolder::databaseNamesAreUniqueAndDated()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    WorkingFolder folder(base.path());
    const QDateTime start = QDateTime::currentDateTime().addMSecs(-1);
    const QRegularExpression pattern(QStringLiteral("^(\\d{17})(-\\d+)?\\.mdb$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString path = folder.makeDatabasePath();
        QCOMPARE(QFileInfo(path).absolutePath(), folder.folderPath());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(!seen.contains(path));
        seen.insert(path);
        const QRegularExpressionMatch match = pattern.match(QFileInfo(path).fileName());
        QVERIFY2(match.hasMatch(), qPrintable(path));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddhhmmsszzz"));
        QVERIFY(stamp.isValid());
        QVERIFY(stamp >= start && stamp <= QDateTime::currentDateTime());
    }
}

// Earlier versions kept the working folder in the system temporary folder:
// the unsaved work found there (a copy waiting in its recovery folder, a
// database of a run that crashed) moves into the new recovery folder, also
// from another file system; the rest goes, and the old root with it unless
// a program of the earlier version still works there.
void TestWorkingFolder::previousLocationIsAdopted_data()
{
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("earlierProgramRunning");
    QTest::newRow("same file system") << false << false;
    QTest::newRow("from a tmpfs") << true << false;
    QTest::newRow("earlier program still running") << false << true;
}

void TestWorkingFolder::previousLocationIsAdopted()
{
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, earlierProgramRunning);
    QTemporaryDir state;
    QVERIFY(state.isValid());
    std::unique_ptr<QTemporaryDir> old;
    if (otherFileSystem) {
        if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            || statOf(QStringLiteral("/dev/shm")).st_dev == statOf(state.path()).st_dev)
            QSKIP("no writable /dev/shm on another file system than the temporary folder");
        old = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/orvtest-XXXXXX"));
    } else {
        old = std::make_unique<QTemporaryDir>();
    }
    QVERIFY(old->isValid());

    // The old layout: root orvalia-<uid> with its recovery folder and the
    // folder of a run that crashed.
    const QString oldRoot = preferredRoot(old->path());
    QVERIFY(QDir().mkdir(oldRoot));
    QVERIFY(::chmod(QFile::encodeName(oldRoot).constData(), 0700) == 0);
    const QString oldRecovery = oldRoot + QStringLiteral("/recuperar");
    QVERIFY(QDir().mkdir(oldRecovery));
    QVERIFY(::chmod(QFile::encodeName(oldRecovery).constData(), 0700) == 0);
    const QString waiting = oldRecovery + QStringLiteral("/20240101101010101.mdb");
    const QString savedCopy = oldRecovery + QStringLiteral("/20240101101010102.mdb");
    touch(waiting);
    touch(waiting + QStringLiteral("-journal"));
    touch(savedCopy);
    // Working databases are the owner's only; the move keeps them so.
    QVERIFY(QFile::setPermissions(waiting, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    WorkingFolder::writePlanNote(waiting, QStringLiteral("/planes/Esperando.orv"), true);
    WorkingFolder::writePlanNote(savedCopy, QStringLiteral("/planes/Guardado.orv"), false);
    const QString crashed = oldRoot + QStringLiteral("/4242-crash");
    QVERIFY(QDir().mkdir(crashed));
    const QString unsaved = crashed + QStringLiteral("/20240202101010101.mdb");
    const QString saved = crashed + QStringLiteral("/20240202101010102.mdb");
    touch(unsaved);
    touch(saved);
    QVERIFY(QFile::setPermissions(unsaved, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    WorkingFolder::writePlanNote(unsaved, QStringLiteral("/planes/Sin guardar.orv"), true);
    WorkingFolder::writePlanNote(saved, QStringLiteral("/planes/Otro.orv"), false);
    QVERIFY(lockInDeadProcess(crashed + QStringLiteral(".lock")));
    std::unique_ptr<WorkingFolder> running;
    QString runningDb;
    if (earlierProgramRunning) {
        running = std::make_unique<WorkingFolder>(old->path());
        runningDb = running->makeDatabasePath();
        WorkingFolder::writePlanNote(runningDb, QStringLiteral("/planes/Abierto.orv"), true);
    }

    WorkingFolder mine(state.path(), QStringLiteral("trabajo"));
    QCOMPARE(mine.rootPath(), state.filePath(QStringLiteral("trabajo")));
    QCOMPARE(mine.adoptPrevious(old->path()), 2);
    QStringList plans;
    for (const WorkingFolder::RecoverableCopy &copy : mine.recoverableCopies()) {
        plans << copy.planPath;
        QVERIFY(copy.databasePath.startsWith(mine.recoveryFolderPath() + u'/'));
        QCOMPARE(QFileInfo(copy.databasePath).size(), qint64(1));
        QCOMPARE(QFileInfo(copy.databasePath).permissions() & 0x0077, QFileDevice::Permissions());
    }
    plans.sort();
    QCOMPARE(plans, (QStringList{"/planes/Esperando.orv", "/planes/Sin guardar.orv"}));
    QVERIFY(QFileInfo::exists(mine.recoveryFolderPath() + QStringLiteral("/20240101101010101.mdb-journal")));
    for (const QString &gone : QStringList{waiting, waiting + QStringLiteral("-journal"), savedCopy, unsaved, saved})
        QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
    QVERIFY(!QFileInfo::exists(crashed));
    if (earlierProgramRunning) {
        // Its work is its own until it ends.
        QVERIFY(QFileInfo::exists(runningDb));
        QVERIFY(QFileInfo::exists(oldRoot));
        running.reset();
    } else {
        QVERIFY(!QFileInfo::exists(oldRoot));
    }
    // Found once: a second start has nothing more to take.
    QCOMPARE(mine.adoptPrevious(old->path()), 0);
    QCOMPARE(mine.recoverableCopies().size(), 2);
}

void TestWorkingFolder::foreignPreviousRootIsLeftAlone()
{
    QTemporaryDir state;
    QTemporaryDir old;
    QVERIFY(state.isValid() && old.isValid());
    const QString oldRoot = preferredRoot(old.path());
    QVERIFY(QDir().mkpath(oldRoot + QStringLiteral("/recuperar")));
    QVERIFY(::chmod(QFile::encodeName(oldRoot).constData(), 0777) == 0);
    const QString copy = oldRoot + QStringLiteral("/recuperar/20240101101010101.mdb");
    touch(copy);
    WorkingFolder::writePlanNote(copy, QStringLiteral("/planes/Ajeno.orv"), true);

    WorkingFolder mine(state.path(), QStringLiteral("trabajo"));
    QCOMPARE(mine.adoptPrevious(old.path()), 0);
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(mine.recoverableCopies().isEmpty());
}

void TestWorkingFolder::processWideFolderUnderState()
{
    const QString path = WorkingFolder::path();
    QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(),
             QDir(UserStateFolder() + QStringLiteral("/Tarvo/Orvalia")).absolutePath());
    QCOMPARE(QDir(WorkingFolder::instance().rootPath()).dirName(), QStringLiteral("trabajo"));
    QVERIFY(isPrivate(path));
    const QString db = WorkingFolder::newDatabasePath();
    WorkingFolder::cleanStale();
    QVERIFY(QFileInfo(db).isFile());
    QFile::remove(db);
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], kHoldLockOption) == 0) {
        QCoreApplication app(argc, argv);
        QLockFile lock(QString::fromLocal8Bit(argv[2]));
        if (!lock.tryLock(0))
            return 1;
        ::_exit(0);   // ends without releasing the lock
    }
    QCoreApplication app(argc, argv);
    TestWorkingFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workingfolder.moc"
