#pragma once
// The modes of orvalia that run without a window: opening a plan file the way
// the program does, and the --dump-tables mode that generates the
// financial tables of a plan and prints them as JSON (tablesdump.h).

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class SqliteDatabase;
class TTablasMgr;

namespace DumpCommand {

// The plan database of a plan file, extracted into the private working
// folder under a fresh working name and open. The working database, with
// any journal SQLite left beside it, is deleted when the object goes, also
// when the constructor fails half-way.
class WorkingPlan {
public:
    // Extracts the database of the plan archive at planPath with password,
    // opens it and checks its file version. Throws EPlanFileError:
    //  - "Archivo no encontrado:\n<planPath>" when there is no such file;
    //  - "Archivo no válido" when it is no plan archive, the password does
    //    not read it, or its database is a legacy Jet database or a SQLite
    //    database without a version table;
    //  - "Versión de archivo ORV no válida.\nLa versión de su programa es
    //    <ProgramVersion> y el archivo que intenta abrir se creó con la
    //    versión <Versión.Programa>" when Versión.Archivo is not "3.0".
    // Throws EDatabaseError when the database cannot be read.
    // A plan whose Empresa.Año is 0 gets the current year, as when the program
    // opens it; the plan file itself is never written.
    WorkingPlan(const QString &planPath, const QByteArray &password);
    ~WorkingPlan();
    WorkingPlan(const WorkingPlan &) = delete;
    WorkingPlan &operator=(const WorkingPlan &) = delete;

    SqliteDatabase &db() { return *m_db; }
    QString workingPath() const { return m_working.path; }

private:
    // Deletes the working database and its journals when it goes; declared
    // before the connection, so the connection is closed first.
    struct WorkingFiles {
        QString path;
        ~WorkingFiles();
    };

    WorkingFiles m_working;
    std::unique_ptr<SqliteDatabase> m_db;
};

// Called with the table manager before its catalogue is built; lets a caller
// replace a table's factory.
using PrepareManager = std::function<void(TTablasMgr &)>;

// The --dump-tables mode on the plan file at planPath: opens it
// (WorkingPlan), builds the catalogue, generates every table and writes the
// JSON dump to out as it is made (WriteTables). Messages for the user go to
// err in Spanish, starting with "Error: ". Returns 0 when every table was generated; otherwise 1:
//  - the plan cannot be opened, or the purchases-and-sales engine fails:
//    its message on err, nothing on out;
//  - the output cannot be written: "no se ha podido escribir la salida";
//  - some tables failed: the dump of all the tables (the failed ones as far
//    as they got) on out, then the failed tables with their messages on err.
// The working database is gone when it returns.
int run(const QString &planPath, const QByteArray &password, QIODevice &out, QIODevice &err,
        const PrepareManager &prepare = {});

} // namespace DumpCommand
