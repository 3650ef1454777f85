// orvconv --in OLD --out NEW: the status texts on standard output, exit
// status 0 on "Listo", 1 with the Spanish message on standard error, 2 for
// a wrong command line; --help and --version.

#include "convertfixture.h"
#include "programinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace ConvertFixture;

class TestOrvconvCommand : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_plan20;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plan20 = m_dir.filePath(QStringLiteral("plan20.orv"));
        buildPlan(QStringLiteral("2.0"), m_plan20);
    }

    void convertsAndOpensInTheProgram()
    {
        const QString out = m_dir.filePath(QStringLiteral("nuevo.orv"));
        QByteArray stdOut, stdErr;
        QCOMPARE(run(ORVCONV_PROGRAM, {"--in", m_plan20, "--out", out}, &stdOut, &stdErr), 0);
        QCOMPARE(QString::fromUtf8(stdOut).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"Abriendo archivo", "Convirtiendo...", "Guardando nuevo archivo", "Listo"}));
        QVERIFY2(!stdErr.contains("ERROR") && !stdErr.contains("Error"), stdErr.constData());
        QByteArray dump;
        QCOMPARE(run(ORVALIA_PROGRAM, {"--dump-tables", out}, &dump), 0);
        // Every table of the catalogue, the four lender's tables after the 24.
        QCOMPARE(QJsonDocument::fromJson(dump).object().value("tables").toArray().size(), 28);
    }

    void failsWithSpanishMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        // A wrong command line exits 2, a conversion that cannot be made 1.
        QTest::newRow("usage") << QStringList{"--in", "a.orv"} << "Uso: orvconv" << 2;
        QTest::newRow("unknown option") << QStringList{"--convertir", "a.orv"} << "Uso: orvconv" << 2;
        QTest::newRow("missing input") << QStringList{"--in", "no-existe.orv", "--out", "b.orv"}
                                       << "ERROR: No se ha podido guardar el archivo\nArchivo no encontrado" << 1;
        QTest::newRow("current plan") << QStringList{"--in", samplePlanPath(), "--out", "c.orv"}
                                      << "Este plan ya está en el formato actual; no necesita conversión." << 1;
    }
    void failsWithSpanishMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, status);
        for (QString &arg : args)
            if (arg.endsWith(QLatin1String(".orv")) && !arg.contains(u'/'))
                arg = m_dir.filePath(arg);
        QByteArray stdErr;
        QCOMPARE(run(ORVCONV_PROGRAM, args, nullptr, &stdErr), status);
        QVERIFY2(QString::fromUtf8(stdErr).contains(message), stdErr.constData());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("b.orv"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("c.orv"))));
    }

    // --help says what the converter is for and lists its modes; --version
    // gives the program's version; both on standard output with exit 0.
    void helpAndVersion()
    {
        QByteArray stdOut, stdErr;
        QCOMPARE(run(ORVCONV_PROGRAM, {"--help"}, &stdOut, &stdErr), 0);
        const QString help = QString::fromUtf8(stdOut);
        QVERIFY2(help.startsWith(QStringLiteral("Uso: orvconv")), stdOut.constData());
        QVERIFY(help.contains(QStringLiteral("versión anterior")));
        for (const char *option : {"--in", "--out", "--help", "--version"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        QCOMPARE(stdErr, QByteArray());
        QCOMPARE(run(ORVCONV_PROGRAM, {"--version"}, &stdOut), 0);
        QCOMPARE(QString::fromUtf8(stdOut).trimmed(), QStringLiteral("orvconv ") + ProgramVersion());
    }
};

QTEST_MAIN(TestOrvconvCommand)
#include "tst_orvconvcommand.moc"
