#pragma once
// PlanArchive: reading and writing the plan file, a ZIP archive holding the
// plan database as its one entry, deflated at level 3 and encrypted with the
// traditional PKWARE scheme under the archive password.
//
// Reading writes only the database entry and only to the path the caller
// gives; entry names are never used as paths. Writing goes to a temporary
// file beside the plan, flushed to disk and renamed over the plan, so that a
// failed save never leaves a damaged or missing plan file behind.

#include "errors.h"

#include <QByteArray>
#include <QString>

namespace PlanArchive {

enum class DatabaseKind { Sqlite, Jet };

struct ExtractedDatabase {
    QString entryName;   // the entry's name as stored in the archive
    DatabaseKind kind;
};

// The kind of database whose file starts with header, or false when the bytes
// are neither a SQLite database ("SQLite format 3\0") nor a legacy Jet
// database ("Standard Jet DB" at offset 4).
bool databaseKindOf(const QByteArray &header, DatabaseKind *kind);

// The largest plan database extracted: no plan comes near it.
constexpr qint64 kMaxDatabaseSize = Q_INT64_C(512) * 1024 * 1024;

// Extracts the plan database entry of the archive at archivePath into
// destPath. The entry is the last file entry whose name, in lower case,
// contains ".mdb". An existing file at destPath is replaced; the new one is
// created with mode 0600. An empty password reads only unencrypted entries.
// Throws EPlanFileError:
//  - "Archivo no encontrado:\n<path>" when archivePath is not a file;
//  - "Archivo no válido" when the file is not a ZIP archive, is empty or
//    damaged, holds no ".mdb" entry, cannot be decrypted with the password
//    (wrong password or CRC error), the entry is neither a SQLite nor a
//    Jet database, or it declares more than sizeLimit bytes or yields more
//    than it declares (extraction stops there);
//  - "No se puede escribir el archivo:\n<destPath>\n<reason>" when destPath
//    cannot be written.
// On any failure nothing is left at destPath.
ExtractedDatabase extractDatabase(const QString &archivePath, const QByteArray &password,
                                  const QString &destPath, qint64 sizeLimit = kMaxDatabaseSize);

// Writes a new archive at targetPath holding the file dbPath as its single
// entry entryName (a bare file name, no folder), deflated at level 3 and
// encrypted with traditional PKWARE encryption under password (an empty
// password writes the entry unencrypted).
// The archive is written to a temporary file in targetPath's folder, flushed
// to disk and then renamed over targetPath; the new file takes the
// permissions of the file it replaces. With keepBackup the file previously at
// targetPath becomes targetPath + ".bak" (an older ".bak" is replaced); the
// backup is made as a hard link (a copy where the file system has none)
// before the rename, so that a complete plan file exists under targetPath at
// every moment.
// Temporary files of earlier saves into targetPath that were interrupted,
// untouched for an hour, are removed first.
// Throws EPlanFileError "No se puede guardar el plan:\n<targetPath>\n<reason>"
// on any failure; targetPath and its ".bak" are then as they were before and
// no temporary file is left.
void writeArchive(const QString &targetPath, const QString &entryName, const QString &dbPath,
                  const QByteArray &password, bool keepBackup);

} // namespace PlanArchive
