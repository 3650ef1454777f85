#pragma once
// ArchivePicture: the picture a plan archive of version "1.0" may hold beside
// its database, which the converter turns into the company's logo.
//
// The entry is found by its extension alone (".bmp", ".jpg", ".jpeg" or
// ".gif", in any case); its name is never used as a path and its bytes are
// read into memory, never written to disk.

#include "errors.h"
#include "planmigration.h"

#include <optional>

namespace ArchivePicture {

// The largest picture read; a bigger entry makes the archive invalid.
inline constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

// The extension of an entry name as the converter reads it: from the last dot
// of the last path component, with the dot, in lower case; empty when there
// is none.
QString extensionOf(const QString &entryName);

// The last picture entry of the archive at archivePath (entries whose name
// contains ".mdb" are the database, never a picture), read with password;
// nothing when the archive holds none. Throws EPlanFileError "Archivo no
// válido" when the archive cannot be read, the picture cannot be decrypted or
// is damaged, or is larger than kMaxBytes.
std::optional<PlanMigration::Logo> read(const QString &archivePath, const QByteArray &password);

} // namespace ArchivePicture
