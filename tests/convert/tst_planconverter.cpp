// The plan converter on plans of file versions 1.0 and 2.0 built from the
// sample plan: the two migration steps, the exact current schema at the end,
// the figures of the converted plan, the picture entry, the backup of the
// output, and every refusal leaving the input and any earlier output as they
// were.

#include "convertfixture.h"

#include "archivepicture.h"
#include "documentcodec.h"
#include "messages.h"
#include "planconverter.h"
#include "schemaedit.h"
#include "statusreport.h"
#include "workingfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace ConvertFixture;

// Lets QList<Entry> serve as a QTest data column in badInputWritesNothing_data.
Q_DECLARE_METATYPE(ConvertFixture::Entry)

namespace {

// Keeps every status text in the order given but only the last progress value; busy changes are
// ignored.
class RecordingStatus final : public IStatusReport {
public:
    void SetStatusText(const QString &text) override { texts << text; }
    void SetProgress(int value) override { progress = value; }
    void SetBusy(bool) override {}
    QStringList texts;
    int progress = 0;
};

// Fixed bytes written as the picture entry; the tests compare what comes back against them byte
// for byte.
const QByteArray kJpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");

// Table, column (name, type, not null, default, key) and index descriptions
// of a database, for comparing two schemas.
QStringList describeSchema(SqliteDatabase &db)
{
    QStringList lines;
    // Ordered by name, and the columns in their declared order, so two databases with the same
    // schema give equal lists whatever order their tables were created in.
    SqliteStatement tables(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite%' ORDER BY name"));
    while (tables.step()) {
        const QString table = tables.column(0).toString();
        const bool autoIncrement = tables.column(1).toString().contains(QLatin1String("AUTOINCREMENT"));
        lines << QStringLiteral("table %1%2").arg(table, autoIncrement ? QStringLiteral(" autoincrement") : QString());
        // notnull is quoted because NOTNULL is an SQLite keyword; the type is upper-cased below so
        // "text" and "TEXT" compare equal.
        SqliteStatement columns(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"));
        columns.bind({table});
        while (columns.step())
            lines << QStringLiteral("  %1 %2 %3 %4 %5")
                         .arg(columns.column(0).toString(), columns.column(1).toString().toUpper(),
                              columns.column(2).toString(), columns.column(3).toString(), columns.column(4).toString());
    }
    // No name filter here, so the automatic indexes SQLite makes for UNIQUE and primary key
    // constraints are compared as well.
    SqliteStatement indexes(db, QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                               "ORDER BY name"));
    while (indexes.step()) {
        lines << QStringLiteral("index %1 on %2").arg(indexes.column(0).toString(), indexes.column(1).toString());
        SqliteStatement info(db, QStringLiteral("SELECT name FROM pragma_index_info(?1)"));
        info.bind({indexes.column(0)});
        while (info.step())
            lines << QStringLiteral("  ") + info.column(0).toString();
    }
    return lines;
}

// The first column of the first row, or a null QVariant when the query gives no row.
QVariant scalar(SqliteDatabase &db, const QString &sql)
{
    SqliteStatement st(db, sql);
    return st.step() ? st.column(0) : QVariant();
}

// Every row with all of its columns, in the order the query returns them.
QList<QVariantList> rows(SqliteDatabase &db, const QString &sql)
{
    QList<QVariantList> result;
    SqliteStatement st(db, sql);
    while (st.step()) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.column(i);
        result << row;
    }
    return result;
}

} // namespace

class TestPlanConverter : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_plan10, m_plan20;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool convert(const QString &in, const QString &out, RecordingStatus *status = nullptr)
    {
        // Used when the caller passes no recorder; its texts are discarded with the call.
        RecordingStatus own;
        PlanConverter converter(status ? *status : own, DefaultArchivePassword);
        return converter.convert(in, out);
    }

    // The database of a plan file, extracted to a file of the test folder.
    std::unique_ptr<SqliteDatabase> openPlan(const QString &archivePath)
    {
        // The copy is named after the archive's file name, so opening the same archive again
        // overwrites the earlier extraction.
        const QString dbPath = path(QFileInfo(archivePath).fileName() + QStringLiteral(".db"));
        PlanArchive::extractDatabase(archivePath, DefaultArchivePassword, dbPath);
        auto db = std::make_unique<SqliteDatabase>();
        db->open(dbPath);
        return db;
    }

    // Nothing is left in the working folder by a conversion, whatever its end.
    QStringList workingFiles() const
    {
        // Only files are counted; folders inside the working folder are not.
        return QDir(WorkingFolder::path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plan10 = path(QStringLiteral("plan10.orv"));
        m_plan20 = path(QStringLiteral("plan20.orv"));
        // Only the 1.0 plan carries a picture entry, the source of the logo checked after
        // conversion.
        buildPlan(QStringLiteral("1.0"), m_plan10, {{QStringLiteral("Fotos/LOGO.JPG"), kJpeg}});
        buildPlan(QStringLiteral("2.0"), m_plan20);
    }

    void pictureEntryIsFoundByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The extension comes back lower-cased: "LOGO.JPG" gives ".jpg".
        QTest::newRow("jpg in a folder") << "Fotos/LOGO.JPG" << ".jpg";
        QTest::newRow("jpeg") << "logo.jpeg" << ".jpeg";
        // Backslashes in the name do not stop the extension from being found.
        QTest::newRow("bmp with backslash path") << "..\\..\\logo.bmp" << ".bmp";
        // With two dots the last one starts the extension.
        QTest::newRow("gif") << "a.b.gif" << ".gif";
        QTest::newRow("part of an extension") << "logo.jp" << "";
        QTest::newRow("png is no logo") << "logo.png" << "";
        // The dot must be in the last part of the name: a folder named with .jpg does not count.
        QTest::newRow("dot in the folder only") << "fotos.jpg/logo" << "";
    }
    void pictureEntryIsFoundByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        const QString archive = path(QStringLiteral("picture.zip"));
        // Rewritten for each row: a database entry and the picture entry under the row's name.
        writeZip(archive, {{QStringLiteral("1.mdb"), QByteArray("x")}, {name, kJpeg}});
        const auto logo = ArchivePicture::read(archive, DefaultArchivePassword);
        QCOMPARE(logo.has_value(), !extension.isEmpty());
        if (logo) {
            QCOMPARE(logo->extension, extension);
            QCOMPARE(logo->bytes, kJpeg);
        }
    }

    // 1.0 → 2.0: version, logo from the picture entry, chart kinds, page
    // settings, the chapter texts as stored documents, the dropped tables.
    void convertsVersion10To20()
    {
        const QString out = path(QStringLiteral("plan20-from10.orv"));
        RecordingStatus status;
        QVERIFY(convert(m_plan10, out, &status));
        // The 1.0 step adds "Convirtiendo texto" between converting and saving.
        QCOMPARE(status.texts,
                 (QStringList{"Abriendo archivo", "Convirtiendo...", "Convirtiendo texto", "Guardando nuevo archivo",
                              "Listo"}));
        QCOMPARE(status.progress, 100);
        QCOMPARE(entryNames(out).size(), 1);   // the picture is not written back
        QVERIFY(entryNames(out).constFirst().endsWith(QLatin1String(".mdb")));
        // Checked before openPlan, which extracts into the test folder and not the working folder.
        QVERIFY(workingFiles().isEmpty());

        auto db = openPlan(out);
        QCOMPARE(scalar(*db, "SELECT \"Archivo\" FROM \"Versión\"").toString(), QStringLiteral("2.0"));
        QCOMPARE(scalar(*db, "SELECT \"Programa\" FROM \"Versión\"").toString(), QStringLiteral("1.2.0.7"));
        QCOMPARE(scalar(*db, "SELECT \"Logotipo\" FROM \"Empresa\"").toByteArray(), kJpeg);
        QCOMPARE(scalar(*db, "SELECT \"LogotipoExt\" FROM \"Empresa\"").toString(), QStringLiteral(".jpg"));
        // QVariant() stands for NULL: "Figuras" is left without a value.
        QCOMPARE(rows(*db, "SELECT \"MarIzq\", \"MarDer\", \"MarSup\", \"MarInf\", \"AutoEnc\", \"Indice\", "
                           "\"Figuras\" FROM \"Empresa\""),
                 (QList<QVariantList>{{20, 20, 20, 20, 1, 1, QVariant()}}));
        // Kinds 5 and 6 become bar charts with bar styles 2 and 1; every
        // style gets the default chart options.
        QCOMPARE(rows(*db, "SELECT \"IdChartType\", \"ChartType\", \"BarStyle\", \"BarType\", \"Orthogonal\", "
                           "\"Rotation\", \"Elevation\", \"Perspective\", \"Legend\", \"Grid\" FROM \"ChartType\" "
                           "ORDER BY 1"),
                 (QList<QVariantList>{{1, 1, 0, 0, 1, 360, 360, 15, 1, 1},
                                      {2, 0, 2, 0, 1, 360, 360, 15, 1, 1},
                                      {3, 0, 1, 0, 1, 360, 360, 15, 1, 1},
                                      {4, 2, 0, 0, 1, 360, 360, 15, 1, 1}}));
        // Each name is passed to QVERIFY2 as the failure message, so a failure names the table
        // still present.
        for (const char *gone : {"Config", "Gráfico", "Tabla"})
            QVERIFY2(!db->tableExists(QString::fromUtf8(gone)), gone);
        QVERIFY(!columnNames(*db, "Capítulo").contains("Texto"));
        QVERIFY(!columnNames(*db, "Empresa").contains("Logo"));
        QVERIFY(db->tableExists("TableType"));
        // TableType exists after the 1.0 step but stays empty.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM \"TableType\"").toInt(), 0);

        // The RTF text, with its escapes, is the stored document's text.
        QTextDocument document;
        DocumentCodec::Decode(scalar(*db, "SELECT \"TextoRVF\" FROM \"Capítulo\" WHERE \"IdCapítulo\" = 1").toByteArray(),
                              &document);
        // trimmed() drops the line breaks the decoded document may end with; the accents must come
        // through the RTF escapes intact.
        QCOMPARE(document.toPlainText().trimmed(),
                 QStringLiteral("Resumen del plan de Tarvo Moda: moda femenina hecha en Valencia.\n"
                                "Segunda línea con ñandú."));
        DocumentCodec::Decode(scalar(*db, "SELECT \"TextoRVF\" FROM \"Capítulo\" WHERE \"IdCapítulo\" = 4").toByteArray(),
                              &document);
        QCOMPARE(document.toPlainText().trimmed(), QStringLiteral("Campaña de otoño"));
        // Text that is no RTF still gives a readable document; a chapter
        // without text an empty one.
        DocumentCodec::Decode(scalar(*db, "SELECT \"TextoRVF\" FROM \"Capítulo\" WHERE \"IdCapítulo\" = 2").toByteArray(),
                              &document);
        // The same document is reused: chapter 2 is only required to decode without throwing, and
        // the emptiness check after chapter 3 holds only if decoding replaces what chapter 2 left.
        DocumentCodec::Decode(scalar(*db, "SELECT \"TextoRVF\" FROM \"Capítulo\" WHERE \"IdCapítulo\" = 3").toByteArray(),
                              &document);
        QVERIFY(document.isEmpty());
    }

    // 1.0 → 2.0 → 3.0 in two runs: the current schema exactly, and the same
    // figures as the sample plan the fixture was made from.
    void twoRunsGiveTheCurrentPlan()
    {
        const QString mid = path(QStringLiteral("two-runs-20.orv"));
        const QString out = path(QStringLiteral("two-runs-30.orv"));
        // The 2.0 plan written by the first run is the input of the second.
        QVERIFY(convert(m_plan10, mid));
        QVERIFY(convert(mid, out));

        auto db = openPlan(out);
        QCOMPARE(scalar(*db, "SELECT \"Archivo\" FROM \"Versión\"").toString(), QStringLiteral("3.0"));
        SqliteDatabase current;
        // An in-memory database built from the schema file is the reference the converted schema
        // must equal exactly.
        current.open(QStringLiteral(":memory:"), true);
        current.exec(readText(TestSupport::sourceDir() + QStringLiteral("/data/schema.sql")));
        QCOMPARE(describeSchema(*db), describeSchema(current));

        // Chart styles take the identifiers of their financial tables.
        QCOMPARE(rows(*db, "SELECT \"IdChartType\", \"ChartType\", \"BarStyle\" FROM \"ChartType\" ORDER BY 1"),
                 (QList<QVariantList>{{0, 1, 0}, {4, 0, 2}, {10, 0, 1}, {104, 2, 0}}));
        // The logo taken from the 1.0 picture entry survives the second step.
        QCOMPARE(scalar(*db, "SELECT \"Logotipo\" FROM \"Empresa\"").toByteArray(), kJpeg);
        // IS NOT counts NULL years as well, so every sale must have year 1.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM \"Venta\" WHERE \"Año\" IS NOT 1").toInt(), 0);
        QCOMPARE(scalar(*db, "SELECT \"VentasPor\" FROM \"Empresa\"").toString(), QStringLiteral("1"));
        // Closes the extracted database before the program is run on the archive.
        db.reset();

#ifdef ORVALIA_PROGRAM
        // Built only when the program's path is defined; both plans are dumped by the same
        // program.
        QByteArray converted, sample, err;
        QCOMPARE(run(ORVALIA_PROGRAM, {"--dump-tables", out}, &converted, &err), 0);
        QCOMPARE(run(ORVALIA_PROGRAM, {"--dump-tables", samplePlanPath()}, &sample), 0);
        // Guards against two empty or failing dumps comparing equal.
        QVERIFY(converted.size() > 10000);
        // The converted plan must dump exactly like the sample plan the fixtures came from.
        QCOMPARE(converted, sample);
#endif
    }

    // 2.0 → 3.0: style identifiers by title, a title without a table style
    // keeping its old identifier + 100.
    void convertsVersion20To30()
    {
        const QString out = path(QStringLiteral("plan30-from20.orv"));
        QVERIFY(convert(m_plan20, out));
        auto db = openPlan(out);
        QCOMPARE(scalar(*db, "SELECT \"Archivo\" FROM \"Versión\"").toString(), QStringLiteral("3.0"));
        // QVariant() is NULL: AutoWidth gets no value from the conversion.
        QCOMPARE(rows(*db, "SELECT \"IdTableType\", \"Color\", \"Font\", \"Size\", \"Bold\", \"AutoWidth\" "
                           "FROM \"TableType\" ORDER BY 1"),
                 (QList<QVariantList>{{7, 255, "Arial", 10, 1, QVariant()},
                                      {10, 0, "Arial", 10, 0, QVariant()},
                                      {15, 16711680, "Tahoma", 8, 0, QVariant()},
                                      {102, 65280, "Arial", 9, 0, QVariant()}}));
        // Both tables are compared as full row lists, so an extra or missing row fails.
        QCOMPARE(rows(*db, "SELECT \"IdChartType\", \"ChartType\", \"3D\", \"Rotation\" FROM \"ChartType\" ORDER BY 1"),
                 (QList<QVariantList>{{4, 0, 1, 360}, {14, 4, 1, 350}, {102, 3, 0, 360}}));
        // The title column is gone, as the exact schema comparison below also requires.
        QVERIFY(!columnNames(*db, "TableType").contains("Title"));
        SqliteDatabase current;
        current.open(QStringLiteral(":memory:"), true);
        current.exec(readText(TestSupport::sourceDir() + QStringLiteral("/data/schema.sql")));
        QCOMPARE(describeSchema(*db), describeSchema(current));
    }

    // Converting a plan onto itself keeps the unconverted file as .bak.
    void sameInputAndOutputKeepsBackup()
    {
        const QString plan = path(QStringLiteral("same.orv"));
        // Clears a .bak so the one compared below can only come from this conversion.
        QFile::remove(plan + QStringLiteral(".bak"));
        QVERIFY(QFile::copy(m_plan20, plan));
        QVERIFY(convert(plan, plan));
        // The backup holds the 2.0 bytes the plan had before, and the plan itself is now 3.0.
        QCOMPARE(fileBytes(plan + QStringLiteral(".bak")), fileBytes(m_plan20));
        auto db = openPlan(plan);
        QCOMPARE(scalar(*db, "SELECT \"Archivo\" FROM \"Versión\"").toString(), QStringLiteral("3.0"));
    }

    // A current plan needs no conversion: the program says so and writes
    // nothing.
    void currentPlanNeedsNoConversion()
    {
        RecordingMessageBoxes boxes;
        RecordingStatus status;
        const QString out = path(QStringLiteral("refused.orv"));
        // The sample plan is already current, so convert returns false and no output is made.
        QVERIFY(!convert(samplePlanPath(), out, &status));
        QCOMPARE(status.texts.constLast(), PlanConverter::kAlreadyCurrent);
        QCOMPARE(status.progress, 100);
        // Exactly one box, informational, not an error.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.constFirst().icon, MsgIcon::Information);
        QCOMPARE(boxes.shown.constFirst().text,
                 QStringLiteral("Este plan ya está en el formato actual; no necesita conversión."));
        QVERIFY(!QFile::exists(out));
        QVERIFY(workingFiles().isEmpty());
    }

    // Bad input: the status error, nothing written, an earlier output and
    // the input untouched.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("box");
        const QByteArray pw = DefaultArchivePassword;
        const QString saveFailed = PlanConverter::kSaveFailed;
        // The 16-byte SQLite header text followed by filler bytes, so the entry is taken for
        // SQLite but cannot be read as a database.
        QByteArray sqliteGarbage("SQLite format 3");
        sqliteGarbage.append('\0').append(QByteArray(4096, '\x5a'));
        // Filler with the Jet header text at offset 4, as in the Jet import tests.
        QByteArray jetGarbage(4096, '\x11');
        jetGarbage.replace(4, 15, "Standard Jet DB");
        QTest::newRow("no database entry") << QList<Entry>{{"logo.jpg", kJpeg}} << pw << saveFailed << false;
        // The archive is encrypted with another password than the one the converter uses.
        QTest::newRow("wrong password") << QList<Entry>{{"1.mdb", sqliteGarbage}} << QByteArray("otra") << saveFailed
                                        << false;
        QTest::newRow("entry neither SQLite nor Jet") << QList<Entry>{{"1.mdb", QByteArray(4096, 'x')}} << pw
                                                      << saveFailed << false;
        // Here the database itself was reached: the last status stays "Abriendo archivo" and one
        // box reports the failure, while the rows before end on the save error with no box.
        QTest::newRow("damaged SQLite database") << QList<Entry>{{"1.mdb", sqliteGarbage}} << pw
                                                 << "Abriendo archivo" << true;
        QTest::newRow("damaged Jet database") << QList<Entry>{{"1.mdb", jetGarbage}} << pw << "Abriendo archivo"
                                              << true;
        // With the same database entry the damaged-SQLite row gives a box; here the save error
        // ends it with none, so the picture's failure ends the conversion before the database is
        // looked at.
        QTest::newRow("picture that cannot be read") << QList<Entry>{{"1.mdb", sqliteGarbage}, {"l.gif", kJpeg}}
                                                     << pw << saveFailed << false;
    }
    void badInputWritesNothing()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QByteArray, password);
        QFETCH(QString, status);
        QFETCH(bool, box);
        const QString in = path(QStringLiteral("bad.orv"));
        writeZip(in, entries, password);
        // Only this row has its archive bytes altered after writing.
        if (QTest::currentDataTag() == QLatin1String("picture that cannot be read")) {
            // A picture entry whose bytes fail their check.
            // The entry's bytes follow its local header (30 bytes, the name
            // and the extra field) and the 12 bytes of the encryption header.
            QByteArray bytes = fileBytes(in);
            // The local header's fixed part is 30 bytes and the name follows it, so the header
            // starts 30 bytes before the name; its signature confirms the match.
            const qsizetype header = bytes.indexOf("l.gif") - 30;
            QVERIFY(header > 0 && bytes.mid(header, 4) == QByteArray("PK\x03\x04"));
            // Reads a 16-bit little-endian value, as ZIP headers store them.
            const auto u16 = [&](qsizetype at) { return qsizetype(uchar(bytes[at])) | qsizetype(uchar(bytes[at + 1])) << 8; };
            // Bytes 26 and 28 of the header hold the name and extra field lengths; for "l.gif" (5)
            // with no extra field the byte hit is header + 30 + 5 + 0 + 12 + 2 = header + 49.
            const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28) + 12 + 2;
            // Flips four bits of one encrypted byte; the entry's check then fails when it is read.
            bytes[data] = char(bytes[data] ^ 0x55);
            QFile file(in);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Taken after any tampering, so the untouched check compares the file the converter saw.
        const QByteArray input = fileBytes(in);
        const QString out = path(QStringLiteral("earlier-output.orv"));
        // An existing output that a refused conversion must leave as it is.
        QFile earlier(out);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier output");
        earlier.close();

        RecordingMessageBoxes boxes;
        RecordingStatus recorded;
        QVERIFY(!convert(in, out, &recorded));
        QCOMPARE(recorded.texts.constLast(), status);
        QCOMPARE(boxes.shown.size(), box ? 1 : 0);
        QCOMPARE(fileBytes(out), QByteArray("earlier output"));
        // No backup is made of the earlier output when nothing is written.
        QVERIFY(!QFile::exists(out + QStringLiteral(".bak")));
        QCOMPARE(fileBytes(in), input);
        QVERIFY(workingFiles().isEmpty());
    }

    void missingOrUnreadableInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("no such file") << "no-existe.orv";
        QTest::newRow("not an archive") << "texto.orv";
        QTest::newRow("a folder") << "carpeta.orv";
    }
    void missingOrUnreadableInput()
    {
        QFETCH(QString, input);
        // Both the text file and the folder are made for every row; each row uses just one of
        // them.
        QFile text(path(QStringLiteral("texto.orv")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no soy un archivo zip");
        text.close();
        QDir(m_dir.path()).mkpath(QStringLiteral("carpeta.orv"));
        RecordingStatus status;
        const QString out = path(QStringLiteral("never.orv"));
        QVERIFY(!convert(path(input), out, &status));
        // Just two texts: the conversion ends right after trying to open the file.
        QCOMPARE(status.texts, (QStringList{"Abriendo archivo", PlanConverter::kSaveFailed}));
        QVERIFY(!QFile::exists(out));
    }

    // A plan whose database fails SQLite's integrity check (an index that
    // no longer matches its table: the quick check does not see it) is
    // refused with "Archivo dañado: …" and nothing is written.
    void damagedDatabaseRefused()
    {
        const QString dbPath = path(QStringLiteral("damaged.db"));
        QFile::remove(dbPath);
        buildDatabase(QStringLiteral("2.0"), dbPath, m_dir.path());
        qint64 offset = -1;
        {
            SqliteDatabase db;
            db.open(dbPath);
            // Builds an index on a table checked below to have rows, so the index page holds keys
            // to corrupt.
            db.exec(QStringLiteral("CREATE INDEX ixDañado ON Producto (Nombre)"));
            const qint64 pageSize = scalar(db, "PRAGMA page_size").toLongLong();
            // Pages are numbered from 1, so page root ends at byte root * pageSize - 1; with
            // 4096-byte pages and root 30 that is byte 122879.
            const qint64 root = scalar(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ixDañado'").toLongLong();
            QVERIFY(scalar(db, "SELECT count(*) FROM Producto").toLongLong() > 0);
            // The last byte of the index's page: the row id of its first key.
            offset = root * pageSize - 1;
        }
        {
            // The database was closed with its block above, so the edit goes to the file on disk
            // with no open connection.
            QFile file(dbPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(offset));
            char byte = 0;
            QVERIFY(file.getChar(&byte));
            QVERIFY(file.seek(offset));
            // Flips one bit of that byte in place.
            QVERIFY(file.putChar(char(byte ^ 0x40)));
        }
        const QString in = path(QStringLiteral("damaged.orv"));
        // Packed under the default password, as the converter expects.
        writeZip(in, {{QStringLiteral("x.mdb"), fileBytes(dbPath)}});
        const QString out = path(QStringLiteral("damaged-out.orv"));
        RecordingMessageBoxes boxes;
        QVERIFY(!convert(in, out));
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.constFirst().text.startsWith(QStringLiteral("Archivo dañado: ")),
                 qPrintable(boxes.shown.constFirst().text));
        QVERIFY(!QFile::exists(out));
        QVERIFY(workingFiles().isEmpty());
    }

    // A failing statement rolls the whole step back: no output, the
    // database's message in the error box.
    void failingStatementWritesNothing()
    {
        const QString dir = m_dir.path();
        const QString dbPath = path(QStringLiteral("broken.db"));
        QFile::remove(dbPath);
        buildDatabase(QStringLiteral("1.0"), dbPath, dir);
        {
            SqliteDatabase db;
            db.open(dbPath);
            db.exec(QStringLiteral("DROP TABLE \"Tabla\""));   // its DROP TABLE fails half-way
        }
        const QString in = path(QStringLiteral("broken.orv"));
        writeZip(in, {{QStringLiteral("x.mdb"), fileBytes(dbPath)}});
        const QString out = path(QStringLiteral("broken-out.orv"));
        RecordingMessageBoxes boxes;
        QVERIFY(!convert(in, out));
        QCOMPARE(boxes.shown.size(), 1);
        // The database's message names the missing table.
        QVERIFY2(boxes.shown.constFirst().text.contains(QLatin1String("Tabla")), qPrintable(boxes.shown.constFirst().text));
        QVERIFY(!QFile::exists(out));
        QVERIFY(workingFiles().isEmpty());
    }

    // The constraint of a title written into the table's definition goes
    // with a rebuild that keeps the rows and the other indexes.
    void dropsConstraintWrittenIntoTheTable()
    {
        SqliteDatabase db;
        db.open(QStringLiteral(":memory:"), true);
        // Title's UNIQUE sits inside the column definition, not in a separate index, and ixN is an
        // ordinary index that must survive the rebuild.
        db.exec(QStringLiteral("CREATE TABLE \"T\" (\"Id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Title\" TEXT(60) UNIQUE, "
                               "\"N\" INTEGER); CREATE INDEX \"ixN\" ON \"T\" (\"N\");"
                               "INSERT INTO \"T\" (\"Title\", \"N\") VALUES ('a', 1), ('b', 2);"));
        SchemaEdit::dropColumnConstraint(db, QStringLiteral("T"), QStringLiteral("Title"));
        SchemaEdit::dropColumn(db, QStringLiteral("T"), QStringLiteral("Title"));
        // Ids 1 and 2 and their N values come through the rebuild unchanged.
        QCOMPARE(rows(db, "SELECT \"Id\", \"N\" FROM \"T\" ORDER BY 1"), (QList<QVariantList>{{1, 1}, {2, 2}}));
        QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ixN'").toInt(), 1);
        // An unknown table is refused with EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 SchemaEdit::dropColumnConstraint(db, QStringLiteral("Nada"), QStringLiteral("Title")));
    }
};

QTEST_MAIN(TestPlanConverter)
#include "tst_planconverter.moc"
