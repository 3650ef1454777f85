#include "planconverter.h"

#include "archivepassword.h"
#include "archivepicture.h"
#include "chaptertext.h"
#include "jetimport.h"
#include "messages.h"
#include "planarchive.h"
#include "plancheck.h"
#include "schemaedit.h"
#include "sqlitedb.h"
#include "statusreport.h"
#include "tconfig.h"
#include "tfrmfile.h"
#include "workingfolder.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

const QString PlanConverter::kDone = QStringLiteral("Listo");
const QString PlanConverter::kSaveFailed = QStringLiteral("ERROR: No se ha podido guardar el archivo");
const QString PlanConverter::kWrongVersion = QStringLiteral("ERROR: Versión de archivo incorrecta");
const QString PlanConverter::kAlreadyCurrent =
    QStringLiteral("Este plan ya está en el formato actual; no necesita conversión.");

// The files a conversion makes in the working folder, deleted with any
// journal SQLite left beside them when the conversion ends, however it ends.
struct PlanConverter::WorkingFiles {
    QStringList paths;
    QString add()
    {
        paths << WorkingFolder::newDatabasePath();
        return paths.last();
    }
    ~WorkingFiles()
    {
        for (const QString &path : std::as_const(paths))
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(path + QLatin1String(suffix));
    }
};

PlanConverter::PlanConverter(IStatusReport &status, QByteArray password)
    : m_status(status), m_password(std::move(password)), m_convertText(&ChapterText::fromRtf)
{
}

QByteArray PlanConverter::archivePasswordSetting()
{
    TConfig config;
    const QVariant stored = config.ReadLocalValue(TfrmFile::kArchivePasswordSetting, QString());
    // An empty value would mean plans without encryption; it means the default.
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString().toLatin1();
    return QByteArray(DefaultArchivePassword);
}

bool PlanConverter::fail(int progress, const QString &status, const QString &why)
{
    m_status.SetStatus(progress, status);
    m_error = why.isEmpty() ? status : status + QLatin1Char('\n') + why;
    return false;
}

bool PlanConverter::convert(const QString &inputPath, const QString &outputPath)
{
    m_error.clear();
    WorkingFiles files;

    // Only the database entry is written, under a working name; a picture
    // entry is read into memory.
    m_status.SetStatus(10, QStringLiteral("Abriendo archivo"));
    PlanArchive::ExtractedDatabase extracted;
    std::optional<PlanMigration::Logo> logo;
    QString dbPath;
    try {
        dbPath = files.add();
        extracted = PlanArchive::extractDatabase(inputPath, m_password, dbPath);
        logo = ArchivePicture::read(inputPath, m_password);
    } catch (const EOrvalia &e) {
        return fail(100, kSaveFailed, e.message());
    }

    m_status.SetProgress(20);
    try {
        const bool jet = extracted.kind == PlanArchive::DatabaseKind::Jet;
        if (jet) {
            const QString jetPath = dbPath;
            dbPath = files.add();
            JetImport::importFile(jetPath, dbPath);
        }
        SqliteDatabase db;
        db.open(dbPath);
        // A damaged database is refused rather than converted into a plan
        // that would be as damaged ("Archivo dañado: …").
        PlanCheck::checkIntegrity(db, true);
        const PlanMigration::FileVersion version = PlanMigration::readVersion(db);
        const bool known = version.archivo == QLatin1String(PlanMigration::kVersion10)
            || version.archivo == QLatin1String(PlanMigration::kVersion20)
            || (jet && version.archivo == QLatin1String(PlanMigration::kVersion30));
        if (!jet && version.archivo == QLatin1String(PlanMigration::kVersion30)) {
            // Nothing to do: saying so beats naming it a wrong version.
            ShowMessageBox(kAlreadyCurrent, QStringLiteral("Conversor de planes"), MsgButtons::Ok,
                           MsgIcon::Information);
            return fail(100, kAlreadyCurrent, QString());
        }
        if (!known) {
            const QString text = QStringLiteral("El archivo que intenta convertir no ha sido creado con la versión 2 de "
                                                "Tarvo Orvalia.\rLa versión del programa detectada en el archivo es la ")
                + version.programa;
            ShowErrorBox(text);
            return fail(100, kWrongVersion, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        }
        SqliteTransaction transaction(db);
        if (version.archivo == QLatin1String(PlanMigration::kVersion10))
            PlanMigration::migrateTo20(db, m_status, m_convertText, logo ? &*logo : nullptr);
        else if (version.archivo == QLatin1String(PlanMigration::kVersion20))
            PlanMigration::migrateTo30(db, m_status);
        else
            SchemaEdit::conformToCurrentSchema(db);   // a Jet plan of the current version
        transaction.commit();
        PlanCheck::checkIntegrity(db, true);
        db.close();
    } catch (const EOrvalia &e) {
        // The database's own message; the status stays where the error
        // stopped the conversion.
        ShowErrorBox(e.message());
        m_error = e.message();
        return false;
    }

    // Pack the converted database; the file at the output path becomes the
    // ".bak" backup.
    m_status.SetStatus(70, QStringLiteral("Guardando nuevo archivo"));
    try {
        PlanArchive::writeArchive(outputPath, QFileInfo(dbPath).fileName(), dbPath, m_password, true);
    } catch (const EOrvalia &e) {
        return fail(100, kSaveFailed, e.message());
    }
    m_status.SetStatus(100, kDone);
    return true;
}
