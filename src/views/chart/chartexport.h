#pragma once
// The chart model written out: as SVG or a bitmap in memory, as a picture
// file (PNG, SVG, PDF, BMP), as clipboard data and on a printer, plus what
// the export dialog offers (its file types and the file name it proposes).
// Everything here draws through PaintChart (chartpainter.h).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QMimeData;
class QPrinter;
struct TChart;

// The logical size of chart snapshots and exported charts of no window.
inline constexpr QSizeF ChartSnapshotSize(500, 300);

// The chart drawn at size as SVG (a vector picture); its title is title, or
// the chart's when empty.
QByteArray ChartSvg(const TChart &chart, QSizeF size = ChartSnapshotSize, const QString &title = QString());
// The chart drawn into a white image of size pixels.
QImage ChartImage(const TChart &chart, QSize size);

// A file type a chart is written in: its extension without the dot and the
// name of the save dialog's filter for it.
struct TChartFileType {
    QString Extension;
    QString Filter;
};
// The file types of a chart, in the order the export dialog offers them:
// "Imagen PNG (*.png)" (the one proposed), "Imagen SVG (*.svg)",
// "Documento PDF (*.pdf)", "Mapa de bits (*.bmp)".
const QList<TChartFileType> &ChartFileTypes();
// The filter names of ChartFileTypes, in order.
QStringList ChartFileFilters();
// True when path's extension (any case) is one of ChartFileTypes.
bool IsChartFilePath(const QString &path);

// The file name proposed for exporting the chart titled chartTitle of the
// company's plan: "<company> - <chart title>.png"; one of them alone when
// the other is empty (or only dots), "Gráfico.png" when both are. The
// characters a file name cannot hold become "-", control characters and
// runs of spaces one space, and the name does not end in a dot before the
// extension (no "S.A..png").
QString ProposedChartFileName(const QString &company, const QString &chartTitle);

// Writes the chart to path at size in the format of its extension: ".bmp"
// and ".png" (bitmaps on white), ".svg", ".pdf" (one page of the chart's
// size). Gives false with a Spanish message in error for an unknown
// extension or a file that cannot be written; the file is replaced only
// when the whole picture was written.
bool WriteChartFile(const TChart &chart, const QString &path, QSize size, QString *error = nullptr);

// Clipboard data of the chart: a bitmap (image/png and the platform image)
// and the SVG ("image/svg+xml"). The caller owns it.
QMimeData *ChartMimeData(const TChart &chart, QSize size);

// Prints the chart on one page of printer, fitted to the printable area and
// centred, keeping its proportions (laid out at size).
void PrintChart(const TChart &chart, QPrinter &printer, QSizeF size);
