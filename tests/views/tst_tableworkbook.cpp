// The spreadsheet export: sheet names, values, number formats, colours and
// borders as written into the .xlsx file, read back from its XML parts.

#include "tableworkbook.h"
#include "viewtesting.h"

#include "errors.h"

#include <QProcess>
#include <clocale>
#include <cstdio>
#include <string>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One part of the written workbook (a ZIP of XML files).
QString part(const QString &xlsx, const QString &name)
{
    // Runs unzip -p to print one archive member to standard output. A timeout after 30 seconds or
    // a non-zero exit, such as a missing member, returns an empty string, so callers' contains()
    // checks then fail.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

QStringList sheetNames(const QString &xlsx)
{
    QStringList names;
    // Collects each sheet element's name attribute from workbook.xml in document order. Only
    // "&amp;" is turned back into "&"; other XML entities stay escaped.
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    auto it = sheet.globalMatch(part(xlsx, QStringLiteral("xl/workbook.xml")));
    while (it.hasNext())
        names.append(it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    return names;
}

// The <c> element of a cell reference ("B2") in a sheet's XML.
QString cellXml(const QString &sheetXml, const QString &ref)
{
    // Matches either a self-closing <c .../> or, lazily, up to the first </c>. The quote after the
    // reference keeps "B5" from matching "B50". '.' does not cross line breaks, and a missing cell
    // yields an empty string.
    const QRegularExpression c(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(ref));
    return c.match(sheetXml).captured(0);
}

std::unique_ptr<TResultTable> exportTable(const QString &title, int id = 5)
{
    // On the sheet this becomes B5 = the money 1234.5678 and C5 = the clTotal percent stored as
    // 0.125. Row 6 holds B6 = the clSubtotal text "nota" and C6 = 7.
    return makeTable(id, title,
                     {{viewCell(Money::fromRaw(12345678), QStringLiteral("###,##0")),
                       viewCell(12.5, QStringLiteral("##0.00%"), alNumber, clTotal)},
                      {viewCell(QStringLiteral("nota"), QString(), alText, clSubtotal),
                       viewCell(qint64(7), QStringLiteral("0"))}},
                     {120, 60, 60, 70});
}

// A Python interpreter that has openpyxl (the independent reader of the
// written workbooks): the one on the PATH, else the system's.
QString pythonWithOpenpyxl()
{
    // Tries python3 from the PATH first, then /usr/bin/python3. It returns the first whose "import
    // openpyxl" exits normally with code 0. An empty result lets the caller skip the test.
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

// Every sheet of a workbook as openpyxl reads it: its name, then the cells
// A1, A2, A3, A4 and B5, one line each ("None" for an empty cell).
const char *const SheetsReader = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('sheet=' + sheet.title)
    for ref in ('A1', 'A2', 'A3', 'A4', 'B5'):
        print('%s=%s' % (ref, sheet[ref].value))
    print('A1.bold=%s' % sheet['A1'].font.b)
)";

} // namespace

// The slots that read the file back need unzip or python3; the name, failure and permission slots
// use only the class itself.
class TestTableWorkbook : public QObject {
    Q_OBJECT
private slots:
    void sheetNameFor_data();
    void sheetNameFor();
    void twoExportsAddTwoSheetsToTheSameFile();
    void cellsValuesFormatsAndColours();
    void severalTablesNamedSheetsWithTitleAndUnit();
    void unwritableFileKeepsNoSheet();
    void canWrite();
    void spanishLocaleWritesAValidFile_data();
    void spanishLocaleWritesAValidFile();
};

// Names are capped at 31 characters. The first use takes the title cut to 31. A repeat is cut to
// 27 and given " (n)", with the smallest free n from 2 up; clashes are found ignoring case. The
// characters [ ] / : * ? are removed, apostrophes at the ends are stripped, a trailing space left
// by a cut is trimmed, and an empty result becomes "Tabla". For n = 10, " (10)" takes 5
// characters, so the base is cut to 26.
void TestTableWorkbook::sheetNameFor_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    const QString longTitle = QStringLiteral("Previsiones de Ventas Mensuales - Año 2026 (en unidades)");
    const QString full = QStringLiteral("Previsiones de Ventas Mensuales"); // 31 characters
    const QString cut = QStringLiteral("Previsiones de Ventas Mensu");    // room for " (n)"
    QTest::newRow("first: the title cut to 31") << longTitle << QStringList() << full;
    QTest::newRow("second") << longTitle << QStringList{full} << cut + " (2)";
    QTest::newRow("smallest free") << longTitle << QStringList{full, cut + " (3)"} << cut + " (2)";
    QTest::newRow("case does not matter") << longTitle << QStringList{full.toUpper()} << cut + " (2)";
    QTest::newRow("short title") << "Balance de Situación" << QStringList() << "Balance de Situación";
    QTest::newRow("other titles do not count") << "Balance" << QStringList{"Balance de Situación"} << "Balance";
    QTest::newRow("refused characters left out")
        << "Ventas [A/B]: ¿total*?" << QStringList() << "Ventas AB ¿total";
    QTest::newRow("apostrophes at the ends") << "'Ventas 'netas''" << QStringList() << "Ventas 'netas";
    QTest::newRow("nothing left") << "[*]:?" << QStringList() << "Tabla";
    QTest::newRow("cut leaves no space at the end")
        << QString(30, u'A') + " B" << QStringList() << QString(30, u'A');
    QStringList nine{full};
    for (int n = 2; n <= 9; ++n)
        nine.append(cut + QStringLiteral(" (%1)").arg(n));
    QTest::newRow("tenth keeps 31 characters") << longTitle << nine << cut.left(26) + " (10)";
}

void TestTableWorkbook::sheetNameFor()
{
    QFETCH(QString, title);
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QCOMPARE(TTableWorkbook::SheetNameFor(title, taken), name);
    // Checks that every expected name in the data rows fits the 31-character cap.
    QVERIFY(name.size() <= 31);
}

void TestTableWorkbook::twoExportsAddTwoSheetsToTheSameFile()
{
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablas.xlsx"));
    TTableWorkbook book(path);
    auto table = exportTable(QStringLiteral("Previsiones de Tesorería - Primer Año"));
    // Worked case: the 37-character title cut to 31 ends in "Prim". For the repeat, cut to 27 it
    // ends in "- " with a trailing space. That space is trimmed before " (2)" is added, giving 30
    // characters.
    const QString first = QStringLiteral("Previsiones de Tesorería - Prim");
    const QString second = QStringLiteral("Previsiones de Tesorería - (2)");
    // AddTable returns the name it chose and has already written the file, since sheetNames reads
    // it back at once.
    QCOMPARE(book.AddTable(*table, TTableStyle()), first);
    QCOMPARE(sheetNames(path), QStringList{first});
    QCOMPARE(book.AddTable(*table, TTableStyle()), second);
    QCOMPARE(sheetNames(path), (QStringList{first, second}));
    // Both sheets carry the table.
    QVERIFY(cellXml(part(path, QStringLiteral("xl/worksheets/sheet2.xml")), QStringLiteral("B5"))
                .contains(QStringLiteral("<v>1234.5678</v>")));
    // No ".tmp" file is left next to the workbook after the writes.
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
}

void TestTableWorkbook::cellsValuesFormatsAndColours()
{
    ORV_REQUIRE_PROGRAM("unzip", "unzip");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablas.xlsx"));
    TTableWorkbook book(path);
    TTableStyle style;
    style.Borders = true;
    style.ColorBorders = QColorToWinColor(QColor(0x11, 0x22, 0x33));
    style.ColorTotal = QColorToWinColor(QColor(0xA6, 0xCA, 0xF0));
    style.ColorSubtotal = clNoColor;
    book.AddTable(*exportTable(QStringLiteral("Cuenta")), style);
    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString styles = part(path, QStringLiteral("xl/styles.xml"));
    QVERIFY(!sheet.isEmpty() && !styles.isEmpty());

    // Rows 1 and 2 are the title and the unit, row 3 is empty; then row 4 is
    // the header, rows 5 and 6 the values, row 7 the total row.
    QVERIFY(cellXml(sheet, QStringLiteral("A4")).contains(QStringLiteral("t=\"s\"")));
    // Money is written as its full value 1234.5678, not the displayed 1.235. The 12.5 percent is
    // divided by 100 to 0.125, so the kept "%" mask shows 12.50%.
    QVERIFY(cellXml(sheet, QStringLiteral("B5")).contains(QStringLiteral("<v>1234.5678</v>")));
    QVERIFY(cellXml(sheet, QStringLiteral("C5")).contains(QStringLiteral("<v>0.125</v>")));
    QVERIFY(cellXml(sheet, QStringLiteral("C6")).contains(QStringLiteral("<v>7</v>")));
    QVERIFY(cellXml(sheet, QStringLiteral("B6")).contains(QStringLiteral("t=\"s\"")));
    // The masks are stored as they stand; the percent one keeps its '%'.
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"##0.00%\"")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"###,##0\"")));
    // The total colour fills the percent cell; borders in their colour.
    QVERIFY(styles.contains(QStringLiteral("FFA6CAF0")));
    QVERIFY(styles.contains(QStringLiteral("FF112233")));
    QVERIFY(styles.contains(QStringLiteral("<left style=\"thin\">")));
    // The s attribute is the cell's index into the style list. The clTotal cell C5 and the
    // clSubtotal cell B6 must resolve to different styles.
    const QString c2Style = QRegularExpression(QStringLiteral("s=\"(\\d+)\""))
                                .match(cellXml(sheet, QStringLiteral("C5"))).captured(1);
    const QString b3Style = QRegularExpression(QStringLiteral("s=\"(\\d+)\""))
                                .match(cellXml(sheet, QStringLiteral("B6"))).captured(1);
    QVERIFY(!c2Style.isEmpty() && !b3Style.isEmpty());
    QVERIFY(c2Style != b3Style); // total colour vs transparent subtotal
}

// Several tables written at once: one sheet per table in their order, each
// named after its table (a title met again gets a number), the title in
// bold in A1, the unit in A2 (none for the ratios), the table from row 4.
// Read back by openpyxl, a reader of its own.
void TestTableWorkbook::severalTablesNamedSheetsWithTitleAndUnit()
{
    const QString python = pythonWithOpenpyxl();
    ORV_REQUIRE_INSTALLED(!python.isEmpty(), QStringLiteral("openpyxl"), "python3-openpyxl");
    struct Case {
        int id;
        QString title, sheet, unit;
    };
    // The ratios table (Id 15) has no unit, so openpyxl reads A2 as Python's None. "ratios"
    // clashes with "Ratios" regardless of case and gets " (2)".
    const QList<Case> cases = {
        {13, QStringLiteral("Previsiones de Tesorería - Primer Año"), QStringLiteral("Previsiones de Tesorería - Prim"),
         QStringLiteral("Importes en euros")},
        {0, QStringLiteral("Ventas Año 1 (en unidades)"), QStringLiteral("Ventas Año 1 (en unidades)"),
         QStringLiteral("Unidades")},
        {15, QStringLiteral("Ratios"), QStringLiteral("Ratios"), QStringLiteral("None")},
        {16, QStringLiteral("ratios"), QStringLiteral("ratios (2)"), QStringLiteral("Importes en euros")},
    };
    // The vector owns the tables; the list holds raw pointers into it, so the tables must outlive
    // AddTables.
    std::vector<std::unique_ptr<TResultTable>> tables;
    QList<std::pair<const TResultTable *, TTableStyle>> given;
    for (const Case &c : cases) {
        tables.push_back(exportTable(c.title, c.id));
        given.append({tables.back().get(), TTableStyle()});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("todas.xlsx"));
    TTableWorkbook book(path);
    QStringList expectedNames;
    for (const Case &c : cases)
        expectedNames << c.sheet;
    // AddTables returns the sheet names in input order, and SheetNames reports the same list
    // afterwards.
    QCOMPARE(book.AddTables(given), expectedNames);
    QCOMPARE(book.SheetNames(), expectedNames);

    QProcess reader;
    // The script runs inline through -c, and the workbook path becomes its sys.argv[1].
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(SheetsReader), path});
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    QStringList expected;
    for (const Case &c : cases)
        expected << "sheet=" + c.sheet << "A1=" + c.title << "A2=" + c.unit << "A3=None" << "A4=Concepto"
                 << "B5=1234.5678" << "A1.bold=True";
    // Each sheet gives seven lines, in the order the script prints them; empty lines are dropped
    // by the split.
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), expected);
}

void TestTableWorkbook::unwritableFileKeepsNoSheet()
{
    QTemporaryDir dir;
    // The parent folders do not exist, so writing fails with EOrvalia. Neither the single add nor
    // the batch of two leaves any sheet counted in the book.
    TTableWorkbook book(dir.filePath(QStringLiteral("no/such/folder/tablas.xlsx")));
    QVERIFY_THROWS_EXCEPTION(EOrvalia, book.AddTable(*exportTable(QStringLiteral("T")), TTableStyle()));
    QCOMPARE(book.SheetCount(), 0);
    const auto a = exportTable(QStringLiteral("A"));
    const auto b = exportTable(QStringLiteral("B"));
    QVERIFY_THROWS_EXCEPTION(EOrvalia, book.AddTables({{a.get(), TTableStyle()}, {b.get(), TTableStyle()}}));
    QCOMPARE(book.SheetCount(), 0);
}

void TestTableWorkbook::canWrite()
{
    QTemporaryDir dir;
    // A new file in an existing folder is writable. A file under a missing folder is not, and
    // neither is an existing read-only file.
    QVERIFY(TTableWorkbook::CanWrite(dir.filePath(QStringLiteral("a.xlsx"))));
    QVERIFY(!TTableWorkbook::CanWrite(dir.filePath(QStringLiteral("missing/a.xlsx"))));
    QFile locked(dir.filePath(QStringLiteral("locked.xlsx")));
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.close();
    locked.setPermissions(QFileDevice::ReadOwner);
    if (QFileInfo(locked.fileName()).isWritable())
        QSKIP("running as root (or with rights that override file permissions): a read-only file "
              "stays writable, so there is nothing to check on this machine");
    QVERIFY(!TTableWorkbook::CanWrite(locked.fileName()));
}

// Every number of the sheets' XML as Python's float() reads it ("r=value",
// "width=value", margins "left=value"…); the reader fails on a malformed part
// or a number written with a decimal comma.
const char *const NumbersReader = R"(
import sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
book = zipfile.ZipFile(sys.argv[1])
for name in book.namelist():
    if name.endswith('.xml') or name.endswith('.rels'):
        ET.fromstring(book.read(name))
for name in sorted(n for n in book.namelist() if n.startswith('xl/worksheets/sheet')):
    root = ET.fromstring(book.read(name))
    for c in root.iter(m + 'c'):
        v = c.find(m + 'v')
        if v is not None and c.get('t') is None:
            print('%s=%r' % (c.get('r'), float(v.text)))
    for col in root.iter(m + 'col'):
        print('width=%r' % float(col.get('width')))
    for margins in root.iter(m + 'pageMargins'):
        for key in sorted(margins.attrib):
            print('%s=%r' % (key, float(margins.get(key))))
)";

void TestTableWorkbook::spanishLocaleWritesAValidFile_data()
{
    QTest::addColumn<QString>("locale");
    // The C library's numeric locale of the process, as a Spanish desktop sets it.
    QTest::newRow("Spanish") << "es_ES.UTF-8";
    QTest::newRow("C") << "C";
}

void TestTableWorkbook::spanishLocaleWritesAValidFile()
{
    QFETCH(QString, locale);
    ORV_REQUIRE_PROGRAM("python3", "python3");
    // The locale name is copied to a std::string because a later setlocale call may overwrite the
    // buffer it returned.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ORV_REQUIRE_LOCALE(std::setlocale(LC_NUMERIC, locale.toLatin1().constData()) != nullptr, locale);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablas.xlsx"));
    TTableWorkbook book(path);
    book.AddTable(*exportTable(QStringLiteral("Cuenta")), TTableStyle());
    // The process keeps its locale after the export.
    char text[16];
    // Under es_ES the C library prints 0.5 as "0,5", so this shows the export left LC_NUMERIC as
    // set. The locale is restored before QCOMPARE, which returns on failure, so a failing check
    // still leaves the process's locale as before.
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    const QString afterwards = QString::fromLatin1(text);
    std::setlocale(LC_NUMERIC, before.c_str());
    QCOMPARE(afterwards, locale == u"C" ? QStringLiteral("0.5") : QStringLiteral("0,5"));

    QProcess python;
    // The script parses every XML part and reads cell values, column widths and margins with
    // float(). A decimal comma in any number makes it raise and exit non-zero.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(NumbersReader), path});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList numbers = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(numbers.contains(QStringLiteral("B5=1234.5678")));
    QVERIFY(numbers.contains(QStringLiteral("C5=0.125")));
    // Python prints the integer cell 7 as 7.0. The left page margin must read back as 0.7, and at
    // least three column widths must be present.
    QVERIFY(numbers.contains(QStringLiteral("C6=7.0")));
    QVERIFY(numbers.contains(QStringLiteral("left=0.7")));
    QVERIFY(numbers.filter(QStringLiteral("width=")).size() >= 3);
}

QTEST_MAIN(TestTableWorkbook)
#include "tst_tableworkbook.moc"
