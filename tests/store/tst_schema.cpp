// The template plan database Defecto.db and the quick-help lines as built:
// tables and columns with their declared types, the fixed rows the program
// relies on, the chapter outline, and the build tool's failure handling.

#include "errors.h"
#include "sqlitedb.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Kinds of primary key that columns() checks: None means no column is a key, Auto means the key is
// "Id" plus the table name and the CREATE TABLE text has AUTOINCREMENT, Assigned means the same
// key name without AUTOINCREMENT.
enum class Key { None, Auto, Assigned };

// Expected shape of one table; columns(), textSizes() and noTransientTable() all read kTables, so
// a table added to the database needs an entry there or the table count fails.
struct TableSpec {
    const char *name;
    Key key;
    const char *columns; // "Name TYPE, Name TYPE, …" in column order; the key first
};

// The tables of a plan database. MEMO columns are TEXT; keys are INTEGER.
const TableSpec kTables[] = {
    {"Versión", Key::None, "Archivo TEXT(10), Programa TEXT(10)"},
    {"Empresa", Key::Auto,
     "IdEmpresa INTEGER, Nombre TEXT(50), Título TEXT(50), Autor TEXT(50), Mes BYTE, Año SMALLINT, "
     "Ciudad TEXT(50), PagasExtra SMALLINT, SSEmpresa DOUBLE, IRPF DOUBLE, ImpuestoSociedad DOUBLE, "
     "GastosFinancieros DOUBLE, IVA DOUBLE, BeneficioRepartir DOUBLE, EvoluciónSueldos DOUBLE, "
     "PreciosPor TEXT(1), Descripción TEXT, MarIzq INTEGER, MarDer INTEGER, MarSup INTEGER, "
     "MarInf INTEGER, AutoEnc YESNO, Encabezado OLEOBJECT, Pie OLEOBJECT, Indice YESNO, "
     "Figuras YESNO, Logotipo OLEOBJECT, LogotipoExt TEXT(5), VentasPor TEXT(1)"},
    {"Segmento", Key::Auto,
     "IdSegmento INTEGER, Nombre TEXT(50), Valor CURRENCY, VarAnual DOUBLE, IdCapítulo INTEGER, Orden SMALLINT"},
    {"Producto", Key::Auto,
     "IdProducto INTEGER, Nombre TEXT(50), Valor CURRENCY, VarAnual DOUBLE, IdCapítulo INTEGER, Orden SMALLINT"},
    {"Canal", Key::Auto, "IdCanal INTEGER, Nombre TEXT(50), IdCapítulo INTEGER, Orden SMALLINT"},
    {"Zona", Key::Auto, "IdZona INTEGER, Nombre TEXT(50), Orden SMALLINT"},
    {"Precio", Key::Auto,
     "IdPrecio INTEGER, IdProducto INTEGER, IdCanal INTEGER, IdZona INTEGER, IdSegmento INTEGER, "
     "Compra CURRENCY, Venta CURRENCY, IVA DOUBLE, StockInicial INTEGER, PeriodoPago SMALLINT, "
     "PeriodoCobro SMALLINT, PerMedAlmacen SMALLINT"},
    {"Coste", Key::Auto, "IdCoste INTEGER, IdPrecio INTEGER, Nombre TEXT(50), Importe CURRENCY"},
    {"EvoluciónPrecio", Key::Auto,
     "IdEvoluciónPrecio INTEGER, IdPrecio INTEGER, Año SMALLINT, Procentaje DOUBLE, "
     "PorcentajeMargenBruto DOUBLE"},
    {"Venta", Key::Auto,
     "IdVenta INTEGER, IdProducto INTEGER, IdCanal INTEGER, IdZona INTEGER, IdSegmento INTEGER, "
     "Mes1 INTEGER, Mes2 INTEGER, Mes3 INTEGER, Mes4 INTEGER, Mes5 INTEGER, Mes6 INTEGER, "
     "Mes7 INTEGER, Mes8 INTEGER, Mes9 INTEGER, Mes10 INTEGER, Mes11 INTEGER, Mes12 INTEGER, Año INTEGER"},
    {"EvoluciónVenta", Key::Auto, "IdEvoluciónVenta INTEGER, IdVenta INTEGER, Año SMALLINT, Porcentaje DOUBLE"},
    {"GrupoGasto", Key::Auto, "IdGrupoGasto INTEGER, Nombre TEXT(50)"},
    {"Gasto", Key::Auto,
     "IdGasto INTEGER, IdGrupoGasto INTEGER, IdPeriodicidad INTEGER, Nombre TEXT(50), Importe CURRENCY, "
     "IVA DOUBLE, PlazoPago INTEGER"},
    {"Periodicidad", Key::Auto,
     "IdPeriodicidad INTEGER, Nombre TEXT(50), Dias INTEGER, Meses INTEGER, Años INTEGER"},
    {"EvoluciónGasto", Key::Auto, "IdEvoluciónGasto INTEGER, IdGasto INTEGER, Año SMALLINT, Porcentaje DOUBLE"},
    {"Financiación", Key::Auto,
     "IdFinanciación INTEGER, IdTipoFinanciación INTEGER, Concepto TEXT(50), Importe CURRENCY, "
     "Mes SMALLINT, Plazo SMALLINT, Interés DOUBLE, Cuota CURRENCY"},
    {"TipoFinanciación", Key::Auto, "IdTipoFinanciación INTEGER, Nombre TEXT(50)"},
    {"Inversión", Key::Auto,
     "IdInversión INTEGER, IdFinanciación INTEGER, IdTipoInversión INTEGER, Concepto TEXT(50), "
     "Importe CURRENCY, IVA DOUBLE, Mes SMALLINT, FormaPago INTEGER, Amortización DOUBLE"},
    {"TipoInversión", Key::Auto, "IdTipoInversión INTEGER, Nombre TEXT(30)"},
    {"Departamento", Key::Auto, "IdDepartamento INTEGER, Nombre TEXT(50)"},
    {"Posición", Key::Assigned,
     "IdPosición INTEGER, IdDepartamento INTEGER, Nombre TEXT(50), SueldoBruto CURRENCY"},
    {"Personal", Key::Auto,
     "IdPersonal INTEGER, IdDepartamento INTEGER, IdPosición INTEGER, Mes1 SMALLINT, Mes2 SMALLINT, "
     "Mes3 SMALLINT, Mes4 SMALLINT, Mes5 SMALLINT, Mes6 SMALLINT, Mes7 SMALLINT, Mes8 SMALLINT, "
     "Mes9 SMALLINT, Mes10 SMALLINT, Mes11 SMALLINT, Mes12 SMALLINT"},
    {"EvoluciónPersonal", Key::Auto,
     "IdEvoluciónPersonal INTEGER, IdDepartamento INTEGER, Año SMALLINT, Porcentaje DOUBLE"},
    {"Capítulo", Key::Auto,
     "IdCapítulo INTEGER, Capítulo SMALLINT, SubCapítulo SMALLINT, SubSubCapítulo SMALLINT, "
     "Título TEXT(50), TextoRVF OLEOBJECT, Página SMALLINT, Tipo SMALLINT, AyudaRápida INTEGER"},
    {"TableType", Key::Assigned,
     "IdTableType INTEGER, Color INTEGER, ColorTotal INTEGER, ColorSubtotal INTEGER, ColorText INTEGER, "
     "Borders YESNO, ColorBorders INTEGER, Font TEXT(50), Size INTEGER, Bold YESNO, Italic YESNO, "
     "Underline YESNO, StrikeOut YESNO, AutoWidth YESNO"},
    {"ChartType", Key::Assigned,
     "IdChartType INTEGER, ChartType INTEGER, 3D YESNO, BarType INTEGER, BarStyle INTEGER, "
     "Orthogonal YESNO, Rotation INTEGER, Elevation INTEGER, Perspective INTEGER, Legend INTEGER, "
     "Grid YESNO, BackImage OLEOBJECT, BackImageExt TEXT(5)"},
    {"Font", Key::Auto,
     "IdFont INTEGER, Name TEXT(50), Size INTEGER, Color INTEGER, Bold YESNO, Italic YESNO, "
     "Underline YESNO, StrikeOut YESNO"},
};

// Quick-help numbers the template's own chapters may not use.
// Lines 1-9 belong to the pages, 13, 25 and 27 to the chapters of list
// entries, 39-50 to the table and chart groups and 51 to the web page.
const QList<int> kReservedHelp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 25, 27, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};

// Wraps a table or column name in double quotes so that a name spliced in with arg() is read as an
// identifier, not as a string literal or keyword.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// One row of the Capítulo table as read by chapters(): c, s and ss hold the Capítulo, SubCapítulo
// and SubSubCapítulo numbers, and help holds the AyudaRápida line number.
struct Chapter {
    qint64 id = 0;
    int c = 0, s = 0, ss = 0;
    QString title;
    qint64 help = 0;
    // Depth comes from the deepest non-zero part: 4.2.1 is level 3, 4.2.0 level 2, 4.0.0 level 1;
    // 4.0.1 also counts as level 3, which outline() then rejects.
    int level() const { return ss != 0 ? 3 : (s != 0 ? 2 : 1); }
};

} // namespace

// Checks the built template database and quick-help file against the layout and fixed rows the
// program expects, and the build tool's all-or-nothing output; the slots share one copy of the
// database and run in declaration order.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void columns_data();
    void columns();
    void noTransientTable();
    void storedValues_data();
    void storedValues();
    void textSizes();

    void fixedRows_data();
    void fixedRows();
    void noCompanyData_data();
    void noCompanyData();

    void outline();
    void parentChapters_data();
    void parentChapters();
    void quickHelpLines();
    void chapterQuickHelp();

    void mkplanFailures_data();
    void mkplanFailures();

private:
    QVariant scalar(const QString &sql);
    QList<Chapter> chapters();

    // Holds the writable copy of Defecto.db; it lives as long as the test object, so the file
    // stays for every slot and goes away afterwards.
    QTemporaryDir m_dir;
    SqliteDatabase m_db;
    QStringList m_helpLines;
};

void TestSchema::initTestCase()
{
    // Work on a copy: some cases write rows.
    const QString built = TestSupport::dataBuildDir() + QStringLiteral("/Defecto.db");
    QVERIFY2(QFile::exists(built), qPrintable(built));
    QVERIFY(m_dir.isValid());
    const QString copy = m_dir.filePath(QStringLiteral("Defecto.db"));
    QVERIFY(QFile::copy(built, copy));
    // Gives the owner write access so the cases that insert rows succeed even if the built file is
    // read-only.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_db.open(copy);

    QFile help(TestSupport::dataBuildDir() + QStringLiteral("/AyudaRapida.dat"));
    QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
    // The decoder keeps its state, so hasError() afterwards reports any invalid UTF-8 sequence
    // anywhere in the file.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(help.readAll());
    QVERIFY2(!decoder.hasError(), "AyudaRapida.dat is not UTF-8");
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // The final newline is dropped first so split() gives no empty last entry: "a\nb\n" yields
    // ["a", "b"], two help lines, not three.
    m_helpLines = text.chopped(1).split(QLatin1Char('\n'));
}

// Runs a query and returns the first column of its first row, or an invalid QVariant if there is
// no row; aggregates such as count() and max() always give a row, max() over an empty table giving
// NULL.
QVariant TestSchema::scalar(const QString &sql)
{
    SqliteStatement stmt(m_db, sql);
    if (!stmt.step())
        return QVariant();
    return stmt.column(0);
}

QList<Chapter> TestSchema::chapters()
{
    QList<Chapter> result;
    // Sorting by the three numbers puts each parent before its children and siblings in ascending
    // order, e.g. 2.0.0, 2.1.0, 2.1.1, 2.2.0; outline() relies on this to find parents already
    // seen.
    SqliteStatement stmt(m_db, QStringLiteral(
        "SELECT \"IdCapítulo\", \"Capítulo\", \"SubCapítulo\", \"SubSubCapítulo\", \"Título\", "
        "\"AyudaRápida\" FROM \"Capítulo\" ORDER BY 2, 3, 4"));
    while (stmt.step()) {
        Chapter ch;
        ch.id = stmt.column(0).toLongLong();
        ch.c = stmt.column(1).toInt();
        ch.s = stmt.column(2).toInt();
        ch.ss = stmt.column(3).toInt();
        ch.title = stmt.column(4).toString();
        ch.help = stmt.column(5).toLongLong();
        result << ch;
    }
    return result;
}

void TestSchema::columns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("columns");
    // One data row per table, tagged with its name; the key kind travels as an int and is turned
    // back with Key(key).
    for (const TableSpec &t : kTables)
        QTest::newRow(t.name) << QString::fromUtf8(t.name) << int(t.key) << QString::fromUtf8(t.columns);
}

// Every table holds exactly its columns, in order, with the declared type the
// program reads; keys are the first column, automatic where the store assigns them.
void TestSchema::columns()
{
    QFETCH(QString, table);
    QFETCH(int, key);
    QFETCH(QString, columns);

    QStringList actual;
    QString pkColumn;
    SqliteStatement info(m_db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    info.bind({table});
    while (info.step()) {
        actual << info.column(0).toString() + QLatin1Char(' ') + info.column(1).toString();
        // Only the first key column is kept; every spec expects a single-column key or none.
        if (info.column(2).toInt() == 1)
            pkColumn = info.column(0).toString();
    }
    // The spec text split on ", " must match exactly, order included: Versión gives ["Archivo
    // TEXT(10)", "Programa TEXT(10)"].
    QCOMPARE(actual, columns.split(QStringLiteral(", ")));

    // The stored CREATE TABLE text is read because table_info does not report AUTOINCREMENT.
    const QString sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                   .arg(table)).toString();
    switch (Key(key)) {
    case Key::None:
        QVERIFY(pkColumn.isEmpty());
        break;
    case Key::Auto:
        // An Auto table's key is named after the table, e.g. IdEmpresa for Empresa.
        QCOMPARE(pkColumn, QStringLiteral("Id") + table);
        QVERIFY2(sql.contains(QLatin1String("AUTOINCREMENT")), qPrintable(sql));
        break;
    case Key::Assigned:
        QCOMPARE(pkColumn, QStringLiteral("Id") + table);
        QVERIFY2(!sql.contains(QLatin1String("AUTOINCREMENT")), qPrintable(sql));
        break;
    }
}

void TestSchema::noTransientTable()
{
    QVERIFY(!m_db.tableExists(QStringLiteral("Ratio")));
    // LIKE ignores case here, so 'sqlite%' also leaves out sqlite_sequence, which SQLite creates
    // for AUTOINCREMENT tables; what remains must be exactly the 27 tables of kTables.
    const QVariant userTables = scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    QCOMPARE(userTables.toInt(), int(std::size(kTables)));
}

void TestSchema::storedValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storage");

    // "0123" would lose its leading zero in a column with numeric affinity; the two text rows show
    // the MEMO and TEXT(50) columns keep it as text.
    const QVariant digits(QStringLiteral("0123"));
    QTest::newRow("memo keeps leading zero") << "Empresa" << "Descripción" << digits << "text";
    QTest::newRow("text(50) keeps leading zero") << "Producto" << "Nombre" << digits << "text";
    // The declared type CURRENCY gives numeric affinity, so an integer stays an integer rather
    // than becoming real.
    QTest::newRow("currency as ten-thousandths") << "Producto" << "Valor" << QVariant(qint64(10327972)) << "integer";
    // DOUBLE gives real affinity, so the whole number 21 is stored as the real 21.0.
    QTest::newRow("double from a whole number") << "Precio" << "IVA" << QVariant(qint64(21)) << "real";
    // Bytes must come back as a blob in each picture or document column; the embedded zero checks
    // that all five bytes survive, and "0042" that digits in a blob are not turned into a number.
    QTest::newRow("picture bytes") << "Empresa" << "Logotipo" << QVariant(QByteArray("123\0x", 5)) << "blob";
    QTest::newRow("document bytes") << "Capítulo" << "TextoRVF" << QVariant(QByteArray("0042")) << "blob";
    QTest::newRow("background bytes") << "ChartType" << "BackImage" << QVariant(QByteArray("7")) << "blob";
}

// Values keep the storage class the program converts from, whatever their look.
void TestSchema::storedValues()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, storage);

    // The savepoint lets the inserted row be undone, so later cases such as noCompanyData still
    // find the copy's tables as built.
    m_db.exec(QStringLiteral("SAVEPOINT stored"));
    // Only the tested column is given; the new row's rowid is then used to read back exactly that
    // value and its storage class from typeof().
    m_db.execParams(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)").arg(quoted(table), quoted(column)), {value});
    const qint64 row = m_db.lastInsertRowId();
    SqliteStatement stmt(m_db, QStringLiteral("SELECT typeof(%2), %2 FROM %1 WHERE rowid = ?1")
                                   .arg(quoted(table), quoted(column)));
    stmt.bind({row});
    QVERIFY(stmt.step());
    const QString actualStorage = stmt.column(0).toString();
    const QVariant stored = stmt.column(1);
    // The insert is undone before any comparison, so a failing comparison still leaves the
    // database unchanged.
    m_db.exec(QStringLiteral("ROLLBACK TO stored; RELEASE stored"));

    QCOMPARE(actualStorage, storage);
    // A real is compared as a number, since the value went in as the integer 21; other values must
    // match exactly, integers compared as qint64.
    if (storage == QLatin1String("real"))
        QCOMPARE(stored.toDouble(), value.toDouble());
    else
        QCOMPARE(stored, value.typeId() == QMetaType::LongLong ? QVariant(value.toLongLong()) : value);
}

// No stored text is longer than its column allows.
void TestSchema::textSizes()
{
    // Matches only spec entries like "Nombre TEXT(50)", capturing the name and the size; plain
    // TEXT columns, the MEMO ones, have no size and are skipped.
    static const QRegularExpression sized(QStringLiteral("^(\\S+) TEXT\\((\\d+)\\)$"));
    for (const TableSpec &t : kTables) {
        const QString table = QString::fromUtf8(t.name);
        for (const QString &column : QString::fromUtf8(t.columns).split(QStringLiteral(", "))) {
            const QRegularExpressionMatch m = sized.match(column);
            if (!m.hasMatch())
                continue;
            // For text, length() counts characters, so an accented letter counts once; an empty
            // table gives NULL, which toInt() turns into 0, and so passes.
            const QVariant longest = scalar(QStringLiteral("SELECT max(length(%2)) FROM %1")
                                                .arg(quoted(table), quoted(m.captured(1))));
            QVERIFY2(longest.toInt() <= m.captured(2).toInt(), qPrintable(table + QLatin1Char('.') + column));
        }
    }
}

// Each row is a query whose single value, read as a string, must equal the expected text; SQL
// comparisons give 1 or 0, and a NULL operand gives NULL, which reads as an empty string and
// fails.
void TestSchema::fixedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one version row") << R"(SELECT count(*) FROM "Versión")" << "1";
    QTest::newRow("file version") << R"(SELECT "Archivo" FROM "Versión")" << "3.0";
    QTest::newRow("one company row") << R"(SELECT count(*) FROM "Empresa")" << "1";
    QTest::newRow("price breakdown") << R"(SELECT "PreciosPor" IN ('G', 'S', 'C', 'Z') FROM "Empresa")" << "1";
    QTest::newRow("sales entry mode") << R"(SELECT "VentasPor" IN ('1', '5') FROM "Empresa")" << "1";
    QTest::newRow("start month") << R"(SELECT "Mes" BETWEEN 1 AND 12 FROM "Empresa")" << "1";
    // The template stores 0 as the start year.
    QTest::newRow("start year set on opening") << R"(SELECT "Año" FROM "Empresa")" << "0";
    QTest::newRow("required parameters set")
        << R"(SELECT count(*) FROM "Empresa" WHERE "PagasExtra" IS NULL OR "SSEmpresa" IS NULL
              OR "IRPF" IS NULL OR "ImpuestoSociedad" IS NULL OR "GastosFinancieros" IS NULL
              OR "IVA" IS NULL OR "BeneficioRepartir" IS NULL OR "EvoluciónSueldos" IS NULL)"
        << "0";
    // The multi-argument scalar min() and max() take the smallest and largest of the four margins;
    // if any margin is NULL they give NULL and the row fails.
    QTest::newRow("margins within 10..50")
        << R"(SELECT min("MarIzq", "MarDer", "MarSup", "MarInf") >= 10
              AND max("MarIzq", "MarDer", "MarSup", "MarInf") <= 50 FROM "Empresa")"
        << "1";
    QTest::newRow("first-establishment group")
        << R"(SELECT count(*) FROM "GrupoGasto" WHERE "IdGrupoGasto" = 1 AND length("Nombre") > 0)" << "1";
    // Periodicity 1 must have zero days, zero months and zero years.
    QTest::newRow("periodicity 1 is one-off")
        << R"(SELECT "Dias" + "Meses" + "Años" FROM "Periodicidad" WHERE "IdPeriodicidad" = 1)" << "0";
    // A periodicity the expense calculation does not recognise would count
    // every expense given it as zero.
    QTest::newRow("every periodicity recognised")
        << R"(SELECT count(*) FROM "Periodicidad" WHERE NOT (
                ("Dias" = 0 AND "Meses" = 0 AND "Años" IN (0, 1))
             OR ("Dias" = 0 AND "Años" = 0 AND "Meses" IN (1, 2, 3, 6))
             OR ("Meses" = 0 AND "Años" = 0 AND "Dias" IN (7, 15))))"
        << "0";
    // Ids 1 to 3 are joined as id=name in id order, so a missing, renamed or renumbered type
    // changes the string.
    QTest::newRow("financing types")
        << R"(SELECT group_concat("IdTipoFinanciación" || '=' || "Nombre", '|')
              FROM (SELECT * FROM "TipoFinanciación" WHERE "IdTipoFinanciación" <= 3 ORDER BY 1))"
        << "1=Financiación terceros|2=Aportación de capital|3=Subvenciones";
    QTest::newRow("investment type 3")
        << R"(SELECT count(*) FROM "TipoInversión" WHERE "IdTipoInversión" = 3 AND length("Nombre") > 0)" << "1";
    // Together with "fonts complete" below, this requires exactly the ids 1 to 6, each with a
    // name, a positive size, a color and 0 or 1 in every flag.
    QTest::newRow("one font per text style")
        << R"(SELECT group_concat("IdFont") FROM (SELECT "IdFont" FROM "Font" ORDER BY 1))" << "1,2,3,4,5,6";
    QTest::newRow("fonts complete")
        << R"(SELECT count(*) FROM "Font" WHERE length("Name") > 0 AND "Size" > 0 AND "Color" IS NOT NULL
              AND "Bold" IN (0, 1) AND "Italic" IN (0, 1) AND "Underline" IN (0, 1) AND "StrikeOut" IN (0, 1))"
        << "6";
}

void TestSchema::fixedRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(scalar(sql).toString(), expected);
}

void TestSchema::noCompanyData_data()
{
    QTest::addColumn<QString>("sql");
    // Each of these tables must be empty in the template; the tables left out, such as GrupoGasto,
    // Periodicidad, Font and Capítulo, hold the fixed rows checked in fixedRows.
    for (const char *table : {"Segmento", "Producto", "Canal", "Zona", "Precio", "Coste", "EvoluciónPrecio",
                              "Venta", "EvoluciónVenta", "Gasto", "EvoluciónGasto", "Financiación", "Inversión",
                              "Departamento", "Posición", "Personal", "EvoluciónPersonal"})
        QTest::newRow(table) << QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table));
    // Empresa keeps its single row of parameters, but every identity field and picture in it must
    // be NULL.
    QTest::newRow("company identity")
        << QStringLiteral(R"(SELECT count(*) FROM "Empresa" WHERE "Nombre" IS NOT NULL OR "Ciudad" IS NOT NULL
                             OR "Autor" IS NOT NULL OR "Descripción" IS NOT NULL OR "Logotipo" IS NOT NULL
                             OR "Encabezado" IS NOT NULL OR "Pie" IS NOT NULL)");
    QTest::newRow("chapter texts")
        << QStringLiteral(R"(SELECT count(*) FROM "Capítulo" WHERE "TextoRVF" IS NOT NULL)");
}

void TestSchema::noCompanyData()
{
    QFETCH(QString, sql);
    // Every query here is a count, so scalar() always gives a row.
    QCOMPARE(scalar(sql).toInt(), 0);
}

// The outline is a tree numbered without gaps: unique numbers, every section
// under an existing chapter and every subsection under an existing section,
// siblings numbered 1, 2, 3 …, titles present and within the column's size.
void TestSchema::outline()
{
    // Relies on the numeric order from chapters(): a child checked before its parent would fail
    // the parent lookup.
    const QList<Chapter> all = chapters();
    QVERIFY(all.size() >= 18);

    QSet<QString> numbers;
    // A parent not yet in the hash reads as 0, so the first child of any parent must be 1;
    // top-level chapters use the empty string as their parent.
    QHash<QString, int> lastChild; // parent number -> last child number seen
    for (const Chapter &ch : all) {
        const QString number = QStringLiteral("%1.%2.%3").arg(ch.c).arg(ch.s).arg(ch.ss);
        QVERIFY2(!numbers.contains(number), qPrintable(number));
        numbers.insert(number);
        // The limit of 50 matches the TEXT(50) declared for Título.
        QVERIFY2(!ch.title.trimmed().isEmpty() && ch.title.size() <= 50, qPrintable(number));

        QString parent;
        int own = ch.c;
        if (ch.level() == 2) {
            parent = QStringLiteral("%1.0.0").arg(ch.c);
            own = ch.s;
        } else if (ch.level() == 3) {
            // A subsection needs a section: 3.0.2 is refused here.
            QVERIFY2(ch.s != 0, qPrintable(number));
            parent = QStringLiteral("%1.%2.0").arg(ch.c).arg(ch.s);
            own = ch.ss;
        }
        if (!parent.isEmpty())
            QVERIFY2(numbers.contains(parent), qPrintable(number + QStringLiteral(" has no parent")));
        // After 2.1.0 has been seen, lastChild["2.0.0"] is 1, so the next section must be 2.2.0;
        // 2.3.0 right after it fails as a gap.
        QCOMPARE(own, lastChild.value(parent) + 1);
        lastChild[parent] = own;
    }
}

void TestSchema::parentChapters_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("level");
    // The ids are fixed Capítulo rows; level says how deep each must sit.
    QTest::newRow("segments") << qint64(3) << 1;
    QTest::newRow("products") << qint64(16) << 2;
    QTest::newRow("channels") << qint64(18) << 2;
}

// The chapters of segments, products and channels take their numbers from the
// entries' positions under these parents, so the parents have no parts of their own.
void TestSchema::parentChapters()
{
    QFETCH(qint64, id);
    QFETCH(int, level);

    const QList<Chapter> all = chapters();
    auto it = std::find_if(all.begin(), all.end(), [id](const Chapter &ch) { return ch.id == id; });
    QVERIFY(it != all.end());
    const Chapter parent = *it;
    QCOMPARE(parent.level(), level);
    for (const Chapter &ch : all) {
        if (ch.id == parent.id)
            continue;
        // For a level 1 parent such as 5.0.0, any other chapter 5.x.y is under it; for a level 2
        // parent such as 5.2.0, any 5.2.y; each such chapter fails the case.
        const bool under = level == 1 ? ch.c == parent.c : (ch.c == parent.c && ch.s == parent.s);
        QVERIFY2(!under, qPrintable(ch.title));
    }
}

// One non-empty line per quick-help number from 0 up, including the numbers
// the pages and the entry chapters show.
void TestSchema::quickHelpLines()
{
    // Lines up to 51 must exist because the reserved numbers go as high as 51.
    QVERIFY(m_helpLines.size() > 51);
    for (int i = 0; i < m_helpLines.size(); ++i) {
        const QString &line = m_helpLines.at(i);
        QVERIFY2(!line.trimmed().isEmpty(), qPrintable(QStringLiteral("line %1 is empty").arg(i)));
        // The file is split on LF only, so a file saved with CRLF would keep a CR at the end of
        // each line.
        QVERIFY2(!line.contains(QLatin1Char('\r')), qPrintable(QStringLiteral("line %1 ends in CR").arg(i)));
    }
}

// Each chapter shows a line of its own: present in the file, not shared with
// another chapter and not one of the lines of the pages or of the entry chapters.
void TestSchema::chapterQuickHelp()
{
    QSet<qint64> used;
    for (const Chapter &ch : chapters()) {
        // The number must index an existing line other than 0, must not be one of kReservedHelp
        // and must not repeat another chapter's number.
        QVERIFY2(ch.help > 0 && ch.help < m_helpLines.size(), qPrintable(ch.title));
        QVERIFY2(!kReservedHelp.contains(int(ch.help)), qPrintable(ch.title));
        QVERIFY2(!used.contains(ch.help), qPrintable(ch.title));
        used.insert(ch.help);
    }
}

void TestSchema::mkplanFailures_data()
{
    // Each row gives the second source file's bytes, whether out.db exists beforehand, whether
    // --replace is passed, and whether the tool must exit with 0.
    QTest::addColumn<QByteArray>("secondSource");
    QTest::addColumn<bool>("outputExists");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("succeeds");

    // The first source creates T and inserts 'x'; with this second file a complete build holds x
    // and y.
    const QByteArray ok = "INSERT INTO \"T\" VALUES ('y');";
    // A double-quoted word is a column, never a string: this statement fails.
    const QByteArray failing = "INSERT INTO \"T\" VALUES ('y'); INSERT INTO \"T\" VALUES (\"z\");";
    // The byte \xf1 followed by 'o' is not valid UTF-8, so the tool must refuse this source.
    const QByteArray notUtf8 = "INSERT INTO \"T\" VALUES ('A\xf1o');";

    QTest::newRow("builds") << ok << false << false << true;
    QTest::newRow("replaces when asked") << ok << true << true << true;
    QTest::newRow("keeps an existing file") << ok << true << false << false;
    // The first statement of the failing file succeeds, so a tool writing as it went would leave x
    // and y; this row requires no file at all.
    QTest::newRow("failing statement, nothing written") << failing << false << false << false;
    QTest::newRow("failing statement, old file kept") << failing << true << true << false;
    // With --replace and no old file, the encoding error alone must stop the build.
    QTest::newRow("source not UTF-8") << notUtf8 << false << true << false;
}

// The build tool writes a complete database or nothing, and never overwrites
// a file unless asked.
void TestSchema::mkplanFailures()
{
    QFETCH(QByteArray, secondSource);
    QFETCH(bool, outputExists);
    QFETCH(bool, replace);
    QFETCH(bool, succeeds);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("a.sql"));
    const QString second = dir.filePath(QStringLiteral("b.sql"));
    const QString out = dir.filePath(QStringLiteral("out.db"));
    // Returns true only when the file opened and every byte was written.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(first, "CREATE TABLE \"T\" (\"A\" TEXT); INSERT INTO \"T\" VALUES ('x');"));
    QVERIFY(write(second, secondSource));
    const QByteArray old = "previous content";
    if (outputExists)
        QVERIFY(write(out, old));

    // Options come before the output and the sources; the sources are given a.sql then b.sql.
    QStringList args;
    if (replace)
        args << QStringLiteral("--replace");
    args << QStringLiteral("--out") << out << first << second;
    QProcess tool;
    // ORV_MKPLAN is a macro holding the build tool's path.
    tool.start(QStringLiteral(ORV_MKPLAN), args);
    // waitForFinished() waits up to its default 30 seconds and returns false on timeout or if the
    // tool could not start.
    QVERIFY(tool.waitForFinished());
    // A crash counts as a failure of its own, never as an expected refusal.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode() == 0, succeeds);

    // No temporary file is left behind either way.
    QStringList expectedFiles = {QStringLiteral("a.sql"), QStringLiteral("b.sql")};
    // The sorted file list must be exactly the two sources, plus out.db only when the build
    // succeeded or an old file was there, so any leftover temporary or partial file shows up.
    if (succeeds || outputExists)
        expectedFiles << QStringLiteral("out.db");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expectedFiles);

    if (succeeds) {
        SqliteDatabase db;
        db.open(out);
        SqliteStatement stmt(db, QStringLiteral("SELECT group_concat(\"A\") FROM \"T\""));
        QVERIFY(stmt.step());
        // Both sources must have run: the table holds x from a.sql and y from b.sql.
        QCOMPARE(stmt.column(0).toString(), QStringLiteral("x,y"));
    } else if (outputExists) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A refused or failed build must leave the old bytes untouched.
        QCOMPARE(f.readAll(), old);
    }
}

// Builds a main() that runs every slot of TestSchema without a GUI application.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
