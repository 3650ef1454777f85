/*
 * Reads, decodes and writes the chart style of one result table. OfTable starts from the table's
 * own chart kind and bar arrangement, then overlays each non-null field of the table's row in the
 * ChartType data set; it finds that row by Lookup on IdChartType without moving the data set.
 * WriteRow and LocateOrAppendChartRow go the other way, creating a row with the defaults when none
 * exists. DecodePicture turns the stored background bytes into a QImage.
 */
#include "chartstyle.h"

#include "tdataset.h"
#include "tfield.h"
#include "tresulttable.h"

namespace {

const QString kIdField = QStringLiteral("IdChartType");

} // namespace

TChartStyle TChartStyle::Defaults(const TResultTable &table)
{
    TChartStyle s;
    s.ChartType = table.ChartKind;
    s.BarStyle = table.ChartMultiBar;
    return s;
}

TChartStyle TChartStyle::OfTable(const TDataSet &ds, const TResultTable &table)
{
    TChartStyle s = Defaults(table);
    const int id = table.Id;
    // When the data set is inactive, or no row gives a valid value for the key field itself, the
    // table's defaults are returned untouched.
    if (!ds.Active() || !ds.Lookup(kIdField, id, kIdField).isValid())
        return s;
    auto value = [&](const QString &name) { return ds.Lookup(kIdField, id, name); };
    auto intField = [&](const QString &name, int fallback) {
        const QVariant v = value(name);
        // Missing or null fields keep the fallback, so a row that only sets ChartType still keeps
        // the table's BarStyle.
        return v.isValid() && !v.isNull() ? int(v.toLongLong()) : fallback;
    };
    auto boolField = [&](const QString &name, bool fallback) {
        const QVariant v = value(name);
        return v.isValid() && !v.isNull() ? v.toBool() : fallback;
    };
    s.ChartType = intField(QStringLiteral("ChartType"), s.ChartType);
    s.View3D = boolField(QStringLiteral("3D"), s.View3D);
    s.BarType = intField(QStringLiteral("BarType"), s.BarType);
    s.BarStyle = intField(QStringLiteral("BarStyle"), s.BarStyle);
    s.Orthogonal = boolField(QStringLiteral("Orthogonal"), s.Orthogonal);
    s.Rotation = intField(QStringLiteral("Rotation"), s.Rotation);
    s.Elevation = intField(QStringLiteral("Elevation"), s.Elevation);
    s.Perspective = intField(QStringLiteral("Perspective"), s.Perspective);
    s.Legend = intField(QStringLiteral("Legend"), s.Legend);
    s.Grid = boolField(QStringLiteral("Grid"), s.Grid);
    s.BackImage = value(QStringLiteral("BackImage")).toByteArray();
    s.BackImageExt = value(QStringLiteral("BackImageExt")).toString();
    return s;
}

QImage TChartStyle::DecodePicture(const QByteArray &bytes, const QString &extension)
{
    QImage picture;
    if (bytes.isEmpty())
        return picture;
    QString format = extension.trimmed();
    if (format.startsWith(u'.'))
        format.remove(0, 1);
    // The extension names the format first (".jpg" becomes "JPG"). When that fails or there is no
    // extension, Qt reads the format from the bytes, so PNG bytes stored under ".jpg" still load.
    if (format.isEmpty() || !picture.loadFromData(bytes, format.toUpper().toLatin1().constData()))
        picture.loadFromData(bytes);
    return picture;
}

void TChartStyle::WriteRow(TDataSet &ds) const
{
    ds.FieldByName(u"ChartType")->setInteger(ChartType);
    ds.FieldByName(u"3D")->setBoolean(View3D);
    ds.FieldByName(u"BarType")->setInteger(BarType);
    ds.FieldByName(u"BarStyle")->setInteger(BarStyle);
    ds.FieldByName(u"Orthogonal")->setBoolean(Orthogonal);
    ds.FieldByName(u"Rotation")->setInteger(Rotation);
    ds.FieldByName(u"Elevation")->setInteger(Elevation);
    ds.FieldByName(u"Perspective")->setInteger(Perspective);
    ds.FieldByName(u"Legend")->setInteger(Legend);
    ds.FieldByName(u"Grid")->setBoolean(Grid);
}

bool LocateOrAppendChartRow(TDataSet &ds, const TResultTable &table)
{
    // Locate leaves the data set on the existing row for the caller to edit; false means nothing
    // was created.
    if (ds.Locate(kIdField, int(table.Id)))
        return false;
    ds.Append();
    try {
        ds.FieldByName(kIdField)->setInteger(table.Id);
        TChartStyle::Defaults(table).WriteRow(ds);
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
    return true;
}
