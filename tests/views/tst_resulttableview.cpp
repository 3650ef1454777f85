// The grid of the tables page: it shows each cell as RenderTable draws it
// (text, alignment, colour, font), sizes its rows and columns from the
// table's style, and shows nothing of a table once the catalogue changed.

#include "resulttablemodel.h"
#include "resulttableview.h"
#include "richtextstyles.h"
#include "tablerender.h"
#include "viewtesting.h"

#include <QHeaderView>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

// Lets TTableStyle be a QTest data column, which QFETCH needs.
Q_DECLARE_METATYPE(TTableStyle)

namespace {

// Selects from the cell's first to its last cursor position and returns that text, the same way
// the drawn text is read for every cell.
QString cellText(QTextTable *table, int row, int col)
{
    const QTextTableCell cell = table->cellAt(row, col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// Money, a percentage, a text; totals, subtotals, an unformattable cell.
std::unique_ptr<TResultTable> sampleTable(const QList<int> &widths = {120, 60, 60, 60, 70})
{
    // Table id 7, which is why the model later names its text style "Tabla7". Two data rows hold
    // money, percentage and text cells. The second row is marked subtotal and total, and its last
    // cell applies a number format to a text, so it cannot be formatted.
    return makeTable(7, QStringLiteral("Cuenta de Resultados"),
                     {{viewCell(Money::fromRaw(12345678), QStringLiteral("###,##0")),
                       viewCell(12.5, QStringLiteral("##0.00%")),
                       viewCell(QStringLiteral("nota"), QString(), alText)},
                      {viewCell(Money::fromRaw(-500000), QStringLiteral("###,##0"), alNumber, clSubtotal),
                       viewCell(3.0, QStringLiteral("##0.00%"), alNumber, clTotal),
                       viewCell(QStringLiteral("x"), QStringLiteral("###,##0"), alHeading)}},
                     widths);
}

// Compares every cell the model gives with the cell RenderTable draws of the
// same table, style and sheet.
void compareWithRendered(const TResultTableModel &model, const TResultTable &table,
                         const TTableStyle &style, const QLocale &locale)
{
    // The table is drawn into a fresh document with its own empty sheet, so nothing the model did
    // to its sheet reaches this drawing.
    TTextStyleSheet sheet;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RenderTable(table, cursor, style, sheet, locale);
    // The drawn table is found by the item name derived from the table's Id.
    QTextTable *drawn = RichText::FindTable(&doc, RichText::TableItemName(table.Id));
    QVERIFY(drawn);
    QCOMPARE(model.rowCount(), drawn->rows());
    QCOMPARE(model.columnCount(), drawn->columns());
    for (int r = 0; r < drawn->rows(); ++r) {
        for (int k = 0; k < drawn->columns(); ++k) {
            const TResultTableModel::CellLook look = model.Look(r, k);
            const QTextTableCell cell = drawn->cellAt(r, k);
            // In a merged cell, cellAt reports the spanning cell's first column. In the spanned
            // title row, every column after 0 therefore lands here, and the model must give no
            // text there.
            if (cell.column() != k) { // covered by the title
                QVERIFY(look.text.isEmpty());
                continue;
            }
            const QString where = QStringLiteral("row %1 column %2").arg(r).arg(k);
            QVERIFY2(look.text == cellText(drawn, r, k), qPrintable(where + ": " + look.text));
            const QTextCursor c = cell.firstCursorPosition();
            // Only the horizontal bits are compared; vertical alignment is masked off.
            QVERIFY2(look.alignment == (c.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                     qPrintable(where));
            const QBrush background = cell.format().background();
            // A cell format without a brush means a transparent cell, which the model reports as
            // an invalid QColor.
            QVERIFY2(look.background == (background.style() == Qt::NoBrush ? QColor() : background.color()),
                     qPrintable(where));
            // Font and colour are only compared where there is text, since an empty cell shows no
            // characters.
            if (!look.text.isEmpty()) {
                const QTextCharFormat chars = c.charFormat();
                QVERIFY2(look.font.family() == chars.font().family(), qPrintable(where));
                QVERIFY2(look.font.pointSize() == chars.font().pointSize(), qPrintable(where));
                QVERIFY2(look.font.bold() == chars.font().bold(), qPrintable(where));
                QVERIFY2(look.color == chars.foreground().color(), qPrintable(where));
            }
        }
    }
}

} // namespace

class TestResultTableView : public QObject {
    Q_OBJECT
private slots:
    void cellsAsRenderTableDrawsThem_data();
    void cellsAsRenderTableDrawsThem();
    void everyTableOfTheSamplePlanAsDrawn();
    void cellLooks_data();
    void cellLooks();
    void rowsAndColumnsFollowTheStyle_data();
    void rowsAndColumnsFollowTheStyle();
    void titleWiderThanTheColumnsWidensThem();
    void tableWithoutBlocksShowsNothing();
    void nothingShownOnceTheCatalogueChanges();
    void paintsBordersAndBackgrounds();
};

// The rows cover default looks, a fully styled table in another locale, and a zero width at the
// end and in the middle, which hides that column.
void TestResultTableView::cellsAsRenderTableDrawsThem_data()
{
    QTest::addColumn<TTableStyle>("style");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("locale");
    TTableStyle plain;
    QTest::newRow("defaults") << plain << QList<int>{120, 60, 60, 60, 70} << "es_ES";
    TTableStyle styled;
    styled.Color = QColorToWinColor(QColor(1, 2, 3));
    styled.ColorTotal = QColorToWinColor(QColor(4, 5, 6));
    // clNoColor gives subtotal cells no background, as the "subtotal, transparent" row of
    // cellLooks expects.
    styled.ColorSubtotal = clNoColor;
    styled.ColorText = QColorToWinColor(QColor(10, 20, 30));
    styled.Font = QStringLiteral("Liberation Serif");
    styled.Size = 11;
    styled.Bold = true;
    styled.Borders = true;
    QTest::newRow("colours, font, borders") << styled << QList<int>{120, 60, 60, 60, 70} << "en_US";
    QTest::newRow("hidden last column") << plain << QList<int>{120, 60, 60, 60, 0} << "es_ES";
    QTest::newRow("hidden middle column") << plain << QList<int>{120, 60, 0, 60, 70} << "es_ES";
}

void TestResultTableView::cellsAsRenderTableDrawsThem()
{
    QFETCH(TTableStyle, style);
    QFETCH(QList<int>, widths);
    QFETCH(QString, locale);
    auto table = sampleTable(widths);
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    // The model gets its own empty sheet, just as compareWithRendered draws with a fresh one.
    const TResultTableModel model(mgr, *table, style, sheet, QLocale(locale));
    compareWithRendered(model, *table, style, QLocale(locale));
}

// The sample plan's own tables, each with a look of its own; the widths of
// their columns.
void TestResultTableView::everyTableOfTheSamplePlanAsDrawn()
{
    // Odd positions get borders, and every third table, starting at 0, is italic, so the sample
    // tables meet several looks.
    SamplePlan plan;
    const QLocale spanish(QStringLiteral("es_ES"));
    for (int pos = 0; pos < plan.mgr.TableCount(); ++pos) {
        const TResultTable &table = *plan.mgr.Table(pos);
        TTableStyle style;
        style.Borders = pos % 2 == 1;
        style.Italic = pos % 3 == 0;
        TTextStyleSheet sheet;
        const TResultTableModel model(plan.mgr, table, style, sheet, spanish);
        compareWithRendered(model, table, style, spanish);
        // A failed QVERIFY inside compareWithRendered returns only from that helper, so the test
        // checks for a failure here and names the table that failed.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(table.Title));
        // The widest text of each column, found without measuring them all.
        for (int k = 0; k < model.columnCount(); ++k) {
            int widest = 0;
            // Row 0 is skipped because the title spans all columns and does not widen any single
            // one.
            for (int r = 1; r < model.rowCount(); ++r) {
                const TResultTableModel::CellLook look = model.Look(r, k);
                widest = std::max(widest, QFontMetrics(look.font).horizontalAdvance(look.text));
            }
            QVERIFY2(model.TextWidth(k) == widest, qPrintable(table.Title + QStringLiteral(", column %1").arg(k)));
        }
    }
}

void TestResultTableView::cellLooks_data()
{
    // Expected texts use Spanish separators: '.' for thousands and ',' for decimals.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("error");
    // These match style.Color and style.ColorTotal set in cellLooks, the colours of ordinary and
    // total cells.
    const QColor base(1, 2, 3), total(4, 5, 6);
    QTest::newRow("title") << 0 << 0 << "Cuenta de Resultados" << int(Qt::AlignHCenter) << QColor() << false;
    QTest::newRow("under the title") << 0 << 2 << "" << int(Qt::AlignHCenter) << QColor() << false;
    QTest::newRow("heading") << 1 << 1 << "C1" << int(Qt::AlignHCenter) << base << false;
    QTest::newRow("money") << 2 << 1 << "1.235" << int(Qt::AlignRight) << base << false;
    QTest::newRow("percentage") << 2 << 2 << "12,50%" << int(Qt::AlignRight) << base << false;
    QTest::newRow("text") << 2 << 3 << "nota" << int(Qt::AlignLeft) << base << false;
    QTest::newRow("caption") << 2 << 0 << "Fila 1" << int(Qt::AlignLeft) << base << false;
    QTest::newRow("subtotal, transparent") << 3 << 1 << "-50" << int(Qt::AlignRight) << QColor() << false;
    QTest::newRow("total mark") << 3 << 2 << "3,00%" << int(Qt::AlignRight) << total << false;
    QTest::newRow("unformattable") << 3 << 3 << "ERROR" << int(Qt::AlignLeft) << base << true;
    // Row 9 lies outside the table, so the model answers with empty text, left alignment and no
    // background.
    QTest::newRow("outside") << 9 << 1 << "" << int(Qt::AlignLeft) << QColor() << false;
}

void TestResultTableView::cellLooks()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QColor, background);
    QFETCH(bool, error);
    auto table = sampleTable();
    TTableStyle style;
    style.Color = QColorToWinColor(QColor(1, 2, 3));
    style.ColorTotal = QColorToWinColor(QColor(4, 5, 6));
    style.ColorSubtotal = clNoColor;
    style.Font = QStringLiteral("Liberation Serif");
    style.Size = 13;
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    sheet.TextStyles[0].Font = QFont(QStringLiteral("Liberation Mono"), 9);
    const TResultTableModel model(mgr, *table, style, sheet, QLocale(QStringLiteral("es_ES")));
    const TResultTableModel::CellLook look = model.Look(row, column);
    QCOMPARE(look.text, text);
    QCOMPARE(int(look.alignment), alignment);
    QCOMPARE(look.background, background);
    QCOMPARE(look.error, error);
    QCOMPARE(model.data(model.index(row, column)).toString(), text);
    if (!text.isEmpty()) {
        QCOMPARE(look.font.family(), error ? QStringLiteral("Liberation Mono") : style.Font);
        QCOMPARE(look.font.pointSize(), error ? 9 : 13);
    }
    // The table's text style is named in the sheet with the style's font.
    const int ts = FindOrAddTextStyle(sheet, QStringLiteral("Tabla7"));
    QCOMPARE(sheet.TextStyles.size(), 2);
    QCOMPARE(sheet.TextStyles.at(ts).Font.pointSize(), 13);
}

void TestResultTableView::rowsAndColumnsFollowTheStyle_data()
{
    QTest::addColumn<bool>("autoWidth");
    QTest::addColumn<bool>("borders");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("table widths") << false << false << QList<int>{120, 60, 60, 60, 70};
    QTest::newRow("table widths, borders") << false << true << QList<int>{120, 60, 60, 60, 70};
    // With table widths of 5, each column grows to fit its widest text. With auto width, the table
    // widths are ignored altogether.
    QTest::newRow("narrow widths widen to the text") << false << false << QList<int>{5, 5, 5, 5, 5};
    QTest::newRow("auto width") << true << false << QList<int>{120, 60, 60, 60, 70};
    QTest::newRow("auto width, borders") << true << true << QList<int>{5, 5, 5, 5, 5};
}

void TestResultTableView::rowsAndColumnsFollowTheStyle()
{
    QFETCH(bool, autoWidth);
    QFETCH(bool, borders);
    QFETCH(QList<int>, widths);
    auto table = sampleTable(widths);
    table->Title = QStringLiteral("T");
    TTableStyle style;
    style.AutoWidth = autoWidth;
    style.Borders = borders;
    style.Size = 12;
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    TResultTableView view;
    QPointer<TResultTableModel> model = new TResultTableModel(mgr, *table, style, sheet);
    view.SetTableModel(model);
    QCOMPARE(view.model(), model.data());
    QCOMPARE(model->parent(), &view);
    // Borders add one pixel to every row height and every column width.
    const int frame = borders ? 1 : 0;
    const QFontMetrics metrics(style.QtFont());
    for (int r = 0; r < model->rowCount(); ++r)
        QCOMPARE(view.rowHeight(r), metrics.height() + 1 + 2 * TResultTableView::CellPadding + frame);
    for (int k = 0; k < model->columnCount(); ++k) {
        int text = 0;
        // Row 0 is left out because the title spans the table and is sized separately.
        for (int r = 1; r < model->rowCount(); ++r) {
            const TResultTableModel::CellLook look = model->Look(r, k); // "ERROR" in its own font
            text = std::max(text, QFontMetrics(look.font).horizontalAdvance(look.text));
        }
        const int fit = text + 2 * TResultTableView::CellPadding + frame;
        // Without auto width, the table's width is only a minimum. A width of 5 with a fit of 40
        // gives 40, while a width of 120 with a fit of 40 stays 120.
        QCOMPARE(view.columnWidth(k), autoWidth ? fit : std::max(widths.at(k), fit));
    }
    // The title spans the table.
    QCOMPARE(view.columnSpan(0, 0), model->columnCount());
    QCOMPARE(view.columnSpan(1, 0), 1);
    // Another model replaces the first, which goes.
    view.SetTableModel(new TResultTableModel(mgr, *table, TTableStyle(), sheet));
    QVERIFY(model.isNull());
}

// With narrow columns and a long title under auto width, the columns widen until their sum equals
// the title's width plus padding on both sides. No frame is added because borders are off.
void TestResultTableView::titleWiderThanTheColumnsWidensThem()
{
    auto table = sampleTable({5, 5, 5, 5, 5});
    table->Title = QStringLiteral("Un título mucho más ancho que todas las columnas juntas de la tabla");
    TTableStyle style;
    style.AutoWidth = true;
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    TResultTableView view;
    auto *model = new TResultTableModel(mgr, *table, style, sheet);
    view.SetTableModel(model);
    int total = 0;
    for (int k = 0; k < model->columnCount(); ++k)
        total += view.columnWidth(k);
    QCOMPARE(total, QFontMetrics(style.QtFont()).horizontalAdvance(table->Title)
                        + 2 * TResultTableView::CellPadding);
}

void TestResultTableView::tableWithoutBlocksShowsNothing()
{
    // A table built without blocks has no rows or columns. The model reports zero of both, and
    // looking up any cell gives empty text.
    TResultTable table(nullptr);
    table.Title = QStringLiteral("Vacía");
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    TResultTableView view;
    auto *model = new TResultTableModel(mgr, table, TTableStyle(), sheet);
    view.SetTableModel(model);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
    QVERIFY(model->Look(0, 0).text.isEmpty());
    // The text style is still set, as RenderTable sets it.
    QCOMPARE(sheet.TextStyles.size(), 2);
}

// After a generation the table's rows may be others, and after the catalogue
// is cleared the table is gone: the model reads nothing more of it.
void TestResultTableView::nothingShownOnceTheCatalogueChanges()
{
    SamplePlan plan;
    TTextStyleSheet sheet;
    TResultTableView view;
    // The view is given a size so that its cells are laid out and actually painted by grab.
    view.resize(600, 400);
    auto *model = new TResultTableModel(plan.mgr, *plan.mgr.Table(11), TTableStyle(), sheet);
    view.SetTableModel(model);
    const int rows = model->rowCount();
    // Table 11 must have more than three rows, so that row 2 and the rows beyond the title are
    // real cells before regeneration.
    QVERIFY(rows > 3);
    QVERIFY(model->Table());
    QCOMPARE(model->Look(0, 0).text, plan.mgr.Table(11)->Title);

    // After GenerateAll, the model drops its table. It keeps the row count already announced to
    // the view but gives no text, and its column text widths fall to 0.
    plan.mgr.GenerateAll();
    QVERIFY(!model->Table());
    QCOMPARE(model->rowCount(), rows); // as announced
    QVERIFY(model->Look(0, 0).text.isEmpty());
    QVERIFY(model->Look(2, 1).text.isEmpty());
    QCOMPARE(model->TextWidth(0), 0);

    // After the catalogue is cleared, the model still has no table, so data stays empty and
    // painting does not read a table that is gone.
    plan.mgr.ClearCatalogue();
    QVERIFY(!model->Table());
    QVERIFY(model->data(model->index(2, 1)).toString().isEmpty());
    view.grab(); // paints without reading the freed table
}

// The pixels: a total cell painted in the total colour, borders in the border
// colour below the title and none around it.
void TestResultTableView::paintsBordersAndBackgrounds()
{
    auto table = sampleTable();
    TTableStyle style;
    style.Color = QColorToWinColor(Qt::white);
    style.ColorTotal = QColorToWinColor(QColor(0, 0, 200));
    style.Borders = true;
    style.ColorBorders = QColorToWinColor(QColor(200, 0, 0));
    TTablasMgr mgr;
    TTextStyleSheet sheet;
    TResultTableView view;
    // Without a frame, the view draws no border of its own around the cells.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(800, 300);
    auto *model = new TResultTableModel(mgr, *table, style, sheet);
    view.SetTableModel(model);
    const QImage image = view.viewport()->grab().toImage(); // where visualRect counts
    // Returns the colour at an offset from the top-left corner of a cell's rectangle in the
    // viewport image.
    const auto pixel = [&](int row, int column, int dx, int dy) {
        const QRect cell = view.visualRect(model->index(row, column));
        return QColor(image.pixel(cell.left() + dx, cell.top() + dy));
    };
    // Every row has the same height, so h taken from row 3 also serves rows 0 to 2.
    const int w = view.columnWidth(2), h = view.rowHeight(3);
    // The offset (3, 1) lies inside the cell, just clear of its left and top edges.
    QCOMPARE(pixel(3, 2, 3, 1), QColor(0, 0, 200));        // inside a total cell
    QCOMPARE(pixel(3, 2, w - 1, h / 2), QColor(200, 0, 0)); // its right border
    QCOMPARE(pixel(3, 2, w / 2, h - 1), QColor(200, 0, 0)); // its bottom border
    QCOMPARE(pixel(2, 2, 3, 1), QColor(Qt::white));         // a cell of the base colour
    // Column 0 at x = 0 and row 1 at y = 0 are the outer left and top edges of the bordered part
    // under the title.
    QCOMPARE(pixel(1, 0, 0, h / 2), QColor(200, 0, 0));        // the left edge
    QCOMPARE(pixel(1, 1, w / 2, 0), QColor(200, 0, 0));        // the top edge
    // The same left edge in the title row stays white, so the title gets no border.
    QCOMPARE(pixel(0, 0, 0, h / 2), QColor(Qt::white));        // the title has none
}

QTEST_MAIN(TestResultTableView)
#include "tst_resulttableview.moc"
