// orvconv --in OLD --out NEW: the status texts on standard output, exit
// status 0 on "Listo", 1 with the Spanish message on standard error.

#include "convertfixture.h"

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
        QTest::newRow("usage") << QStringList{"--in", "a.orv"} << "Uso: orvconv";
        QTest::newRow("missing input") << QStringList{"--in", "no-existe.orv", "--out", "b.orv"}
                                       << "ERROR: No se ha podido guardar el archivo\nArchivo no encontrado";
        QTest::newRow("current plan") << QStringList{"--in", samplePlanPath(), "--out", "c.orv"}
                                      << "El archivo que intenta convertir no ha sido creado con la versión 2 de "
                                         "Tarvo Orvalia.\nLa versión del programa detectada en el archivo es la ";
    }
    void failsWithSpanishMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        for (QString &arg : args)
            if (arg.endsWith(QLatin1String(".orv")) && !arg.contains(u'/'))
                arg = m_dir.filePath(arg);
        QByteArray stdErr;
        QCOMPARE(run(ORVCONV_PROGRAM, args, nullptr, &stdErr), 1);
        QVERIFY2(QString::fromUtf8(stdErr).contains(message), stdErr.constData());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("b.orv"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("c.orv"))));
    }
};

QTEST_MAIN(TestOrvconvCommand)
#include "tst_orvconvcommand.moc"
