// The plan file manager on real plan files: archives packed from the built
// template and from small fixture plans, opened into the private working
// folder, saved with their backup, closed; broken and foreign files; a save
// into a folder that is gone; the recent-files list in a real settings file.

#include "fixtureplan.h"
#include "messages.h"
#include "planarchive.h"
#include "planlock.h"
#include "programinfo.h"
#include "sqlitedb.h"
#include "statusreport.h"
#include "tconfig.h"
#include "tdtm.h"
#include "testsupport.h"
#include "tfrmfile.h"
#include "workingfolder.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Default password for the fixture archives. Tests that open such archives without writing
// ArchivePassword rely on the manager using this same password by default.
const QByteArray kPassword = "kt2093";
// Entry name with seventeen digits and .mdb, the same shape openPlanFile expects of the working
// database names.
const QString kEntry = QStringLiteral("20240101120000000.mdb");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file can't be opened, so a missing file compares equal to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if every byte was written; Truncate makes shorter content replace the file instead
    // of leaving the old tail.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sets a file's modification time (the file must be open for it).
bool setModified(const QString &path, const QDateTime &time)
{
    QFile f(path);
    // ReadWrite keeps the content, where WriteOnly would truncate the file in Qt.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

QVariant sqlValue(const QString &dbPath, const QString &sql)
{
    SqliteDatabase db;
    db.open(dbPath);
    SqliteStatement stmt(db, sql);
    // Reads the first column of the first row only; a query that returns no row gives a null
    // QVariant.
    return stmt.step() ? stmt.column(0) : QVariant();
}

// The working databases present in the private working folder.
QStringList workingDatabases()
{
    // Lists only files matching *.mdb. Tests compare this list before and after a failed open to
    // show that no working copy is left behind.
    return QDir(WorkingFolder::path()).entryList({QStringLiteral("*.mdb")}, QDir::Files);
}

// Every status call, as "text:<text>" and "progress:<n>", and the busy state.
class RecordingStatus : public IStatusReport {
public:
    void SetStatusText(const QString &text) override { log << QStringLiteral("text:") + text; }
    void SetProgress(int progress) override { log << QStringLiteral("progress:%1").arg(progress); }
    void SetBusy(bool b) override { busy = b; }
    // The whole log is compared in some tests, so the order of calls matters: an open gives the
    // opening text, then 25, 50 and 75, the done text, and finally 0.
    QStringList log;
    // Only the last SetBusy value is kept; tests check that it is false after every operation,
    // failed ones included.
    bool busy = false;
};

// Dialogs that answer with the paths the test sets and count the questions.
class ScriptedDialogs : public IPlanFileDialogs {
public:
    // Each dialog returns the preset answer. An empty answer acts as a cancelled dialog, which
    // newPlanSaveAsksForPath relies on.
    QString openPlanFileName(const QString &) override { ++openAsked; return openAnswer; }
    QString savePlanFileName(const QString &) override { ++saveAsked; return saveAnswer; }
    QString openAnswer, saveAnswer;
    // The counters let a test prove that a save asked, or did not ask, for a path.
    int openAsked = 0, saveAsked = 0;
};

// How a bad plan file is made.
enum class BadFile {
    // Each kind is built by makeBadFile into the same malo.orv; badFile_data pairs each with the
    // box text it must produce.
    NotZip, Empty, Truncated, NoDatabaseEntry, WrongPassword, EntryNotDatabase,
    MissingTables, OtherVersion, JetDatabase, EndlessView, TriggerOnUpdate, TextInMoney
};

} // namespace

// Registers BadFile with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(BadFile)

class TestTfrmFile : public QObject {
    Q_OBJECT

private:
    // A fresh temporary folder per test row. Every file the tests write lives under it and is
    // removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TConfig> m_config;
    std::unique_ptr<Tdtm> m_dtm;
    std::unique_ptr<TfrmFile> m_file;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    // Held by value and reassigned in init, because m_file keeps a pointer to this object.
    RecordingStatus m_status;
    ScriptedDialogs m_dialogs;
    // Numbers each template copy so that copies made within one test never collide.
    int m_dbCount = 0;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A copy of the built template database with the statements applied.
    QString templateDb(const QStringList &statements = {})
    {
        // The first call in a test gives db/1.db, the next db/2.db, and so on.
        const QString db = path(QStringLiteral("db/%1.db").arg(++m_dbCount));
        QDir().mkpath(QFileInfo(db).absolutePath());
        // The template comes from the build's data folder. Without it nothing can be tested, so
        // the exception aborts the test.
        if (!QFile::copy(TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db"), db))
            throw EOrvalia(QStringLiteral("template database missing"));
        // The copy may keep the source's permissions, and the statements below need to write to
        // it.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDatabase conn;
        conn.open(db);
        // Statements run in order on this copy only; the built template file is never changed.
        for (const QString &sql : statements)
            conn.exec(sql);
        return db;
    }

    // A plan file at name packed from dbPath.
    QString pack(const QString &name, const QString &dbPath, const QString &entry = kEntry,
                 const QByteArray &password = kPassword)
    {
        const QString target = path(name);
        // Parent folders are made first so nested names such as carpeta/plan.orv or real/plan.orv
        // work.
        QDir().mkpath(QFileInfo(target).absolutePath());
        PlanArchive::writeArchive(target, entry, dbPath, password, false);
        return target;
    }

    // An ordinary plan: the template with a company year and two products.
    QString makePlan(const QString &name, const QString &entry = kEntry)
    {
        // The company name embeds the file name, so a test can tell which plan is loaded:
        // makePlan("segundo.orv") stores "Plan segundo.orv". The two products get ids 1 and 2,
        // which renameProduct and productName use.
        return pack(name, templateDb({QStringLiteral("UPDATE Empresa SET Año = 2023, Nombre = 'Plan %1'").arg(name),
                                      QStringLiteral("INSERT INTO Producto (Nombre, Orden) VALUES ('Mesa', 1)"),
                                      QStringLiteral("INSERT INTO Producto (Nombre, Orden) VALUES ('Silla', 2)")}),
                    entry);
    }

    QString makeBadFile(BadFile kind)
    {
        // Every kind is written to the same malo.orv, so one test row makes one bad file.
        const QString target = path(QStringLiteral("malo.orv"));
        switch (kind) {
        case BadFile::NotZip:
            // Forty repeats give a file of some size that still has no archive structure.
            writeBytes(target, QByteArray("Esto no es un plan, solo texto.\n").repeated(40));
            break;
        case BadFile::Empty:
            writeBytes(target, QByteArray());
            break;
        case BadFile::Truncated: {
            const QByteArray whole = fileBytes(makePlan(QStringLiteral("entero.orv")));
            // Keeping only the first half of a real plan cuts the archive mid-way, so its
            // structure is incomplete.
            writeBytes(target, whole.left(whole.size() / 2));
            break;
        }
        case BadFile::NoDatabaseEntry:
            // A valid database under an entry name without .mdb, so the opener finds no plan
            // entry.
            pack(QStringLiteral("malo.orv"), templateDb(), QStringLiteral("datos.db"));
            break;
        case BadFile::WrongPassword:
            // Packed with a password other than kPassword, so reading the entry fails.
            pack(QStringLiteral("malo.orv"), templateDb(), kEntry, "otra12");
            break;
        case BadFile::EntryNotDatabase: {
            const QString text = path(QStringLiteral("texto.txt"));
            // An entry named like a plan whose content is plain text, not a database.
            writeBytes(text, QByteArray("no es una base de datos\n").repeated(100));
            pack(QStringLiteral("malo.orv"), text);
            break;
        }
        case BadFile::MissingTables: {
            const QString db = path(QStringLiteral("incompleta.db"));
            SqliteDatabase conn;
            conn.open(db, true);
            // Only the version table exists, holding a current file version, so the failure must
            // come from the other tables being absent rather than from the version check.
            conn.exec(QStringLiteral("CREATE TABLE \"Versión\" (Archivo TEXT(10), Programa TEXT(10));"
                                     "INSERT INTO \"Versión\" VALUES ('3.0', '3.0.0.1');"));
            conn.close();
            pack(QStringLiteral("malo.orv"), db);
            break;
        }
        case BadFile::OtherVersion:
            // The version row is rewritten to an older file and program version; the expected box
            // quotes that program version.
            pack(QStringLiteral("malo.orv"),
                 templateDb({QStringLiteral("UPDATE Versión SET Archivo = '2.0', Programa = '2.1.0.0'")}));
            break;
        // Hostile plans: a view in place of a table whose query never ends,
        // a trigger fired by the program's own update of the version row
        // that would recurse without end, and a text where money is kept.
        case BadFile::EndlessView:
            // Producto becomes a view over an unbounded recursive query; the expected box shows
            // the opener refuses views before reading them.
            pack(QStringLiteral("malo.orv"),
                 templateDb({QStringLiteral("DROP TABLE Producto"),
                             QStringLiteral("CREATE VIEW Producto AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                            "SELECT i + 1 FROM n) SELECT i AS IdProducto, 'x' AS Nombre, 0 AS Valor, "
                                            "0 AS VarAnual, 0 AS \"IdCapítulo\", i AS Orden FROM n")}));
            break;
        case BadFile::TriggerOnUpdate:
            // The trigger fires on any update of the version row and inserts without end; the
            // expected box shows the opener refuses triggers before it updates that row itself.
            pack(QStringLiteral("malo.orv"),
                 templateDb({QStringLiteral("CREATE TRIGGER Bucle AFTER UPDATE ON \"Versión\" BEGIN "
                                            "INSERT INTO Segmento (Nombre, Orden) WITH RECURSIVE n(i) AS (SELECT 1 "
                                            "UNION ALL SELECT i + 1 FROM n) SELECT 'x', 1 FROM n; END")}));
            break;
        case BadFile::TextInMoney:
            // Importe gets a text where a number belongs; the expected box names the table and
            // column.
            pack(QStringLiteral("malo.orv"),
                 templateDb({QStringLiteral("INSERT INTO GrupoGasto (Nombre) VALUES ('Local')"),
                             QStringLiteral("INSERT INTO Gasto (IdGrupoGasto, IdPeriodicidad, Nombre, Importe) "
                                            "VALUES (1, 2, 'Alquiler', 'texto')")}));
            break;
        case BadFile::JetDatabase: {
            // A file that is not a SQLite database. The expected box for this row names an earlier
            // program version, so the opener must recognise it instead of reporting a plain
            // invalid file.
            QByteArray jet(8192, '\0');
            jet[1] = 0x01;
            jet.replace(4, 15, "Standard Jet DB");
            const QString db = path(QStringLiteral("jet.mdb"));
            writeBytes(db, jet);
            pack(QStringLiteral("malo.orv"), db);
            break;
        }
        }
        return target;
    }

    QString productName(qint64 id)
    {
        // Locate moves the current row. A missing id gives a marker string so that QCOMPARE shows
        // the difference instead of failing inside the helper.
        if (!m_dtm->tblProducto.Locate(u"IdProducto", id))
            return QStringLiteral("<sin fila>");
        return m_dtm->tblProducto.FieldByName(u"Nombre")->asString();
    }

    void renameProduct(qint64 id, const QString &name)
    {
        // QVERIFY returns from this helper on failure, not from the calling test, which then
        // carries on.
        QVERIFY(m_dtm->tblProducto.Locate(u"IdProducto", id));
        m_dtm->tblProducto.Edit();
        m_dtm->tblProducto.FieldByName(u"Nombre")->setString(name);
        m_dtm->tblProducto.Post();
        m_dtm->SetPlanModified(true);   // what the data-entry rules do on a post
    }

    // The keys of the current row of every data set, by name.
    QMap<QString, qint64> currentKeys() const
    {
        QMap<QString, qint64> keys;
        // Only active, non-empty sets whose first field starts with "Id" are keyed, so sets
        // without an id key are left out of the comparison.
        for (TDataSet *ds : m_dtm->dataSets())
            if (ds->Active() && !ds->IsEmpty() && ds->Fields(0)->fieldName().startsWith(QLatin1String("Id")))
                keys.insert(ds->name(), ds->Fields(0)->asInteger());
        return keys;
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        // The texts of every box shown so far, in the order shown.
        for (const auto &shown : m_boxes->shown)
            texts << shown.text;
        return texts;
    }

private slots:
    void init()
    {
        // init runs before each test function and each data row, so every row gets a new folder,
        // configuration, data module and manager.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        TConfig::Locations locations;
        // Every settings location points into the temporary folder, so no test reads or writes the
        // user's own settings.
        locations.userNativeFile = path(QStringLiteral("config/user/Orvalia.conf"));
        locations.userDataFolder = path(QStringLiteral("config/data"));
        locations.machineFolder = path(QStringLiteral("config/machine"));
        locations.programFolder = path(QStringLiteral("program"));
        m_config = std::make_unique<TConfig>(locations);
        SetupMainConfig(*m_config);
        m_dtm = std::make_unique<Tdtm>();
        m_file = std::make_unique<TfrmFile>();
        // The manager is wired to the data module, settings, status, dialogs and program folder
        // before any call; these hooks are what the tests observe.
        m_file->BindDatabase(*m_dtm);
        m_file->setConfig(m_config.get());
        m_file->setStatusReport(&m_status);
        m_file->setDialogs(&m_dialogs);
        m_file->setProgramFolder(path(QStringLiteral("program")));
        // A template plan file packed into the program folder, where NewPlanFromTemplate and
        // templatePath look for Defecto.dat.
        pack(QStringLiteral("program/Defecto.dat"), templateDb());
        // Boxes are recorded, not shown: tests read shown and preset answers.
        m_boxes = std::make_unique<RecordingMessageBoxes>(m_dtm.get());
        // Reset per row so logs, counts and answers from an earlier row don't leak into the next.
        m_status = RecordingStatus();
        m_dialogs = ScriptedDialogs();
    }

    void cleanup()
    {
        // The manager goes first, while the data module and settings it points to still exist; its
        // destructor closes any open plan, as closePlan checks.
        m_file.reset();
        m_boxes.reset();
        m_dtm.reset();
        m_config.reset();
        // Removing the folder last deletes every file the test made under it.
        m_dir.reset();
    }

    // Opening: the working database, the state, the status reported, the
    // recent files; any entry name containing ".mdb" in any case is the plan.
    void openPlanFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("working name") << kEntry;
        QTest::newRow("capitals") << QStringLiteral("20230517093000123.MDB");
        // An entry with .Mdb in the middle, not as its extension, still counts as the plan.
        QTest::newRow("mixed case, more after") << QStringLiteral("Plan.Mdb.viejo");
    }

    void openPlanFile()
    {
        QFETCH(QString, entry);
        const QString plan = makePlan(QStringLiteral("Mi plan.orv"), entry);
        const QByteArray before = fileBytes(plan);
        int opened = 0;
        // The subscription ends when this object goes out of scope. The listener checks that the
        // plan is already open when it is notified.
        const Subscription listening = m_file->PlanOpened.subscribe([&](TfrmFile &file) {
            ++opened;
            QVERIFY(file.PlanOpen());
        });

        QVERIFY(m_file->OpenPlanFile(plan));

        QVERIFY(m_file->PlanOpen());
        QVERIFY(m_dtm->Connected());
        QCOMPARE(opened, 1);
        QCOMPARE(m_file->PlanPath(), plan);
        QCOMPARE(m_file->PlanName(), QStringLiteral("Mi plan"));
        // ExtractedDbPath keeps the entry name as found in the archive, while the working copy
        // gets a name of its own.
        QCOMPARE(m_file->ExtractedDbPath(), entry);
        const QFileInfo working(m_file->WorkingDbPath());
        QCOMPARE(working.absolutePath(), QDir(WorkingFolder::path()).absolutePath());
        // Working names are seventeen digits, optionally a dash and a number, then .mdb:
        // 20240101120000000.mdb or 20240101120000000-2.mdb both match.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{17}(-\\d+)?\\.mdb$")).match(working.fileName()).hasMatch(),
                 qPrintable(working.fileName()));
        QVERIFY(working.isFile());
        QCOMPARE(m_dtm->tblEmpresa.FieldByName(u"Nombre")->asString(), QStringLiteral("Plan Mi plan.orv"));
        QCOMPARE(m_dtm->tblProducto.RecordCount(), 2);
        QVERIFY(!m_file->IsPlanModified());
        QVERIFY(m_boxes->shown.isEmpty());
        // The exact sequence of status calls an open makes, ending with the progress back at 0.
        QCOMPARE(m_status.log, QStringList({QStringLiteral("text:Abriendo plan..."), QStringLiteral("progress:25"),
                                            QStringLiteral("progress:50"), QStringLiteral("progress:75"),
                                            QStringLiteral("text:Listo"), QStringLiteral("progress:0")}));
        QVERIFY(!m_status.busy);
        // The opened plan enters the recent files at once and becomes LastFilename.
        QCOMPARE(m_file->RecentFileList(), QStringList{plan});
        QCOMPARE(m_config->ReadLocalValue(QStringLiteral("LastFilename")).toString(), plan);
        // Opening must not write to the plan file.
        QCOMPARE(fileBytes(plan), before);
    }

    // Bad files: a clear box, no plan open (the one open before is closed and
    // remembered), no working database left, the file untouched.
    void badFile_data()
    {
        QTest::addColumn<BadFile>("kind");
        QTest::addColumn<QString>("box");
        // True where the status log must hold the open error line. In these rows that is the case
        // for files that unpack into a SQLite database and fail the later checks.
        QTest::addColumn<bool>("errorStatus");
        const QString invalid = QStringLiteral("Archivo no válido");
        QTest::newRow("not a zip") << BadFile::NotZip << invalid << false;
        QTest::newRow("empty file") << BadFile::Empty << invalid << false;
        QTest::newRow("truncated archive") << BadFile::Truncated << invalid << false;
        QTest::newRow("no .mdb entry") << BadFile::NoDatabaseEntry << invalid << false;
        QTest::newRow("wrong password") << BadFile::WrongPassword << invalid << false;
        QTest::newRow("entry not a database") << BadFile::EntryNotDatabase << invalid << false;
        QTest::newRow("jet database")
            << BadFile::JetDatabase
            << QStringLiteral("Este plan procede de una versión anterior del programa.\rDebe convertirlo con el "
                              "conversor de planes (orvconv) antes de abrirlo.")
            << false;
        QTest::newRow("tables missing") << BadFile::MissingTables << invalid << true;
        QTest::newRow("endless view as a table")
            << BadFile::EndlessView << QStringLiteral("Archivo no válido: el plan contiene una vista («Producto»)")
            << true;
        QTest::newRow("trigger on the version row")
            << BadFile::TriggerOnUpdate << QStringLiteral("Archivo no válido: el plan contiene un disparador («Bucle»)")
            << true;
        QTest::newRow("text in a money column")
            << BadFile::TextInMoney << QStringLiteral("Archivo no válido: valor no numérico en Gasto.Importe") << true;
        QTest::newRow("file version 2.0")
            << BadFile::OtherVersion
            << QStringLiteral("Versión de archivo ORV no válida.\rLa versión de su programa es %1 y el archivo "
                              "que intenta abrir se creó con la versión 2.1.0.0")
                   .arg(ProgramVersion())
            << true;
    }

    void badFile()
    {
        QFETCH(BadFile, kind);
        QFETCH(QString, box);
        QFETCH(bool, errorStatus);
        // Taken before the previous plan opens, so afterwards neither the previous working copy
        // nor a new one may remain.
        const QStringList workingBefore = workingDatabases();
        const QString previous = makePlan(QStringLiteral("anterior.orv"));
        QVERIFY(m_file->OpenPlanFile(previous));
        const QString previousWorking = m_file->WorkingDbPath();
        const QString bad = makeBadFile(kind);
        const QByteArray before = fileBytes(bad);
        // Cleared so only the failed open's status calls are inspected.
        m_status.log.clear();

        // A failed open has already closed the plan that was open, which is why that plan ends up
        // in the recent files.
        QVERIFY(!m_file->OpenPlanFile(bad));

        QCOMPARE(boxTexts(), QStringList{box});
        QCOMPARE(m_boxes->shown.first().caption, QStringLiteral("Error"));
        QVERIFY(!m_file->PlanOpen());
        QVERIFY(!m_dtm->Connected());
        QVERIFY(m_file->PlanPath().isEmpty());
        QVERIFY(m_file->WorkingDbPath().isEmpty());
        QVERIFY(!QFile::exists(previousWorking));
        QCOMPARE(workingDatabases(), workingBefore);
        QCOMPARE(fileBytes(bad), before);
        QCOMPARE(m_file->RecentFileList(), QStringList{previous});
        QCOMPARE(m_config->ReadLocalValue(QStringLiteral("LastFilename")).toString(), previous);
        // The status line names the bad file by its full path.
        const QString errorText = QStringLiteral("text:Error al abrir el plan: ") + bad;
        QCOMPARE(m_status.log.contains(errorText), errorStatus);
        QVERIFY(!m_status.busy);
        // Nothing is left half done: a good plan opens next.
        QVERIFY(m_file->OpenPlanFile(previous));
    }

    // A missing file changes nothing: the open plan stays open under its name,
    // also when the template is what is missing.
    void missingFileKeepsOpenPlan()
    {
        const QString plan = makePlan(QStringLiteral("abierto.orv"));
        QVERIFY(m_file->OpenPlanFile(plan));
        const QString working = m_file->WorkingDbPath();
        const QString missing = path(QStringLiteral("no/existe.orv"));

        QVERIFY(!m_file->OpenPlanFile(missing));
        QVERIFY(!m_file->OpenPlanFile(m_dir->path()));   // a folder is no plan file
        m_file->setProgramFolder(path(QStringLiteral("sin-plantilla")));
        // Pointing the program folder at a place with no template makes the template missing; its
        // box names the full template path.
        QVERIFY(!m_file->NewPlanFromTemplate());

        QCOMPARE(boxTexts(), QStringList({QStringLiteral("Archivo no encontrado:\r") + missing,
                                          QStringLiteral("Archivo no encontrado:\r") + m_dir->path(),
                                          QStringLiteral("Archivo no encontrado:\r")
                                              + path(QStringLiteral("sin-plantilla/Defecto.dat"))}));
        QVERIFY(m_file->PlanOpen());
        QCOMPARE(m_file->PlanPath(), plan);
        QCOMPARE(m_file->WorkingDbPath(), working);
        QVERIFY(QFile::exists(working));
        // The open plan's data are still readable after the three failed calls.
        QCOMPARE(productName(2), QStringLiteral("Silla"));
    }

    // Saving a plan opened from a file: the new archive in place, the previous
    // one as ".bak"; a second save replaces that ".bak" with the first save.
    void saveKeepsBackup()
    {
        const QString plan = makePlan(QStringLiteral("plan.orv"));
        const QByteArray original = fileBytes(plan);
        QVERIFY(m_file->OpenPlanFile(plan));
        // The working file name, which must reappear as the entry name inside the saved archive.
        const QString entry = QFileInfo(m_file->WorkingDbPath()).fileName();

        renameProduct(1, QStringLiteral("Mesa grande"));
        m_status.log.clear();
        // First save: the file on disk is replaced and the original becomes plan.orv.bak.
        m_file->SavePlan();
        QVERIFY(!m_file->IsPlanModified());
        QCOMPARE(m_status.log.first(), QStringLiteral("text:Guardando plan..."));
        QCOMPARE(m_status.log.mid(m_status.log.size() - 2),
                 QStringList({QStringLiteral("text:Plan guardado"), QStringLiteral("progress:0")}));
        const QByteArray firstSave = fileBytes(plan);
        QVERIFY(firstSave != original);
        QCOMPARE(fileBytes(plan + QStringLiteral(".bak")), original);

        renameProduct(2, QStringLiteral("Silla alta"));
        m_file->SavePlan();
        // Second save: the .bak now holds the first save, not the original, so only one backup is
        // kept.
        QCOMPARE(fileBytes(plan + QStringLiteral(".bak")), firstSave);
        QVERIFY(m_file->PlanOpen());
        // A plan that has a path is saved without asking for one.
        QCOMPARE(m_dialogs.saveAsked, 0);

        // The archive holds the working database under its working name.
        const QString check = path(QStringLiteral("check.db"));
        // The saved archive is unpacked with the default password to check its contents directly.
        const auto extracted = PlanArchive::extractDatabase(plan, kPassword, check);
        QCOMPARE(extracted.entryName, entry);
        QCOMPARE(sqlValue(check, QStringLiteral("SELECT Nombre FROM Producto WHERE IdProducto = 1")).toString(),
                 QStringLiteral("Mesa grande"));
        QCOMPARE(sqlValue(check, QStringLiteral("SELECT Nombre FROM Producto WHERE IdProducto = 2")).toString(),
                 QStringLiteral("Silla alta"));
        // Saving writes the running program's version into the version row.
        QCOMPARE(sqlValue(check, QStringLiteral("SELECT Programa FROM Versión")).toString(), ProgramVersion());
    }

    // A new plan: no name, not modified, never in the recent files; its first
    // save asks for a path and writes no ".bak".
    void newPlanSaveAsksForPath()
    {
        const QString templateFile = m_file->templatePath();
        const QByteArray templateBytes = fileBytes(templateFile);

        QVERIFY(m_file->NewPlanFromTemplate());
        QVERIFY(m_file->PlanOpen());
        QVERIFY(m_file->PlanPath().isEmpty());
        QVERIFY(m_file->PlanName().isEmpty());
        QVERIFY(!m_file->IsPlanModified());
        QVERIFY(m_file->RecentFileList().isEmpty());
        // toBool is false for an absent or empty value, so opening the template left no
        // LastFilename.
        QVERIFY(!m_config->ReadLocalValue(QStringLiteral("LastFilename")).toBool());

        m_file->SavePlan();   // the dialog is cancelled
        QCOMPARE(m_dialogs.saveAsked, 1);
        // A cancelled dialog leaves the plan without a path.
        QVERIFY(m_file->PlanPath().isEmpty());

        const QString target = path(QStringLiteral("planes/nuevo.orv"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        m_dialogs.saveAnswer = target;
        m_file->SavePlan();
        QCOMPARE(m_dialogs.saveAsked, 2);
        QCOMPARE(m_file->PlanPath(), target);
        QVERIFY(QFileInfo(target).isFile());
        // The first save of a new plan writes no backup, since nothing was at the target before.
        QVERIFY(!QFile::exists(target + QStringLiteral(".bak")));

        m_file->ClosePlan();
        QCOMPARE(m_file->RecentFileList(), QStringList{target});
        // New-plan saves never write to the template file.
        QCOMPARE(fileBytes(templateFile), templateBytes);

        // Opening the template closes a named plan, which is remembered; the
        // template is not.
        QVERIFY(m_file->OpenPlanFile(target));
        // The first call closes the named plan and remembers it; the second closes an unnamed
        // plan, which adds nothing to the list.
        QVERIFY(m_file->NewPlanFromTemplate());
        QVERIFY(m_file->NewPlanFromTemplate());
        m_file->ClosePlan();
        QCOMPARE(m_file->RecentFileList(), QStringList{target});
        QCOMPARE(m_config->ReadLocalValue(QStringLiteral("LastFilename")).toString(), target);
    }

    // An empty year becomes the current year, stored, without marking the
    // plan modified; a year that is set stays.
    void emptyYearFixed_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        // A stored 0 means an empty year; the expected value is the year when the test runs.
        QTest::newRow("0") << 0 << QDate::currentDate().year();
        QTest::newRow("2021") << 2021 << 2021;
    }

    void emptyYearFixed()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        const QString plan = pack(QStringLiteral("año.orv"),
                                  templateDb({QStringLiteral("UPDATE Empresa SET Año = %1").arg(stored)}));
        // As the data-entry rules do: every post marks the plan modified.
        const Subscription marking =
            m_dtm->tblEmpresa.AfterPost.subscribe([this](TDataSet &) { m_dtm->SetPlanModified(true); });
        QVERIFY(m_file->OpenPlanFile(plan));
        QCOMPARE(m_dtm->tblEmpresa.FieldByName(u"Año")->asInteger(), qint64(expected));
        // The fixed year is written to the working database, not just held in memory.
        QCOMPARE(sqlValue(m_file->WorkingDbPath(), QStringLiteral("SELECT Año FROM Empresa")).toInt(), expected);
        QVERIFY(!m_file->IsPlanModified());
    }

    // A second plan opened over the first: the first is closed, its working
    // database deleted, and it goes to the recent files.
    void secondPlanClosesFirst()
    {
        const QString first = makePlan(QStringLiteral("primero.orv"));
        const QString second = makePlan(QStringLiteral("segundo.orv"));
        QStringList events;
        const Subscription opened = m_file->PlanOpened.subscribe(
            [&](TfrmFile &file) { events << QStringLiteral("opened ") + file.PlanName(); });
        const Subscription closing = m_file->PlanClosing.subscribe(
            [&](TfrmFile &file) { events << QStringLiteral("closing ") + file.PlanName(); });
        const Subscription closed = m_file->PlanClosed.subscribe(
            [&](TfrmFile &file) { events << QStringLiteral("closed ") + file.PlanName(); });
        QVERIFY(m_file->OpenPlanFile(first));
        const QString firstWorking = m_file->WorkingDbPath();

        QVERIFY(m_file->OpenPlanFile(second));

        QVERIFY(!QFile::exists(firstWorking));
        QVERIFY(QFile::exists(m_file->WorkingDbPath()));
        // The first plan's name is still readable while it closes and empty once closed; the
        // second opens only after that.
        QCOMPARE(events, QStringList({QStringLiteral("opened primero"), QStringLiteral("closing primero"),
                                      QStringLiteral("closed "), QStringLiteral("opened segundo")}));
        // Each plan enters the list when opened, so the second, opened last, heads the list.
        QCOMPARE(m_file->RecentFileList(), QStringList({second, first}));
        QCOMPARE(m_config->ReadLocalValue(QStringLiteral("LastFilename")).toString(), second);
        QCOMPARE(m_dtm->tblEmpresa.FieldByName(u"Nombre")->asString(), QStringLiteral("Plan segundo.orv"));
    }

    // After a save every data set is back on the row it showed, found by key.
    void saveKeepsCurrentRows()
    {
        FixturePlan fixture;
        // FixturePlan builds a plan database from the rows inserted here rather than from the
        // template.
        fixture.insert(QStringLiteral("Versión"), {{QStringLiteral("Archivo"), QStringLiteral("3.0")}});
        fixture.empresa();
        // Three products, each with two prices; each price gets two costs and two price
        // evolutions, and each product a segment and a channel, so many sets have several rows.
        for (int p = 1; p <= 3; ++p) {
            const qint64 producto = fixture.producto(QStringLiteral("Producto %1").arg(p), p);
            for (int s = 1; s <= 2; ++s) {
                // Prices for product p are 10p and 20p units: product 3 gets 30 and 60.
                const qint64 precio = fixture.precio(producto, Money::fromUnits(10 * p), Money::fromUnits(20 * p));
                fixture.coste(precio, QStringLiteral("Coste %1").arg(s), Money::fromUnits(s));
                fixture.coste(precio, QStringLiteral("Otro %1").arg(s), Money::fromUnits(s + 1));
                fixture.evolucionPrecio(precio, 2, 3.0, 1.0);
                fixture.evolucionPrecio(precio, 3, 4.0, 1.0);
            }
            fixture.segmento(QStringLiteral("Segmento %1").arg(p), p);
            fixture.canal(QStringLiteral("Canal %1").arg(p), p);
        }
        const QString plan = pack(QStringLiteral("filas.orv"), fixture.path());
        QVERIFY(m_file->OpenPlanFile(plan));
        // Masters come first in the connection's order: moving each data set
        // to its last row leaves its details on rows of that master.
        for (TDataSet *ds : m_dtm->dataSets())
            if (ds->Active())
                ds->Last();
        const QMap<QString, qint64> before = currentKeys();
        int notFirst = 0;
        for (TDataSet *ds : m_dtm->dataSets())
            notFirst += ds->Active() && ds->RecNo() > 1;
        // At least five sets must sit past their first row, or the comparison after the save would
        // prove little.
        QVERIFY2(notFirst >= 5, "too few data sets away from their first row");

        m_file->SavePlan();

        // The save must bring every set back to the keyed row it showed before.
        QCOMPARE(currentKeys(), before);
        // The keys kept for restoring are cleared once used.
        QVERIFY(m_file->SavedKeys().isEmpty());
        // Any set whose controls were disabled during the save must have them enabled again.
        for (TDataSet *ds : m_dtm->dataSets())
            QVERIFY2(!ds->ControlsDisabled(), qPrintable(ds->name()));
    }

    // A save into a folder that cannot be written: an error, and the plan
    // stays open with its data, its rows and its modified flag.
    void failedSaveKeepsPlan_data()
    {
        QTest::addColumn<bool>("replaceByFile");
        QTest::newRow("folder removed") << false;
        QTest::newRow("folder replaced by a file") << true;
    }

    void failedSaveKeepsPlan()
    {
        QFETCH(bool, replaceByFile);
        const QString folder = path(QStringLiteral("carpeta"));
        const QString plan = makePlan(QStringLiteral("carpeta/plan.orv"));
        QVERIFY(m_file->OpenPlanFile(plan));
        renameProduct(2, QStringLiteral("Silla cambiada"));
        const QString working = m_file->WorkingDbPath();
        // Removing the plan's folder after opening makes the save target unreachable.
        QVERIFY(QDir(folder).removeRecursively());
        if (replaceByFile)
            QVERIFY(writeBytes(folder, "ya no es una carpeta"));

        // The failed save throws EPlanFileError; the checks below show nothing in the open plan
        // changed.
        QVERIFY_THROWS_EXCEPTION(EPlanFileError, m_file->SavePlan());

        QVERIFY(m_file->PlanOpen());
        QVERIFY(m_dtm->Connected());
        QVERIFY(m_file->IsPlanModified());
        QCOMPARE(m_file->PlanPath(), plan);
        QCOMPARE(m_file->WorkingDbPath(), working);
        // The current product row is still id 2, the one last edited.
        QCOMPARE(m_dtm->tblProducto.FieldByName(u"IdProducto")->asInteger(), qint64(2));
        QCOMPARE(productName(2), QStringLiteral("Silla cambiada"));
        QCOMPARE(m_dtm->tblProducto.RecordCount(), 2);
        QVERIFY(!m_status.busy);

        // Once the folder is back the same plan saves.
        if (replaceByFile)
            QVERIFY(QFile::remove(folder));
        // Recreating the folder lets the very same plan save, so the failure left no half state.
        QVERIFY(QDir().mkpath(folder));
        m_file->SavePlan();
        QVERIFY(!m_file->IsPlanModified());
        const QString check = path(QStringLiteral("check.db"));
        PlanArchive::extractDatabase(plan, kPassword, check);
        QCOMPARE(sqlValue(check, QStringLiteral("SELECT Nombre FROM Producto WHERE IdProducto = 2")).toString(),
                 QStringLiteral("Silla cambiada"));
    }

    // A new plan "saved as" into a folder that is gone stays a new plan: the
    // next save asks again.
    void failedSaveAsKeepsNewPlan()
    {
        QVERIFY(m_file->NewPlanFromTemplate());
        m_dtm->SetPlanModified(true);
        // A path whose folders don't exist.
        m_dialogs.saveAnswer = path(QStringLiteral("no/hay/carpeta.orv"));
        QVERIFY_THROWS_EXCEPTION(EPlanFileError, m_file->SavePlanAs());
        // The plan takes the new path only once a save succeeds, so it stays a new plan.
        QVERIFY(m_file->PlanPath().isEmpty());
        QVERIFY(m_file->IsPlanModified());
        QVERIFY(!QFile::exists(m_dialogs.saveAnswer));
        // An empty answer cancels the next dialog; the count of 2 shows SavePlan asked again
        // because the plan still has no path.
        m_dialogs.saveAnswer.clear();
        m_file->SavePlan();
        QCOMPARE(m_dialogs.saveAsked, 2);
    }

    // Closing deletes the working database and remembers the plan; the
    // listeners hear it closing while its data can be read, and closed once
    // it is gone. The destructor closes an open plan without telling anyone.
    void closePlan()
    {
        const QString plan = makePlan(QStringLiteral("cerrar.orv"));
        QStringList hooks;
        QString working;
        const auto state = [&](const QString &event, TfrmFile &file) {
            // Each hook records the open and connected state and whether the working file exists,
            // each as 1 or 0.
            hooks << QStringLiteral("%1 open=%2 connected=%3 working=%4")
                         .arg(event)
                         .arg(file.PlanOpen())
                         .arg(m_dtm->Connected())
                         .arg(QFile::exists(working));
        };
        const Subscription closing =
            m_file->PlanClosing.subscribe([&](TfrmFile &file) { state(QStringLiteral("closing"), file); });
        const Subscription closed =
            m_file->PlanClosed.subscribe([&](TfrmFile &file) { state(QStringLiteral("closed"), file); });
        QVERIFY(m_file->OpenPlanFile(plan));
        working = m_file->WorkingDbPath();
        m_status.log.clear();

        m_file->ClosePlan();
        // Closing is heard with everything still present, closed with everything gone.
        QCOMPARE(hooks, QStringList({QStringLiteral("closing open=1 connected=1 working=1"),
                                     QStringLiteral("closed open=0 connected=0 working=0")}));
        // Closing reports only two status texts, with no progress calls.
        QCOMPARE(m_status.log, QStringList({QStringLiteral("text:Cerrando plan..."),
                                            QStringLiteral("text:Plan cerrado")}));
        QVERIFY(!m_file->PlanOpen());
        QVERIFY(!m_dtm->Connected());
        QVERIFY(!QFile::exists(working));
        QCOMPARE(m_file->RecentFileList(), QStringList{plan});
        m_file->ClosePlan();   // nothing open: nothing happens
        QCOMPARE(hooks.size(), 2);

        QVERIFY(m_file->OpenPlanFile(plan));
        const QString reopened = m_file->WorkingDbPath();
        hooks.clear();
        // Destroying the manager with a plan open deletes the working copy and disconnects, but
        // sends no closing or closed events.
        m_file.reset();
        QVERIFY(hooks.isEmpty());
        QVERIFY(!QFile::exists(reopened));
        QVERIFY(!m_dtm->Connected());
    }

    void isPlanModified()
    {
        // Without a plan open the data module's flag is ignored.
        m_dtm->SetPlanModified(true);
        QVERIFY(!m_file->IsPlanModified());   // no plan open
        QVERIFY(m_file->OpenPlanFile(makePlan(QStringLiteral("m.orv"))));
        QVERIFY(!m_file->IsPlanModified());
        renameProduct(1, QStringLiteral("Otra"));
        QVERIFY(m_file->IsPlanModified());
        m_file->SavePlan();
        QVERIFY(!m_file->IsPlanModified());
        // A flag set just before closing doesn't survive the close.
        m_dtm->SetPlanModified(true);
        m_file->ClosePlan();
        QVERIFY(!m_file->IsPlanModified());
    }

    void planName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("/home/ana/Mi plan.orv") << QStringLiteral("Mi plan");
        // The name is the file name up to its first point: plan.v2.orv gives plan.
        QTest::newRow("up to the first point") << QStringLiteral("/p/plan.v2.orv") << QStringLiteral("plan");
        QTest::newRow("no point") << QStringLiteral("/p/sinpunto") << QStringLiteral("sinpunto");
        // Points in folder names are not counted; only the file name is cut.
        QTest::newRow("point in the folder") << QStringLiteral("/p.q/Año 2024.orv") << QStringLiteral("Año 2024");
        // A leading point leaves nothing before it, so the name is empty.
        QTest::newRow("starts with a point") << QStringLiteral("/p/.oculto.orv") << QString();
        QTest::newRow("no path") << QString() << QString();
    }

    void planName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(TfrmFile::PlanNameOf(path), name);
    }

    // The recent-files list: newest first, no duplicates, at most five; the
    // template ignored; the menu rebuilt unless the program is ending.
    void addRecentFile_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<bool>("ending");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("lastFilename");
        QTest::addColumn<int>("rebuilds");
        // Five entries fill the list to its limit.
        const QStringList five{"/p/1.orv", "/p/2.orv", "/p/3.orv", "/p/4.orv", "/p/5.orv"};
        QTest::newRow("first") << QStringList() << QStringList{"/p/a.orv"} << false << QStringList{"/p/a.orv"}
                               << "/p/a.orv" << 1;
        QTest::newRow("newest first") << QStringList() << QStringList{"/p/a.orv", "/p/b.orv"} << false
                                      << QStringList{"/p/b.orv", "/p/a.orv"} << "/p/b.orv" << 2;
        // An entry already listed moves to the head; the others keep their order.
        QTest::newRow("duplicate moves to head") << five << QStringList{"/p/4.orv"} << false
                                                 << QStringList{"/p/4.orv", "/p/1.orv", "/p/2.orv", "/p/3.orv", "/p/5.orv"}
                                                 << "/p/4.orv" << 1;
        // A sixth entry drops the oldest, /p/5.orv, from the end.
        QTest::newRow("sixth drops the oldest") << five << QStringList{"/p/6.orv"} << false
                                                << QStringList{"/p/6.orv", "/p/1.orv", "/p/2.orv", "/p/3.orv", "/p/4.orv"}
                                                << "/p/6.orv" << 1;
        // Files named Defecto.dat, in any case and any folder, are never added: no event fires and
        // LastFilename stays unset.
        QTest::newRow("template ignored") << QStringList{"/p/a.orv"}
                                          << QStringList{"/prog/Defecto.dat", "/otra/DEFECTO.DAT"} << false
                                          << QStringList{"/p/a.orv"} << QString() << 0;
        // While the program is ending the list still changes, but no rebuild event is sent.
        QTest::newRow("ending: no menu") << QStringList() << QStringList{"/p/a.orv"} << true
                                         << QStringList{"/p/a.orv"} << "/p/a.orv" << 0;
    }

    void addRecentFile()
    {
        QFETCH(QStringList, initial);
        QFETCH(QStringList, added);
        QFETCH(bool, ending);
        QFETCH(QStringList, expected);
        QFETCH(QString, lastFilename);
        QFETCH(int, rebuilds);
        int rebuilt = 0;
        const Subscription listening = m_file->RecentFilesChanged.subscribe([&](TfrmFile &) { ++rebuilt; });
        // Setting the starting list sends no event, since rebuilds equal the number of entries
        // added.
        m_file->setRecentFileList(initial);
        m_file->setProgramEnding(ending);
        for (const QString &p : added)
            m_file->AddRecentFile(p);
        QCOMPARE(m_file->RecentFileList(), expected);
        QCOMPARE(rebuilt, rebuilds);
        QCOMPARE(m_config->ReadLocalValue(QStringLiteral("LastFilename")).toString(), lastFilename);

        // The list goes through the settings store as "RecentFiles".
        m_file->WriteRecentFiles();
        // A second manager on the same settings reads back what the first wrote.
        TfrmFile other;
        other.setConfig(m_config.get());
        other.ReadRecentFiles();
        QCOMPARE(other.RecentFileList(), expected.isEmpty() ? QStringList() : expected);
    }

    // The password comes from the setting "ArchivePassword" for reading and
    // for writing.
    void archivePasswordSetting()
    {
        m_config->WriteLocalValue(QStringLiteral("ArchivePassword"), QStringLiteral("otra12"));
        // The setting is written before opening, so the manager uses it both to open and to save.
        const QString plan = pack(QStringLiteral("clave.orv"), templateDb(), kEntry, "otra12");
        QVERIFY(m_file->OpenPlanFile(plan));
        m_dtm->SetPlanModified(true);
        m_file->SavePlan();
        const QString check = path(QStringLiteral("check.db"));
        // After the save the default password no longer opens the archive.
        QVERIFY_THROWS_EXCEPTION(EPlanFileError, PlanArchive::extractDatabase(plan, kPassword, check));
        PlanArchive::extractDatabase(plan, "otra12", check);
        QVERIFY(QFileInfo(check).size() > 0);
        // A backup is made as with any save.
        QVERIFY(QFile::exists(plan + QStringLiteral(".bak")));
    }

    // Unsaved work of a program that ended on a signal (or crashed) is
    // offered at the next start; accepted, it is the plan again, modified
    // and not yet saved; declined, it is deleted.
    void recoveredCopy_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("recovered") << true;
        QTest::newRow("declined") << false;
    }

    void recoveredCopy()
    {
        QFETCH(bool, accept);
        // Copies left by earlier rows are removed so only this row's copy is offered.
        for (const auto &copy : WorkingFolder::instance().recoverableCopies())
            WorkingFolder::removeCopy(copy.databasePath);
        const QString plan = makePlan(QStringLiteral("Mi plan.orv"));
        const QByteArray before = fileBytes(plan);
        QVERIFY(m_file->OpenPlanFile(plan));
        const QString working = m_file->WorkingDbPath();
        // Opening writes a lock file next to the plan.
        QVERIFY(QFile::exists(PlanLock::lockPathOf(plan)));
        renameProduct(1, QStringLiteral("Mesa recuperada"));
        m_dtm->SetPlanModified(true);

        // The plan is forgotten without a box: the working file and lock go, the plan file stays
        // as it was, and the unsaved work is kept where recoverableCopies finds it.
        m_file->KeepForRecoveryAndForget();
        QVERIFY(!m_file->PlanOpen());
        QVERIFY(!m_dtm->Connected());
        QVERIFY(!QFile::exists(working));
        QVERIFY(!QFile::exists(PlanLock::lockPathOf(plan)));
        QVERIFY(m_boxes->shown.isEmpty());
        QCOMPARE(fileBytes(plan), before);

        // The one scripted answer to the recovery question.
        m_boxes->answers = {accept ? MsgResult::Yes : MsgResult::No};
        QCOMPARE(m_file->OfferRecoveredCopies(), accept);
        QCOMPARE(m_boxes->shown.size(), 1);
        // The offer names the plan's file name and a dd/mm/yyyy hh:mm time.
        static const QRegularExpression offer(QStringLiteral(
            "^Se ha encontrado una copia de «Mi plan\\.orv» con cambios sin guardar del "
            "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\. ¿Desea recuperarla\\?$"));
        QVERIFY2(offer.match(m_boxes->shown.first().text).hasMatch(), qPrintable(m_boxes->shown.first().text));
        QCOMPARE(m_boxes->shown.first().buttons, MsgButtons::YesNo);
        // Accepted or declined, the copy is no longer listed afterwards.
        QVERIFY(WorkingFolder::instance().recoverableCopies().isEmpty());
        QCOMPARE(fileBytes(plan), before);
        if (!accept) {
            QVERIFY(!m_file->PlanOpen());
            // Declined: nothing is left to offer, so a second call returns false.
            QVERIFY(!m_file->OfferRecoveredCopies());
            return;
        }
        QVERIFY(m_file->PlanOpen());
        QCOMPARE(m_file->PlanPath(), plan);
        // A recovered plan counts as modified, so its changes still need a save.
        QVERIFY(m_file->IsPlanModified());
        QCOMPARE(productName(1), QStringLiteral("Mesa recuperada"));
        m_file->SavePlan();
        QVERIFY(fileBytes(plan) != before);
        QVERIFY(!m_file->IsPlanModified());
    }

    // A plan another live program holds is opened only when the user says
    // so; a lock left by a program that has ended is no obstacle.
    void lockOfAnotherProgram_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::newRow("live, not opened") << "live" << true << false;
        QTest::newRow("live, opened anyway") << "live" << true << true;
        QTest::newRow("another host") << "host" << true << false;
        QTest::newRow("ended process") << "dead" << false << false;
    }

    void lockOfAnotherProgram()
    {
        QFETCH(QString, holder);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        const QString plan = makePlan(QStringLiteral("Compartido.orv"));
        qint64 pid = ::getppid();   // the test runner: alive for sure
        QString host = QSysInfo::machineHostName();
        // For "dead" the pid belongs to a child that has already finished, so no live process
        // holds the lock.
        if (holder == u"dead") {
            // A process that has ended since it took the lock.
            QProcess done;
            // true is a command that exits at once.
            done.start(QStringLiteral("true"));
            QVERIFY(done.waitForStarted());
            pid = done.processId();
            QVERIFY(done.waitForFinished());
        } else if (holder == u"host") {
            host = QStringLiteral("otro-equipo");
        }
        // The lock holds three lines, user, host and pid; the check further down reads the pid
        // from the third.
        QVERIFY(writeBytes(PlanLock::lockPathOf(plan),
                           QStringLiteral("ana\n%1\n%2\n").arg(host).arg(pid).toUtf8()));
        m_boxes->answers = {answer ? MsgResult::Yes : MsgResult::No};

        const bool opened = m_file->OpenPlanFile(plan);

        QCOMPARE(m_boxes->shown.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(m_boxes->shown.first().text.startsWith(QStringLiteral(
                "El plan «Compartido.orv» está abierto en otra ventana (usuario ana, equipo %1").arg(host)));
            QCOMPARE(m_boxes->shown.first().buttons, MsgButtons::YesNo);
        }
        // Opened when no question was needed or the answer was Yes.
        QCOMPARE(opened, !asked || answer);
        QCOMPARE(m_file->PlanOpen(), opened);
        if (!opened) {
            // Declining leaves no working copy behind.
            QVERIFY(workingDatabases().isEmpty());
            return;
        }
        // The lock is now this program's, and goes when the plan is closed.
        const QString lock = QString::fromUtf8(fileBytes(PlanLock::lockPathOf(plan)));
        // The third line now carries this process's pid.
        QCOMPARE(lock.split(u'\n').value(2).toLongLong(), QCoreApplication::applicationPid());
        m_file->ClosePlan();
        QVERIFY(!QFile::exists(PlanLock::lockPathOf(plan)));
    }

    // Something planted under the lock's name (a plan handed over in an
    // archive may carry it) is never written or read through: the file a
    // link names stays as it was, a link to nowhere creates nothing, a pipe
    // does not hold the opening up. The plan opens without a lock and the
    // planted entry is left in place.
    void plantedLockLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("link to nowhere") << "dangling";
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("folder") << "folder";
    }

    void plantedLockLeftAlone()
    {
        QFETCH(QString, kind);
        const QString plan = makePlan(QStringLiteral("Recibido.orv"));
        const QString lock = PlanLock::lockPathOf(plan);
        const QString victim = path(QStringLiteral("victima.txt"));
        // Known content, so any write through the link would show.
        const QByteArray victimBytes("export PATH=/usr/bin\n");
        if (kind == u"link") {
            QVERIFY(writeBytes(victim, victimBytes));
            QVERIFY(QFile::link(victim, lock));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(victim, lock));
        } else if (kind == u"fifo") {
            // A named pipe: opening it for reading would block until a writer appears.
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkdir(lock));
        }

        QVERIFY(m_file->OpenPlanFile(plan));
        QVERIFY(m_file->PlanOpen());
        m_file->ClosePlan();

        if (kind == u"link")
            QCOMPARE(fileBytes(victim), victimBytes);
        else
            QVERIFY(!QFileInfo::exists(victim));
        const QFileInfo after(lock);
        // The planted entry is still there, of the same kind.
        QCOMPARE(after.isSymLink(), kind == u"link" || kind == u"dangling");
        QCOMPARE(after.isDir(), kind == u"folder");
    }

    // Saving over a plan file that someone else rewrote since it was read
    // asks first; "No" saves nothing and keeps the changes pending.
    void saveOverChangedFileAsks_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("kept") << false;
        QTest::newRow("overwritten") << true;
    }

    void saveOverChangedFileAsks()
    {
        QFETCH(bool, overwrite);
        const QString plan = makePlan(QStringLiteral("plan.orv"));
        QVERIFY(m_file->OpenPlanFile(plan));
        renameProduct(1, QStringLiteral("Mesa mía"));
        m_dtm->SetPlanModified(true);
        // Another window saves its own version of the plan.
        const QByteArray theirs = fileBytes(makePlan(QStringLiteral("suyo.orv")));
        QVERIFY(writeBytes(plan, theirs));
        // A modification time 5 s ahead makes the change visible even if the rewrite fell in the
        // same second as the open.
        QVERIFY(setModified(plan, QDateTime::currentDateTime().addSecs(5)));
        m_boxes->answers = {overwrite ? MsgResult::Yes : MsgResult::No};

        m_file->SavePlan();

        QCOMPARE(m_boxes->shown.size(), 1);
        QVERIFY(m_boxes->shown.first().text.startsWith(
            QStringLiteral("El archivo «plan.orv» ha cambiado en el disco desde que se abrió")));
        // No keeps the other version on disk and the changes pending; Yes replaces it with this
        // plan's data.
        QCOMPARE(fileBytes(plan) == theirs, !overwrite);
        QCOMPARE(m_file->IsPlanModified(), !overwrite);
        // Once saved (or left), the next save of an unchanged file asks nothing.
        if (overwrite) {
            m_dtm->SetPlanModified(true);
            m_file->SavePlan();
            // After overwriting, the file on disk is the one this plan wrote, so the next save
            // asks nothing.
            QCOMPARE(m_boxes->shown.size(), 1);
        }
    }

    // A plan opened through a symbolic link is saved into the link's target;
    // temporary files of an interrupted save are swept when they are old.
    void saveThroughLinkAndSweep()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("real"))));
        const QString real = makePlan(QStringLiteral("real/plan.orv"));
        const QString link = path(QStringLiteral("enlace.orv"));
        QVERIFY(QFile::link(real, link));
        // Temporary files sit next to the real file, not the link: the target's path, a random
        // part and .tmp.
        const QString oldTmp = real + QStringLiteral(".AbC123.tmp");
        const QString freshTmp = real + QStringLiteral(".XyZ789.tmp");
        // The archive library's own temporary inside an interrupted save.
        const QString oldZipTmp = oldTmp + QStringLiteral(".Qw12Er");
        const QString freshZipTmp = freshTmp + QStringLiteral(".Ty34Ui");
        QVERIFY(writeBytes(oldTmp, "interrupted"));
        QVERIFY(writeBytes(freshTmp, "in progress"));
        QVERIFY(writeBytes(oldZipTmp, "interrupted"));
        QVERIFY(writeBytes(freshZipTmp, "in progress"));
        // The ones made two hours old count as stale; the fresh ones, just written, must survive
        // the sweep.
        QVERIFY(setModified(oldTmp, QDateTime::currentDateTime().addSecs(-7200)));
        QVERIFY(setModified(oldZipTmp, QDateTime::currentDateTime().addSecs(-7200)));
        const QByteArray before = fileBytes(real);

        QVERIFY(m_file->OpenPlanFile(link));
        renameProduct(1, QStringLiteral("Mesa enlazada"));
        m_dtm->SetPlanModified(true);
        m_file->SavePlan();

        // The link stays a link; the save went into its target, with the backup beside it.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(fileBytes(real) != before);
        QCOMPARE(fileBytes(real + QStringLiteral(".bak")), before);
        QVERIFY(!QFile::exists(oldTmp));
        QVERIFY(QFile::exists(freshTmp));
        QVERIFY(!QFile::exists(oldZipTmp));
        QVERIFY(QFile::exists(freshZipTmp));
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestTfrmFile)
#include "tst_tfrmfile.moc"
