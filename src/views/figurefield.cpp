/*
 * Defines figure fields inside rich-text documents. Each field is a single object character whose
 * format holds the reference and the text shown. FieldFormat and Insert write these properties,
 * and ReferenceOf, TextOf and IsBroken read them back. Malformed checks a stored format property
 * by property before it is trusted. Items collects every field in document order, and FieldHandler
 * sizes and draws a field's text in its own font. Register installs the handler once per layout,
 * and Insert calls it before inserting.
 */
#include "figurefield.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace FigureField {

namespace {

const QColor ScreenBackground(232, 232, 232);

// Screens (widgets and the pictures drawn for them) get the grey background;
// printers, PDF writers and the pictures a print preview records get plain
// text.
bool onScreen(const QPainter *painter)
{
    // A missing painter or device counts as a screen, so the grey background is drawn.
    const QPaintDevice *device = painter ? painter->device() : nullptr;
    if (!device)
        return true;
    const int type = device->devType();
    return type == QInternal::Widget || type == QInternal::Pixmap || type == QInternal::Image
           || type == QInternal::OpenGL || type == QInternal::FramebufferObject;
}

QFont fieldFont(QTextDocument *document, const QTextFormat &format)
{
    // Font attributes the format leaves unset are taken from the document's default font. Without
    // a document, the format's font is used alone.
    QFont font = format.toCharFormat().font();
    if (document)
        font = font.resolve(document->defaultFont());
    return font;
}

class FieldHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        // Measuring on the layout's paint device makes the width match the device the document is
        // laid out for.
        const QFontMetricsF metrics(fieldFont(document, format), paintDevice(document));
        // An inline object stands on the baseline: its height is the text's
        // ascent, and the text is drawn on the object's bottom edge, so that
        // it lines up with the text around it (the descenders and the grey
        // background reach into the line's descent, which is drawn with it).
        return QSizeF(metrics.horizontalAdvance(TextOf(format)), metrics.ascent());
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                    const QTextFormat &format) override
    {
        const QFont font = fieldFont(document, format);
        const QFontMetricsF metrics(font, painter->device());
        painter->save();
        if (onScreen(painter))
            painter->fillRect(rect.adjusted(0, 0, 0, metrics.descent()), ScreenBackground);
        painter->setFont(font);
        QColor color = Qt::black;
        const QTextCharFormat charFormat = format.toCharFormat();
        // Red for a broken field wins over any colour set in the format. A field with neither is
        // black.
        if (IsBroken(format))
            color = Qt::red;
        else if (charFormat.hasProperty(QTextFormat::ForegroundBrush))
            color = charFormat.foreground().color();
        painter->setPen(color);
        // The bottom edge of rect is the baseline.
        painter->drawText(QPointF(rect.left(), rect.bottom()), TextOf(format));
        painter->restore();
    }

private:
    static QPaintDevice *paintDevice(QTextDocument *document)
    {
        return document && document->documentLayout() ? document->documentLayout()->paintDevice() : nullptr;
    }
};

bool hasType(const QTextFormat &format, int property, QMetaType::Type type)
{
    // Both presence and exact type are required. For example, a double stored as the table number
    // fails the Int check even when it is a whole number.
    return format.hasProperty(property) && format.property(property).metaType().id() == type;
}

} // namespace

const QStringList &Suffixes()
{
    // The empty suffix comes first and stands for "no suffix".
    static const QStringList suffixes = {QString(), QStringLiteral(" €"), QStringLiteral(" %")};
    return suffixes;
}

bool IsField(const QTextFormat &format)
{
    return format.isCharFormat() && format.objectType() == ObjectType;
}

Reference ReferenceOf(const QTextFormat &format)
{
    Reference ref;
    // Missing properties read as 0 or an empty string. Nothing is checked here, which is what
    // Malformed is for.
    ref.TableId = format.intProperty(TableProperty);
    ref.Row = format.stringProperty(RowProperty);
    ref.Occurrence = format.intProperty(OccurrenceProperty);
    ref.Column = format.intProperty(ColumnProperty);
    ref.Suffix = format.stringProperty(SuffixProperty);
    return ref;
}

QString TextOf(const QTextFormat &format)
{
    return format.stringProperty(TextProperty);
}

bool IsBroken(const QTextFormat &format)
{
    // Broken is decided only by comparing the shown text with BrokenText; there is no separate
    // flag.
    return TextOf(format) == BrokenText;
}

QString Malformed(const QTextFormat &format)
{
    if (!format.isCharFormat())
        return QStringLiteral("no es un formato de texto");
    // The types are checked first, so the reads by ReferenceOf below see values of the expected
    // type. Only the first problem found is reported.
    for (int property : {TableProperty, OccurrenceProperty, ColumnProperty}) {
        if (!hasType(format, property, QMetaType::Int))
            return QStringLiteral("le falta la tabla, la fila o la columna");
    }
    for (int property : {RowProperty, SuffixProperty, TextProperty}) {
        if (!hasType(format, property, QMetaType::QString))
            return QStringLiteral("le falta el rótulo de la fila, el sufijo o el texto");
    }
    const Reference ref = ReferenceOf(format);
    if (ref.TableId < 0 || ref.TableId > 255)
        return QStringLiteral("la tabla %1 no existe").arg(ref.TableId);
    // A caption made only of spaces counts as empty.
    if (ref.Row.trimmed().isEmpty() || ref.Row.size() > MaxTextLength)
        return QStringLiteral("el rótulo de la fila no es válido");
    // The allowed ranges are Occurrence 0 to 100000 and Column 1 to 1000.
    if (ref.Occurrence < 0 || ref.Occurrence > MaxOccurrence || ref.Column < 1 || ref.Column > MaxColumn)
        return QStringLiteral("la fila o la columna está fuera de los límites");
    if (!Suffixes().contains(ref.Suffix))
        return QStringLiteral("el sufijo «%1» no es válido").arg(ref.Suffix);
    const QString text = TextOf(format);
    if (text.isEmpty() || text.size() > MaxTextLength)
        return QStringLiteral("el texto de la cifra no es válido");
    // Rejects control characters, paragraph and line separators, and object characters in the
    // shown text.
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::ParagraphSeparator
            || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter)
            return QStringLiteral("el texto de la cifra contiene caracteres no válidos");
    }
    return {};
}

QTextCharFormat FieldFormat(const QTextCharFormat &base, const Reference &ref, const QString &text)
{
    QTextCharFormat format = base;
    // base comes from surrounding text. Any ObjectIndex it carries is cleared so the field's
    // format is not tied to that text object.
    format.clearProperty(QTextFormat::ObjectIndex);
    format.setObjectType(ObjectType);
    format.setProperty(TableProperty, ref.TableId);
    format.setProperty(RowProperty, ref.Row);
    format.setProperty(OccurrenceProperty, ref.Occurrence);
    format.setProperty(ColumnProperty, ref.Column);
    format.setProperty(SuffixProperty, ref.Suffix);
    format.setProperty(TextProperty, text);
    return format;
}

void Insert(QTextCursor &cursor, const Reference &ref, const QString &text)
{
    Register(cursor.document());
    QTextCharFormat base = cursor.charFormat();
    // Inserted next to another field or object: the text's own format only.
    if (base.isImageFormat() || base.objectType() != QTextFormat::NoObject) {
        base.clearProperty(QTextFormat::ObjectType);
        // The field properties are six consecutive numbers, from TableProperty through
        // TextProperty, so this loop clears all of them.
        for (int p = TableProperty; p <= TextProperty; ++p)
            base.clearProperty(p);
    }
    // One object character holds the whole field.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), FieldFormat(base, ref, text));
    // What is typed next is text again, in the surrounding format.
    cursor.setCharFormat(base);
}

QList<Item> Items(const QTextDocument *document)
{
    QList<Item> items;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!IsField(format))
                continue;
            // Adjacent characters with equal formats share one fragment. For example, two
            // identical fields side by side give one fragment of length 2 and two Items, at p and
            // p + 1.
            for (int i = 0; i < fragment.length(); ++i)
                items.append({fragment.position() + i, ReferenceOf(format), TextOf(format), format});
        }
    }
    return items;
}

void Register(QTextDocument *document)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // Only the first call installs the handler; the layout owns it as its parent.
    if (layout->handlerForObject(ObjectType))
        return;
    layout->registerHandler(ObjectType, new FieldHandler(layout));
}

} // namespace FigureField

#include "figurefield.moc"
