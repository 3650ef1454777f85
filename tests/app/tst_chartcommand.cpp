// The --export-chart mode of orvalia: every picture format, the plan's
// stored chart style, and the Spanish message with exit status 1 for an
// unknown table, a table without chart, a bad plan, an unknown format and an
// unwritable path — in process and through the built program.

#include "archivepassword.h"
#include "chartcommand.h"
#include "dumpcommand.h"
#include "planarchive.h"
#include "sqlitedb.h"
#include "testsupport.h"
#include "tresulttable.h"
#include "ttablasmgr.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The sample plan's archive password, passed to every command run.
const QByteArray kPassword(DefaultArchivePassword);

QString samplePlan() { return TestSupport::dataBuildDir() + QStringLiteral("/Tarvo Moda.orv"); }

// Empty when the file cannot be read, so a missing output fails the startsWith check.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The identifier of the table at a catalogue position of the sample plan.
int idAt(int position)
{
    // Each call opens the sample plan afresh and builds its table catalogue. Position 19 serves as
    // a table with a chart, 15 as one without, and 22 for the run of the built program.
    DumpCommand::WorkingPlan plan(samplePlan(), kPassword);
    TTablasMgr mgr;
    mgr.BuildCatalogue(plan.db());
    return mgr.Table(position)->Id;
}

bool tableHasChart(int position)
{
    // Same lookup as idAt, giving whether the table at that position has a chart.
    DumpCommand::WorkingPlan plan(samplePlan(), kPassword);
    TTablasMgr mgr;
    mgr.BuildCatalogue(plan.db());
    return mgr.Table(position)->IsChart;
}

struct Run {
    // Stays -1 until the command returns.
    int status = -1;
    QString err;
};

Run runCommand(const QString &id, const QString &out, const QString &plan)
{
    // The command runs in this process with its error output captured in a buffer and decoded as
    // UTF-8.
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    Run run;
    run.status = ChartCommand::run(id, out, plan, kPassword, err);
    run.err = QString::fromUtf8(err.data());
    return run;
}

// The sample plan with sql run on its database, packed again.
QString sampleWith(const QTemporaryDir &dir, const QString &sql)
{
    // The database is extracted into the temporary directory, changed, and packed again as
    // estilo.orv under a fixed entry name.
    const QString db = dir.filePath(QStringLiteral("work.db"));
    PlanArchive::extractDatabase(samplePlan(), kPassword, db);
    {
        // The connection lives only in this block, so it is gone before the file is packed.
        SqliteDatabase conn;
        conn.open(db);
        conn.exec(sql);
    }
    const QString plan = dir.filePath(QStringLiteral("estilo.orv"));
    PlanArchive::writeArchive(plan, QStringLiteral("20240105093000123.mdb"), db, kPassword, false);
    return plan;
}

} // namespace

class TestChartCommand : public QObject {
    Q_OBJECT
private slots:
    void writesEveryFormat_data();
    void writesEveryFormat();
    void usesStoredStyle();
    void refuses_data();
    void refuses();
    void programExitStatus();
};

void TestChartCommand::writesEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    // Output names with the leading bytes each format must start with; the .PDF name checks that
    // an upper-case extension is accepted.
    QTest::newRow("png") << QStringLiteral("pasivo.png") << QByteArray("\x89PNG");
    QTest::newRow("bmp") << QStringLiteral("pasivo.bmp") << QByteArray("BM");
    QTest::newRow("svg") << QStringLiteral("pasivo.svg") << QByteArray("<?xml");
    QTest::newRow("pdf") << QStringLiteral("pasivo.PDF") << QByteArray("%PDF");
}

void TestChartCommand::writesEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    const QString out = dir.filePath(name);
    // The plan's bytes are read first, to prove afterwards that the export left the plan as it
    // was.
    const QByteArray before = fileBytes(samplePlan());
    const Run run = runCommand(QString::number(idAt(19)), out, samplePlan());
    // The error text is shown if the run fails; a successful run writes nothing to it.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.err.isEmpty());
    QVERIFY(fileBytes(out).startsWith(magic));
    // Raster and SVG output are 500 by 300 pixels.
    if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".bmp")))
        QCOMPARE(QImage(out).size(), QSize(500, 300));
    if (name.endsWith(QLatin1String(".svg")))
        QCOMPARE(QSvgRenderer(out).defaultSize(), QSize(500, 300));
    // The plan file is only read.
    QCOMPARE(fileBytes(samplePlan()), before);
}

// Exports the same chart twice, once from the plain plan and once from a copy with a ChartType row
// for that table, and requires the two pictures to differ.
void TestChartCommand::usesStoredStyle()
{
    QTemporaryDir dir;
    const int id = idAt(19);
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    QCOMPARE(runCommand(QString::number(id), plain, samplePlan()).status, 0);
    const QString plan = sampleWith(dir, QStringLiteral("INSERT INTO ChartType (IdChartType, ChartType, \"3D\", "
                                                        "BarType, BarStyle, Orthogonal, Rotation, Elevation, "
                                                        "Perspective, Legend, Grid) VALUES (%1, 1, 0, 0, 2, 1, "
                                                        "360, 360, 15, 0, 0)")
                                             .arg(id));
    const QString styled = dir.filePath(QStringLiteral("styled.png"));
    QCOMPARE(runCommand(QString::number(id), styled, plan).status, 0);
    const QImage a(plain), b(styled);
    QCOMPARE(a.size(), b.size());
    QVERIFY(a != b);
    // Lines in 2-D with the legend on the left: the left quarter holds the
    // legend's coloured marks.
    int coloured = 0;
    // Counts pixels with saturation above 100 in the 100 leftmost columns; more than 20 shows
    // coloured marks there.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < 100; ++x)
            coloured += b.pixelColor(x, y).saturation() > 100 ? 1 : 0;
    QVERIFY(coloured > 20);
}

void TestChartCommand::refuses_data()
{
    // Each row gives the arguments and a text that the error message must contain.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("message");
    const QString sample = samplePlan();
    QTest::newRow("not a number") << QStringLiteral("dos") << QStringLiteral("g.png") << sample
                                  << QStringLiteral("identificador de tabla no válido");
    QTest::newRow("unknown id") << QStringLiteral("250") << QStringLiteral("g.png") << sample
                                << QStringLiteral("no hay ninguna tabla con el identificador 250");
    // idAt runs while the rows are built, so the ids are those of the current sample plan.
    QTest::newRow("no chart") << QString::number(idAt(15)) << QStringLiteral("g.png") << sample
                              << QStringLiteral("no tiene gráfico");
    QTest::newRow("missing plan") << QString::number(idAt(19)) << QStringLiteral("g.png")
                                  << QStringLiteral("/no/existe.orv") << QStringLiteral("Archivo no encontrado");
    // A bare SQLite database given instead of an archive must be refused as not valid.
    QTest::newRow("not a plan") << QString::number(idAt(19)) << QStringLiteral("g.png")
                                << TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db")
                                << QStringLiteral("Archivo no válido");
    // .emf is not among the formats written.
    QTest::newRow("unknown format") << QString::number(idAt(19)) << QStringLiteral("g.emf") << sample
                                    << QStringLiteral("formato de archivo no admitido");
    // A path inside a missing subdirectory cannot be written.
    QTest::newRow("unwritable") << QString::number(idAt(19)) << QStringLiteral("falta/g.png") << sample
                                << QStringLiteral("No se puede escribir el archivo");
}

void TestChartCommand::refuses()
{
    QFETCH(QString, id);
    QFETCH(QString, out);
    QFETCH(QString, plan);
    QFETCH(QString, message);
    // Confirms the premise of the no chart row: the table at 15 really has no chart.
    QVERIFY(!tableHasChart(15));
    QTemporaryDir dir;
    const Run run = runCommand(id, dir.filePath(out), plan);
    // Every refusal returns 1, starts its message with Error: and leaves no output file.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Error: ")) && run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath(out)));
}

void TestChartCommand::programExitStatus()
{
    // Runs the built program three times with one QProcess. TMPDIR points into the test's
    // temporary directory, and DISPLAY is removed, so the export must work without a display
    // connection.
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    const QString out = dir.filePath(QStringLiteral("g.svg"));
    process.start(QStringLiteral(ORVALIA_PROGRAM),
                  {QStringLiteral("--export-chart"), QString::number(idAt(22)), out, samplePlan()});
    QVERIFY(process.waitForFinished(60000));
    // A chart id exports a valid SVG with status 0.
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QSvgRenderer(out).isValid());

    process.start(QStringLiteral(ORVALIA_PROGRAM),
                  {QStringLiteral("--export-chart"), QStringLiteral("250"), out, samplePlan()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("Error: no hay ninguna tabla")));

    // Too few arguments give status 2 and the usage text, unlike the status 1 of a refusal.
    process.start(QStringLiteral(ORVALIA_PROGRAM), {QStringLiteral("--export-chart"), out});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("Uso: orvalia --export-chart")));
}

QTEST_MAIN(TestChartCommand)
#include "tst_chartcommand.moc"
