// Table snapshots: the encoding survives a round trip, malformed bytes give a
// clear failure, a snapshot of a plan table shows what the rendered table
// shows, expanding gives real tables, and drawing paints the rows asked for.

#include "bytestream.h"
#include "richtextsamples.h"
#include "tablerender.h"
#include "tablesnapshot.h"
#include "tablesnapshotbuild.h"
#include "tablestyle.h"
#include "tresulttable.h"
#include "writingplan.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

using TableSnapshot::Table;
// Registers Table with Qt's meta-type system, which QTest::addColumn<Table> needs for its data
// rows.
Q_DECLARE_METATYPE(TableSnapshot::Table)

namespace {

// The text of one cell of a QTextTable.
QString cellText(QTextTable *table, int row, int column)
{
    // A selection from the cell's first to its last cursor position takes all of its text; a cell
    // of several paragraphs would come back joined by U+2029.
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The texts of a row of a QTextTable, one per cell (a merged cell once).
QStringList rowTexts(QTextTable *table, int row)
{
    QStringList texts;
    // The step is the cell's span, so for a cell covering columns 0 and 1 the loop reads column 0
    // and then jumps to 2, listing the merged cell once.
    for (int c = 0; c < table->columns(); c += table->cellAt(row, c).columnSpan())
        texts << cellText(table, row, c);
    return texts;
}

// Snapshot bytes written field by field, for damaged cases: one column, one
// font, then the rows the caller adds.
struct Writer {
    ByteWriter out;
    // Fields are appended in reading order, and each argument lets one damaged case change a
    // single header value.
    explicit Writer(quint8 version = 1, double width = 50, double pointSize = 8)
    {
        out.raw(QByteArrayLiteral("ORVTS"));
        out.u8(version);
        out.f64(2);          // padding
        out.u32(0);          // no border colour
        out.u32(1);          // columns
        // The only column's width; the NaN, negative and 1e12 rows pass their values here.
        out.f64(width);
        out.u32(1);          // fonts
        out.string(QStringLiteral("Arial"));
        // 0 here makes the point-size-0 case.
        out.f64(pointSize);
        out.u8(0);
        out.u32(0xFF000000u);
    }
    // A row of one cell.
    Writer &row(quint32 cells = 1, quint32 span = 1, quint8 font = 0, quint8 flags = 0)
    {
        // Row height first, then the cell count; each cell is its text, column span, font index
        // and flags.
        out.f64(14);
        out.u32(cells);
        for (quint32 k = 0; k < cells; ++k) {
            out.string(QStringLiteral("1.000"));
            out.u32(span);
            out.u8(font);
            out.u8(flags);
        }
        return *this;
    }
    // The row count comes before the rows, so rows(n) is called before row(); announcing more rows
    // than are written leaves the reader short of bytes.
    Writer &rows(quint32 n)
    {
        out.u32(n);
        return *this;
    }
    QByteArray bytes() const { return out.data(); }
};

// Bold follows borders, so data rows that use the same table differ in font as well.
TTableStyle styleWith(bool borders, bool autoWidth)
{
    TTableStyle style;
    style.Borders = borders;
    style.ColorBorders = 0x800000; // navy in Windows order
    style.AutoWidth = autoWidth;
    style.Bold = borders;
    return style;
}

} // namespace

class TestTableSnapshot : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        // One handmade sample and two plan tables with different styles, so bordered and
        // automatic-width snapshots are both encoded.
        QTest::addColumn<Table>("table");
        QTest::newRow("sample") << Samples::smallSnapshot();
        WritingPlan plan;
        TTextStyleSheet sheet;
        QTest::newRow("plan table, borders") << SnapshotOfTable(*plan.mgr.FindTable(7), styleWith(true, false), sheet);
        QTest::newRow("plan table, automatic widths")
            << SnapshotOfTable(*plan.mgr.FindTable(3), styleWith(false, true), sheet);
    }
    void roundTrip()
    {
        QFETCH(Table, table);
        const QByteArray bytes = TableSnapshot::Encode(table);
        Table back;
        // The error starts as "unset" to show that a successful Decode leaves it untouched.
        QString error = QStringLiteral("unset");
        QVERIFY(TableSnapshot::Decode(bytes, back, &error));
        QCOMPARE(error, QStringLiteral("unset"));
        QVERIFY(back == table);
        // Encoding the decoded table again gives identical bytes, so each table has only one
        // encoding.
        QCOMPARE(TableSnapshot::Encode(back), bytes);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Messages are matched as substrings of the error text.
        const QString notTable = QStringLiteral("no son una tabla");
        const QString damaged = QStringLiteral("dañada");
        const QString truncated = QStringLiteral("incompleta");
        QTest::newRow("empty") << QByteArray() << notTable;
        // Another file's magic is rejected before any field is read.
        QTest::newRow("other bytes") << QByteArray("ORVDOC\r\n\x01\x00") << notTable;
        // The right magic with nothing after it still counts as not a table rather than as
        // truncated.
        QTest::newRow("magic only") << QByteArray("ORVTS") << notTable;
        // Version 2 is newer than the reader accepts, though the rest of the bytes is well formed.
        QTest::newRow("newer version") << Writer(2).rows(1).row().bytes()
                                       << QStringLiteral("versión más reciente");
        // The reference case: one well-formed row decodes, and the empty message matches any error
        // text.
        QTest::newRow("good") << Writer().rows(1).row().bytes() << QString();
        QTest::newRow("trailing bytes") << Writer().rows(1).row().bytes() + "x" << damaged;
        // 0x7FFFFFFF rows are announced but only one is written, so the bytes end long before the
        // rows do.
        QTest::newRow("row count beyond the bytes") << Writer().rows(0x7FFFFFFF).row().bytes() << truncated;
        // Two cells against a single column.
        QTest::newRow("cells beyond the columns") << Writer().rows(1).row(2).bytes() << damaged;
        QTest::newRow("span beyond the columns") << Writer().rows(1).row(1, 2).bytes() << damaged;
        // A span of 0 is refused just like one wider than the table.
        QTest::newRow("span 0") << Writer().rows(1).row(1, 0).bytes() << damaged;
        QTest::newRow("font out of range") << Writer().rows(1).row(1, 1, 1).bytes() << damaged;
        // Flags value 3 is taken as an alignment the format lacks, and 0x40 in the next row as a
        // flag bit it lacks.
        QTest::newRow("unknown alignment") << Writer().rows(1).row(1, 1, 0, 3).bytes() << damaged;
        QTest::newRow("unknown flag") << Writer().rows(1).row(1, 1, 0, 0x40).bytes() << damaged;
        // Flag 8 announces a background that the row never writes, so this counts as truncated
        // rather than damaged.
        QTest::newRow("background missing") << Writer().rows(1).row(1, 1, 0, 8).bytes() << truncated;
        QTest::newRow("width not a number") << Writer(1, qQNaN()).rows(1).row().bytes() << damaged;
        QTest::newRow("negative width") << Writer(1, -5).rows(1).row().bytes() << damaged;
        QTest::newRow("huge width") << Writer(1, 1e12).rows(1).row().bytes() << damaged;
        QTest::newRow("point size 0") << Writer(1, 50, 0).rows(1).row().bytes() << damaged;
        QByteArray noColumns = Writer().bytes();
        // Byte 18 is the first byte of the column count: 5 of magic + 1 of version + 8 of padding
        // + 4 of border colour.
        noColumns[5 + 1 + 8 + 4] = 0; // the column count
        QTest::newRow("no columns") << noColumns << damaged;
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Table table;
        QString error;
        // Decode succeeds exactly when no message is expected.
        QCOMPARE(TableSnapshot::Decode(bytes, table, &error), message.isEmpty());
        QVERIFY2(error.contains(message), qPrintable(error));
        if (!message.isEmpty()) {
            // A failed Decode leaves the output table empty, with no partial rows.
            QVERIFY(table.Rows.isEmpty());
            QVERIFY(table.ColumnWidths.isEmpty());
            // nothing is inserted for bytes that cannot be read
            QTextDocument document;
            QTextCursor cursor(&document);
            // Insert is given the same bytes and must refuse them, leaving the document as it was.
            QVERIFY(!TableSnapshot::Insert(cursor, bytes, QStringLiteral("Tabla7")));
            QVERIFY(document.isEmpty());
        }
    }

    // Every cut of a real encoding is refused without reading past the end.
    void everyTruncationIsRefused()
    {
        const QByteArray bytes = TableSnapshot::Encode(Samples::smallSnapshot());
        // n runs from 0 to one less than the size, so every strict prefix is tried, the empty one
        // included.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            Table table;
            QVERIFY2(!TableSnapshot::Decode(bytes.left(n), table), qPrintable(QString::number(n)));
            QVERIFY(table.Rows.isEmpty());
        }
    }

    // A snapshot of a plan table holds what RenderTable draws: the same
    // texts row by row, alignment, colour marks and borders, the table's text
    // style in the sheet, and about the size the laid-out table takes.
    void matchesRenderedTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("borders");
        QTest::addColumn<bool>("autoWidth");
        QTest::newRow("table 7, plain") << 7 << false << false;
        QTest::newRow("table 7, borders, automatic widths") << 7 << true << true;
        QTest::newRow("table 3, borders") << 3 << true << false;
        QTest::newRow("table 1, automatic widths") << 1 << false << true;
    }
    void matchesRenderedTable()
    {
        QFETCH(int, id);
        QFETCH(bool, borders);
        QFETCH(bool, autoWidth);
        WritingPlan plan;
        const TResultTable *source = plan.mgr.FindTable(id);
        QVERIFY(source);
        const TTableStyle style = styleWith(borders, autoWidth);
        // Separate sheets for the snapshot and for RenderTable, so each fills its own and the two
        // text styles can be compared afterwards.
        TTextStyleSheet sheet, renderSheet;
        const Table snapshot = SnapshotOfTable(*source, style, sheet);

        QTextDocument document;
        QTextCursor cursor(&document);
        RenderTable(*source, cursor, style, renderSheet);
        QTextTable *rendered = RichText::FindTable(&document, RichText::TableItemName(id));
        QVERIFY(rendered);
        QCOMPARE(snapshot.Rows.size(), rendered->rows());
        QCOMPARE(snapshot.ColumnWidths.size(), rendered->columns());
        for (int r = 0; r < rendered->rows(); ++r) {
            // Texts are compared for every row, the title row included, with merged cells listed
            // once.
            QCOMPARE(snapshot.RowTexts(r), rowTexts(rendered, r));
            // Row 0 is the title row; cell details are checked from row 1 on.
            if (r == 0)
                continue;
            for (int c = 0; c < rendered->columns(); ++c) {
                const TableSnapshot::Cell &cell = snapshot.Rows.at(r).Cells.at(c);
                const QTextTableCell target = rendered->cellAt(r, c);
                const Qt::Alignment align =
                    target.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
                // Only cells in font 0 are checked; the snapshot's centre and right alignments map
                // to Qt's, and anything else must be left.
                if (cell.FontIndex == 0) {
                    const Qt::Alignment expected = cell.Alignment == TableSnapshot::AlignCentre ? Qt::AlignHCenter
                                                   : cell.Alignment == TableSnapshot::AlignRight
                                                       ? Qt::AlignRight
                                                       : Qt::AlignLeft;
                    QCOMPARE(align, expected);
                }
                // Columns of width 0 in the source are skipped for background and border.
                if (source->ColWidth(c) == 0)
                    continue;
                QCOMPARE(cell.Background, target.format().background().color());
                QCOMPARE(cell.Border, borders);
            }
        }
        // the sheet's text style is the one RenderTable sets
        const int style0 = FindOrAddTextStyle(sheet, RichText::TableItemName(id));
        QCOMPARE(sheet.TextStyles.at(style0).Font, renderSheet.TextStyles.at(style0).Font);
        QCOMPARE(snapshot.Fonts.first().ToQFont(), style.QtFont());
        // 0x800000 in Windows order is red 0, green 0, blue 0x80, so QColor(0, 0, 128).
        if (borders)
            QCOMPARE(snapshot.BorderColor, QColor(0, 0, 128));
        // about the size of the laid-out table (a few pixels either way)
        const QRectF box = document.documentLayout()->frameBoundingRect(rendered);
        const QSizeF size = snapshot.Size();
        // The tolerance is 2 px plus 2 % of the width (3 % for the height): for a table 400 px
        // wide, 10 px.
        QVERIFY2(qAbs(size.width() - box.width()) <= 2 + 0.02 * box.width(),
                 qPrintable(QStringLiteral("%1 / %2").arg(size.width()).arg(box.width())));
        QVERIFY2(qAbs(size.height() - box.height()) <= 2 + 0.03 * box.height(),
                 qPrintable(QStringLiteral("%1 / %2").arg(size.height()).arg(box.height())));
    }

    // An identifier the catalogue lacks gives no snapshot and inserts nothing.
    void unknownTableGivesNothing()
    {
        WritingPlan plan;
        TTextStyleSheet sheet;
        // 99 names no table in the plan, so both the bytes and the insert come back empty.
        QVERIFY(TableSnapshotBytes(plan.mgr, plan.dtm.tblTableType, 99, sheet).isEmpty());
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(!InsertTableSnapshot(plan.mgr, plan.dtm.tblTableType, cursor, 99, sheet));
        QVERIFY(document.isEmpty());
    }

    // Expanding gives a real table with the snapshot's cells and name; the
    // text around stays; a snapshot that cannot be read is dropped.
    void expandToTables()
    {
        QTextDocument document;
        Samples::tableSnapshot(&document);
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        // A snapshot object with a valid magic and version but unreadable bytes after them.
        QTextCharFormat broken;
        broken.setObjectType(TableSnapshot::ObjectType);
        broken.setProperty(TableSnapshot::DataProperty, QByteArray("ORVTS\x01garbage"));
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), broken);

        // The returned count is 1: the broken snapshot is dropped, not counted.
        QCOMPARE(TableSnapshot::ExpandToTables(&document), 1);
        // No snapshot object is left, whether it was expanded or dropped.
        QVERIFY(TableSnapshot::Items(&document).isEmpty());
        QTextTable *table = RichText::FindTable(&document, QStringLiteral("Tabla7"));
        QVERIFY(table);
        const Table sample = Samples::smallSnapshot();
        QCOMPARE(table->rows(), sample.Rows.size());
        QCOMPARE(table->columns(), 3);
        for (int r = 0; r < table->rows(); ++r)
            QCOMPARE(rowTexts(table, r), sample.RowTexts(r));
        QCOMPARE(table->cellAt(2, 0).format().background().color(), QColor(230, 240, 255));
        QCOMPARE(table->cellAt(2, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        // The sample's border colour reaches each cell's top border brush.
        QCOMPARE(table->cellAt(1, 1).format().toTableCellFormat().topBorderBrush().color(), QColor(0, 0, 128));
        const QTextCharFormat title = table->cellAt(0, 0).firstCursorPosition().charFormat();
        QVERIFY(title.font().bold());
        QCOMPARE(title.foreground().color(), QColor(200, 0, 0));
        // laid out about as wide as the snapshot
        const double width = document.documentLayout()->frameBoundingRect(table).width();
        // The laid-out width must be within 4 px of the width the snapshot reports.
        QVERIFY2(qAbs(width - sample.Size().width()) <= 4, qPrintable(QString::number(width)));
        const QString text = document.toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Antes de la tabla")));
        QVERIFY(text.contains(QStringLiteral("Después de la tabla")));
        // The broken object's replacement character must be gone from the text as well.
        QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
    }

    // Drawing with a clip paints the rows inside it and leaves the others;
    // without one every row is painted.
    void drawsRowsInsideTheClip()
    {
        Table table = Samples::smallSnapshot();
        table.Rows[0].Cells[0].Background = QColor(0, 200, 0); // the title row, green
        const QSizeF size = table.Size();
        const double titleHeight = table.Rows.at(0).Height;
        // 5 px in and halfway down the title row.
        const QPoint inTitle(5, int(titleHeight / 2));
        // Halfway down row 2, below the title row and row 1.
        const QPoint inVentas(5, int(titleHeight + table.Rows.at(1).Height + table.Rows.at(2).Height / 2));
        const auto draw = [&](const QRectF &clip) {
            // One extra pixel each way keeps the right and bottom edges inside the image.
            QImage image(size.toSize() + QSize(1, 1), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            TableSnapshot::Draw(&painter, table, QRectF(QPointF(0, 0), size), clip);
            return image;
        };
        // An empty clip rectangle means no clipping.
        const QImage all = draw(QRectF());
        QCOMPARE(all.pixelColor(inTitle), QColor(0, 200, 0));
        QCOMPARE(all.pixelColor(inVentas), QColor(230, 240, 255));
        // The clip starts 1 px below the title, so the title stays white while row 2 is painted.
        const QImage lower = draw(QRectF(0, titleHeight + 1, size.width(), size.height()));
        QCOMPARE(lower.pixelColor(inTitle), QColor(Qt::white));
        QCOMPARE(lower.pixelColor(inVentas), QColor(230, 240, 255));
        // The clip ends 1 px above the title's bottom, so only the title row is painted.
        const QImage upper = draw(QRectF(0, 0, size.width(), titleHeight - 1));
        QCOMPARE(upper.pixelColor(inTitle), QColor(0, 200, 0));
        QCOMPARE(upper.pixelColor(inVentas), QColor(Qt::white));
    }

    // In a document, the registered handler draws the object at its size.
    void documentDrawsTheSnapshot()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(TableSnapshot::Insert(cursor, TableSnapshot::Encode(Samples::smallSnapshot()),
                                      QStringLiteral("Tabla7")));
        const QImage image = Samples::draw(&document);
        // Counts pixels in the sample's tinted background; more than 20 show the table was painted
        // and not just given space.
        int tinted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                tinted += image.pixelColor(x, y) == QColor(230, 240, 255);
        QVERIFY(tinted > 20);
        // The drawn image must be at least as tall as the snapshot.
        QVERIFY(image.height() >= int(Samples::smallSnapshot().Size().height()));
    }
};

QTEST_MAIN(TestTableSnapshot)
#include "tst_tablesnapshot.moc"
