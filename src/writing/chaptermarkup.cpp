/*
 * Turns chapter markup into a rich-text document, reading one line at a time. Consecutive bullet
 * lines become items of one disc list, and subheadings and object lines each get a block of their
 * own. Other non-empty lines collect into a paragraph that is written at the next blank line,
 * heading, bullet, object line or the end. Inline text passes through insertRich for bold runs,
 * then insertWithFields for figure fields. Object lines become empty placeholders named like the
 * object.
 */
#include "chaptermarkup.h"

#include "embeddedpicture.h"
#include "embeddedrefresh.h"
#include "figurefield.h"
#include "richtextstyles.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

enum TextStyle { tsNormal = 0, tsSubheading = 2 };

// Inserts text with its figure fields ({{cifra|…}}) in format; a field
// written wrongly stays as the text it is.
void insertWithFields(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    // Ids and column take one to three digits, and the row caption may hold no pipe or brace; text
    // not matching the whole pattern is inserted as plain text.
    static const QRegularExpression field(
        QStringLiteral("\\{\\{cifra\\|(\\d{1,3})\\|([^|{}]+)\\|(\\d{1,3})(?:\\|([€%]))?\\}\\}"));
    qsizetype from = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Text before the match goes in the run's format: "a {{cifra|7|Ventas|2|€}} b" inserts "a
        // ", then a field for table 7, row "Ventas", column 2 with suffix " €", then " b".
        cursor.insertText(text.mid(from, m.capturedStart() - from), format);
        FigureField::Reference ref;
        ref.TableId = m.captured(1).toInt();
        ref.Row = m.captured(2).trimmed();
        ref.Column = m.captured(3).toInt();
        if (m.capturedLength(4) > 0)
            ref.Suffix = u' ' + m.captured(4);
        // The run's format is set on the cursor before the field is inserted.
        cursor.setCharFormat(format);
        FigureField::Insert(cursor, ref, FigureField::BrokenText);
        from = m.capturedEnd();
    }
    cursor.insertText(text.mid(from), format);
}

// Inserts text with **bold** runs in the style's format.
void insertRich(QTextCursor &cursor, const QString &text, const QTextCharFormat &base)
{
    const QStringList parts = text.split(QStringLiteral("**"));
    for (int i = 0; i < parts.size(); ++i) {
        QTextCharFormat format = base;
        // Odd parts lie between a pair of "**": "a **b** c" splits into "a ", "b", " c", and only
        // "b" is bold. An unpaired "**" makes the rest of the line bold.
        if (i % 2 == 1)
            format.setFontWeight(QFont::Bold);
        insertWithFields(cursor, parts.at(i), format);
    }
}

void insertPlaceholder(QTextCursor &cursor, const QString &name)
{
    char kind = 0;
    // A name that is not an embedded object id inserts nothing. Kind 'T' gives a one-cell table
    // carrying the name, and any other kind gives an empty vector picture.
    if (EmbeddedObjectId(name, &kind) < 0)
        return;
    if (kind == 'T') {
        QTextTableFormat format;
        RichText::SetItemName(format, name);
        QTextTable *table = cursor.insertTable(1, 1, format);
        // Moves the cursor out of the table's cell, so the next text lands after the table.
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
    } else {
        static const QByteArray empty(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"300\"/>");
        EmbeddedPicture::InsertVector(cursor, empty, name, QSizeF());
    }
}

} // namespace

void ReadChapterMarkup(const QString &markup, QTextDocument *document,
                       const TTextStyleSheet &sheet)
{
    // Only a line holding nothing but [[Tabla…]] or [[Grafico…]] with one or two digits is an
    // object line; any other line is text.
    static const QRegularExpression object(QStringLiteral("^\\[\\[((?:Tabla|Grafico)\\d{1,2})\\]\\]$"));
    document->clear();
    EmbeddedPicture::Register(document);
    QTextCursor cursor(document);
    QTextBlockFormat paragraph = sheet.BlockFormat(psNormal);
    paragraph.setBottomMargin(6);
    paragraph.setAlignment(Qt::AlignJustify);
    QTextBlockFormat centred = sheet.BlockFormat(psCentered);
    centred.setBottomMargin(6);
    QTextBlockFormat heading = sheet.BlockFormat(psNormal);
    heading.setTopMargin(8);
    heading.setBottomMargin(4);
    const QTextCharFormat normal = sheet.CharFormat(tsNormal);
    const QTextCharFormat subheading = sheet.CharFormat(tsSubheading);

    // The first block reuses the empty block the cleared document already has, so the document
    // does not start with an empty paragraph.
    bool first = true;
    const auto newBlock = [&](const QTextBlockFormat &format, const QTextCharFormat &chars) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format, chars);
        cursor.setBlockCharFormat(chars);
        first = false;
    };

    // Paragraphs: runs of non-empty lines; bullets and objects stand alone.
    QStringList pending;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        newBlock(paragraph, normal);
        insertRich(cursor, pending.join(u' '), normal);
        pending.clear();
    };
    QTextList *list = nullptr;
    for (const QString &raw : markup.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("- "))) {
            flush();
            newBlock(paragraph, normal);
            // Consecutive bullet lines join one list. A blank line or any other line resets list,
            // so the next bullet starts a new list.
            if (!list) {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list = cursor.createList(lf);
            } else {
                list->add(cursor.block());
            }
            // List items are left-aligned with a smaller bottom margin, instead of the justified
            // paragraph format.
            QTextBlockFormat item = cursor.blockFormat();
            item.setAlignment(Qt::AlignLeft);
            item.setBottomMargin(2);
            cursor.setBlockFormat(item);
            insertRich(cursor, line.mid(2), normal);
            continue;
        }
        list = nullptr;
        if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QLatin1String("## "))) {
            flush();
            newBlock(heading, subheading);
            insertRich(cursor, line.mid(3), subheading);
        } else if (const auto m = object.match(line); m.hasMatch()) {
            flush();
            newBlock(centred, normal);
            insertPlaceholder(cursor, m.captured(1));
        } else {
            pending << line;
        }
    }
    // Writes a paragraph still being collected when the markup ends.
    flush();
}
