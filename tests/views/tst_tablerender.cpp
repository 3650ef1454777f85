// Rendering of financial tables into rich text: text styles, cell texts in
// the locale's separators, the table's structure, widths, colours, borders.

#include "richtextstyles.h"
#include "tablerender.h"
#include "viewtesting.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

// Registers TCellValue with Qt's meta-type system so that QTest::addColumn<TCellValue> and QFETCH
// in the cellDisplayText rows can store and read it back.
Q_DECLARE_METATYPE(TCellValue)

namespace {

// Selects from the cell's first cursor position to its last and returns the selection as one
// string, so each cell's whole text is compared at once.
QString cellText(QTextTable *table, int row, int col)
{
    const QTextTableCell cell = table->cellAt(row, col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// Three value columns: money, a percentage, a text; two rows.
std::unique_ptr<TResultTable> sampleTable(int id = 7)
{
    // The second row gives the mark cases used by cellsFollowAlignmentColourMarkAndStyle: a
    // clSubtotal money cell, a clTotal percent cell, and the text "x" under the numeric mask
    // "###,##0". The text cannot be read as a number, so rendered cell (3,3) shows ERROR. Under
    // es_ES the raw money 12345678 appears as "1.235", i.e. 1234.5678 rounded by the mask.
    return makeTable(id, QStringLiteral("Cuenta de Resultados"),
                     {{viewCell(Money::fromRaw(12345678), QStringLiteral("###,##0")),
                       viewCell(12.5, QStringLiteral("##0.00%")),
                       viewCell(QStringLiteral("nota"), QString(), alText)},
                      {viewCell(Money::fromRaw(-500000), QStringLiteral("###,##0"), alNumber, clSubtotal),
                       viewCell(3.0, QStringLiteral("##0.00%"), alNumber, clTotal),
                       viewCell(QStringLiteral("x"), QStringLiteral("###,##0"), alHeading)}},
                     {120, 60, 60, 60, 70});
}

} // namespace

// Each slot builds its own document, cursor and style sheet, so no state passes between tests;
// each slot ending in _data feeds rows to the slot of the same name.
class TestTableRender : public QObject {
    Q_OBJECT
private slots:
    void findOrAddTextStyle_data();
    void findOrAddTextStyle();
    void cellDisplayText_data();
    void cellDisplayText();
    void rendersStructureNameAndTextStyle();
    void cellsFollowAlignmentColourMarkAndStyle();
    void bordersFollowTheStyle_data();
    void bordersFollowTheStyle();
    void hiddenLastColumnIsDropped();
    void autoWidthFollowsContent_data();
    void autoWidthFollowsContent();
    void tableWithoutBlocksDrawsNothing();
    void insertTableFindsById();
};

// Lookups match whole names and are case-sensitive. "Tabla7" is found at index 3 and the count
// stays at 7. "tabla7", the bare prefix "Tabla" and the absent "Tabla5" are each appended at index
// 7, giving 8. "Tabla70" at index 5 checks that a longer name starting with the wanted one is not
// taken.
void TestTableRender::findOrAddTextStyle_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("countAfter");
    const QStringList seven = {QStringLiteral("Normal text"), QStringLiteral("Heading"),
                               QStringLiteral("Tabla1"), QStringLiteral("Tabla7"),
                               QStringLiteral("Bold"), QStringLiteral("Tabla70"),
                               QStringLiteral("Link")};
    QTest::newRow("missing: appended as 7") << seven << "Tabla5" << 7 << 8;
    QTest::newRow("present: its index") << seven << "Tabla7" << 3 << 7;
    QTest::newRow("exact name only") << seven << "tabla7" << 7 << 8;
    QTest::newRow("prefix is no match") << seven << "Tabla" << 7 << 8;
}

void TestTableRender::findOrAddTextStyle()
{
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(int, index);
    QFETCH(int, countAfter);
    TTextStyleSheet sheet;
    // Clearing removes whatever a new sheet starts with, so the expected indexes count only the
    // listed names.
    sheet.TextStyles.clear();
    for (const QString &name : names)
        sheet.TextStyles.append({name, QFont(), Qt::black});
    QCOMPARE(FindOrAddTextStyle(sheet, wanted), index);
    QCOMPARE(sheet.TextStyles.size(), countAfter);
    // Whether the style was found or appended, the returned index must point at an entry with
    // exactly the wanted name.
    QCOMPARE(sheet.TextStyles.at(index).Name, wanted);
}

// Worked rows: 1234.5678 with "###,##0" rounds to 1235 and is grouped with the locale's separator
// ("1.235" or "1,235"). 12.5 with "##0.00%" prints "12,50%", so the value is not multiplied by
// 100. Money -1234567.5 becomes "-1.234.568". Numeric text "1234.5" is parsed and formatted like a
// number. Non-numeric text and infinity give "ERROR" and false. An empty value gives empty text
// and true. An empty format shows the value's plain text without locale grouping.
void TestTableRender::cellDisplayText_data()
{
    QTest::addColumn<TCellValue>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("double es") << TCellValue(1234.5678) << "###,##0" << "es_ES" << "1.235" << true;
    QTest::newRow("double en") << TCellValue(1234.5678) << "###,##0" << "en_US" << "1,235" << true;
    QTest::newRow("percent es") << TCellValue(12.5) << "##0.00%" << "es_ES" << "12,50%" << true;
    QTest::newRow("percent en") << TCellValue(12.5) << "##0.00%" << "en_US" << "12.50%" << true;
    QTest::newRow("money es") << TCellValue(Money::fromRaw(-12345675000)) << "###,###,##0" << "es_ES"
                              << "-1.234.568" << true;
    QTest::newRow("integer es") << TCellValue(qint64(1234567)) << "###,###,##0" << "es_ES" << "1.234.567" << true;
    QTest::newRow("no format: own text") << TCellValue(QStringLiteral("Ventas")) << "" << "es_ES" << "Ventas" << true;
    QTest::newRow("no format: number text") << TCellValue(1234.5) << "" << "es_ES" << "1234.5" << true;
    QTest::newRow("number kept as text") << TCellValue(QStringLiteral("1234.5")) << "###,##0" << "es_ES" << "1.235" << true;
    QTest::newRow("text is no number") << TCellValue(QStringLiteral("abc")) << "###,##0" << "es_ES" << "ERROR" << false;
    QTest::newRow("not finite") << TCellValue(qInf()) << "###,##0" << "es_ES" << "ERROR" << false;
    QTest::newRow("empty with format") << TCellValue() << "###,##0" << "es_ES" << "" << true;
}

void TestTableRender::cellDisplayText()
{
    QFETCH(TCellValue, value);
    QFETCH(QString, format);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QString shown;
    // Both the return value and the written text are checked, so a failure must return false and
    // also leave "ERROR" as the text.
    QCOMPARE(CellDisplayText(viewCell(value, format), shown, QLocale(locale)), ok);
    QCOMPARE(shown, text);
}

void TestTableRender::rendersStructureNameAndTextStyle()
{
    auto table = sampleTable(7);
    TTableStyle style;
    style.Font = QStringLiteral("Liberation Serif");
    style.Size = 11;
    style.Bold = true;
    style.ColorText = QColorToWinColor(QColor(10, 20, 30));
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The locale is passed explicitly here; the other rendering tests leave it out and so use
    // RenderTable's default.
    RenderTable(*table, cursor, style, sheet, QLocale(QStringLiteral("es_ES")));

    // The rendered table is found by the name "Tabla" followed by the table's Id, the same name
    // its text style gets.
    QTextTable *rendered = RichText::FindTable(&doc, QStringLiteral("Tabla7"));
    QVERIFY(rendered);
    QCOMPARE(rendered->columns(), table->VisibleColCount());
    // The only extra row is the title, so visible row r appears at rendered row r+1, which the
    // loop below relies on.
    QCOMPARE(rendered->rows(), table->VisibleRowCount() + 1);
    // Title row: one cell across the table, centred, without borders.
    QCOMPARE(rendered->cellAt(0, 0).columnSpan(), rendered->columns());
    QCOMPARE(cellText(rendered, 0, 0), table->Title);
    QCOMPARE(rendered->cellAt(0, 0).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);
    const QTextTableCellFormat title = rendered->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(title.topBorder(), 0.0);
    QCOMPARE(title.leftBorder(), 0.0);
    // Every visible cell, in the Spanish separators.
    for (int r = 0; r < table->VisibleRowCount(); ++r) {
        for (int k = 0; k < table->VisibleColCount(); ++k) {
            QString expected;
            // The expected text comes from CellDisplayText itself, so this loop checks that
            // rendering uses it for every cell. GetCell takes the column first, then the row.
            CellDisplayText(table->GetCell(k, r), expected, QLocale(QStringLiteral("es_ES")));
            QCOMPARE(cellText(rendered, r + 1, k), expected);
        }
    }
    // Rendered row 2 is the first value row: column 1 is the money 12345678 and column 2 is the
    // 12.5 percent with a decimal comma.
    QCOMPARE(cellText(rendered, 2, 1), QStringLiteral("1.235"));
    QCOMPARE(cellText(rendered, 2, 2), QStringLiteral("12,50%"));
    // The text style "Tabla7" took the style's font.
    const int ts = FindOrAddTextStyle(sheet, QStringLiteral("Tabla7"));
    QCOMPARE(sheet.TextStyles.size(), 2);
    QCOMPARE(sheet.TextStyles.at(ts).Font.family(), style.Font);
    QCOMPARE(sheet.TextStyles.at(ts).Font.pointSize(), 11);
    QVERIFY(sheet.TextStyles.at(ts).Font.bold());
    QCOMPARE(sheet.TextStyles.at(ts).Color, QColor(10, 20, 30));
    // Characters carry the style index in TextStyleProperty. The point size and colour are also
    // applied directly, so the cell looks right even where the sheet is not consulted.
    const QTextCharFormat chars = rendered->cellAt(2, 1).firstCursorPosition().charFormat();
    QCOMPARE(chars.intProperty(RichText::TextStyleProperty), ts);
    QCOMPARE(chars.fontPointSize(), 11.0);
    QCOMPARE(chars.foreground().color(), QColor(10, 20, 30));
}

void TestTableRender::cellsFollowAlignmentColourMarkAndStyle()
{
    auto table = sampleTable();
    TTableStyle style;
    style.Color = QColorToWinColor(QColor(1, 2, 3));
    style.ColorTotal = QColorToWinColor(QColor(4, 5, 6));
    // clNoColor leaves a cell without a background brush instead of painting a colour.
    style.ColorSubtotal = clNoColor; // "Transparente"
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RenderTable(*table, cursor, style, sheet);
    QTextTable *t = RichText::FindTable(&doc, QStringLiteral("Tabla7"));
    QVERIFY(t);
    // Both helpers read from the cell: the background from its format, the alignment from its
    // first block.
    auto background = [&](int r, int c) { return t->cellAt(r, c).format().background(); };
    auto align = [&](int r, int c) { return t->cellAt(r, c).firstCursorPosition().blockFormat().alignment(); };
    // Row 1: header (silver mark → base colour), value rows 2–3, total row 4.
    QCOMPARE(background(2, 1).color(), QColor(1, 2, 3));
    QCOMPARE(background(3, 2).color(), QColor(4, 5, 6));  // mark 1
    QCOMPARE(background(3, 1).style(), Qt::NoBrush);      // mark 2, transparent
    QCOMPARE(background(1, 1).color(), QColor(1, 2, 3));  // silver → base
    QCOMPARE(align(1, 1), Qt::AlignHCenter); // heading
    QCOMPARE(align(2, 1), Qt::AlignRight);   // number
    QCOMPARE(align(2, 0), Qt::AlignLeft);    // text
    // A value that cannot be formatted shows ERROR in style 0, paragraph 0.
    QCOMPARE(cellText(t, 3, 3), QStringLiteral("ERROR"));
    // The error cell drops the table's style and falls back to text style 0 and paragraph style 0.
    const QTextCursor error = t->cellAt(3, 3).firstCursorPosition();
    QCOMPARE(error.charFormat().intProperty(RichText::TextStyleProperty), 0);
    QCOMPARE(error.blockFormat().intProperty(RichText::ParaStyleProperty), 0);
}

void TestTableRender::bordersFollowTheStyle_data()
{
    QTest::addColumn<bool>("borders");
    QTest::newRow("visible") << true;
    QTest::newRow("hidden") << false;
}

void TestTableRender::bordersFollowTheStyle()
{
    QFETCH(bool, borders);
    auto table = sampleTable();
    TTableStyle style;
    style.Borders = borders;
    style.ColorBorders = QColorToWinColor(QColor(200, 0, 0));
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RenderTable(*table, cursor, style, sheet);
    QTextTable *t = RichText::FindTable(&doc, QStringLiteral("Tabla7"));
    QVERIFY(t);
    // Cell (2,1) is an ordinary value cell. Its own top border and the table frame's border are
    // both 1 when borders are on and 0 when off.
    const QTextTableCellFormat cell = t->cellAt(2, 1).format().toTableCellFormat();
    QCOMPARE(cell.topBorder(), borders ? 1.0 : 0.0);
    QCOMPARE(t->format().border(), borders ? 1.0 : 0.0);
    // The border colour is compared only when borders are drawn.
    if (borders)
        QCOMPARE(cell.topBorderBrush().color(), QColor(200, 0, 0));
    // The title cell never has borders.
    QCOMPARE(t->cellAt(0, 0).format().toTableCellFormat().bottomBorder(), 0.0);
}

// With widths {80, 40, 0}, VisibleColCount still counts the zero-width last column (3). Rendering
// drops it, giving 2 columns, and RenderedColumnCount must agree with the rendered table.
void TestTableRender::hiddenLastColumnIsDropped()
{
    auto table = makeTable(3, QStringLiteral("T"), {{viewCell(qint64(1), QStringLiteral("0"))}}, {80, 40, 0});
    QCOMPARE(table->VisibleColCount(), 3);
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RenderTable(*table, cursor, TTableStyle(), sheet);
    QTextTable *t = RichText::FindTable(&doc, QStringLiteral("Tabla3"));
    QVERIFY(t);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(RenderedColumnCount(*table), 2);
}

void TestTableRender::autoWidthFollowsContent_data()
{
    QTest::addColumn<bool>("autoWidth");
    QTest::newRow("table widths") << false;
    QTest::newRow("automatic") << true;
}

void TestTableRender::autoWidthFollowsContent()
{
    QFETCH(bool, autoWidth);
    // A wide caption column holding short texts.
    auto table = makeTable(2, QStringLiteral("T"), {{viewCell(qint64(5), QStringLiteral("0"))}}, {300, 40, 40});
    TTableStyle style;
    style.AutoWidth = autoWidth;
    TTextStyleSheet sheet;
    QTextDocument doc;
    // A 2000-unit page leaves room for the fixed 300-wide column, so the page never squeezes it.
    doc.setTextWidth(2000);
    QTextCursor cursor(&doc);
    RenderTable(*table, cursor, style, sheet);
    QTextTable *t = RichText::FindTable(&doc, QStringLiteral("Tabla2"));
    QVERIFY(t);
    // With AutoWidth the first column's constraint is variable-length; otherwise it is fixed at
    // the table's width.
    const QTextLength first = t->format().columnWidthConstraints().value(0);
    QCOMPARE(first.type(), autoWidth ? QTextLength::VariableLength : QTextLength::FixedLength);
    // The laid-out caption column: the table's 300 or just its content.
    doc.documentLayout()->documentSize();
    // Cell (1,0) holds the header caption. The documentSize() call above forces layout, so the
    // block's rectangle has real sizes. Fixed width gives at least 290 (300 less padding);
    // automatic gives under 150, just the content.
    const QRectF caption = doc.documentLayout()->blockBoundingRect(t->cellAt(1, 0).firstCursorPosition().block());
    if (autoWidth)
        QVERIFY2(caption.width() < 150, qPrintable(QString::number(caption.width())));
    else
        QVERIFY2(caption.width() >= 290, qPrintable(QString::number(caption.width())));
}

void TestTableRender::tableWithoutBlocksDrawsNothing()
{
    // A table built with a null argument and no blocks of cells: rendering inserts no table and no
    // text. It still registers the text style "Tabla9" as the sheet's last entry.
    TResultTable table(nullptr);
    table.Id = 9;
    table.Title = QStringLiteral("Inversiones en Inmovilizado");
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RenderTable(table, cursor, TTableStyle(), sheet);
    QVERIFY(!RichText::FindTable(&doc, QStringLiteral("Tabla9")));
    QVERIFY(doc.toPlainText().isEmpty());
    QCOMPARE(sheet.TextStyles.last().Name, QStringLiteral("Tabla9"));
}

void TestTableRender::insertTableFindsById()
{
    SamplePlan plan;
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // An unknown Id (99) makes InsertTable return false; Id 3 from the sample plan inserts a table
    // whose title cell shows that table's Title.
    QVERIFY(!InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 99, sheet));
    QVERIFY(InsertTable(plan.mgr, plan.dtm.tblTableType, cursor, 3, sheet));
    QTextTable *t = RichText::FindTable(&doc, QStringLiteral("Tabla3"));
    QVERIFY(t);
    QCOMPARE(cellText(t, 0, 0), plan.mgr.FindTable(3)->Title);
    // Rendering for the text creates no style row.
    QCOMPARE(plan.storedStyleRows(), 0);
}

// QTEST_MAIN creates a GUI application object, unlike the GUI-less main used for the groups test;
// fonts and text layout use it here.
QTEST_MAIN(TestTableRender)
#include "tst_tablerender.moc"
