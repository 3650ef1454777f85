// Where the program finds its data from the folder of its binary: beside
// it, in a build tree, in an installation or an unpacked package.

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolder : public QObject {
    Q_OBJECT

private slots:
    void dataFolderFromBinary_data();
    void dataFolderFromBinary();
};

void TestProgramFolder::dataFolderFromBinary_data()
{
    QTest::addColumn<QString>("binaryFolder");
    QTest::addColumn<QStringList>("templates");   // folders holding Defecto.dat
    QTest::addColumn<QString>("expected");

    QTest::newRow("installed under /usr") << "usr/bin" << QStringList{"usr/share/orvalia"} << "usr/share/orvalia";
    QTest::newRow("build tree") << "build/app" << QStringList{"build/data"} << "build/data";
    QTest::newRow("beside the binary") << "programa" << QStringList{"programa"} << "programa";
    QTest::newRow("beside wins over installed")
        << "usr/bin" << QStringList{"usr/bin", "usr/share/orvalia"} << "usr/bin";
    QTest::newRow("build tree wins over installed")
        << "x/bin" << QStringList{"x/data", "x/share/orvalia"} << "x/data";
    QTest::newRow("folder without the template is no data folder")
        << "usr/bin" << QStringList{} << "usr/bin";
}

void TestProgramFolder::dataFolderFromBinary()
{
    QFETCH(QString, binaryFolder);
    QFETCH(QStringList, templates);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    QVERIFY(dir.mkpath(binaryFolder));
    // An empty share/orvalia without the template must not be taken.
    QVERIFY(dir.mkpath(QStringLiteral("usr/share/orvalia")));
    for (const QString &folder : templates) {
        QVERIFY(dir.mkpath(folder));
        QFile file(dir.filePath(folder + QStringLiteral("/Defecto.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(ProgramDataFolder(dir.filePath(binaryFolder)), QDir::cleanPath(dir.filePath(expected)));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
