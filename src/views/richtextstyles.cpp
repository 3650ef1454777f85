/*
 * Builds and reads the item names and style numbers that rich-text documents carry in their
 * formats, and sets up the standard style sheet. Item names are stored under ItemNameProperty and
 * looked up by walking the frame tree. CharFormat and BlockFormat tag each format with the index
 * of the style it came from. FindOrAddTextStyle extends the sheet by name.
 */
#include "richtextstyles.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace RichText {

QString TableItemName(int id)
{
    return QStringLiteral("Tabla") + QString::number(id);
}

QString ChartItemName(int id)
{
    return QStringLiteral("Grafico") + QString::number(id);
}

void SetItemName(QTextFormat &format, const QString &name)
{
    format.setProperty(ItemNameProperty, name);
}

QString ItemName(const QTextFormat &format)
{
    return format.stringProperty(ItemNameProperty);
}

static QTextTable *findIn(QTextFrame *frame, const QString &name)
{
    // Depth first: each child frame is tested before its own children, so the first match in frame
    // order wins.
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child); table && ItemName(table->format()) == name)
            return table;
        if (QTextTable *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QTextTable *FindTable(QTextDocument *document, const QString &name)
{
    return document ? findIn(document->rootFrame(), name) : nullptr;
}

} // namespace RichText

TTextStyleSheet::TTextStyleSheet()
{
    QFont normal(QStringLiteral("Arial"));
    normal.setPointSize(10);
    TextStyles.append({QStringLiteral("Normal text"), normal, Qt::black});
    ParaStyles.append({QStringLiteral("Normal"), Qt::AlignLeft, false});
    ParaStyles.append({QStringLiteral("Centered"), Qt::AlignHCenter, true});
    ParaStyles.append({QStringLiteral("Derecha"), Qt::AlignRight, true});
    ParaStyles.append({QStringLiteral("Izquierda"), Qt::AlignLeft, true});
}

QTextCharFormat TTextStyleSheet::CharFormat(int textStyle) const
{
    // An out-of-range index falls back to style 0; a sheet with no text styles gives a plain
    // default format without the style property.
    if (textStyle < 0 || textStyle >= TextStyles.size())
        textStyle = 0;
    QTextCharFormat format;
    if (TextStyles.isEmpty())
        return format;
    const TTextStyle &style = TextStyles.at(textStyle);
    format.setFont(style.Font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(style.Color);
    format.setProperty(RichText::TextStyleProperty, textStyle);
    return format;
}

QTextBlockFormat TTextStyleSheet::BlockFormat(int paraStyle) const
{
    if (paraStyle < 0 || paraStyle >= ParaStyles.size())
        paraStyle = 0;
    QTextBlockFormat format;
    if (ParaStyles.isEmpty())
        return format;
    const TParaStyle &style = ParaStyles.at(paraStyle);
    format.setAlignment(style.Alignment);
    format.setNonBreakableLines(style.NoWrap);
    format.setProperty(RichText::ParaStyleProperty, paraStyle);
    return format;
}

int FindOrAddTextStyle(TTextStyleSheet &sheet, const QString &name)
{
    for (int i = 0; i < sheet.TextStyles.size(); ++i) {
        if (sheet.TextStyles.at(i).Name == name)
            return i;
    }
    // The new style copies style 0's font and colour under the new name, or is a default
    // TTextStyle on an empty sheet. Names are matched case-sensitively.
    TTextStyle style = sheet.TextStyles.isEmpty() ? TTextStyle() : sheet.TextStyles.first();
    style.Name = name;
    sheet.TextStyles.append(style);
    return int(sheet.TextStyles.size()) - 1;
}
