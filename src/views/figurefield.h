#pragma once
// Figure fields: one figure of a financial table quoted inside a rich-text
// document ("alcanzaremos 1.036.906 € de ventas"), kept in step with the
// plan.
//
// A field is one object character (ObjectType) whose character format keeps
// the font of the text around it and carries
// - its reference: the table's identifier (TableProperty), the caption of
//   the row (RowProperty) with the number of earlier rows of the table that
//   have the same caption (OccurrenceProperty), the visible column
//   (ColumnProperty) and the optional suffix " €" or " %" (SuffixProperty);
// - the text it shows (TextProperty): the cell formatted with its own mask
//   and the suffix, or BrokenText when the reference no longer finds a cell.
// The reference names the row by its caption, not its position: rows of
// products, segments or loans come and go with the plan's data, and a
// caption follows its row wherever it moves; a row that disappears makes the
// field broken instead of quoting the row that took its place. The column is
// its visible position: the columns of a table (years, months, total) are
// fixed by the table, while their captions follow the plan's start date.
//
// A handler registered on the document draws the text in the field's font,
// on a light grey background on screen (red when broken) and plainly on a
// printer or in a PDF. Throws nothing.

#include <QList>
#include <QLocale>
#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class TResultTable;
class TTablasMgr;

namespace FigureField {

inline constexpr int ObjectType = QTextFormat::UserObject + 3;
inline constexpr int TableProperty = QTextFormat::UserProperty + 20;
inline constexpr int RowProperty = QTextFormat::UserProperty + 21;
inline constexpr int OccurrenceProperty = QTextFormat::UserProperty + 22;
inline constexpr int ColumnProperty = QTextFormat::UserProperty + 23;
inline constexpr int SuffixProperty = QTextFormat::UserProperty + 24;
inline constexpr int TextProperty = QTextFormat::UserProperty + 25;

// Shown by a field whose cell no longer exists.
inline const QString BrokenText = QStringLiteral("¿cifra?");
// Bounds of what a field may carry (stored documents are untrusted).
inline constexpr int MaxTextLength = 200;
inline constexpr int MaxOccurrence = 100000;
inline constexpr int MaxColumn = 1000;

// Where a field takes its figure from.
struct Reference {
    int TableId = 0;
    QString Row;        // the row's caption, trimmed
    int Occurrence = 0; // earlier rows with the same caption
    int Column = 1;     // visible column
    QString Suffix;     // "", " €" or " %"
    bool operator==(const Reference &) const = default;
};

// The suffixes a field may add to its figure.
const QStringList &Suffixes();

bool IsField(const QTextFormat &format);
Reference ReferenceOf(const QTextFormat &format);
// The text the field shows (its figure with the suffix, or BrokenText).
QString TextOf(const QTextFormat &format);
bool IsBroken(const QTextFormat &format);

// Empty when format is a well-formed field; otherwise a Spanish sentence
// saying what is wrong (a property missing, of the wrong type or out of
// bounds, a suffix not offered, a text with line breaks).
QString Malformed(const QTextFormat &format);

// The format of a field showing text: base (the surrounding text's
// character format) with the object type and the reference.
QTextCharFormat FieldFormat(const QTextCharFormat &base, const Reference &ref, const QString &text);
// Inserts a field at the cursor in the cursor's character format.
void Insert(QTextCursor &cursor, const Reference &ref, const QString &text);

// The row and column a table offers for figures.
struct RowChoice {
    int Row = 0;        // visible row
    QString Caption;    // trimmed caption
    int Occurrence = 0; // earlier rows with the same caption
};
struct ColumnChoice {
    int Column = 0;  // visible column
    QString Caption; // the header's caption, or "Columna N"
};
// Every visible row below the header with a caption, in table order.
QList<RowChoice> Rows(const TResultTable &table);
// Every visible column but the caption column (and an unused last column
// of width 0).
QList<ColumnChoice> Columns(const TResultTable &table);

// The text a field with ref shows with the current figures of mgr: the cell
// formatted by its mask (the locale's separators) with the suffix. False,
// with text BrokenText, when the table, the row or the column is gone.
bool Evaluate(const TTablasMgr &mgr, const Reference &ref, QString &text,
              const QLocale &locale = QLocale());

// One field of a document, in document order.
struct Item {
    int Position = 0;
    Reference Ref;
    QString Text;
    QTextCharFormat Format; // the field's whole character format
};
QList<Item> Items(const QTextDocument *document);

// Installs the drawing handler of fields on the document's layout
// (idempotent; EmbeddedPicture::Register calls it).
void Register(QTextDocument *document);

} // namespace FigureField
