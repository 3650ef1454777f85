// orv_mkplan: builds a plan database from readable SQL sources at build time.
//
//   orv_mkplan [--replace] [--archive] --out FILE SQL...
//
// The SQL files run in the order given, inside one transaction, on a new
// database written under a temporary name beside FILE. With --archive the
// database is then packed into a plan archive (one entry named like a working
// database, "yyyyMMddhhmmsszzz.mdb", deflated and encrypted under the default
// archive password); without it FILE is the bare database. Only a complete
// file is moved to FILE, so a failed run never leaves a half-built file
// behind. An existing FILE is kept and the run fails unless --replace is
// given; with --replace it is replaced in one step.
//
// The entry name takes the current local time, or the time given in seconds
// by SOURCE_DATE_EPOCH (as UTC) so that a reproducible build names it the
// same every time.

#include "archivepassword.h"
#include "errors.h"
#include "planarchive.h"
#include "sqlitedb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

struct Options {
    QString out;
    QStringList sources;
    bool replace = false;
    bool archive = false;
};

const char *const kUsage = "uso: orv_mkplan [--replace] [--archive] --out ARCHIVO SQL...\n";

// Reads one SQL source as UTF-8. Throws EOrvalia when the file cannot be read
// or is not valid UTF-8 (a wrongly encoded file would store broken names).
QString readSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EOrvalia(QStringLiteral("No se puede leer %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw EOrvalia(QStringLiteral("%1 no está codificado en UTF-8").arg(path));
    return text;
}

// Creates the database at dbPath (an empty or missing file) and runs every
// source in order inside one transaction. Throws EOrvalia naming the source
// that failed; the transaction is then rolled back when the database closes.
void buildDatabase(const QString &dbPath, const QStringList &sources)
{
    SqliteDatabase db;
    db.open(dbPath, true);
    db.exec(QStringLiteral("BEGIN"));
    for (const QString &source : sources) {
        const QString sql = readSource(source);
        try {
            db.exec(sql);
        } catch (const EOrvalia &e) {
            throw EOrvalia(QStringLiteral("%1: %2").arg(source, e.message()));
        }
    }
    db.exec(QStringLiteral("COMMIT"));
    db.close();
}

// Moves the finished file tmp to out. Without replace an existing out is kept
// and the move fails; the check and the move are one step (a hard link never
// overwrites), so nothing written meanwhile is lost.
void publish(const QString &tmp, const QString &out, bool replace)
{
    const QByteArray from = QFile::encodeName(tmp);
    const QByteArray to = QFile::encodeName(out);
    if (replace) {
        if (std::rename(from.constData(), to.constData()) != 0)
            throw EOrvalia(QStringLiteral("No se puede escribir %1: %2")
                               .arg(out, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST)
            throw EOrvalia(QStringLiteral("%1 ya existe; use --replace para sustituirlo").arg(out));
        throw EOrvalia(QStringLiteral("No se puede escribir %1: %2")
                           .arg(out, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::unlink(from.constData());
}

// The name of the database entry: the build time as a working database is
// named, "yyyyMMddhhmmsszzz.mdb".
QString entryName()
{
    bool fixed = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&fixed);
    const QDateTime when = fixed ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC)
                                 : QDateTime::currentDateTime();
    return when.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".mdb");
}

// A new, empty temporary file beside out, readable by everyone like any other
// file of the build; it is removed when the object goes, unless kept.
std::unique_ptr<QTemporaryFile> temporaryBeside(const QFileInfo &out)
{
    auto tmp = std::make_unique<QTemporaryFile>(out.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    if (!tmp->open())
        throw EOrvalia(QStringLiteral("No se puede crear un archivo temporal junto a %1: %2")
                           .arg(out.filePath(), tmp->errorString()));
    tmp->close();
    tmp->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    return tmp;
}

bool parseArguments(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (arg == QLatin1String("--replace")) {
            options.replace = true;
        } else if (arg == QLatin1String("--archive")) {
            options.archive = true;
        } else if (arg == QLatin1String("--out")) {
            if (++i >= argc)
                return false;
            options.out = QFile::decodeName(argv[i]);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            options.sources << arg;
        }
    }
    return !options.out.isEmpty() && !options.sources.isEmpty();
}

void run(const Options &options)
{
    const QFileInfo outInfo(options.out);
    if (!options.replace && outInfo.exists())
        throw EOrvalia(QStringLiteral("%1 ya existe; use --replace para sustituirlo").arg(options.out));
    if (!QDir().mkpath(outInfo.absolutePath()))
        throw EOrvalia(QStringLiteral("No se puede crear la carpeta %1").arg(outInfo.absolutePath()));

    // The temporary files lie beside the output so that the final move stays
    // on one file system; they are removed on any failure.
    const auto database = temporaryBeside(outInfo);
    buildDatabase(database->fileName(), options.sources);

    QTemporaryFile *finished = database.get();
    std::unique_ptr<QTemporaryFile> archive;
    if (options.archive) {
        // The archive replaces the temporary file and keeps its permissions.
        archive = temporaryBeside(outInfo);
        PlanArchive::writeArchive(archive->fileName(), entryName(), database->fileName(),
                                  QByteArray(DefaultArchivePassword), false);
        finished = archive.get();
    }
    publish(finished->fileName(), outInfo.absoluteFilePath(), options.replace);
    finished->setAutoRemove(false);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        run(options);
    } catch (const EOrvalia &e) {
        std::fprintf(stderr, "orv_mkplan: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
