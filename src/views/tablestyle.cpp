/*
 * Converts between Windows colour values and QColor, and reads, writes and creates the style rows
 * of the TableType data set. FromRow reads the data set's current row field by field. OfTable
 * instead reads each field by a Lookup on IdTableType, so the cursor stays where it was. Both keep
 * the default for any field that is missing or null. WriteRow fills a row being edited.
 * LocateOrAppendStyleRow either moves the cursor onto the table's row or appends and posts a new
 * row built from a default style.
 */
#include "tablestyle.h"

#include "tdataset.h"

namespace {

const QString kIdField = QStringLiteral("IdTableType");

// A missing field and a null field both give the fallback, so a data set that lacks a column still
// yields a complete style.
qint32 intOr(const TField *field, qint32 fallback)
{
    return field && !field->isNull() ? qint32(field->asInteger()) : fallback;
}

bool boolOr(const TField *field, bool fallback)
{
    return field && !field->isNull() ? field->asBoolean() : fallback;
}

// Each call matches IdTableType against id. A miss gives an invalid QVariant, which is how OfTable
// tells that a table has no row.
QVariant lookupIn(const TDataSet &ds, int id, const QString &field)
{
    return ds.Lookup(kIdField, id, field);
}

} // namespace

QColor WinColorToQColor(qint32 value)
{
    if (value == clNoColor)
        return QColor();
    // Works on the unsigned bits so that no shift meets a negative value. For example 16777215
    // (0xFFFFFF) gives 255 for each channel, and any bits above the blue byte are dropped.
    const quint32 v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 QColorToWinColor(const QColor &color)
{
    if (!color.isValid())
        return clNoColor;
    // Alpha is not stored, so a translucent colour comes back opaque after a round trip through
    // WinColorToQColor.
    return qint32(quint32(color.red()) | (quint32(color.green()) << 8)
                  | (quint32(color.blue()) << 16));
}

qint32 TTableStyle::ColorOfMark(qint32 mark) const
{
    if (mark == 1)
        return ColorTotal;
    if (mark == 2)
        return ColorSubtotal;
    return Color;
}

QFont TTableStyle::QtFont() const
{
    QFont font(Font);
    // A zero or negative Size falls back to 8 points, the same value as the struct's default.
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    return font;
}

TTableStyle TTableStyle::FromRow(const TDataSet &ds)
{
    TTableStyle s;
    s.Color = intOr(ds.FindField(u"Color"), s.Color);
    s.ColorTotal = intOr(ds.FindField(u"ColorTotal"), s.ColorTotal);
    s.ColorSubtotal = intOr(ds.FindField(u"ColorSubtotal"), s.ColorSubtotal);
    s.ColorText = intOr(ds.FindField(u"ColorText"), s.ColorText);
    s.Borders = boolOr(ds.FindField(u"Borders"), s.Borders);
    s.ColorBorders = intOr(ds.FindField(u"ColorBorders"), s.ColorBorders);
    // An empty font name is treated like a null one and keeps the default family, so a blank field
    // never gives a font without a family.
    if (const TField *f = ds.FindField(u"Font"); f && !f->isNull() && !f->asString().isEmpty())
        s.Font = f->asString();
    s.Size = intOr(ds.FindField(u"Size"), s.Size);
    s.Bold = boolOr(ds.FindField(u"Bold"), s.Bold);
    s.Italic = boolOr(ds.FindField(u"Italic"), s.Italic);
    s.Underline = boolOr(ds.FindField(u"Underline"), s.Underline);
    s.AutoWidth = boolOr(ds.FindField(u"AutoWidth"), s.AutoWidth);
    return s;
}

TTableStyle TTableStyle::OfTable(const TDataSet &ds, int id)
{
    TTableStyle s;
    // An inactive data set, or an id without a row, gives the defaults. Reading IdTableType here
    // only tests that the row exists.
    if (!ds.Active() || !lookupIn(ds, id, kIdField).isValid())
        return s;
    // Each field is its own Lookup, so one style costs thirteen searches of the data set, this
    // existence test included.
    auto intField = [&](const QString &name, qint32 fallback) {
        const QVariant v = lookupIn(ds, id, name);
        return v.isValid() && !v.isNull() ? qint32(v.toLongLong()) : fallback;
    };
    auto boolField = [&](const QString &name, bool fallback) {
        const QVariant v = lookupIn(ds, id, name);
        return v.isValid() && !v.isNull() ? v.toBool() : fallback;
    };
    s.Color = intField(QStringLiteral("Color"), s.Color);
    s.ColorTotal = intField(QStringLiteral("ColorTotal"), s.ColorTotal);
    s.ColorSubtotal = intField(QStringLiteral("ColorSubtotal"), s.ColorSubtotal);
    s.ColorText = intField(QStringLiteral("ColorText"), s.ColorText);
    s.Borders = boolField(QStringLiteral("Borders"), s.Borders);
    s.ColorBorders = intField(QStringLiteral("ColorBorders"), s.ColorBorders);
    const QVariant font = lookupIn(ds, id, QStringLiteral("Font"));
    if (font.isValid() && !font.isNull() && !font.toString().isEmpty())
        s.Font = font.toString();
    s.Size = intField(QStringLiteral("Size"), s.Size);
    s.Bold = boolField(QStringLiteral("Bold"), s.Bold);
    s.Italic = boolField(QStringLiteral("Italic"), s.Italic);
    s.Underline = boolField(QStringLiteral("Underline"), s.Underline);
    s.AutoWidth = boolField(QStringLiteral("AutoWidth"), s.AutoWidth);
    return s;
}

void TTableStyle::WriteRow(TDataSet &ds) const
{
    // The data set must already be in edit or insert state. LocateOrAppendStyleRow arranges that
    // for a new row by calling Append first.
    ds.FieldByName(u"Color")->setInteger(Color);
    ds.FieldByName(u"ColorTotal")->setInteger(ColorTotal);
    ds.FieldByName(u"ColorSubtotal")->setInteger(ColorSubtotal);
    ds.FieldByName(u"ColorText")->setInteger(ColorText);
    ds.FieldByName(u"Borders")->setBoolean(Borders);
    ds.FieldByName(u"ColorBorders")->setInteger(ColorBorders);
    ds.FieldByName(u"Font")->setString(Font);
    ds.FieldByName(u"Size")->setInteger(Size);
    ds.FieldByName(u"Bold")->setBoolean(Bold);
    ds.FieldByName(u"Italic")->setBoolean(Italic);
    ds.FieldByName(u"Underline")->setBoolean(Underline);
    ds.FieldByName(u"AutoWidth")->setBoolean(AutoWidth);
}

bool LocateOrAppendStyleRow(TDataSet &ds, int id)
{
    // When a row exists, Locate has already moved the cursor onto it, and nothing is written.
    if (ds.Locate(kIdField, id))
        return false;
    ds.Append();
    // If any field assignment or the Post throws, Cancel drops the half-filled appended row before
    // rethrowing, so the data set is not left in insert state.
    try {
        const TTableStyle defaults;
        ds.FieldByName(kIdField)->setInteger(id);
        defaults.WriteRow(ds);
        // A new row leaves AutoWidth unset; it reads as false.
        ds.FieldByName(u"AutoWidth")->setNull();
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
    return true;
}
