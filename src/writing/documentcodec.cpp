/*
 * Encodes a QTextDocument into a framed byte stream and decodes it back. Encoder walks the frame
 * tree once. It stores each distinct format once in a table, shared by its encoded bytes, and
 * writes the structure as tagged items that refer to formats by index. It then appends image
 * resources and wraps the payload in a header with version, length and CRC-32. Decoder reads the
 * format table, then rebuilds frames, tables, blocks and lists with cursors in stream order,
 * checking indices, spans, tags and document-wide size bounds; decodeFramed maps codec exceptions
 * to EDocumentFormat.
 */
#include "documentcodec.h"

#include "codecbytes.h"
#include "embeddedpicture.h"
#include "figurefield.h"
#include "planresources.h"
#include "tablesnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <vector>

namespace {

// Stored layout: Magic, version (u16), payload length (u32), CRC-32 of the
// payload (u32), payload. The carriage return and line feed in the magic
// catch a document mangled by a text-mode transfer.
constexpr char Magic[8] = {'O', 'R', 'V', 'D', 'O', 'C', '\r', '\n'};
// Version 2: documents holding table snapshot objects; version 3: documents
// holding figure fields. A document is written with the lowest version that
// holds what it contains (version 1 when it holds neither), so that older
// programs still read it and its bytes stay those an older program wrote.
constexpr quint16 FormatVersion = 3;
constexpr quint16 SnapshotVersion = 2;
constexpr quint16 PlainVersion = 1;
// Magic (8) + version (2) + length (4) + CRC (4) = 18 bytes before the payload; decodeFramed takes
// the payload from this offset.
constexpr int HeaderSize = 8 + 2 + 4 + 4;

// Items of a container (the root frame, a frame or a table cell).
enum Tag : quint8 { tagBlock = 'B', tagTable = 'T', tagFrame = 'F', tagEnd = 'E' };

// Bounds of what a stored document may ask the decoder to build.
constexpr int MaxDepth = 16;
// Applies to one table and is checked against rows × columns before the table is built.
constexpr qint64 MaxTableCells = 100000;

// Bounds of what one document (a chapter body, a header, a footer) may
// expand to, far beyond any business plan's chapter: a few bytes can declare
// a table of millions of cells, and every cell, paragraph and character
// costs the layout of the report. Beyond them the document is refused.
constexpr qint64 MaxDocumentCells = 50000;         // table cells and snapshot cells
constexpr int MaxTableNesting = 8;                 // tables inside table cells
constexpr qint64 MaxDocumentBlocks = 50000;        // paragraphs
constexpr qint64 MaxDocumentCharacters = 4000000;  // about 1 500 pages of text
constexpr qint64 MaxBlockCharacters = 100000;      // one paragraph
constexpr qint64 MaxPageBreaks = 1000;             // forced page breaks

QString notADocument()
{
    return QStringLiteral("El texto guardado no es un documento de Orvalia.");
}

QString truncatedDocument()
{
    return QStringLiteral("El texto guardado está incompleto: el documento no puede leerse.");
}

QString damagedDocument()
{
    return QStringLiteral("El texto guardado está dañado: el documento no puede leerse.");
}

// Thrown when a document declares more than the bounds above allow.
struct CodecTooLarge {
    // Description of the bound that was exceeded; tooLargeDocument puts it into the message.
    QString what;
};

QString tooLargeDocument(const QString &what)
{
    return QStringLiteral("El texto guardado es demasiado grande para leerlo (%1).").arg(what);
}

QString newerDocument(int version)
{
    return QStringLiteral("El texto guardado procede de una versión más reciente del programa "
                          "(formato %1) y no puede leerse con esta versión.").arg(version);
}

QString malformedField(const QString &why)
{
    return QStringLiteral("El texto guardado contiene una cifra enlazada dañada (%1): "
                          "el documento no puede leerse.").arg(why);
}

// Used both to collect resources while encoding and to register them while decoding.
bool isImageFormat(const QTextFormat &format)
{
    return format.isCharFormat() && format.objectType() == QTextFormat::ImageObject;
}

// Writes the format table and the body into separate writers and joins them only at the end,
// because the table must come before the body but is complete only after the walk.
class Encoder {
public:
    explicit Encoder(const QTextDocument &document) : m_document(document) {}

    QByteArray run()
    {
        const QTextFrame *root = m_document.rootFrame();
        // The root frame's format index is the first value of the body; Decoder reads it right
        // after the format table.
        m_body.i32(formatIndex(root->frameFormat()));
        container(root->begin(), root->end(), true);
        ByteWriter payload;
        payload.u32(m_formatCount);
        payload.raw(m_formats.data());
        payload.raw(m_body.data());
        // Resources follow the body, in name order because QMap is sorted.
        payload.u32(quint32(m_resources.size()));
        for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it) {
            payload.string(it.key());
            payload.bytes(it.value());
        }
        ByteWriter out;
        out.raw(QByteArray(Magic, sizeof Magic));
        // For example, a document with a table snapshot but no figure field is written as version
        // 2.
        const quint16 version = m_fields ? FormatVersion : m_snapshots ? SnapshotVersion : PlainVersion;
        // The version is written low byte first, matching decodeFramed's u8 | u8 << 8.
        out.u8(version & 0xFF);
        out.u8(version >> 8);
        out.u32(quint32(payload.data().size()));
        // The CRC covers the payload only; the header fields are checked on their own by
        // decodeFramed.
        out.u32(Crc32(payload.data()));
        out.raw(payload.data());
        return out.data();
    }

private:
    // Returns a format's index in the table and adds the format the first time it is seen.
    // Identity is the encoded bytes, so formats that differ only in properties the codec leaves
    // out share one index. The resource and version flags are updated only for new entries; a
    // later equal format has the same bytes and therefore the same flags.
    int formatIndex(const QTextFormat &format)
    {
        ByteWriter one;
        WriteFormat(one, format);
        auto it = m_formatIds.constFind(one.data());
        if (it != m_formatIds.cend())
            return it.value();
        const int index = int(m_formatCount++);
        m_formatIds.insert(one.data(), index);
        m_formats.raw(one.data());
        if (isImageFormat(format))
            keepResource(format);
        m_snapshots = m_snapshots || TableSnapshot::IsSnapshot(format);
        m_fields = m_fields || FigureField::IsField(format);
        return index;
    }

    // An image resource whose original bytes no format carries is stored as
    // PNG under its name.
    void keepResource(const QTextFormat &format)
    {
        // A picture that carries its own bytes in ImageBytesProperty needs no resource, and a name
        // already stored is not looked up again.
        const QString name = format.stringProperty(QTextFormat::ImageName);
        if (name.isEmpty() || format.hasProperty(EmbeddedPicture::ImageBytesProperty)
            || m_resources.contains(name))
            return;
        const QImage image = m_document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        QByteArray png;
        // A null or placeholder image is still recorded under its name, but with empty bytes.
        if (!image.isNull() && !PlanResources::IsPlaceholder(image)) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        m_resources.insert(name, png);
    }

    void container(QTextFrame::iterator it, QTextFrame::iterator end, bool rootStart)
    {
        // A block that follows a block carries its own character format; the
        // first block of a frame or cell and the block after a frame take
        // theirs from the frame marker, which the decoder rebuilds itself.
        bool charFormatOwn = rootStart;
        for (; it != end; ++it) {
            if (const QTextBlock block = it.currentBlock(); block.isValid()) {
                this->block(block, charFormatOwn);
                charFormatOwn = true;
            } else if (QTextFrame *frame = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(frame)) {
                    this->table(table);
                } else {
                    m_body.u8(tagFrame);
                    m_body.i32(formatIndex(frame->frameFormat()));
                    container(frame->begin(), frame->end(), false);
                }
                // The block after a table or frame sits right after the frame marker, so it takes
                // its character format from the marker as well.
                charFormatOwn = false;
            }
        }
        m_body.u8(tagEnd);
    }

    void block(const QTextBlock &block, bool charFormatOwn)
    {
        m_body.u8(tagBlock);
        m_body.i32(formatIndex(block.blockFormat()));
        // -1 marks an inherited character format. The decoder demands -1 exactly where
        // charFormatOwn is false, for example the first block of a table cell.
        m_body.i32(charFormatOwn ? formatIndex(block.charFormat()) : -1);
        if (QTextList *list = block.textList()) {
            auto found = m_lists.constFind(list);
            // The first block of a list writes a new index followed by the list format; later
            // blocks write only the index. Indices are dense in order of first appearance, which
            // the decoder checks.
            if (found != m_lists.cend()) {
                m_body.i32(found.value());
            } else {
                const int index = int(m_lists.size());
                m_lists.insert(list, index);
                m_body.i32(index);
                m_body.i32(formatIndex(list->format()));
            }
        } else {
            m_body.i32(-1);
        }
        // Fragments are collected first because their count comes before them in the stream.
        std::vector<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.push_back(it.fragment());
        m_body.u32(quint32(fragments.size()));
        for (const QTextFragment &fragment : fragments) {
            m_body.string(fragment.text());
            m_body.i32(formatIndex(fragment.charFormat()));
        }
    }

    void table(QTextTable *table)
    {
        m_body.u8(tagTable);
        m_body.i32(formatIndex(table->format()));
        m_body.i32(table->rows());
        m_body.i32(table->columns());
        // Only each cell's top-left origin is kept. For example, a cell spanning 2×2 is met four
        // times in the grid but stored once, together with its spans.
        std::vector<QTextTableCell> cells;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() == r && cell.column() == c)
                    cells.push_back(cell);
            }
        }
        m_body.u32(quint32(cells.size()));
        for (const QTextTableCell &cell : cells) {
            m_body.i32(cell.row());
            m_body.i32(cell.column());
            m_body.i32(cell.rowSpan());
            m_body.i32(cell.columnSpan());
            QTextFormat format = cell.format();
            // Spans are stored as separate fields and rebuilt with mergeCells, so they are removed
            // from the format.
            format.clearProperty(QTextFormat::TableCellRowSpan);
            format.clearProperty(QTextFormat::TableCellColumnSpan);
            m_body.i32(formatIndex(format));
            container(cell.begin(), cell.end(), false);
        }
    }

    const QTextDocument &m_document;
    ByteWriter m_formats;
    quint32 m_formatCount = 0;
    bool m_snapshots = false;
    bool m_fields = false;
    QHash<QByteArray, int> m_formatIds;
    ByteWriter m_body;
    QHash<QTextList *, int> m_lists;
    QMap<QString, QByteArray> m_resources;
};

// Rebuilds the document through cursors, reading in the exact order Encoder wrote. It keeps the
// format table, the lists created so far (indexed by creation order) and the resource names
// already registered. It also keeps running totals that enforce the document-wide bounds.
class Decoder {
public:
    Decoder(ByteReader &in, QTextDocument *document) : m_in(in), m_document(document) {}

    void run()
    {
        // 8 is the fewest bytes a stored format takes: its type and its property count.
        const quint32 formatCount = m_in.count(8);
        m_formats.reserve(formatCount);
        for (quint32 i = 0; i < formatCount; ++i) {
            // Each format is cleaned and checked as it is read, before anything refers to it, so a
            // bad figure field fails the whole document at once.
            m_formats.append(withoutExternalReferences(ReadFormat(m_in)));
            checkFigureField(m_formats.last());
            addImageResource(m_formats.last());
        }
        const QTextFormat rootFormat = format(m_in.i32());
        // A table format is also a frame format, so it is refused explicitly for the root.
        if (!rootFormat.isFrameFormat() || rootFormat.objectType() == QTextFormat::TableObject)
            throw CodecDamaged();
        m_document->rootFrame()->setFrameFormat(rootFormat.toFrameFormat());
        QTextCursor cursor(m_document);
        // The cursor starts in the document's single empty block, which the first stored block
        // reuses.
        container(cursor, 0, true);
        const quint32 resources = m_in.count(8);
        for (quint32 i = 0; i < resources; ++i) {
            const QString name = m_in.string();
            const QByteArray bytes = m_in.bytes();
            addResource(name, QImage::fromData(PlanResources::SafeImageBytes(bytes)));
        }
        // Bytes left after the last resource mean the payload does not match the layout.
        if (!m_in.atEnd())
            throw CodecDamaged();
        // A picture whose bytes were not stored shows empty: its name is
        // never looked up as a file.
        for (const QTextFormat &f : std::as_const(m_formats)) {
            if (isImageFormat(f))
                addResource(f.stringProperty(QTextFormat::ImageName), QImage());
        }
    }

private:
    QTextFormat format(qint32 index) const
    {
        // Every index into the format table is checked here; the caller checks what kind of format
        // it is.
        if (index < 0 || index >= m_formats.size())
            throw CodecDamaged();
        return m_formats.at(index);
    }

    QTextBlockFormat blockFormat(qint32 index) const
    {
        const QTextFormat f = format(index);
        if (!f.isBlockFormat())
            throw CodecDamaged();
        return f.toBlockFormat();
    }

    // A character format of text: only pictures, table snapshots and figure
    // fields are objects (a snapshot's bytes are read only when it is drawn).
    QTextCharFormat charFormat(qint32 index) const
    {
        QTextFormat f = format(index);
        if (!f.isCharFormat())
            throw CodecDamaged();
        const int object = f.objectType();
        // Any other object type is cleared rather than refused, so the text stays as ordinary
        // characters with the rest of its format.
        if (object != QTextFormat::NoObject && object != QTextFormat::ImageObject
            && object != EmbeddedPicture::VectorObjectType && object != TableSnapshot::ObjectType
            && object != FigureField::ObjectType)
            f.clearProperty(QTextFormat::ObjectType);
        return f.toCharFormat();
    }

    // A figure field must carry a whole, bounded reference and a one-line
    // text: its properties come from outside like everything else here.
    static void checkFigureField(const QTextFormat &f)
    {
        if (!FigureField::IsField(f))
            return;
        // An empty result means the field is well formed. The reason goes straight into an
        // EDocumentFormat, which decodeFramed lets pass unchanged.
        const QString why = FigureField::Malformed(f);
        if (!why.isEmpty())
            throw EDocumentFormat(malformedField(why));
    }

    void addImageResource(const QTextFormat &f)
    {
        // The bytes have already passed through SafeImageBytes in withoutExternalReferences,
        // because the format is stored before this call.
        if (!isImageFormat(f) || !f.hasProperty(EmbeddedPicture::ImageBytesProperty))
            return;
        addResource(f.stringProperty(QTextFormat::ImageName),
                    QImage::fromData(f.property(EmbeddedPicture::ImageBytesProperty).toByteArray()));
    }

    // A picture that cannot be read shows as the placeholder, never as a
    // null image, which would make Qt load the name as a file.
    void addResource(const QString &name, const QImage &image)
    {
        // The first registration of a name wins. A picture's own bytes, registered while reading
        // formats, therefore take precedence over the resources section and over the empty
        // fallback at the end of run.
        if (name.isEmpty() || m_resourceNames.contains(name))
            return;
        m_resourceNames.insert(name);
        m_document->addResource(QTextDocument::ImageResource, QUrl(name),
                                image.isNull() ? PlanResources::Placeholder() : image);
    }

    // Picture bytes and SVG drawings as read, without any reference to
    // something outside the plan.
    static QTextFormat withoutExternalReferences(QTextFormat f)
    {
        if (f.hasProperty(EmbeddedPicture::ImageBytesProperty))
            f.setProperty(EmbeddedPicture::ImageBytesProperty,
                          PlanResources::SafeImageBytes(f.property(EmbeddedPicture::ImageBytesProperty).toByteArray()));
        if (f.hasProperty(EmbeddedPicture::SvgDataProperty))
            f.setProperty(EmbeddedPicture::SvgDataProperty,
                          PlanResources::WithoutExternalReferences(f.property(EmbeddedPicture::SvgDataProperty).toByteArray()));
        return f;
    }

    // haveBlock tells block() whether to insert a new block or reuse the block the cursor sits in.
    // At the start of a container, and right after a table or frame, that block is empty.
    void container(QTextCursor &cursor, int depth, bool rootStart)
    {
        // depth counts nested frames and tables; beyond MaxDepth the stream is refused, which
        // bounds the recursion.
        if (depth > MaxDepth)
            throw CodecDamaged();
        bool haveBlock = false;
        for (;;) {
            switch (m_in.u8()) {
            case tagEnd:
                return;
            case tagBlock:
                block(cursor, haveBlock, rootStart);
                haveBlock = true;
                break;
            case tagTable:
                table(cursor, depth);
                haveBlock = false;
                break;
            case tagFrame: {
                const QTextFormat f = format(m_in.i32());
                if (!f.isFrameFormat() || f.objectType() == QTextFormat::TableObject)
                    throw CodecDamaged();
                QTextFrame *frame = cursor.insertFrame(f.toFrameFormat());
                QTextCursor inner = frame->firstCursorPosition();
                container(inner, depth + 1, false);
                // Moves past the frame into the block that follows it, so the next items land
                // after the frame.
                cursor.setPosition(frame->lastPosition() + 1);
                haveBlock = false;
                break;
            }
            default:
                throw CodecDamaged();
            }
            // Only the first item of the root container can take the rootStart path.
            rootStart = false;
        }
    }

    void block(QTextCursor &cursor, bool haveBlock, bool rootStart)
    {
        const QTextBlockFormat blockFmt = blockFormat(m_in.i32());
        countBlock(blockFmt);
        const qint32 charIndex = m_in.i32();
        // A character-format index must be present exactly when the block owns its format, as the
        // root's first block and any block after a block do. A first block after a frame or table,
        // or at the start of a cell, must carry -1.
        const bool ownCharFormat = haveBlock || rootStart;
        if ((charIndex < 0) == ownCharFormat)
            throw CodecDamaged();
        if (haveBlock) {
            cursor.insertBlock(blockFmt, charFormat(charIndex));
        } else {
            cursor.setBlockFormat(blockFmt);
            if (rootStart)
                cursor.setBlockCharFormat(charFormat(charIndex));
        }
        const qint32 list = m_in.i32();
        if (list >= 0) {
            // A list reference must be an existing index or the very next one; the next one
            // creates the list from the format index that follows. This rebuilds the dense
            // numbering the encoder wrote.
            if (list < m_lists.size()) {
                m_lists.at(list)->add(cursor.block());
            } else if (list == m_lists.size()) {
                const QTextFormat f = format(m_in.i32());
                if (!f.isListFormat())
                    throw CodecDamaged();
                m_lists.append(cursor.createList(f.toListFormat()));
            } else {
                throw CodecDamaged();
            }
        } else if (list != -1) {
            throw CodecDamaged();
        }
        const quint32 fragments = m_in.count(8);
        for (quint32 i = 0; i < fragments; ++i) {
            const QString text = m_in.string();
            for (QChar c : text) {
                // Block and frame separators live in the structure, not in text.
                const char16_t u = c.unicode();
                if (u == u'\n' || u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
                    throw CodecDamaged();
            }
            const QTextCharFormat textFormat = charFormat(m_in.i32());
            // Text is counted before it is inserted, so an oversized document fails before the
            // text is stored.
            countText(text, textFormat);
            cursor.insertText(text, textFormat);
        }
    }

    void table(QTextCursor &cursor, int depth)
    {
        // Refused one level before container's limit, because the cells recurse at depth + 1 and
        // stay within MaxDepth.
        if (depth >= MaxDepth)
            throw CodecDamaged();
        const QTextFormat f = format(m_in.i32());
        if (!f.isTableFormat())
            throw CodecDamaged();
        const qint32 rows = m_in.i32();
        const qint32 columns = m_in.i32();
        // rows × columns is computed in 64 bits and may exceed neither MaxTableCells nor the bytes
        // left, so a few bytes cannot make insertTable build a huge empty grid. For example, 1000
        // × 1000 is refused.
        if (rows < 1 || columns < 1 || qint64(rows) * columns > MaxTableCells
            || qint64(rows) * columns > m_in.remaining())
            throw CodecDamaged();
        enterTable();
        countCells(qint64(rows) * columns);
        QTextTable *table = cursor.insertTable(rows, columns, f.toTableFormat());
        // Marks every grid slot covered by a stored cell and its span; a slot claimed twice means
        // cells overlap. Slots never claimed stay as the empty cells insertTable made.
        std::vector<bool> taken(size_t(rows) * size_t(columns), false);
        // 21 is the fewest bytes one stored cell takes: four i32 positions and spans, a format
        // index and the end tag of its contents.
        const quint32 cells = m_in.count(21);
        for (quint32 i = 0; i < cells; ++i) {
            const qint32 row = m_in.i32();
            const qint32 column = m_in.i32();
            const qint32 rowSpan = m_in.i32();
            const qint32 columnSpan = m_in.i32();
            // The span limits are written as rowSpan > rows - row, which cannot overflow the way
            // row + rowSpan could.
            if (row < 0 || column < 0 || row >= rows || column >= columns || rowSpan < 1
                || columnSpan < 1 || rowSpan > rows - row || columnSpan > columns - column)
                throw CodecDamaged();
            for (int r = row; r < row + rowSpan; ++r) {
                for (int c = column; c < column + columnSpan; ++c) {
                    if (taken[size_t(r) * size_t(columns) + size_t(c)])
                        throw CodecDamaged();
                    taken[size_t(r) * size_t(columns) + size_t(c)] = true;
                }
            }
            const QTextFormat cellFormat = format(m_in.i32());
            // Table cell formats are character formats, so anything else is refused.
            if (!cellFormat.isCharFormat())
                throw CodecDamaged();
            // Cells are merged before their contents are read, so the contents go into the merged
            // cell.
            if (rowSpan > 1 || columnSpan > 1)
                table->mergeCells(row, column, rowSpan, columnSpan);
            QTextCursor inner = table->cellAt(row, column).firstCursorPosition();
            container(inner, depth + 1, false);
            table->cellAt(row, column).setFormat(cellFormat.toCharFormat());
        }
        // Decremented on the way out, so tables side by side do not count as nested.
        --m_tableNesting;
        cursor.setPosition(table->lastPosition() + 1);
    }

    // --- bounds of the whole document (the constants above) ---

    void countCells(qint64 cells)
    {
        // Cells add up across the whole document, including nested tables and table snapshots.
        m_cells += cells;
        if (m_cells > MaxDocumentCells)
            throw CodecTooLarge{QStringLiteral("más de %1 celdas de tabla").arg(MaxDocumentCells)};
    }

    void countBlock(const QTextBlockFormat &format)
    {
        if (++m_blocks > MaxDocumentBlocks)
            throw CodecTooLarge{QStringLiteral("más de %1 párrafos").arg(MaxDocumentBlocks)};
        const auto breaks = format.pageBreakPolicy();
        // A block that forces a break both before and after counts twice.
        m_pageBreaks += (breaks & QTextFormat::PageBreak_AlwaysBefore ? 1 : 0)
            + (breaks & QTextFormat::PageBreak_AlwaysAfter ? 1 : 0);
        if (m_pageBreaks > MaxPageBreaks)
            throw CodecTooLarge{QStringLiteral("más de %1 saltos de página").arg(MaxPageBreaks)};
        // Resets the per-paragraph count for the block that is about to receive text.
        m_blockCharacters = 0;
    }

    void countText(const QString &text, const QTextCharFormat &format)
    {
        m_blockCharacters += text.size();
        m_characters += text.size();
        if (m_blockCharacters > MaxBlockCharacters)
            throw CodecTooLarge{QStringLiteral("un párrafo de más de %1 caracteres").arg(MaxBlockCharacters)};
        if (m_characters > MaxDocumentCharacters)
            throw CodecTooLarge{QStringLiteral("más de %1 caracteres").arg(MaxDocumentCharacters)};
        // A table snapshot becomes a real table for print and export: its
        // cells count as the document's, once for every time it is shown.
        if (TableSnapshot::IsSnapshot(format))
            countCells(snapshotCells(format) * text.size());
    }

    // Each distinct snapshot data is decoded only once, cached by its bytes; data that does not
    // decode counts as 0 cells.
    qint64 snapshotCells(const QTextFormat &format)
    {
        const QByteArray bytes = format.property(TableSnapshot::DataProperty).toByteArray();
        if (const auto found = m_snapshotCells.constFind(bytes); found != m_snapshotCells.cend())
            return found.value();
        TableSnapshot::Table table;
        qint64 cells = 0;
        if (TableSnapshot::Decode(bytes, table))
            for (const TableSnapshot::Row &row : std::as_const(table.Rows))
                cells += row.Cells.size();
        m_snapshotCells.insert(bytes, cells);
        return cells;
    }

    void enterTable()
    {
        if (++m_tableNesting > MaxTableNesting)
            throw CodecTooLarge{QStringLiteral("más de %1 tablas anidadas").arg(MaxTableNesting)};
    }

    ByteReader &m_in;
    QTextDocument *m_document;
    QList<QTextFormat> m_formats;
    QList<QTextList *> m_lists;
    QSet<QString> m_resourceNames;
    qint64 m_cells = 0;
    qint64 m_blocks = 0;
    qint64 m_pageBreaks = 0;
    qint64 m_characters = 0;
    qint64 m_blockCharacters = 0;
    int m_tableNesting = 0;
    QHash<QByteArray, qint64> m_snapshotCells;
};

// Checks the magic, then reads the header through its own reader. A newer version gets its own
// message and version 0 is damaged. The declared length must equal the bytes after the header
// exactly: fewer means truncated and more means damaged. Only after that is the CRC compared and
// the payload decoded.
void decodeFramed(const QByteArray &bytes, QTextDocument *document)
{
    if (bytes.size() < qsizetype(sizeof Magic) || !bytes.startsWith(QByteArray(Magic, sizeof Magic)))
        throw EDocumentFormat(notADocument());
    ByteReader header(bytes.constData() + sizeof Magic, bytes.size() - qsizetype(sizeof Magic));
    try {
        const int version = header.u8() | header.u8() << 8;
        if (version > FormatVersion)
            throw EDocumentFormat(newerDocument(version));
        if (version < 1)
            throw CodecDamaged();
        const quint32 length = header.u32();
        const quint32 crc = header.u32();
        if (qint64(length) > header.remaining())
            throw CodecTruncated();
        if (qint64(length) < header.remaining())
            throw CodecDamaged();
        // mid(HeaderSize) yields exactly the bytes the length check just measured.
        const QByteArray payload = bytes.mid(HeaderSize);
        if (Crc32(payload) != crc)
            throw CodecDamaged();
        ByteReader in(payload.constData(), payload.size());
        Decoder(in, document).run();
    } catch (const CodecTruncated &) {
        throw EDocumentFormat(truncatedDocument());
    } catch (const CodecDamaged &) {
        throw EDocumentFormat(damagedDocument());
    } catch (const CodecTooLarge &e) {
        throw EDocumentFormat(tooLargeDocument(e.what));
    }
}

} // namespace

namespace DocumentCodec {

QByteArray Encode(const QTextDocument &document)
{
    return Encoder(document).run();
}

// Empty input leaves the document cleared. With undo turned off, loading does not become an
// undoable step. Undo is restored before returning and before rethrowing EDocumentFormat, which
// also clears the document again.
void Decode(const QByteArray &bytes, QTextDocument *document)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    // A document shown in an editor has a layout, which lays out everything
    // inserted and needs the vector-picture handler first. A document
    // without one is laid out only when drawn: registering afterwards spares
    // the decoder a layout of the whole document.
    const bool laidOut = document->findChild<QAbstractTextDocumentLayout *>(
                             QString(), Qt::FindDirectChildrenOnly) != nullptr;
    // Empty input registers the handler now, because it returns before the later registration.
    if (laidOut || bytes.isEmpty())
        EmbeddedPicture::Register(document);
    if (bytes.isEmpty()) {
        document->setUndoRedoEnabled(undo);
        return;
    }
    try {
        // One edit block groups all insertions; the inner catch closes it before any exception
        // leaves.
        QTextCursor batch(document);
        batch.beginEditBlock();
        try {
            decodeFramed(bytes, document);
        } catch (...) {
            batch.endEditBlock();
            throw;
        }
        batch.endEditBlock();
    } catch (const EDocumentFormat &) {
        // Clearing discards whatever was built before the failure, and the handler is registered
        // again on the cleared document.
        document->clear();
        EmbeddedPicture::Register(document);
        document->setUndoRedoEnabled(undo);
        throw;
    }
    // A document without a layout gets the handler only here, once all content is in place.
    EmbeddedPicture::Register(document);
    document->setUndoRedoEnabled(undo);
}

} // namespace DocumentCodec
