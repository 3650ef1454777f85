// The Debian package: CPack builds it over this build tree into a temporary
// folder, dpkg-deb unpacks it into a temporary root, and the unpacked
// program, data, desktop files and manual pages are checked there. The
// unpacked program dumps the unpacked sample plan's tables exactly as the
// build tree's program dumps the build tree's sample plan.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program and waits up to timeoutMs; the four-minute default leaves room for CPack to
// build the whole package. If the wait fails (the program could not start, timed out or crashed),
// the default Run comes back with finished false and the output is thrown away.
Run runTool(const QString &program, const QStringList &args, int timeoutMs = 240000)
{
    QProcess process;
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.finished = true;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Builds the failure text for QVERIFY2: the exit code and the first 4000 bytes of standard error,
// or "did not finish".
QByteArray describe(const Run &run)
{
    return run.finished ? "exit " + QByteArray::number(run.exitCode) + ": " + run.err.left(4000)
                        : QByteArray("did not finish");
}

// The options a program's --help names ("--dump-tables", "--in"…).
QStringList optionsOfHelp(const QByteArray &help)
{
    QStringList options;
    // Built once and reused. It matches two hyphens, a lower-case letter, then lower-case letters
    // and hyphens, so "--dump-tables" matches whole and "--1" does not match.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    for (const QRegularExpressionMatch &m : option.globalMatch(QString::fromUtf8(help))) {
        // Each option is listed once, in the order of its first appearance in the help text.
        if (!options.contains(m.captured()))
            options << m.captured();
    }
    return options;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsFile_data();
    void holdsFile();
    void iconHasItsSize_data();
    void iconHasItsSize();
    void dependenciesComputedFromBinaries_data();
    void dependenciesComputedFromBinaries();
    void unpackedProgramDumpsUnpackedSample();
    void manualPageNamesEveryOption_data();
    void manualPageNamesEveryOption();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void lintianFindsNoError();

private:
    // Turns a path as it stands inside the package, such as "usr/bin/orvalia", into its place
    // under the unpacked root.
    QString unpacked(const QString &path) const { return m_root.filePath(path); }

    // Holds both the CPack output folder "out" and the unpacked "root". It lives as long as the
    // test object, so every test reads the one package built in initTestCase.
    QTemporaryDir m_work;
    QDir m_root;
    // The one .deb file that initTestCase found; dependenciesComputedFromBinaries and
    // lintianFindsNoError read the package itself rather than the unpacked tree.
    QString m_deb;
};

void TestPackage::initTestCase()
{
    ORV_REQUIRE_PROGRAM("dpkg-deb", "dpkg");
    ORV_REQUIRE_PROGRAM("dpkg-shlibdeps", "dpkg-dev");
    QVERIFY(m_work.isValid());
    const QString out = m_work.filePath(QStringLiteral("out"));
    // Runs CPack with the DEB generator, "-B" for the output folder, and the CPackConfig.cmake of
    // this build tree.
    const Run cpack = runTool(QStringLiteral(ORV_CPACK_PROGRAM),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
                               QStringLiteral("--config"),
                               QStringLiteral(ORV_BINARY_DIR "/CPackConfig.cmake")});
    // The failure message adds the last 4000 bytes of CPack's standard output after its error
    // text.
    QVERIFY2(cpack.finished && cpack.exitCode == 0, QByteArray(describe(cpack) + cpack.out.right(4000)).constData());
    const QStringList debs = QDir(out).entryList({QStringLiteral("orvalia_*.deb")}, QDir::Files);
    // Exactly one file must match orvalia_*.deb; none or several stops here, before m_deb is set.
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(out).filePath(debs.first());
    m_root.setPath(m_work.filePath(QStringLiteral("root")));
    // "dpkg-deb -x" unpacks the package's file tree into the root folder.
    const Run extract = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root.path()});
    QVERIFY2(extract.finished && extract.exitCode == 0, describe(extract));
}

void TestPackage::holdsFile_data()
{
    QTest::addColumn<QString>("path");
    // Each path becomes one data row, with the path itself as the row's name.
    for (const char *path :
         {"usr/bin/orvalia", "usr/bin/orvconv",
          // the data the program looks for in ../share/orvalia beside its binary
          "usr/share/orvalia/Defecto.dat", "usr/share/orvalia/Tarvo Moda.orv",
          "usr/share/orvalia/AyudaRapida.dat", "usr/share/orvalia/DiseñoTabla.xml",
          "usr/share/orvalia/help/indice.html", "usr/share/orvalia/help/mapa.txt",
          "usr/share/orvalia/html/home_ayudas_offline.htm",
          // the desktop's entries
          "usr/share/applications/orvalia.desktop", "usr/share/mime/packages/orvalia.xml",
          "usr/share/metainfo/es.tarvo.orvalia.metainfo.xml",
          "usr/share/icons/hicolor/scalable/apps/orvalia.svg",
          "usr/share/man/man1/orvalia.1.gz", "usr/share/man/man1/orvconv.1.gz",
          "usr/share/doc/orvalia/copyright", "usr/share/doc/orvalia/changelog.gz"})
        QTest::newRow(path) << QString::fromUtf8(path);
}

void TestPackage::holdsFile()
{
    QFETCH(QString, path);
    const QFileInfo file(unpacked(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    // An empty file fails here just as a missing one does.
    QVERIFY2(file.size() > 0, qPrintable(path));
    // Programs under usr/bin must also carry execute permission.
    if (path.startsWith(QLatin1String("usr/bin/")))
        QVERIFY(file.isExecutable());
}

void TestPackage::iconHasItsSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestPackage::iconHasItsSize()
{
    QFETCH(int, size);
    // The "%1x%1" pattern uses the size twice, so size 48 reads "hicolor/48x48/apps/orvalia.png".
    const QString path = unpacked(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/orvalia.png").arg(size));
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not blank: the centre of the picture is opaque, a corner is not.
    QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) > 0);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
}

void TestPackage::dependenciesComputedFromBinaries_data()
{
    QTest::addColumn<QString>("package");
    // Each name is compared with the start of each Depends entry, so "libxlsxwriter" or
    // "libhunspell" also accepts any longer package name that begins with it.
    for (const char *package : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6printsupport6",
                                "libsqlite3-0", "libzip4", "libxlsxwriter", "libhunspell",
                                "libqt6svg6", "qt6-translations-l10n"})
        QTest::newRow(package) << QString::fromLatin1(package);
}

void TestPackage::dependenciesComputedFromBinaries()
{
    QFETCH(QString, package);
    // "dpkg-deb -f" prints only the value of the named control field.
    const Run fields = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
    QVERIFY2(fields.finished && fields.exitCode == 0, describe(fields));
    // Entries are split on commas and trimmed, so "libc6 (>= 2.34)" starts with "libc6" and
    // matches. An alternative written after "|" inside an entry is not at its start and is not
    // found.
    const QStringList depends = QString::fromUtf8(fields.out).split(u',');
    const bool found = std::any_of(depends.begin(), depends.end(), [&](const QString &d) {
        return d.trimmed().startsWith(package);
    });
    QVERIFY2(found, fields.out.constData());
}

void TestPackage::unpackedProgramDumpsUnpackedSample()
{
    const QString sample = unpacked(QStringLiteral("usr/share/orvalia/Tarvo Moda.orv"));
    const Run packaged = runTool(unpacked(QStringLiteral("usr/bin/orvalia")),
                                 {QStringLiteral("--dump-tables"), sample});
    QVERIFY2(packaged.finished && packaged.exitCode == 0, describe(packaged));
    const Run built = runTool(QStringLiteral(ORVALIA_PROGRAM),
                              {QStringLiteral("--dump-tables"),
                               TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv")});
    QVERIFY2(built.finished && built.exitCode == 0, describe(built));
    // Makes sure the output really holds a tables dump, so that two identical empty or error
    // outputs cannot pass the comparison below.
    QVERIFY(packaged.out.contains("\"tables\": ["));
    // Byte-for-byte equality: the installed program and data must give the same dump as the build
    // tree's program and data.
    QVERIFY(packaged.out == built.out);
}

void TestPackage::manualPageNamesEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("orvalia") << QStringLiteral("orvalia");
    QTest::newRow("orvconv") << QStringLiteral("orvconv");
}

void TestPackage::manualPageNamesEveryOption()
{
    QFETCH(QString, program);
    const Run help = runTool(unpacked(QStringLiteral("usr/bin/") + program), {QStringLiteral("--help")});
    QVERIFY2(help.finished && help.exitCode == 0, describe(help));
    const QStringList options = optionsOfHelp(help.out);
    // Checks the parsing itself: every program's help must at least name "--help".
    QVERIFY(options.contains(QStringLiteral("--help")));

    // "gzip -dc" writes the decompressed page to standard output and leaves the file untouched.
    const Run page = runTool(QStringLiteral("gzip"),
                             {QStringLiteral("-dc"), unpacked(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program))});
    QVERIFY2(page.finished && page.exitCode == 0, describe(page));
    // In roff a hyphen of an option is written "\-".
    const QString text = QString::fromUtf8(page.out).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // The page must open with its .TH header, with the upper-cased name and section 1; for orvconv
    // that is ".TH ORVCONV 1 ".
    QVERIFY(text.startsWith(QStringLiteral(".TH ") + program.toUpper() + QStringLiteral(" 1 ")));
    for (const QString &option : options)
        QVERIFY2(text.contains(option), qPrintable(program + u' ' + option));
}

void TestPackage::desktopEntryIsValid()
{
    ORV_REQUIRE_PROGRAM("desktop-file-validate", "desktop-file-utils");
    const Run check = runTool(QStringLiteral("desktop-file-validate"),
                              {unpacked(QStringLiteral("usr/share/applications/orvalia.desktop"))});
    // desktop-file-validate writes its findings to standard output, so that output is added to the
    // failure message.
    QVERIFY2(check.finished && check.exitCode == 0, QByteArray(describe(check) + check.out).constData());
}

void TestPackage::metainfoIsValid()
{
    ORV_REQUIRE_PROGRAM("appstreamcli", "appstream");
    const Run check = runTool(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                               unpacked(QStringLiteral("usr/share/metainfo/es.tarvo.orvalia.metainfo.xml"))});
    QVERIFY2(check.finished && check.exitCode == 0, QByteArray(describe(check) + check.out).constData());
    // A pedantic validation can succeed and still report warnings. A warning line, whether it
    // comes first or after a line break, fails the test as well.
    QVERIFY2(!check.out.contains("\nW:") && !check.out.startsWith("W:"), check.out.constData());
}

void TestPackage::lintianFindsNoError()
{
    ORV_REQUIRE_PROGRAM("lintian", "lintian");
    const Run check = runTool(QStringLiteral("lintian"), {m_deb});
    QVERIFY2(check.finished, "lintian did not finish");
    QStringList errors;
    // Error lines are collected first so that the failure lists them. The exit status is checked
    // afterwards to catch a failure that printed no "E: " line.
    for (const QByteArray &line : check.out.split('\n')) {
        if (line.startsWith("E: "))
            errors << QString::fromUtf8(line);
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QVERIFY2(check.exitCode == 0, QByteArray(describe(check) + check.out).constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
