#pragma once
// Helpers shared by the test suites.

#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

namespace TestSupport {

// Folder of the source tree and of the built data files (template, sample plan).
QString sourceDir();
QString dataBuildDir();

// True when the tests run under CI (the variable CI is set): there every
// tool, locale and dictionary a test needs must be installed by
// scripts/install-deps, so a missing one fails the test instead of skipping.
inline bool underCi() { return qEnvironmentVariableIsSet("CI"); }

} // namespace TestSupport

// Ends the test when program (e.g. "pdfinfo") is not on the PATH: a failure
// naming the Debian package under CI, a skip saying so elsewhere.
#define ORV_REQUIRE_PROGRAM(program, package)                                                      \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty()) {                   \
            if (TestSupport::underCi())                                                            \
                QFAIL(program " no está instalado: falta el paquete " package                      \
                              " en scripts/install-deps");                                        \
            QSKIP(program " is not installed (Debian package " package ")");                       \
        }                                                                                          \
    } while (false)
