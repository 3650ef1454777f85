/*
 * Stores a laid-out table as a compact byte block and draws or rebuilds it inside a QTextDocument.
 * Encode writes the magic, the version and the table. Decode checks the header, and readTable then
 * validates every count, length, span and flag and rejects trailing bytes, leaving an empty Table
 * on any failure. Insert stores the bytes in the format of one object character, drawn by
 * SnapshotHandler once Register has installed it on the document's layout. ExpandToTables later
 * turns every such character into an editable QTextTable through insertAsTable.
 */
#include "tablesnapshot.h"

#include "bytestream.h"
#include "richtextstyles.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <memory>

namespace TableSnapshot {

namespace {

// Stored layout: Magic, version (u8), then the table (see Encode).
constexpr char Magic[5] = {'O', 'R', 'V', 'T', 'S'};
// Decode accepts only this exact version byte and reports any other as coming from a newer
// program.
constexpr quint8 Version = 1;

// Bounds of what stored bytes may describe.
constexpr quint32 MaxColumns = 1000;
// A cell stores its font index in one byte, so 256 fonts is the most a cell can address.
constexpr quint32 MaxFonts = 256;
constexpr quint32 MaxRows = 100000;
constexpr double MaxLength = 100000; // pixels, for widths, heights and padding
constexpr double MaxPointSize = 500;

// The low two bits of a cell's flag byte hold its Align. Bit 4 marks a border, and bit 8 marks a
// background colour stored after the flags.
enum CellFlag : quint8 { cfAlignMask = 3, cfBorder = 4, cfBackground = 8 };
enum FontFlag : quint8 { ffBold = 1, ffItalic = 2, ffUnderline = 4 };

// A colour as 0xAARRGGBB; 0 (fully transparent black) stands for none.
quint32 colorValue(const QColor &color)
{
    // An invalid colour is stored as 0, so a real fully transparent black also reads back as no
    // colour.
    return color.isValid() ? quint32(color.rgba()) : 0u;
}

QColor colorOf(quint32 value)
{
    return value == 0 ? QColor() : QColor::fromRgba(value);
}

double length(ByteReader &in, double low = 0)
{
    const double v = in.f64();
    // Rejects NaN, infinity and anything outside low to MaxLength. Every call here uses low = 0.
    if (!std::isfinite(v) || v < low || v > MaxLength)
        throw CodecDamaged();
    return v;
}

void readTable(ByteReader &in, Table &t)
{
    t.Padding = length(in);
    t.BorderColor = colorOf(in.u32());
    const quint32 columns = in.count(8);
    // At least one column is required, because every row's spans must cover all of them.
    if (columns < 1 || columns > MaxColumns)
        throw CodecDamaged();
    for (quint32 c = 0; c < columns; ++c)
        t.ColumnWidths.append(length(in));
    const quint32 fonts = in.count(17);
    if (fonts < 1 || fonts > MaxFonts)
        throw CodecDamaged();
    for (quint32 f = 0; f < fonts; ++f) {
        Font font;
        font.Family = in.string();
        font.PointSize = in.f64();
        // The point size must lie between 1 and MaxPointSize.
        if (!std::isfinite(font.PointSize) || font.PointSize < 1 || font.PointSize > MaxPointSize)
            throw CodecDamaged();
        const quint8 flags = in.u8();
        font.Bold = flags & ffBold;
        font.Italic = flags & ffItalic;
        font.Underline = flags & ffUnderline;
        font.Color = colorOf(in.u32());
        t.Fonts.append(font);
    }
    const quint32 rows = in.count(12);
    if (rows > MaxRows)
        throw CodecDamaged();
    t.Rows.reserve(rows);
    for (quint32 r = 0; r < rows; ++r) {
        Row row;
        row.Height = length(in);
        const quint32 cells = in.count(10);
        // A row holds between 1 and columns cells. After the loop, their spans must add up to
        // exactly the column count.
        if (cells < 1 || cells > columns)
            throw CodecDamaged();
        quint32 covered = 0;
        for (quint32 k = 0; k < cells; ++k) {
            Cell cell;
            cell.Text = in.string();
            const quint32 span = in.u32();
            // A span may not run past the columns left: with 4 columns and 3 already covered, only
            // span 1 is accepted.
            if (span < 1 || span > columns - covered)
                throw CodecDamaged();
            covered += span;
            cell.Span = int(span);
            cell.FontIndex = in.u8();
            // The index must name one of the fonts already read.
            if (cell.FontIndex >= t.Fonts.size())
                throw CodecDamaged();
            const quint8 flags = in.u8();
            // Alignment values above AlignRight and any flag bit outside the three known ones
            // count as damage.
            if ((flags & cfAlignMask) > AlignRight || (flags & ~(cfAlignMask | cfBorder | cfBackground)))
                throw CodecDamaged();
            cell.Alignment = Align(flags & cfAlignMask);
            cell.Border = flags & cfBorder;
            // The colour is present only when the flag says so, matching what Encode writes.
            if (flags & cfBackground)
                cell.Background = colorOf(in.u32());
            row.Cells.append(cell);
        }
        if (covered != columns)
            throw CodecDamaged();
        t.Rows.append(row);
    }
    // Bytes left over after the last row count as damage.
    if (!in.atEnd())
        throw CodecDamaged();
}

// A decoded table ready to draw.
struct Decoded {
    Table table;
    QList<double> rowTops; // top of every row, and the bottom of the last
};

using DecodedPtr = std::shared_ptr<const Decoded>;

// Decodes the bytes and precomputes each row's top for the clip search in drawRows, or returns
// null when they do not decode. For heights 20, 20 and 30, rowTops is 0, 20, 40, 70.
DecodedPtr decodeForDrawing(const QByteArray &bytes)
{
    auto decoded = std::make_shared<Decoded>();
    if (!Decode(bytes, decoded->table))
        return nullptr;
    double top = 0;
    for (const Row &row : std::as_const(decoded->table.Rows)) {
        decoded->rowTops.append(top);
        top += row.Height;
    }
    decoded->rowTops.append(top);
    return decoded;
}

Qt::Alignment qtAlignment(Align align)
{
    return align == AlignCentre ? Qt::AlignHCenter : align == AlignRight ? Qt::AlignRight : Qt::AlignLeft;
}

void drawRows(QPainter *painter, const Table &t, const QList<double> &tops, const QRectF &rect,
              const QRectF &clip)
{
    const auto rowCount = qsizetype(t.Rows.size());
    qsizetype first = 0;
    qsizetype last = rowCount;
    // With a non-empty clip, only the rows meeting it are drawn, found by binary search in tops.
    // An empty clip draws every row.
    if (!clip.isEmpty()) {
        const double from = clip.top() - rect.top();
        const double to = clip.bottom() - rect.top();
        // For tops 0, 20, 40, 70 and a clip from 25 to 45 below rect.top(), upper_bound(25) points
        // at 40 (index 2), so first is 1. lower_bound(45) points at 70 (index 3), so last is 3,
        // and rows 1 and 2 are drawn.
        first = std::max<qsizetype>(0, std::upper_bound(tops.begin(), tops.end(), from) - tops.begin() - 1);
        last = std::min<qsizetype>(rowCount, std::lower_bound(tops.begin(), tops.end(), to) - tops.begin());
    }
    // lefts holds each column's left edge plus the right edge of the last column, so a cell's
    // width is the difference across its span.
    QList<double> lefts{0};
    for (double w : t.ColumnWidths)
        lefts.append(lefts.last() + w);
    QList<QFont> fonts;
    for (const Font &f : t.Fonts)
        fonts.append(f.ToQFont());
    const QPen borderPen(t.BorderColor.isValid() ? t.BorderColor : QColor(Qt::black), 1);
    // The painter's font is changed only when a cell uses a different font from the previous one
    // drawn.
    int currentFont = -1;
    for (qsizetype r = first; r < last; ++r) {
        const Row &row = t.Rows.at(r);
        const double y = rect.top() + tops.at(r);
        int column = 0;
        for (const Cell &cell : row.Cells) {
            const QRectF box(rect.left() + lefts.at(column), y,
                             lefts.at(column + cell.Span) - lefts.at(column), row.Height);
            column += cell.Span;
            if (cell.Background.isValid())
                painter->fillRect(box, cell.Background);
            if (cell.Border) {
                painter->setPen(borderPen);
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(box);
            }
            // Empty cells still get their background and border before being skipped.
            if (cell.Text.isEmpty())
                continue;
            if (cell.FontIndex != currentFont) {
                currentFont = cell.FontIndex;
                painter->setFont(fonts.at(currentFont));
            }
            const QColor color = t.Fonts.at(cell.FontIndex).Color;
            painter->setPen(color.isValid() ? color : QColor(Qt::black));
            // Text stays on one line, inset by the padding on the left and right and centred
            // vertically.
            painter->drawText(box.adjusted(t.Padding, 0, -t.Padding, 0),
                              int(qtAlignment(cell.Alignment) | Qt::AlignVCenter) | Qt::TextSingleLine,
                              cell.Text);
        }
    }
}

class SnapshotHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    // The size comes from the ImageWidth and ImageHeight that Insert stores. Missing or
    // non-positive values give 1×1, and each side is capped at MaxLength.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const double w = format.doubleProperty(QTextFormat::ImageWidth);
        const double h = format.doubleProperty(QTextFormat::ImageHeight);
        if (!(w > 0 && h > 0))
            return QSizeF(1, 1);
        return QSizeF(std::min(w, MaxLength), std::min(h, MaxLength));
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        // The bytes travel in the character format, so each draw looks them up in the cache by
        // value before decoding.
        const DecodedPtr decoded = cachedTable(format.property(DataProperty).toByteArray());
        if (!decoded)
            return;
        painter->save();
        // Clipping to the object's rect and reading back the bounding rect gives drawRows only the
        // visible part, so only the rows in view are painted.
        painter->setClipRect(rect, Qt::IntersectClip);
        const QRectF clip = painter->clipBoundingRect();
        drawRows(painter, decoded->table, decoded->rowTops, rect, clip);
        painter->restore();
    }

private:
    // The tables of this document drawn lately, by their bytes: painting a
    // long table again (scrolling, another page) decodes it once. The lock
    // guards the cache only; decoding runs outside it. Bytes that do not
    // decode are not kept (they draw nothing).
    DecodedPtr cachedTable(const QByteArray &bytes)
    {
        {
            QMutexLocker lock(&m_mutex);
            if (const DecodedPtr *found = m_cache.object(bytes))
                return *found;
        }
        // Two draws that miss at the same time may both decode; the later insert then replaces the
        // earlier entry under the same key.
        DecodedPtr decoded = decodeForDrawing(bytes);
        if (!decoded)
            return nullptr;
        QMutexLocker lock(&m_mutex);
        // Each entry costs 1, so the cache holds at most 64 decoded tables.
        m_cache.insert(bytes, new DecodedPtr(decoded), 1);
        return decoded;
    }

    QCache<QByteArray, DecodedPtr> m_cache{64};
    QMutex m_mutex;
};

QTextCharFormat cellCharFormat(const Table &t, const Cell &cell)
{
    const Font &f = t.Fonts.at(cell.FontIndex);
    QTextCharFormat format;
    // FontPropertiesSpecifiedOnly applies only the properties set on the QFont and leaves the rest
    // to the surrounding format.
    format.setFont(f.ToQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(f.Color.isValid() ? f.Color : QColor(Qt::black));
    return format;
}

// A QTextTable showing the snapshot at the cursor.
void insertAsTable(QTextCursor &cursor, const Table &t, const QString &name)
{
    const int columns = int(t.ColumnWidths.size());
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(t.Padding);
    tf.setMargin(0);
    // The table itself draws no border; borders come only from the cell formats set below.
    tf.setBorder(0);
    QList<QTextLength> widths;
    for (double w : t.ColumnWidths)
        widths.append(QTextLength(QTextLength::FixedLength, w)); // the padding included, as laid out
    tf.setColumnWidthConstraints(widths);
    RichText::SetItemName(tf, name);
    QTextTable *item = cursor.insertTable(int(t.Rows.size()), columns, tf);
    for (int r = 0; r < t.Rows.size(); ++r) {
        int column = 0;
        for (const Cell &cell : t.Rows.at(r).Cells) {
            // The span is merged before the cell is fetched, so cellAt returns the merged cell
            // that starts at column.
            if (cell.Span > 1)
                item->mergeCells(r, column, 1, cell.Span);
            QTextTableCell target = item->cellAt(r, column);
            column += cell.Span;
            QTextTableCellFormat cf = target.format().toTableCellFormat();
            // Cells without a border keep the table's default cell format.
            if (cell.Border) {
                cf.setBorder(1);
                cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cf.setBorderBrush(t.BorderColor.isValid() ? t.BorderColor : QColor(Qt::black));
            }
            if (cell.Background.isValid())
                cf.setBackground(cell.Background);
            target.setFormat(cf);
            QTextCursor c = target.firstCursorPosition();
            QTextBlockFormat block;
            block.setAlignment(qtAlignment(cell.Alignment));
            c.setBlockFormat(block);
            c.insertText(cell.Text, cellCharFormat(t, cell));
        }
    }
    // The caller's cursor moves to the block after the table, so later text follows it.
    cursor = item->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace

QFont Font::ToQFont() const
{
    QFont font(Family);
    font.setPointSizeF(PointSize);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    return font;
}

QSizeF Table::Size() const
{
    // Width and height are the sums of the column widths and the row heights.
    double width = 0;
    for (double w : ColumnWidths)
        width += w;
    double height = 0;
    for (const Row &row : Rows)
        height += row.Height;
    // the right and bottom border lines are drawn just inside one more pixel
    return QSizeF(width + 1, height + 1);
}

QStringList Table::RowTexts(int row) const
{
    QStringList texts;
    // A row index out of range gives an empty list.
    if (row >= 0 && row < Rows.size())
        for (const Cell &cell : Rows.at(row).Cells)
            texts << cell.Text;
    return texts;
}

// Each row's height is its tallest line among its cells' fonts, plus padding above and below, plus
// one pixel when any cell of the table has a border. For a 13.2-pixel line, padding 2 and borders:
// ceil(13.2) + 4 + 1 = 19.
void Table::MeasureRows()
{
    QList<double> lineHeights;
    for (const Font &f : std::as_const(Fonts)) {
        const QFontMetricsF metrics(f.ToQFont());
        lineHeights.append(metrics.ascent() + metrics.descent());
    }
    // A table with borders gives every row its border line.
    bool borders = false;
    for (const Row &row : std::as_const(Rows))
        for (const Cell &cell : row.Cells)
            borders = borders || cell.Border;
    for (Row &row : Rows) {
        double line = 0;
        for (const Cell &cell : std::as_const(row.Cells))
            line = std::max(line, lineHeights.value(cell.FontIndex));
        row.Height = std::ceil(line) + 2 * Padding + (borders ? 1 : 0);
    }
}

QByteArray Encode(const Table &t)
{
    ByteWriter out;
    // Writes the layout that readTable checks field for field after the magic and version bytes.
    out.raw(QByteArray(Magic, sizeof Magic));
    out.u8(Version);
    out.f64(t.Padding);
    out.u32(colorValue(t.BorderColor));
    out.u32(quint32(t.ColumnWidths.size()));
    for (double w : t.ColumnWidths)
        out.f64(w);
    out.u32(quint32(t.Fonts.size()));
    for (const Font &f : t.Fonts) {
        out.string(f.Family);
        out.f64(f.PointSize);
        out.u8(quint8((f.Bold ? ffBold : 0) | (f.Italic ? ffItalic : 0) | (f.Underline ? ffUnderline : 0)));
        out.u32(colorValue(f.Color));
    }
    out.u32(quint32(t.Rows.size()));
    for (const Row &row : t.Rows) {
        out.f64(row.Height);
        out.u32(quint32(row.Cells.size()));
        for (const Cell &cell : row.Cells) {
            out.string(cell.Text);
            out.u32(quint32(cell.Span));
            out.u8(quint8(cell.FontIndex));
            const bool background = cell.Background.isValid();
            // The alignment is written as it is into the low bits. The background colour follows
            // only together with its flag.
            out.u8(quint8(cell.Alignment | (cell.Border ? cfBorder : 0) | (background ? cfBackground : 0)));
            if (background)
                out.u32(colorValue(cell.Background));
        }
    }
    return out.data();
}

bool Decode(const QByteArray &bytes, Table &table, QString *error)
{
    // The table is reset first and again on failure, so a failed decode never leaves partial rows
    // behind.
    table = Table();
    QString message;
    // Data shorter than magic plus version, or with a different magic, is not a snapshot. A
    // different version byte gets its own message.
    if (bytes.size() < qsizetype(sizeof Magic) + 1 || !bytes.startsWith(QByteArray(Magic, sizeof Magic))) {
        message = QStringLiteral("Los datos guardados no son una tabla del plan.");
    } else if (quint8(bytes.at(sizeof Magic)) != Version) {
        message = QStringLiteral("La tabla guardada procede de una versión más reciente del programa.");
    } else {
        ByteReader in(bytes.constData() + sizeof Magic + 1, bytes.size() - qsizetype(sizeof Magic) - 1);
        try {
            readTable(in, table);
            return true;
        } catch (const CodecTruncated &) {
            message = QStringLiteral("La tabla guardada está incompleta.");
        } catch (const CodecDamaged &) {
            message = QStringLiteral("La tabla guardada está dañada.");
        }
    }
    table = Table();
    if (error)
        *error = message;
    return false;
}

// Computes the row tops on every call, unlike the cached path that the text object uses.
void Draw(QPainter *painter, const Table &table, const QRectF &rect, const QRectF &clip)
{
    QList<double> tops{0};
    for (const Row &row : table.Rows)
        tops.append(tops.last() + row.Height);
    drawRows(painter, table, tops, rect, clip);
}

void Register(QTextDocument *document)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // The handler is registered only once per layout. It is parented to the layout, which deletes
    // it.
    if (layout->handlerForObject(ObjectType))
        return;
    layout->registerHandler(ObjectType, new SnapshotHandler(layout));
}

bool IsSnapshot(const QTextFormat &format)
{
    return format.isCharFormat() && format.objectType() == ObjectType;
}

// The bytes must decode before anything is inserted. They are then stored whole in the format of a
// single object replacement character, together with the table's size for layout and bottom
// vertical alignment.
bool Insert(QTextCursor &cursor, const QByteArray &bytes, const QString &name)
{
    Table table;
    if (!Decode(bytes, table))
        return false;
    Register(cursor.document());
    const QSizeF size = table.Size();
    QTextCharFormat format;
    format.setObjectType(ObjectType);
    format.setProperty(DataProperty, bytes);
    format.setProperty(QTextFormat::ImageWidth, size.width());
    format.setProperty(QTextFormat::ImageHeight, size.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    RichText::SetItemName(format, name);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    return true;
}

bool InsertAsTable(QTextCursor &cursor, const QByteArray &bytes, const QString &name)
{
    Table table;
    if (!Decode(bytes, table))
        return false;
    insertAsTable(cursor, table, name);
    return true;
}

QList<Item> Items(const QTextDocument *document)
{
    QList<Item> items;
    // Collects the position, name and bytes of every snapshot character in the document.
    RichText::ForEachCharacter(document, IsSnapshot, [&items](int position, const QTextCharFormat &format) {
        items.append({position, RichText::ItemName(format), format.property(DataProperty).toByteArray()});
    });
    return items;
}

int ExpandToTables(QTextDocument *document)
{
    const QList<Item> items = Items(document);
    if (items.isEmpty())
        return 0;
    int made = 0;
    QTextCursor cursor(document);
    // One edit block makes the whole expansion a single undo step.
    cursor.beginEditBlock();
    // From the last to the first: positions before a replaced object stay.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        cursor.setPosition(it->position);
        // Selects just the one replacement character so that the table is inserted in its place.
        cursor.setPosition(it->position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // made counts only the tables that were actually inserted.
        if (InsertAsTable(cursor, it->bytes, it->name))
            ++made;
    }
    cursor.endEditBlock();
    return made;
}

} // namespace TableSnapshot

#include "tablesnapshot.moc"
