/*
 * Reads table designs from an XML file and applies them to a style in memory or to a dataset
 * record. ReadTableDesigns walks each Design element's children in a strict order and parses each
 * value by a kind chosen from the field name. It throws through fail on the first problem, so a
 * file yields either all its designs or an exception. AppliedTo and ApplyTableDesign then write
 * the parsed name and value pairs: the first into a copy of a TTableStyle, the second into the
 * dataset's current record.
 */
#include "tabledesigns.h"

#include "errors.h"
#include "tablestyle.h"
#include "tdataset.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

enum class Kind { Color, Integer, Boolean, Text };

// The kind comes from the name alone: names starting with Color are colours, Size is an integer,
// Font is text, and every other name is a boolean.
Kind kindOf(const QString &field)
{
    if (field.startsWith(QLatin1String("Color")))
        return Kind::Color;
    if (field == QLatin1String("Size"))
        return Kind::Integer;
    if (field == QLatin1String("Font"))
        return Kind::Text;
    return Kind::Boolean;
}

bool parseValue(Kind kind, const QString &text, QVariant &value)
{
    const QString t = text.trimmed();
    bool ok = false;
    switch (kind) {
    case Kind::Color:
        if (t.compare(QLatin1String("Transparente"), Qt::CaseInsensitive) == 0) {
            value = qint64(clNoColor);
            return true;
        }
        if (t.startsWith(QLatin1Char('#')) && t.size() == 7) {
            const uint rgb = t.mid(1).toUInt(&ok, 16);
            // A "#RRGGBB" value is stored with red in the low byte and blue in the high byte:
            // "#112233" parses to 0x112233, then 0x11 | 0x2200 | 0x330000 = 0x332211.
            if (ok)
                value = qint64((rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
            return ok;
        }
        // Any other colour text must be a whole number, taken as it stands.
        value = t.toLongLong(&ok);
        return ok;
    case Kind::Integer:
        value = t.toLongLong(&ok);
        // Size must be a positive integer.
        return ok && value.toLongLong() > 0;
    case Kind::Boolean:
        // Only these four exact spellings are accepted, after trimming.
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            value = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            value = false;
        else
            return false;
        return true;
    case Kind::Text:
        value = t;
        return !t.isEmpty();
    }
    return false;
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw EOrvalia(QStringLiteral("No se puede leer el archivo de diseños:\n%1\n%2")
                       .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

const QStringList &TableStyleFieldOrder()
{
    static const QStringList order = {
        QStringLiteral("Color"),  QStringLiteral("ColorTotal"), QStringLiteral("ColorSubtotal"),
        QStringLiteral("ColorText"), QStringLiteral("Borders"), QStringLiteral("ColorBorders"),
        QStringLiteral("Font"),   QStringLiteral("Size"),       QStringLiteral("Bold"),
        QStringLiteral("Italic"), QStringLiteral("Underline"),  QStringLiteral("StrikeOut"),
        QStringLiteral("AutoWidth"),
    };
    return order;
}

QList<TTableDesign> ReadTableDesigns(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QXmlStreamReader xml(&file);
    QList<TTableDesign> designs;
    // The document element must be TableDesigns; elements other than Design beneath it are skipped
    // whole.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("TableDesigns"))
        fail(path, QStringLiteral("Falta el elemento TableDesigns."));
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Design")) {
            xml.skipCurrentElement();
            continue;
        }
        TTableDesign design;
        int index = 0; // position among the design's fields
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            const QString text = xml.readElementText();
            // A parse error leaves both loops and is reported once, after them, with the reader's
            // line and message.
            if (xml.hasError())
                break;
            const int line = int(xml.lineNumber());
            // Fields are matched by position: index 0 must be IdTableDesign holding an integer,
            // index 1 must be Title, and later fields must follow TableStyleFieldOrder from its
            // start.
            if (index == 0) {
                bool ok = false;
                design.IdTableDesign = text.trimmed().toInt(&ok);
                if (name != QLatin1String("IdTableDesign") || !ok)
                    fail(path, QStringLiteral("Línea %1: se esperaba IdTableDesign.").arg(line));
            } else if (index == 1) {
                if (name != QLatin1String("Title"))
                    fail(path, QStringLiteral("Línea %1: se esperaba Title.").arg(line));
                design.Title = text.trimmed();
            } else {
                const QStringList &order = TableStyleFieldOrder();
                const int slot = index - 2;
                // A design may stop early but cannot skip or reorder. After Title, ColorTotal at
                // slot 0 fails because Color is expected there, and any field past AutoWidth fails
                // too.
                if (slot >= order.size() || order.at(slot) != name)
                    fail(path, QStringLiteral("Línea %1: campo %2 fuera de orden.").arg(line).arg(name));
                QVariant value;
                if (!parseValue(kindOf(name), text, value))
                    fail(path, QStringLiteral("Línea %1: valor no válido en %2.").arg(line).arg(name));
                design.Fields.append({name, value});
            }
            ++index;
        }
        if (xml.hasError())
            break;
        if (index < 2)
            fail(path, QStringLiteral("Un diseño no tiene identificador y título."));
        designs.append(design);
    }
    if (xml.hasError())
        fail(path, QStringLiteral("Línea %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    return designs;
}

TTableStyle TTableDesign::AppliedTo(const TTableStyle &style) const
{
    // Names it recognises overwrite the copy's members; the given style is left unchanged, and
    // unmatched names leave the copy as it was.
    TTableStyle s = style;
    for (const auto &[name, value] : Fields) {
        if (name == QLatin1String("Color"))
            s.Color = qint32(value.toLongLong());
        else if (name == QLatin1String("ColorTotal"))
            s.ColorTotal = qint32(value.toLongLong());
        else if (name == QLatin1String("ColorSubtotal"))
            s.ColorSubtotal = qint32(value.toLongLong());
        else if (name == QLatin1String("ColorText"))
            s.ColorText = qint32(value.toLongLong());
        else if (name == QLatin1String("Borders"))
            s.Borders = value.toBool();
        else if (name == QLatin1String("ColorBorders"))
            s.ColorBorders = qint32(value.toLongLong());
        else if (name == QLatin1String("Font"))
            s.Font = value.toString();
        else if (name == QLatin1String("Size"))
            s.Size = int(value.toLongLong());
        else if (name == QLatin1String("Bold"))
            s.Bold = value.toBool();
        else if (name == QLatin1String("Italic"))
            s.Italic = value.toBool();
        else if (name == QLatin1String("Underline"))
            s.Underline = value.toBool();
        else if (name == QLatin1String("AutoWidth"))
            s.AutoWidth = value.toBool();
    }
    return s;
}

void ApplyTableDesign(const TTableDesign &design, TDataSet &tableType)
{
    // Fields are set by name in the design's order; any exception while setting or posting cancels
    // the edit before it is rethrown.
    tableType.Edit();
    try {
        for (const auto &[name, value] : design.Fields)
            tableType.FieldByName(name)->setValue(value);
        tableType.Post();
    } catch (...) {
        tableType.Cancel();
        throw;
    }
}
