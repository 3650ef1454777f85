#pragma once
// Helpers shared by the test suites.

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

namespace TestSupport {

// Folder of the source tree and of the built data files (template, sample plan).
QString sourceDir();
QString dataBuildDir();

// The built template plan with sql run on its database, packed as
// "plan.orv" in folder under the default archive password; gives its path.
// Throws EOrvalia or EDatabaseError when it cannot be made.
QString packTemplatePlan(const QString &folder, const QString &sql);

// True when the tests run under CI (the variable CI is set): there every
// tool, locale and dictionary a test needs must be installed by
// scripts/install-deps, so a missing one fails the test instead of skipping.
inline bool underCi() { return qEnvironmentVariableIsSet("CI"); }

// True when program (e.g. "pdfinfo") is on the PATH.
inline bool haveProgram(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// The message of a test that cannot run because what is missing: it names
// the Debian package that installs it.
inline QByteArray missingMessage(const QString &what, const char *package)
{
    return what.toUtf8() + " is not installed (Debian package " + package
         + ", which scripts/install-deps installs)";
}

} // namespace TestSupport

// Ends the test when available is false: a failure naming the package under
// CI, a skip saying what is missing elsewhere.
#define ORV_REQUIRE_INSTALLED(available, what, package)                                            \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            const QByteArray orvMissing = TestSupport::missingMessage(what, package);              \
            if (TestSupport::underCi())                                                            \
                QFAIL(orvMissing.constData());                                                     \
            QSKIP(orvMissing.constData());                                                         \
        }                                                                                          \
    } while (false)

// Ends the test when program (e.g. "pdfinfo") is not on the PATH.
#define ORV_REQUIRE_PROGRAM(program, package)                                                      \
    ORV_REQUIRE_INSTALLED(TestSupport::haveProgram(program), QStringLiteral(program), package)

// Ends the test when the C library could not switch to locale (a QString,
// e.g. "es_ES.UTF-8"): available is the result of that switch.
#define ORV_REQUIRE_LOCALE(available, locale)                                                      \
    ORV_REQUIRE_INSTALLED(available, QStringLiteral("the locale ") + (locale), "locales-all")

// Ends the test when the Spanish Hunspell dictionary did not load
// (available is the speller's Available()).
#define ORV_REQUIRE_SPANISH_DICTIONARY(available)                                                  \
    ORV_REQUIRE_INSTALLED(available, QStringLiteral("the Spanish Hunspell dictionary"), "hunspell-es")
