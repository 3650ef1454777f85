#pragma once
// PlanConverter: one conversion of a plan file written by an older version of
// the program into the next file version ("1.0" → "2.0", "2.0" → "3.0"), the
// work behind the converter window and `orvconv --in … --out …`.
//
// The database entry of the input archive is extracted into the private
// working folder under a working name (entry names are never used as paths);
// a picture entry (.bmp, .jpg, .jpeg, .gif) is read into memory for the logo
// of a "1.0" plan. A database of the old Windows engine (Jet) is first
// imported into SQLite (JetImport); a Jet plan of version "3.0" then needs no
// migration. The migration runs inside one transaction on that working copy,
// and only a complete result is packed into the output archive, the file at
// the output path becoming output + ".bak". Whatever fails, the input is not
// touched, no output is written and the working files are deleted.
//
// Progress and status texts go to the status report; the version box and the
// database errors go to the message boxes (ShowErrorBox).

#include "planmigration.h"

#include <QByteArray>
#include <QString>

class IStatusReport;

class PlanConverter {
public:
    // The status texts of a conversion.
    static const QString kDone;           // "Listo"
    static const QString kSaveFailed;     // "ERROR: No se ha podido guardar el archivo"
    static const QString kWrongVersion;   // "ERROR: Versión de archivo incorrecta"
    // A plan of the current format: nothing is converted or written.
    static const QString kAlreadyCurrent; // "Este plan ya está en el formato actual; …"

    // The plan archives are read and written under password. Not owned:
    // status must outlive the converter. Chapter texts are converted by
    // ChapterText, which needs a QGuiApplication.
    PlanConverter(IStatusReport &status, QByteArray password);

    // Converts the plan file at inputPath into outputPath (which may be the
    // same file). Gives true when the status ends as "Listo"; otherwise the
    // last status text is an error (or, for a failing database statement, the
    // one the error stopped at) and errorText() says why in Spanish.
    bool convert(const QString &inputPath, const QString &outputPath);

    // Why the last conversion failed; empty after a success.
    QString errorText() const { return m_error; }

    // The archive password of plan files: the program's setting, or the
    // default when it is not set.
    static QByteArray archivePasswordSetting();

private:
    struct WorkingFiles;
    bool fail(int progress, const QString &status, const QString &why);

    IStatusReport &m_status;
    QByteArray m_password;
    PlanMigration::TextConverter m_convertText;
    QString m_error;
};
