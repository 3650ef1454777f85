#pragma once
// TChartStyle: how the chart of one financial table looks, kept as a row of
// the plan table ChartType keyed by the table's identifier (IdChartType).
// The codes are those of tchart.h.

#include <QByteArray>
#include <QImage>
#include <QString>

class TDataSet;
class TResultTable;

struct TChartStyle {
    int ChartType = 0;   // 0 bars, 1 lines, 2 areas, 3 pie, 4 horizontal bars
    bool View3D = true;  // field "3D"
    int BarType = 0;     // 0, 1, 3, 5, 6
    int BarStyle = 0;    // 0 plain, 1 side by side, 2 stacked
    bool Orthogonal = true;
    int Rotation = 360;
    int Elevation = 360;
    int Perspective = 15;
    int Legend = 3;      // 0 left, 1 right, 2 top, 3 bottom
    bool Grid = true;
    QByteArray BackImage;
    QString BackImageExt; // with its dot, for example ".jpg"

    // The defaults of a new row for table: its ChartKind and ChartMultiBar.
    static TChartStyle Defaults(const TResultTable &table);
    // The style of table: its row in the ChartType data set when there is
    // one (found without moving the data set; null fields read as the
    // defaults), else Defaults(table).
    static TChartStyle OfTable(const TDataSet &chartType, const TResultTable &table);
    // Writes every field but IdChartType, BackImage and BackImageExt into
    // the row being edited or inserted. Throws what the fields throw.
    void WriteRow(TDataSet &chartType) const;

    // The background picture: BackImage decoded as DecodePicture does; null
    // without one.
    QImage BackPicture() const { return DecodePicture(BackImage, BackImageExt); }
    // Decodes the bytes of a picture file in memory, in the format extension
    // names (".jpg", ".png"… with or without its dot); bytes of another
    // format are read by what they hold. Null for empty bytes or bytes that
    // are no picture.
    static QImage DecodePicture(const QByteArray &bytes, const QString &extension);

    bool operator==(const TChartStyle &other) const = default;
};

// Positions the ChartType data set on the row of table; when there is none,
// appends one with TChartStyle::Defaults(table) and posts it. Gives true
// when a row was created. Throws what posting throws (the append is
// cancelled).
bool LocateOrAppendChartRow(TDataSet &chartType, const TResultTable &table);
