#pragma once
// Table snapshots: a financial table shown inside a rich-text document as one
// light object character instead of a QTextTable.
//
// A snapshot carries a compact encoding of the rendered table (DataProperty):
// its column widths and row heights, measured when it was made, the fonts it
// uses, and every row's cells with their text, column span, font, alignment,
// border and background. A handler registered on the document draws it,
// painting only the rows inside the area being drawn, so that a chapter with
// long tables opens and scrolls without laying out thousands of table cells.
// Like a chart snapshot it carries its item name ("Tabla" + Id,
// RichText::ItemNameProperty); its displayed size is its natural size
// (QTextFormat::ImageWidth and ImageHeight), kept in the format so that
// laying the document out never decodes the bytes.
//
// The bytes travel inside plan files, so decoding treats them as untrusted:
// every count and length is checked against what remains and bounded, and
// malformed bytes give a clear failure, never a crash. Throws nothing.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

class QPainter;
class QRectF;
class QTextCursor;
class QTextDocument;

namespace TableSnapshot {

inline constexpr int ObjectType = QTextFormat::UserObject + 2;
inline constexpr int DataProperty = QTextFormat::UserProperty + 12;

enum Align : quint8 { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

struct Font {
    QString Family;
    double PointSize = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;
    QFont ToQFont() const;
    bool operator==(const Font &) const = default;
};

struct Cell {
    QString Text;
    int Span = 1;      // columns the cell covers
    int FontIndex = 0; // into Table::Fonts
    Align Alignment = AlignLeft;
    bool Border = false;
    QColor Background; // invalid: none painted
    bool operator==(const Cell &) const = default;
};

struct Row {
    double Height = 0;
    QList<Cell> Cells; // their spans add up to the column count
    bool operator==(const Row &) const = default;
};

struct Table {
    double Padding = 2;     // inside every cell, on each side
    QColor BorderColor;     // of the cells that have a border
    QList<double> ColumnWidths;
    QList<Font> Fonts;
    QList<Row> Rows;        // row 0 is the title row

    QSizeF Size() const;
    // The texts of one row's cells, in column order.
    QStringList RowTexts(int row) const;
    // Gives every row its height from the fonts of its cells (one line of
    // text plus the padding, and a border line when any cell has one).
    void MeasureRows();
    bool operator==(const Table &) const = default;
};

QByteArray Encode(const Table &table);
// False, with a Spanish message in error, when the bytes are not a table
// snapshot or are truncated or damaged; table is then left empty.
bool Decode(const QByteArray &bytes, Table &table, QString *error = nullptr);

// Draws the table with its top left corner at rect's; only the rows that
// meet clip are painted (all of them when clip is empty).
void Draw(QPainter *painter, const Table &table, const QRectF &rect, const QRectF &clip);

// Installs the drawing handler of table snapshots on the document's layout
// (idempotent; EmbeddedPicture::Register calls it). The handler belongs to
// the document and keeps the tables it decoded lately, so that drawing them
// again (scrolling, the next page) does not decode them again.
void Register(QTextDocument *document);

bool IsSnapshot(const QTextFormat &format);
// Inserts a snapshot object at the cursor, named name, with the natural size
// of the encoded table. False, inserting nothing, when the bytes cannot be
// decoded.
bool Insert(QTextCursor &cursor, const QByteArray &bytes, const QString &name);

// Inserts at the cursor a real QTextTable showing the encoded snapshot (see
// ExpandToTables), named name; the cursor ends after it. False, inserting
// nothing, when the bytes cannot be decoded.
bool InsertAsTable(QTextCursor &cursor, const QByteArray &bytes, const QString &name);

// One snapshot object of a document, in document order.
struct Item {
    int position = 0;
    QString name;
    QByteArray bytes;
};
QList<Item> Items(const QTextDocument *document);

// Replaces, in one undo step, every snapshot object of the document with a
// real QTextTable showing the same cells (same item name, column widths,
// fonts, alignment, borders and backgrounds): for writers and readers that
// know only tables (RTF, HTML, print). A snapshot whose bytes cannot be
// decoded is removed. Gives the number of tables made.
int ExpandToTables(QTextDocument *document);

} // namespace TableSnapshot
