/*
 * Tests ShellOpen, which takes a target and an optional parameter string and returns whether it
 * started something. A script records the arguments it receives, so the test can check they were
 * split with quoting honoured and never run by a shell. System programs, by path and by name, must
 * start; empty, blank, missing and unknown targets must be refused.
 */
#include "shellopen.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestShellOpen : public QObject {
    Q_OBJECT

private slots:
    void shellOpenStartsProgramWithoutShell();
    void shellOpenStartsSystemProgram_data();
    void shellOpenStartsSystemProgram();
    void shellOpenRefuses_data();
    void shellOpenRefuses();
};

// A program with parameters gets them as separate arguments, quoting
// honoured, and nothing in them is run by a shell.
void TestShellOpen::shellOpenStartsProgramWithoutShell()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("args.sh");
    const QString out = dir.filePath("args.txt");
    const QString marker = dir.filePath("injected");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script drops its first argument, the output path, and writes each other argument on
        // its own line to a .part file, renamed only when complete, so the test never reads a
        // half-written file.
        file.write("#!/bin/sh\nout=$1; shift\nprintf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    }
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The quoted first parameter is the output path; "$(touch …)" and ";touch…" would create the
    // marker if a shell interpreted them.
    const QString parameters = QStringLiteral("\"%1\" \"two words\" \"$(touch %2)\" ;touch%2")
                                   .arg(out, marker);
    QVERIFY(ShellOpen(script, parameters));
    // ShellOpen returns without waiting for the program, so the output is polled for up to 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments, QStringList({"two words", "$(touch " + marker + ")", ";touch" + marker}));
    QVERIFY(!QFile::exists(marker));
}

// A compiled program is recognised as one, by path or by name on the search
// path, and started.
void TestShellOpen::shellOpenStartsSystemProgram_data()
{
    QTest::addColumn<QString>("target");

    // findExecutable() gives an empty string when true is not on the search path; the isEmpty
    // check in the test catches that.
    QTest::newRow("by path") << QStandardPaths::findExecutable(QStringLiteral("true"));
    QTest::newRow("by name") << "true";
}

void TestShellOpen::shellOpenStartsSystemProgram()
{
    QFETCH(QString, target);
    QVERIFY(!target.isEmpty());
    QVERIFY(ShellOpen(target));
}

void TestShellOpen::shellOpenRefuses_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("missing file") << "/nonexistent/folder/plan.rtf";
    QTest::newRow("unknown program") << "orv-no-such-program-xyz";
}

void TestShellOpen::shellOpenRefuses()
{
    QFETCH(QString, target);
    QVERIFY(!ShellOpen(target, QStringLiteral("-x")));
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
