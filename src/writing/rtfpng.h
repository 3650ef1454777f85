#pragma once
// Fast PNG encoding of the pictures the RTF writer rasterises (chart
// snapshots at print resolution), where Qt's general PNG writer spends most
// of the export's time.
//
// The picture is written as 8-bit RGB (opaque: alpha is dropped, so draw on
// white first), every row with the "up" filter, compressed by zlib at its
// fastest level with run-length matching: charts are large flat areas, which
// this packs well at a fraction of the cost of the adaptive filters and the
// full match search. The output is a complete, standard PNG file.

#include <QByteArray>
#include <QSize>

class QImage;

namespace RtfPng {

// The PNG file of image; empty for a null image or when zlib fails.
QByteArray Encode(const QImage &image);

// The PNG file of an SVG drawing drawn opaque on white into pixels, marked
// with dpi dots per inch; empty when the size is empty. Touches no document,
// so that pictures can be made in parallel.
QByteArray FromSvg(const QByteArray &svg, QSize pixels, double dpi);

} // namespace RtfPng
