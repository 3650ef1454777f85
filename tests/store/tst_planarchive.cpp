// Reading and writing plan archives, checked against the outside tools that
// must read them (unzip, Python's zipfile) and archives those tools made.

#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace PlanArchive;

// Registers DatabaseKind with the meta-type system so QTest can hold it in a data column.
Q_DECLARE_METATYPE(PlanArchive::DatabaseKind)

namespace {

// The password for every archive written and read here; the python and unzip steps spell out the
// same literal, and kt2094 is the wrong one.
const QByteArray kPassword = "kt2093";

// Returns an empty array when the file cannot be opened, so a missing file compares equal only to
// empty content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Creates any missing parent folders and truncates an existing file, so a test can overwrite a
// destination in place.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The seed fixes the bytes, so two calls with the same stream give the same data. Only size / 4
// whole words are filled, which is why every caller asks for a multiple of four bytes.
QByteArray randomBytes(qsizetype size, quint32 stream)
{
    QRandomGenerator gen(stream);
    QByteArray bytes(size, Qt::Uninitialized);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A plan-like SQLite database of a few tables; blobBytes of incompressible
// data make it as large as wanted. A distinct mark makes every version of
// the database differ from the others.
void makeDatabase(const QString &path, int rows, qsizetype blobBytes, const QString &mark)
{
    SqliteDatabase db;
    db.open(path, true);
    db.exec(QStringLiteral("CREATE TABLE Producto (IdProducto INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "Producto TEXT, Precio INTEGER);"
                           "CREATE TABLE Capítulo (IdCapitulo INTEGER PRIMARY KEY, Texto BLOB);"
                           "CREATE TABLE Versión (Archivo TEXT, Programa TEXT);"
                           "BEGIN;"));
    // The mark goes into the single Versión row, so databases with equal rows and blob still
    // differ.
    db.execParams(QStringLiteral("INSERT INTO Versión VALUES ('3.0', ?1)"), {mark});
    // Every insert runs inside the transaction opened by BEGIN above, so thousands of rows commit
    // at once.
    for (int i = 0; i < rows; ++i)
        db.execParams(QStringLiteral("INSERT INTO Producto (Producto, Precio) VALUES (?1, ?2)"),
                      {QStringLiteral("Producto %1").arg(i), qint64(i) * 10000});
    // Seed 7 always gives the same blob, and being random it barely compresses, so the archive
    // grows with blobBytes.
    if (blobBytes > 0)
        db.execParams(QStringLiteral("INSERT INTO Capítulo VALUES (1, ?1)"), {randomBytes(blobBytes, 7)});
    db.exec(QStringLiteral("COMMIT;"));
    db.close();
}

// A 4 KB buffer with a fixed start, the engine text at offset 4 and 20 seeded random bytes at
// offset 100. The tests treat it as a Jet database and, with that text changed, as an ACE one that
// must be refused.
QByteArray jetBytes()
{
    QByteArray bytes(4096, '\0');
    bytes[0] = 0x00;
    bytes[1] = 0x01;
    bytes.replace(4, 15, "Standard Jet DB");
    bytes.replace(100, 20, randomBytes(20, 3));
    return bytes;
}

// exitCode stays -1 unless the program ran to a normal exit, so a timeout or a crash never counts
// as success.
struct ToolResult {
    int exitCode = -1;
    QByteArray out;
};

ToolResult runTool(const QString &program, const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Waits up to 120 s, enough for the 4 MB archive; on timeout the default result, with -1, is
    // returned.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// The reference tools are Debian packages of the same name.
#define REQUIRE_TOOL(name) ORV_REQUIRE_PROGRAM(name, name)

// Every file below root, as paths relative to it.
QStringList treeOf(const QString &root)
{
    QStringList files;
    // Hidden and system files are listed too, so any leftover temporary file shows up in
    // before-and-after comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // Sorted so that two listings compare equal whatever order the iterator used.
    files.sort();
    return files;
}

} // namespace

class TestPlanArchive : public QObject {
    Q_OBJECT

private slots:
    void writtenArchiveReadByOtherTools_data();
    void writtenArchiveReadByOtherTools();
    void foreignArchiveOpens_data();
    void foreignArchiveOpens();
    void invalidArchiveRefused_data();
    void invalidArchiveRefused();
    void oversizedEntryRefused_data();
    void oversizedEntryRefused();
    void entryNameNeverUsedAsPath_data();
    void entryNameNeverUsedAsPath();
    void missingArchiveReported();
    void savesKeepOneBackup();
    void saveWithoutBackupLeavesOldBackup();
    void failedSaveLeavesFilesAsTheyWere_data();
    void failedSaveLeavesFilesAsTheyWere();
};

void TestPlanArchive::writtenArchiveReadByOtherTools_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<qsizetype>("blobBytes");
    // The large row adds 4 MB of incompressible data and 5000 rows, so the outside tools also read
    // a big entry.
    QTest::newRow("small plan") << 20 << qsizetype(0);
    QTest::newRow("large plan, 4 MB") << 5000 << qsizetype(4 * 1024 * 1024);
}

void TestPlanArchive::writtenArchiveReadByOtherTools()
{
    QFETCH(int, rows);
    QFETCH(qsizetype, blobBytes);
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("unzip");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The entry is named by writeArchive's second argument; the listing below shows that db's
    // folder path does not appear in the archive.
    const QString db = dir.filePath(QStringLiteral("work/20240102030405678.mdb"));
    QDir().mkpath(dir.filePath(QStringLiteral("work")));
    makeDatabase(db, rows, blobBytes, QStringLiteral("v1"));
    const QByteArray original = readAll(db);
    const QString plan = dir.filePath(QStringLiteral("Mi plan.orv"));

    // A backup is asked for, but with no plan file there yet, nothing is kept.
    writeArchive(plan, QStringLiteral("20240102030405678.mdb"), db, kPassword, true);

    // Python's zipfile: one entry, deflated, encrypted, identical content.
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "infos = z.infolist()\n"
        "print(len(infos), infos[0].filename, infos[0].compress_type, infos[0].flag_bits & 1)\n"
        "z.setpassword(b'kt2093')\n"
        "open(sys.argv[2], 'wb').write(z.read(infos[0]))\n");
    const QString pyOut = dir.filePath(QStringLiteral("python.out"));
    const ToolResult listing = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, plan, pyOut});
    QCOMPARE(listing.exitCode, 0);
    // One entry, named as given, compress type 8 (deflate) and the encryption bit of its flags
    // set.
    QCOMPARE(listing.out.trimmed(), QByteArray("1 20240102030405678.mdb 8 1"));
    QVERIFY(readAll(pyOut) == original);

    // unzip with the password gives the same bytes; a wrong one is refused.
    const ToolResult unzipped = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"),
                                                                  QStringLiteral("kt2093"), plan});
    QCOMPARE(unzipped.exitCode, 0);
    QVERIFY(unzipped.out == original);
    const ToolResult refused = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"),
                                                                 QStringLiteral("kt2094"), plan});
    // A wrong password must fail the exit code and must not yield the database bytes.
    QVERIFY(refused.exitCode != 0);
    QVERIFY(refused.out != original);

    // And we read it back.
    const QString dest = dir.filePath(QStringLiteral("back.mdb"));
    // dest is chosen by the caller: the entry name is returned but not used to place the file.
    const ExtractedDatabase got = extractDatabase(plan, kPassword, dest);
    QCOMPARE(got.entryName, QStringLiteral("20240102030405678.mdb"));
    QCOMPARE(got.kind, DatabaseKind::Sqlite);
    QVERIFY(readAll(dest) == original);
    // 0x7077 keeps the owner, group and other bits and drops Qt's user bits; among those, the
    // extracted database has owner read and write only.
    QCOMPARE(QFile::permissions(dest) & QFile::Permissions::fromInt(0x7077),
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
}

void TestPlanArchive::foreignArchiveOpens_data()
{
    // Entries are "name=kind", added by zip -P in this order.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expectedEntry");
    QTest::addColumn<DatabaseKind>("expectedKind");
    // Database entries are recognised by .mdb in the name regardless of case.
    QTest::newRow("name in capitals") << QStringList{"X.MDB=sqlite"} << "X.MDB" << DatabaseKind::Sqlite;
    QTest::newRow("extra entry after the database")
        << QStringList{"plan.mdb=sqlite", "notas.txt=text"} << "plan.mdb" << DatabaseKind::Sqlite;
    // With several database entries the last one is taken, and its kind comes from its own
    // content.
    QTest::newRow("last database entry wins")
        << QStringList{"a.mdb=jet", "b.Mdb=sqlite", "c.txt=text"} << "b.Mdb" << DatabaseKind::Sqlite;
    QTest::newRow("legacy Jet database") << QStringList{"viejo.mdb=jet"} << "viejo.mdb" << DatabaseKind::Jet;
    // .mdb anywhere in the name counts, not only as the extension.
    QTest::newRow(".mdb inside the name") << QStringList{"copia.mdb.old=sqlite"} << "copia.mdb.old"
                                          << DatabaseKind::Sqlite;
    // An entry inside a folder is accepted; its full name is reported, but the file still lands at
    // dest.
    QTest::newRow("entry in a folder") << QStringList{"sub/plan.mdb=sqlite"} << "sub/plan.mdb"
                                       << DatabaseKind::Sqlite;
    // vacia.mdb comes after plan.mdb and would win if folder entries counted as databases.
    QTest::newRow("folder entry named .mdb is no database")
        << QStringList{"plan.mdb=sqlite", "vacia.mdb=folder"} << "plan.mdb" << DatabaseKind::Sqlite;
}

void TestPlanArchive::foreignArchiveOpens()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, expectedEntry);
    QFETCH(DatabaseKind, expectedKind);
    REQUIRE_TOOL("zip");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString staging = dir.filePath(QStringLiteral("staging"));
    QStringList names;
    for (const QString &entry : entries) {
        // Each row is split at its first '=' into a name and a kind, and the kind picks how the
        // staged file is made.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString kind = entry.section(QLatin1Char('='), 1);
        const QString path = staging + QLatin1Char('/') + name;
        if (kind == QLatin1String("sqlite")) {
            // The parent folder is made first for names such as sub/plan.mdb.
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Using the entry name as the mark gives each staged database distinct content.
            makeDatabase(path, 30, 0, name);
        } else if (kind == QLatin1String("jet")) {
            writeFile(path, jetBytes());
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        } else {
            writeFile(path, "notas del plan\n");
        }
        names << name;
    }
    const QString archive = dir.filePath(QStringLiteral("ajeno.orv"));
    // zip runs inside staging so the entries carry the relative names given, in row order.
    QCOMPARE(runTool(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-P"),
                                                        QStringLiteral("kt2093"), archive} + names, staging)
                 .exitCode,
             0);

    const QString dest = dir.filePath(QStringLiteral("work/20240101000000000.mdb"));
    QDir().mkpath(dir.filePath(QStringLiteral("work")));
    // dest already holds other content, which the extraction must replace.
    writeFile(dest, "an older file under the same name");
    const ExtractedDatabase got = extractDatabase(archive, kPassword, dest);
    QCOMPARE(got.entryName, expectedEntry);
    QCOMPARE(got.kind, expectedKind);
    QVERIFY(readAll(dest) == readAll(staging + QLatin1Char('/') + expectedEntry));
    // Only the extracted file remains in work: no temporary file or second copy is left beside it.
    QCOMPARE(treeOf(dir.filePath(QStringLiteral("work"))), QStringList{"20240101000000000.mdb"});
}

void TestPlanArchive::invalidArchiveRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no database entry") << "no-mdb";
    QTest::newRow("not a ZIP file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("truncated archive") << "truncated";
    QTest::newRow("damaged entry data") << "damaged";
    QTest::newRow("wrong password") << "wrong-password";
    QTest::newRow("entry is not a database") << "random";
    QTest::newRow("entry shorter than a header") << "short";
    QTest::newRow("ACE database is not Jet") << "ace";
}

void TestPlanArchive::invalidArchiveRefused()
{
    QFETCH(QString, kind);
    REQUIRE_TOOL("zip");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString staging = dir.filePath(QStringLiteral("staging"));
    QDir().mkpath(staging);
    const QString archive = dir.filePath(QStringLiteral("plan.orv"));
    // Zips the named staged files under the given password and checks zip's exit code in place.
    auto zipWith = [&](const QString &password, const QStringList &names) {
        QStringList args{QStringLiteral("-q"), QStringLiteral("-P"), password, archive};
        QCOMPARE(runTool(QStringLiteral("zip"), args + names, staging).exitCode, 0);
    };

    if (kind == QLatin1String("no-mdb")) {
        writeFile(staging + QStringLiteral("/notas.txt"), "texto");
        // A real SQLite database, but its name lacks .mdb, so the archive holds no database entry.
        makeDatabase(staging + QStringLiteral("/plan.db"), 5, 0, kind);
        zipWith(QStringLiteral("kt2093"), {QStringLiteral("notas.txt"), QStringLiteral("plan.db")});
    } else if (kind == QLatin1String("text")) {
        writeFile(archive, "Esto no es un archivo ZIP, aunque se llame plan.orv.\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(archive, QByteArray());
    } else if (kind == QLatin1String("truncated") || kind == QLatin1String("damaged")) {
        const QString db = dir.filePath(QStringLiteral("plan.mdb"));
        // 64 KB of blob makes the archive large enough that its middle lies inside the entry data.
        makeDatabase(db, 200, 64 * 1024, kind);
        writeArchive(archive, QStringLiteral("plan.mdb"), db, kPassword, false);
        QByteArray bytes = readAll(archive);
        // truncated cuts the archive to half its size, losing the central directory at its end;
        // damaged instead flips bits of the middle byte.
        if (kind == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 2);
        else
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        writeFile(archive, bytes);
    } else if (kind == QLatin1String("wrong-password")) {
        makeDatabase(staging + QStringLiteral("/plan.mdb"), 5, 0, kind);
        // Encrypted with a password other than kPassword.
        zipWith(QStringLiteral("otra01"), {QStringLiteral("plan.mdb")});
    } else if (kind == QLatin1String("random")) {
        // Random bytes under a database name: neither SQLite nor Jet.
        writeFile(staging + QStringLiteral("/a.mdb"), randomBytes(8192, 11));
        zipWith(QStringLiteral("kt2093"), {QStringLiteral("a.mdb")});
    } else if (kind == QLatin1String("short")) {
        // Ten bytes, too few to hold a database header.
        writeFile(staging + QStringLiteral("/a.mdb"), QByteArray("SQLite for"));
        zipWith(QStringLiteral("kt2093"), {QStringLiteral("a.mdb")});
    } else if (kind == QLatin1String("ace")) {
        QByteArray ace = jetBytes();
        // The same bytes as the Jet case with only the engine text changed, so the kind check must
        // read that text.
        ace.replace(4, 15, "Standard ACE DB");
        writeFile(staging + QStringLiteral("/a.mdb"), ace);
        zipWith(QStringLiteral("kt2093"), {QStringLiteral("a.mdb")});
    }

    // A file already at the destination is replaced, so a failure leaves nothing there.
    const QString dest = dir.filePath(QStringLiteral("work.mdb"));
    // dest holds earlier content, and every failure must remove it rather than leave it or a
    // partial file.
    writeFile(dest, "previous working database");
    try {
        extractDatabase(archive, kPassword, dest);
        QFAIL("an invalid archive was accepted");
    } catch (const EPlanFileError &e) {
        // Every invalid case gives the same message, whatever failed.
        QCOMPARE(e.message(), QStringLiteral("Archivo no válido"));
    }
    QVERIFY(!QFileInfo::exists(dest));
}

// An entry that yields more than it declares (a "zip bomb": a small archive
// that inflates without end), or that is larger than any plan database, is
// refused without filling the working folder.
void TestPlanArchive::oversizedEntryRefused_data()
{
    QTest::addColumn<quint32>("declaredSize");
    QTest::addColumn<qint64>("sizeLimit");
    // The declared size becomes 4096, far below what the entry really inflates to, while the limit
    // stays the normal one.
    QTest::newRow("declares fewer bytes than it holds") << quint32(4096) << PlanArchive::kMaxDatabaseSize;
    // Zero leaves the headers alone; instead the 64 KB limit is below the database's real size.
    QTest::newRow("larger than the ceiling") << quint32(0) << qint64(64 * 1024);
}

void TestPlanArchive::oversizedEntryRefused()
{
    QFETCH(quint32, declaredSize);
    QFETCH(qint64, sizeLimit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("plan.mdb"));
    // 5000 rows make the database larger than 64 KB, which the check below confirms so that the
    // second row really exceeds its limit.
    makeDatabase(db, 5000, 0, QStringLiteral("bomb"));
    QVERIFY(QFileInfo(db).size() > 64 * 1024);
    const QString archive = dir.filePath(QStringLiteral("plan.orv"));
    writeArchive(archive, QStringLiteral("plan.mdb"), db, kPassword, false);
    if (declaredSize > 0) {
        // The uncompressed size of the entry, in its local header (offset
        // 22) and in the central directory (offset 24 of its record).
        QByteArray bytes = readAll(archive);
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // lastIndexOf finds the entry's central record; with one entry there is only one.
        const qsizetype central = bytes.lastIndexOf("PK\x01\x02");
        QVERIFY(central > 0);
        // Both copies of the size are rewritten so the headers agree, leaving the inflated data as
        // the only sign of the mismatch.
        for (const qsizetype at : {qsizetype(22), central + 24})
            qToLittleEndian(declaredSize, bytes.data() + at);
        writeFile(archive, bytes);
    }
    const QString dest = dir.filePath(QStringLiteral("work.mdb"));
    try {
        extractDatabase(archive, kPassword, dest, sizeLimit);
        QFAIL("an oversized entry was accepted");
    } catch (const EPlanFileError &e) {
        QCOMPARE(e.message(), QStringLiteral("Archivo no válido"));
    }
    // Nothing may be left at dest after the refusal.
    QVERIFY(!QFileInfo::exists(dest));
    // The same archive within its limits opens.
    if (declaredSize == 0) {
        // Under the default limit the second row's archive opens, which shows the refusal came
        // from the limit alone.
        extractDatabase(archive, kPassword, dest);
        QCOMPARE(readAll(dest), readAll(db));
    }
}

void TestPlanArchive::entryNameNeverUsedAsPath_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::newRow("parent folders") << "../../x.mdb";
    // ABSOLUTE is replaced below by the absolute path of dir/a.
    QTest::newRow("absolute path") << "ABSOLUTE/x.mdb";
}

void TestPlanArchive::entryNameNeverUsedAsPath()
{
    QFETCH(QString, entryName);
    REQUIRE_TOOL("python3");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The extraction happens three folders down, so that "../../" stays inside dir.
    const QString workDir = dir.filePath(QStringLiteral("a/b/c"));
    QDir().mkpath(workDir);
    // The absolute row becomes dir/a/x.mdb, a path inside dir, so a write there would show in the
    // tree.
    entryName.replace(QStringLiteral("ABSOLUTE"), dir.filePath(QStringLiteral("a")));
    const QString db = dir.filePath(QStringLiteral("source.db"));
    makeDatabase(db, 10, 0, QStringLiteral("traversal"));
    const QString archive = dir.filePath(QStringLiteral("malo.orv"));
    // zipfile's writestr stores the entry under the name exactly as given, folder parts included,
    // and without a password.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                          "    z.writestr(sys.argv[2], open(sys.argv[3], 'rb').read())\n");
    QCOMPARE(runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, archive, entryName, db}).exitCode,
             0);
    // The tree is taken once the archive exists, so afterwards the only new file may be dest.
    const QStringList before = treeOf(dir.path());

    const QString dest = workDir + QStringLiteral("/trabajo.mdb");
    const ExtractedDatabase got = extractDatabase(archive, kPassword, dest);
    // The name is returned unchanged, folder parts and all, while the file goes only to dest.
    QCOMPARE(got.entryName, entryName);
    QVERIFY(readAll(dest) == readAll(db));
    QStringList after = treeOf(dir.path());
    // With dest removed, the tree must be exactly as before: nothing was written at ../../x.mdb or
    // at the absolute path.
    after.removeOne(QStringLiteral("a/b/c/trabajo.mdb"));
    QCOMPARE(after, before);
}

void TestPlanArchive::missingArchiveReported()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no existe.orv"));
    try {
        extractDatabase(missing, kPassword, dir.filePath(QStringLiteral("w.mdb")));
        QFAIL("a missing archive was accepted");
    } catch (const EPlanFileError &e) {
        // The message names the missing path after a line break, and no working file is created.
        QCOMPARE(e.message(), QStringLiteral("Archivo no encontrado:\n") + missing);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("w.mdb"))));
}

void TestPlanArchive::savesKeepOneBackup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plans = dir.filePath(QStringLiteral("planes"));
    QDir().mkpath(plans);
    const QString plan = plans + QStringLiteral("/Empresa.orv");
    const QString backup = plan + QStringLiteral(".bak");
    QList<QByteArray> versions;
    for (int i = 1; i <= 3; ++i) {
        const QString db = dir.filePath(QStringLiteral("v%1.mdb").arg(i));
        makeDatabase(db, 10 * i, 0, QStringLiteral("v%1").arg(i));
        versions << readAll(db);
        // umask 027 clears group write and all other bits of new files, giving mode 0640; it is
        // restored right after so later files are unaffected.
        const mode_t oldMask = ::umask(027);
        writeArchive(plan, QStringLiteral("v%1.mdb").arg(i), db, kPassword, true);
        ::umask(oldMask);
        // A new plan file gets the mode the umask gives any new file.
        QCOMPARE(QFile::permissions(plan) & QFile::Permissions::fromInt(0x7077),
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

        const QString dest = dir.filePath(QStringLiteral("check.mdb"));
        // check.mdb is reused, and each extraction replaces it.
        QCOMPARE(extractDatabase(plan, kPassword, dest).entryName, QStringLiteral("v%1.mdb").arg(i));
        QVERIFY(readAll(dest) == versions.last());
        if (i == 1) {
            // A first save has nothing to keep.
            QCOMPARE(treeOf(plans), QStringList{"Empresa.orv"});
        } else {
            // From the second save on there is exactly one backup, holding the previous version:
            // after save 3 the .bak holds v2, and v1 is gone.
            QCOMPARE(treeOf(plans), (QStringList{"Empresa.orv", "Empresa.orv.bak"}));
            QCOMPARE(extractDatabase(backup, kPassword, dest).entryName, QStringLiteral("v%1.mdb").arg(i - 1));
            // versions is zero-based, so version i - 1 sits at index i - 2.
            QVERIFY(readAll(dest) == versions.at(i - 2));
        }
    }
}

void TestPlanArchive::saveWithoutBackupLeavesOldBackup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plan = dir.filePath(QStringLiteral("p/Empresa.orv"));
    QDir().mkpath(dir.filePath(QStringLiteral("p")));
    // Both files hold plain text rather than archives; the save only moves or replaces them.
    writeFile(plan + QStringLiteral(".bak"), "old backup");
    writeFile(plan, "old plan");
    // Mode 0640 in Qt terms; the new plan must take it over from the file it replaces.
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QString db = dir.filePath(QStringLiteral("n.mdb"));
    makeDatabase(db, 5, 0, QStringLiteral("n"));

    // With keepBackup false, the old plan is not moved to .bak, and the existing .bak stays as it
    // was.
    writeArchive(plan, QStringLiteral("n.mdb"), db, kPassword, false);
    QCOMPARE(readAll(plan + QStringLiteral(".bak")), QByteArray("old backup"));
    QCOMPARE(extractDatabase(plan, kPassword, dir.filePath(QStringLiteral("c.mdb"))).entryName,
             QStringLiteral("n.mdb"));
    // The new file keeps the permissions of the one it replaced.
    const auto ownerGroupOther = QFile::Permissions::fromInt(0x7077);
    QCOMPARE(QFile::permissions(plan) & ownerGroupOther,
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // No second backup or temporary file is left in p.
    QCOMPARE(treeOf(dir.filePath(QStringLiteral("p"))), (QStringList{"Empresa.orv", "Empresa.orv.bak"}));
}

void TestPlanArchive::failedSaveLeavesFilesAsTheyWere_data()
{
    QTest::addColumn<QString>("target");      // relative to the temporary folder
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<bool>("databaseExists");
    QTest::addColumn<bool>("keepBackup");
    // The setup loop deletes w.mdb after each save, so this row has no source file.
    QTest::newRow("database missing") << "planes/Empresa.orv" << "w.mdb" << false << true;
    // The path needs a folder inside Empresa.orv, which is a regular file, so the folder cannot be
    // made.
    QTest::newRow("folder below a file") << "planes/Empresa.orv/sub/Nuevo.orv" << "w.mdb" << true << true;
    // carpeta.orv is a non-empty folder, and it must survive the save with or without keepBackup.
    QTest::newRow("target is a folder") << "planes/carpeta.orv" << "w.mdb" << true << true;
    QTest::newRow("target is a folder, no backup") << "planes/carpeta.orv" << "w.mdb" << true << false;
    // otro.orv is a plain file whose backup path is a non-empty folder; the save is expected to
    // fail without losing either.
    QTest::newRow("backup is a folder") << "planes/otro.orv" << "w.mdb" << true << true;
    // An entry name with folder parts is expected to be refused on writing.
    QTest::newRow("entry name with a folder") << "planes/Empresa.orv" << "../w.mdb" << true << true;
}

void TestPlanArchive::failedSaveLeavesFilesAsTheyWere()
{
    QFETCH(QString, target);
    QFETCH(QString, entryName);
    QFETCH(bool, databaseExists);
    QFETCH(bool, keepBackup);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plans = dir.filePath(QStringLiteral("planes"));
    // Fixtures for the rows: a non-empty folder with a plan name, and a plan whose backup path is
    // a non-empty folder.
    QDir().mkpath(plans + QStringLiteral("/carpeta.orv"));
    writeFile(plans + QStringLiteral("/carpeta.orv/dentro.txt"), "x");
    writeFile(plans + QStringLiteral("/otro.orv"), "otro plan");
    QDir().mkpath(plans + QStringLiteral("/otro.orv.bak"));
    writeFile(plans + QStringLiteral("/otro.orv.bak/dentro.txt"), "y");
    const QString db = dir.filePath(QStringLiteral("w.mdb"));
    // Two saves leave both Empresa.orv and Empresa.orv.bak present, and removing db after each
    // save leaves no source file for the missing-database row.
    for (int i = 1; i <= 2; ++i) {
        makeDatabase(db, i, 0, QStringLiteral("old%1").arg(i));
        writeArchive(plans + QStringLiteral("/Empresa.orv"), QStringLiteral("w.mdb"), db, kPassword, true);
        QFile::remove(db);
    }
    const QByteArray planBytes = readAll(plans + QStringLiteral("/Empresa.orv"));
    const QByteArray backupBytes = readAll(plans + QStringLiteral("/Empresa.orv.bak"));
    // Names and bytes are taken before the failed save; all must match afterwards.
    const QStringList before = treeOf(plans);
    if (databaseExists)
        makeDatabase(db, 3, 0, QStringLiteral("new"));

    const QString targetPath = dir.filePath(target);
    try {
        writeArchive(targetPath, entryName, db, kPassword, keepBackup);
        QFAIL("the save did not fail");
    } catch (const EPlanFileError &e) {
        // The message must start with the fixed text and the target path; QVERIFY2 prints the
        // actual message when it does not.
        QVERIFY2(e.message().startsWith(QStringLiteral("No se puede guardar el plan:\n") + targetPath),
                 qPrintable(e.message()));
    }
    // The tree must be unchanged, including any temporary file the save might have made.
    QCOMPARE(treeOf(plans), before);
    QVERIFY(readAll(plans + QStringLiteral("/Empresa.orv")) == planBytes);
    QVERIFY(readAll(plans + QStringLiteral("/Empresa.orv.bak")) == backupBytes);
    QCOMPARE(readAll(plans + QStringLiteral("/otro.orv")), QByteArray("otro plan"));
}

QTEST_GUILESS_MAIN(TestPlanArchive)
#include "tst_planarchive.moc"
