#pragma once
// The shared style sheet of the program's rich-text documents, and the names
// of the items (tables and charts) rendered into them.
//
// A document's text carries, besides its Qt formats, the number of the text
// style and of the paragraph style it was written with (TextStyleProperty,
// ParaStyleProperty), so that a style can be changed later and found again.
// The style sheet is shared by the table page, the writing editor and the
// report; "Tabla" + Id text styles are added by the table renderer.
//
// A table or chart inserted into a document is named "Tabla" or "Grafico"
// followed by its catalogue identifier; the name travels in the table's (or
// picture's) format under ItemNameProperty, which the document codec stores.
// Every reader and writer of those names goes through the functions below.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextBlock>

class QTextDocument;
class QTextTable;
class QTextCharFormat;
class QTextBlockFormat;

namespace RichText {

inline constexpr int ItemNameProperty = QTextFormat::UserProperty + 1;
inline constexpr int TextStyleProperty = QTextFormat::UserProperty + 2;
inline constexpr int ParaStyleProperty = QTextFormat::UserProperty + 3;

// "Tabla" + id and "Grafico" + id, the id in decimal.
QString TableItemName(int id);
QString ChartItemName(int id);

void SetItemName(QTextFormat &format, const QString &name);
// The item name of a format; empty when it has none.
QString ItemName(const QTextFormat &format);
// The first table of the document whose item name is name; nullptr if none.
QTextTable *FindTable(QTextDocument *document, const QString &name);

// Calls visit(position, format) for every character of the document whose
// format matches, in document order. A fragment may hold several identical
// object characters: each gets its own call.
template <typename Match, typename Visit>
void ForEachCharacter(const QTextDocument *document, Match matches, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!matches(format))
                continue;
            for (int i = 0; i < fragment.length(); ++i)
                visit(fragment.position() + i, format);
        }
    }
}

} // namespace RichText

struct TTextStyle {
    QString Name;
    QFont Font;
    QColor Color = Qt::black;
};

struct TParaStyle {
    QString Name;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool NoWrap = false;
};

// Paragraph styles of the standard style sheet.
enum : int {
    psNormal = 0,
    psCentered = 1,
    psRight = 2,
    psLeft = 3,
};

class TTextStyleSheet {
public:
    // The standard sheet: text style 0 "Normal text" (Arial 10, black) and
    // the paragraph styles 0 "Normal", 1 "Centered", 2 "Derecha" (right),
    // 3 "Izquierda" (left); 1 to 3 do not wrap.
    TTextStyleSheet();

    QList<TTextStyle> TextStyles;
    QList<TParaStyle> ParaStyles;

    // The character format of a text style (with TextStyleProperty); style 0
    // for an index out of range.
    QTextCharFormat CharFormat(int textStyle) const;
    // The block format of a paragraph style (with ParaStyleProperty); style 0
    // for an index out of range.
    QTextBlockFormat BlockFormat(int paraStyle) const;
};

// Looks through the text styles from the first for one named exactly name
// and gives its index; when there is none, appends a text style so named (a
// copy of style 0 under the new name) and gives its index, the new last one.
int FindOrAddTextStyle(TTextStyleSheet &sheet, const QString &name);
