// orvalia: the business plan program.
//
//   orvalia [PLAN]               the program's window, opening PLAN when given
//   orvalia --dump-tables PLAN   the 24 financial tables of PLAN as JSON on
//                                standard output; no window
//
// Modes without a window print their errors in Spanish on standard error and
// exit with status 1.

#include "archivepassword.h"
#include "dumpcommand.h"
#include "errors.h"
#include "utils.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvalia"));
    UseProgramLocale();
}

void printLine(const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
}

void printError(const QString &message)
{
    printLine(QStringLiteral("Error: ") + message);
}

// Working databases left behind by a program that ended without cleaning up
// are removed at every start.
bool cleanWorkingFolder()
{
    try {
        WorkingFolder::cleanStale();
        return true;
    } catch (const EOrvalia &e) {
        printError(e.message());
        return false;
    }
}

int runDumpTables(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setUpApplication();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        printLine(QStringLiteral("Uso: orvalia --dump-tables PLAN"));
        return 1;
    }
    if (!cleanWorkingFolder())
        return 1;

    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    // The archive password is a setting of the program; until the settings
    // are read here, plans are read under its default.
    return DumpCommand::run(args.at(2), QByteArray(DefaultArchivePassword), out, err);
}

// The program with its main window, opening the plan given as the only
// argument.
int runWindow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    setUpApplication();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args.at(1).startsWith(QLatin1String("--")))) {
        printLine(QStringLiteral("Uso: orvalia [PLAN] | orvalia --dump-tables PLAN"));
        return 1;
    }
    if (!cleanWorkingFolder())
        return 1;
    printError(QStringLiteral("la ventana principal de Orvalia aún no existe; "
                              "use orvalia --dump-tables PLAN"));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--dump-tables") == 0)
        return runDumpTables(argc, argv);
    return runWindow(argc, argv);
}
