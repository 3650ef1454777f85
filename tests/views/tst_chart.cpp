// The chart renderer and FillChartFromTable: the value scale, the category
// labels, filling a chart from a result table and its style, the snapshot
// inserted into rich text, the picture files, and what a drawn chart shows
// where (probed on rendered images: stacked series, negative bars, the
// legend).

#include "chart/chartexport.h"
#include "chart/chartfromtable.h"
#include "chart/chartgeometry.h"
#include "chart/chartpainter.h"
#include "chart/chartsnapshot.h"
#include "chart/chartstyle.h"
#include "chart/tchart.h"
#include "embeddedpicture.h"
#include "viewtesting.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QtMath>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextItem>
#include <cmath>
#include <limits>

namespace {

// Marks a missing point in a series. The chart skips it, and PointCount does not count it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Bounding box of the pixels of exactly colour c (antialiased edges aside).
QRect pixelsOf(const QImage &image, const QColor &c, const QRect &within = QRect())
{
    // A null within means the whole image. Otherwise the rectangle is clipped to the image, so the
    // scan never leaves its scanlines.
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    // While no pixel matches, maxX stays -1, and that is what selects the null QRect returned at
    // the end.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    const QRgb want = c.rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Reading a scanline as QRgb needs a 32-bit format. The callers pass images converted to
        // Format_RGB32, as render does.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Only the low 24 bits are compared, so the alpha byte never hides a match of the
            // colour itself.
            if ((line[x] & 0xffffff) == (want & 0xffffff)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

TChartSeries series(const QString &title, const QList<double> &values,
                    TBarArrangement arrangement = TBarArrangement::None)
{
    TChartSeries s;
    s.Title = title;
    s.Values = values;
    s.Arrangement = arrangement;
    return s;
}

// Every pixel test uses the same 500 by 300 picture in RGB32, so the position thresholds in the
// tests mean the same thing throughout and pixelsOf can read its scanlines directly.
QImage render(const TChart &chart)
{
    return ChartImage(chart, QSize(500, 300)).convertToFormat(QImage::Format_RGB32);
}

// What a chart drawing hands to its paint device: every line, polygon and
// text with the pen and brush it was drawn with, in device coordinates. The
// figures are read from this, as a reader reads them off the picture: a
// point against the labelled grid lines.
struct Drawn {
    QPolygonF points;
    QColor pen, brush; // invalid when none
    bool polyline = false;
};
struct DrawnText {
    QString text;
    QRectF box; // device coordinates
};

// A paint engine that draws nothing and records everything. updateState tracks the current pen,
// brush and transform, and each draw call stores its points mapped into device coordinates, with
// the colours in force at that moment. AllFeatures tells QPainter that the engine handles every
// feature itself, so primitives and transforms arrive here instead of being emulated.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        // A NoPen pen is stored as an invalid QColor, so the tests can tell "no pen" apart from
        // black with isValid. The same holds for NoBrush below.
        if (state.state() & DirtyPen)
            m_pen = state.pen().style() == Qt::NoPen ? QColor() : state.pen().color();
        if (state.state() & DirtyBrush)
            m_brush = state.brush().style() == Qt::NoBrush ? QColor() : state.brush().color();
        // Points arrive in the painter's logical coordinates. Keeping the transform lets each draw
        // call record where the shape lands on the device.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }
    // A polyline has no fill, so its brush is dropped and it is flagged. valueGrid finds the grid
    // lines among the polylines, and the tests find the filled faces among the rest.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        Drawn d;
        for (int i = 0; i < count; ++i)
            d.points << m_transform.map(points[i]);
        d.pen = m_pen;
        d.brush = mode == PolylineMode ? QColor() : m_brush;
        d.polyline = mode == PolylineMode;
        shapes.append(d);
    }
    // Each subpath becomes a shape of its own, already mapped by toSubpathPolygons. It is never
    // flagged as a polyline, so a filled circle or area outline keeps its brush.
    void drawPath(const QPainterPath &path) override
    {
        for (const QPolygonF &p : path.toSubpathPolygons(m_transform)) {
            Drawn d;
            d.points = p;
            d.pen = m_pen;
            d.brush = m_brush;
            shapes.append(d);
        }
    }
    // Each line is stored as a two-point polyline with no brush, so it is treated like the grid
    // polylines.
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            shapes.append({QPolygonF{m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())}, m_pen,
                           QColor(), true});
    }
    // The box is built from the baseline point: its top is ascent above the baseline, its width is
    // the text's advance, and its height is ascent plus descent. The whole box is then mapped to
    // the device.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFontMetricsF fm(item.font());
        const QRectF box(p.x(), p.y() - item.ascent(), fm.horizontalAdvance(item.text()),
                         item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(box)});
    }
    // Pictures are ignored: the tests read only vector shapes and text.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}

    QList<Drawn> shapes;
    QList<DrawnText> texts;

private:
    QColor m_pen, m_brush;
    QTransform m_transform;
    QFont m_font;
};

// A paint device sized like the rendered images, at 96 dpi and a ratio of 1, so a chart painted on
// it is laid out as in render's 500 by 300 picture.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine is a const method that must hand out a writable engine. The
    // tests read what was recorded from this member once the painter has finished.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // With a device pixel ratio of 1, the scaled ratio is the scale factor itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
};

// A number as the value axis writes it ("80.000.000", "1,5 %", "-20"); NaN
// for any other text.
double axisNumber(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QStringLiteral(" %")))
        text.chop(2);
    text.remove(QLatin1Char('.'));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : NaN;
}

// A value grid line as drawn: its labelled value and the part of it that
// crosses the plot, in the plane of one series row.
struct ValueLine {
    double value;
    QPointF a, b;
    double wall; // how far it runs along the side wall before: its depth
};

// Signed distance of p from the line through a and b.
double sideOf(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    return (d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / std::hypot(d.x(), d.y());
}

// The drawn value grid, one list per depth from the front: every grid or
// zero line that starts beside a value label, tied to that label.
QList<QList<ValueLine>> valueGrid(const RecordingEngine &rec, bool horizontal, double fontPx)
{
    QList<ValueLine> lines;
    for (const Drawn &d : rec.shapes) {
        if (!d.polyline || d.points.size() < 2
            || (d.pen.rgb() != QColor(0xd9, 0xd9, 0xd9).rgb() && d.pen.rgb() != QColor(0x8c, 0x8c, 0x8c).rgb()))
            continue;
        const QPointF start = d.points.first();
        for (const DrawnText &t : rec.texts) {
            const double v = axisNumber(t.text);
            if (std::isnan(v))
                continue;
            // For horizontal bars, the value labels sit under the line's start: centred within 3
            // px, with the label's top below the start by less than a font height. Otherwise the
            // label sits to the left: its middle within 0.6 font heights of the start, and the
            // line begins less than a font height past its right edge.
            const bool beside = horizontal
                                    ? std::abs(t.box.center().x() - start.x()) < 3 && t.box.top() > start.y()
                                          && t.box.top() - start.y() < fontPx
                                    : std::abs(t.box.center().y() - start.y()) < fontPx * 0.6
                                          && start.x() > t.box.right() && start.x() - t.box.right() < fontPx;
            if (!beside)
                continue;
            // Only a polyline of more than two points runs along the side wall first. Its first
            // segment's length is that depth; a flat line gets 0.
            const QPointF a = d.points.at(d.points.size() - 2), b = d.points.last();
            const double wall = d.points.size() > 2 ? QLineF(d.points.at(0), d.points.at(1)).length() : 0;
            lines.append({v, a, b, wall});
            break;
        }
    }
    // The lines of one value, nearest first, are those of the rows from the
    // front: the k-th of each value makes the grid of row k.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ValueLine &x, const ValueLine &y) { return x.wall < y.wall; });
    QList<QList<ValueLine>> groups;
    QMap<double, int> seen;
    // Each value's k-th line, counted from the front, goes to row k. Example: if the line for 0 is
    // drawn at depths 0, 10 and 20, it lands in rows 0, 1 and 2.
    for (const ValueLine &l : lines) {
        const int row = seen[l.value]++;
        if (row >= groups.size())
            groups.resize(row + 1);
        groups[row].append(l);
    }
    // Sorted by value, so readValue can pair each line with its next neighbour.
    for (QList<ValueLine> &g : groups)
        std::sort(g.begin(), g.end(), [](const ValueLine &x, const ValueLine &y) { return x.value < y.value; });
    return groups;
}

// The value at p read against the lines of one depth, by interpolation
// between the two neighbouring lines; the error in pixels of reading
// `expected` there goes to pixelError. NaN when p is outside the grid.
double readValue(const QList<ValueLine> &grid, const QPointF &p, double expected, double *pixelError)
{
    // A point lies between two lines when its signed distances have opposite signs, with half a
    // pixel of slack so a point on a line still counts. Nearly equal distances mean a degenerate
    // pair, which is skipped to avoid dividing by zero.
    for (int i = 0; i + 1 < grid.size(); ++i) {
        const ValueLine &lo = grid.at(i), &hi = grid.at(i + 1);
        const double dl = sideOf(p, lo.a, lo.b), dh = sideOf(p, hi.a, hi.b);
        const bool between = (dl <= 0.5 && dh >= -0.5) || (dl >= -0.5 && dh <= 0.5);
        if (!between || std::abs(dl - dh) < 1e-6)
            continue;
        // This is linear interpolation by distance. Example: lo = 0, hi = 20, dl = −6, dh = 4
        // gives 0 + 20·(−6)/(−10) = 12.
        const double read = lo.value + (hi.value - lo.value) * dl / (dl - dh);
        *pixelError = std::abs(read - expected) / (hi.value - lo.value) * std::abs(dl - dh);
        return read;
    }
    return NaN;
}

// A two-block table: "Ventas" and "Costes", with a header of years.
std::unique_ptr<TResultTable> twoBlockTable()
{
    auto table = makeTable(19, QStringLiteral("Pasivo"),
                           {{viewCell(Money::fromDouble(100), QStringLiteral("###,##0")),
                             viewCell(Money::fromDouble(200), QStringLiteral("###,##0"))}},
                           {100, 60, 60, 60});
    auto second = makeTable(0, QString(), {{viewCell(qint64(-30)), viewCell(QStringLiteral("abc"))}},
                            {100, 60, 60, 60});
    table->AddBlock(std::move(second->Blocks.front()));
    second->Blocks.clear();
    // The caption in the first total column names the series, as fillChartFromTable checks with
    // "Ventas" and "Costes".
    table->Block(0)->ColTotals[0] = viewCell(QStringLiteral("Ventas"), QString(), alText);
    table->Block(1)->ColTotals[0] = viewCell(QStringLiteral("Costes"), QString(), alText);
    table->Block(1)->ColTotals[2] = viewCell(QStringLiteral("abc"), QString(), alText);
    table->Header = {viewCell(QStringLiteral("Concepto")), viewCell(QStringLiteral("2025")),
                     viewCell(QStringLiteral("2026")), viewCell(QStringLiteral("Total"))};
    // These chart settings are the ones fillChartFromTable expects to become stacked bars.
    table->ChartKind = 0;
    table->ChartMultiBar = 2;
    return table;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void niceScale_data();
    void niceScale();
    void categoryLabelsNeverOverlap();
    void fillChartFromTable();
    void fillChartSingleBlockAndEmpty();
    void styleDefaultsWithoutRow();
    void backgroundPictureDecoded_data();
    void backgroundPictureDecoded();
    void renderChartInsertsNamedVector();
    void stackedSeriesAboveFirst_data();
    void stackedSeriesAboveFirst();
    void negativeBarBelowZero_data();
    void negativeBarBelowZero();
    void frontRowBeforeTallerBackRow_data();
    void frontRowBeforeTallerBackRow();
    void legendWhereStyleSays_data();
    void legendWhereStyleSays();
    void backgroundPictureInsideBackWall_data();
    void backgroundPictureInsideBackWall();
    void gridLinesFollowStyle_data();
    void gridLinesFollowStyle();
    void everyKindAndShapeDraws_data();
    void everyKindAndShapeDraws();
    void writeChartFile_data();
    void writeChartFile();
    void exportFileTypes_data();
    void exportFileTypes();
    void proposedChartFileName_data();
    void proposedChartFileName();
    // Reading the drawn chart as a reader does.
    void valuesReadAtTheirOwnDepth_data();
    void valuesReadAtTheirOwnDepth();
    void normalBarsShowEverySeries_data();
    void normalBarsShowEverySeries();
    void axisSpanishWithUnit_data();
    void axisSpanishWithUnit();
    void vectorOutputCarriesText();
};

// Each row gives a data range and the scale chosen for it. Example: −35..120 widens to −50..150 in
// steps of 50, so 0 is a tick. An all-zero range is widened to 0..1 in steps of 0.2.
void TestChart::niceScale_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::newRow("positive") << 3.0 << 95.0 << 0.0 << 100.0 << 20.0;
    QTest::newRow("negatives") << -35.0 << 120.0 << -50.0 << 150.0 << 50.0;
    QTest::newRow("all negative") << -800.0 << -20.0 << -800.0 << 0.0 << 200.0;
    QTest::newRow("large") << 0.0 << 1234567.0 << 0.0 << 1250000.0 << 250000.0;
    QTest::newRow("flat zero") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
    QTest::newRow("small") << 0.0 << 0.37 << 0.0 << 0.4 << 0.1;
}

void TestChart::niceScale()
{
    QFETCH(double, low);
    QFETCH(double, high);
    const TNiceScale s = TNiceScale::Of(low, high, 5);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QCOMPARE(s.Min, min);
    QCOMPARE(s.Max, max);
    QCOMPARE(s.Step, step);
    // Zero is a tick, so bars grow from a labelled line.
    QVERIFY(s.Ticks().contains(0.0));
    // The scale must cover the data on both ends.
    QVERIFY(s.Min <= low && s.Max >= high);
}

void TestChart::categoryLabelsNeverOverlap()
{
    const QFont font(QStringLiteral("Arial"), 9);
    const QFontMetricsF fm(font);
    const QList<QString> years = {QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2027")};
    // Three short years fit upright in every slot here.
    const TCategoryLabels level = TCategoryLabels::Fit(years, fm, 120);
    QCOMPARE(level.Angle, 0);
    QCOMPARE(level.Every, 1);
    QList<QString> months;
    for (int i = 0; i < 60; ++i)
        months.append(QStringLiteral("Septiembre %1").arg(i));
    // Sixty long labels at 6 per slot cannot stand upright, so they turn to 45 degrees and are
    // shown only every Every-th slot.
    const TCategoryLabels tight = TCategoryLabels::Fit(months, fm, 6);
    QCOMPARE(tight.Angle, 45);
    // Turned labels shown every Every-th slot have at least a line of room.
    QVERIFY(tight.Every * 6 >= fm.height());
}

// The chart already holds an "old" series. After filling it has exactly the table's two series, so
// filling replaces the series rather than appending to them.
void TestChart::fillChartFromTable()
{
    auto table = twoBlockTable();
    TChartStyle style = TChartStyle::Defaults(*table);
    style.Legend = 1;
    style.View3D = false;
    TChart chart;
    chart.Series.append(series(QStringLiteral("old"), {1}));
    FillChartFromTable(*table, style, chart);
    QCOMPARE(chart.Title, QStringLiteral("Pasivo"));
    QCOMPARE(chart.ValueMask, QStringLiteral("###,##0"));
    QVERIFY(chart.LegendVisible);
    // Legend code 1 is the right side, as the legend test's rows also show.
    QCOMPARE(chart.Legend, TLegendPosition::Right);
    QVERIFY(!chart.View3D);
    // Of the four header cells, the first (the row caption) and the last ("Total") become no
    // category, which leaves the two years.
    QCOMPARE(chart.Categories, (QList<QString>{QStringLiteral("2025"), QStringLiteral("2026")}));
    QCOMPARE(chart.Series.size(), 2);
    QCOMPARE(chart.Series.at(0).Title, QStringLiteral("Ventas"));
    QCOMPARE(chart.Series.at(0).Values, (QList<double>{100, 200}));
    QCOMPARE(chart.Series.at(0).Arrangement, TBarArrangement::Stacked);
    QCOMPARE(chart.Series.at(1).Title, QStringLiteral("Costes"));
    QCOMPARE(chart.Series.at(1).Values.at(0), -30.0);
    // A value that is no number is left out.
    QVERIFY(std::isnan(chart.Series.at(1).Values.at(1)));
    // PointCount counts only numbers, so the NaN left by "abc" makes it 1 of 2.
    QCOMPARE(chart.Series.at(1).PointCount(), 1);
}

void TestChart::fillChartSingleBlockAndEmpty()
{
    auto single = makeTable(22, QStringLiteral("Valoración del Mercado"),
                            {{viewCell(qint64(5)), viewCell(qint64(7))}}, {100, 60, 60, 60});
    // A total row without caption (it holds a number): the row's caption
    // names the series.
    single->Block(0)->ColTotals[0] = viewCell(qint64(0));
    TChart chart;
    FillChartFromTable(*single, TChartStyle::Defaults(*single), chart);
    QCOMPARE(chart.Series.size(), 1);
    QCOMPARE(chart.Series.first().Title, QStringLiteral("Fila 1"));
    QVERIFY(!chart.LegendVisible);

    // The chart left from the fill above is reused, so this also shows that an empty table clears
    // its series and categories.
    TResultTable empty(nullptr);
    FillChartFromTable(empty, TChartStyle::Defaults(empty), chart);
    QVERIFY(!chart.HasSeries());
    QVERIFY(chart.Categories.isEmpty());
    // Drawing a chart without series is harmless.
    QVERIFY(!render(chart).isNull());
}

void TestChart::styleDefaultsWithoutRow()
{
    SamplePlan plan;
    TResultTable *lines = plan.mgr.Table(20);
    QVERIFY(lines);
    // The sample plan has no chart-type row for table 20, so the style comes from the defaults.
    QVERIFY(!plan.dtm.tblChartType.Locate(u"IdChartType", int(lines->Id)));
    const TChartStyle s = TChartStyle::OfTable(plan.dtm.tblChartType, *lines);
    QCOMPARE(s, TChartStyle::Defaults(*lines));
    QCOMPARE(s.ChartType, 1);
    QVERIFY(s.View3D && s.Orthogonal && s.Grid);
    QCOMPARE(s.Legend, 3);
    QCOMPARE(s.Perspective, 15);
    // Without a row FillChartFromTable uses the defaults and creates none.
    TChart chart;
    FillChartFromTable(*lines, plan.dtm.tblChartType, chart);
    QCOMPARE(chart.Series.first().Kind, TSeriesKind::Lines);
    QCOMPARE(chart.ValueMask, QStringLiteral("##0 %"));
    // Filling from the dataset with no matching row adds no row to it.
    QCOMPARE(plan.dtm.tblChartType.RecordCount(), 0);
}

void TestChart::backgroundPictureDecoded_data()
{
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    // Encodes the 7 by 5 solid picture in the given format through an in-memory buffer.
    auto bytesAs = [&](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("png") << bytesAs("PNG") << QStringLiteral(".png") << true;
    // Spaces, a missing dot and upper case in the extension do not matter: the format is taken
    // from the bytes.
    QTest::newRow("without dot, upper case") << bytesAs("BMP") << QStringLiteral(" BMP ") << true;
    QTest::newRow("extension of another format") << bytesAs("PNG") << QStringLiteral(".jpg") << true;
    // JPEG is lossy, which is why the centre colour is compared with a tolerance of 12 rather than
    // exactly.
    QTest::newRow("no extension") << bytesAs("JPG") << QString() << true;
    QTest::newRow("no picture") << QByteArray("no es una imagen") << QStringLiteral(".png") << false;
    QTest::newRow("empty") << QByteArray() << QStringLiteral(".png") << false;
}

void TestChart::backgroundPictureDecoded()
{
    // The stored picture reaches the chart whatever its extension says;
    // bytes that are no picture give none.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, extension);
    QFETCH(bool, decoded);
    auto table = twoBlockTable();
    TChartStyle style = TChartStyle::Defaults(*table);
    style.BackImage = bytes;
    style.BackImageExt = extension;
    TChart chart;
    // Seeded with a picture, so the rows that cannot decode prove that the old picture is cleared
    // rather than kept.
    chart.BackImage = QImage(3, 3, QImage::Format_RGB32);
    FillChartFromTable(*table, style, chart);
    QCOMPARE(chart.BackImage.isNull(), !decoded);
    if (decoded) {
        QCOMPARE(chart.BackImage.size(), QSize(7, 5));
        // (3, 2) is the centre pixel of the 7 by 5 picture.
        const QColor centre = chart.BackImage.pixelColor(3, 2);
        QVERIFY2(std::abs(centre.blue() - 200) < 12 && std::abs(centre.red() - 10) < 12,
                 qPrintable(centre.name()));
    }
}

void TestChart::renderChartInsertsNamedVector()
{
    SamplePlan plan;
    QTextDocument doc;
    EmbeddedPicture::Register(&doc);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Antes "));
    QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, plan.mgr.Table(19)->Id));
    // For this id InsertChart returns false, and the single item counted below shows that it
    // inserted nothing.
    QVERIFY(!InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 250));
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&doc);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().name, QStringLiteral("Grafico%1").arg(plan.mgr.Table(19)->Id));
    QVERIFY(items.first().vector);
    QCOMPARE(items.first().size, QSizeF(500, 300));
    // The snapshot is SVG that draws the chart (not an empty picture).
    const QImage shot = EmbeddedPicture::Rasterise(&doc, items.first().position, QSize(500, 300));
    QVERIFY(!shot.isNull());
    // A series-0 region more than 50 px wide shows that the rasterised SVG really holds bars.
    QVERIFY(pixelsOf(shot.convertToFormat(QImage::Format_RGB32), TChart::SeriesColor(0)).width() > 50);
}

void TestChart::stackedSeriesAboveFirst_data()
{
    QTest::addColumn<bool>("view3D");
    QTest::newRow("2-D") << false;
    QTest::newRow("3-D") << true;
}

void TestChart::stackedSeriesAboveFirst()
{
    QFETCH(bool, view3D);
    TChart chart;
    chart.View3D = view3D;
    chart.Grid = false;
    chart.LegendVisible = false;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    chart.Series = {series(QStringLiteral("uno"), {40, 40}, TBarArrangement::Stacked),
                    series(QStringLiteral("dos"), {30, 30}, TBarArrangement::Stacked)};
    const QImage image = render(chart);
    const QRect first = pixelsOf(image, TChart::SeriesColor(0));
    const QRect second = pixelsOf(image, TChart::SeriesColor(1));
    QVERIFY(!first.isNull() && !second.isNull());
    // The second series sits on top of the first, over the same place.
    QVERIFY2(second.bottom() <= first.top() + 2, qPrintable(QStringLiteral("%1 %2").arg(second.bottom()).arg(first.top())));
    QVERIFY(std::abs(second.center().x() - first.center().x()) < 6);
    // Side by side instead: next to each other at the same baseline.
    for (TChartSeries &s : chart.Series)
        s.Arrangement = TBarArrangement::Side;
    const QImage side = render(chart);
    const QRect a = pixelsOf(side, TChart::SeriesColor(0)), b = pixelsOf(side, TChart::SeriesColor(1));
    QVERIFY(std::abs(a.bottom() - b.bottom()) <= 2);
    QVERIFY(b.top() > a.top());
}

void TestChart::negativeBarBelowZero_data()
{
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("2-D") << false << false;
    QTest::newRow("3-D") << true << false;
    QTest::newRow("2-D horizontal") << false << true;
}

void TestChart::negativeBarBelowZero()
{
    QFETCH(bool, view3D);
    QFETCH(bool, horizontal);
    TChart chart;
    chart.View3D = view3D;
    chart.Grid = false;
    chart.LegendVisible = false;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    // The NaN points leave one bar per category: the positive one over A and the negative one over
    // B.
    TChartSeries up = series(QStringLiteral("s"), {50, NaN});
    TChartSeries down = series(QStringLiteral("t"), {NaN, -50});
    if (horizontal)
        up.Kind = down.Kind = TSeriesKind::HorizontalBars;
    chart.Series = {up, down};
    for (TChartSeries &s : chart.Series)
        s.Arrangement = TBarArrangement::Side;
    const QImage image = render(chart);
    const QRect positive = pixelsOf(image, TChart::SeriesColor(0));
    const QRect negative = pixelsOf(image, TChart::SeriesColor(1));
    QVERIFY(!positive.isNull() && !negative.isNull());
    if (horizontal) {
        // The negative bar ends left of where the positive one starts.
        QVERIFY(negative.right() <= positive.left() + 2);
    } else {
        // The bars are 50 and −50, so with the zero line between them their heights differ by at
        // most the 3 px allowed for edges.
        QVERIFY(negative.top() >= positive.bottom() - 2);
        // Of equal size: the zero line lies between them.
        QVERIFY(std::abs(negative.height() - positive.height()) <= 3);
    }
}

void TestChart::frontRowBeforeTallerBackRow_data()
{
    QTest::addColumn<bool>("orthogonal");
    QTest::newRow("oblique") << true;
    QTest::newRow("turned") << false;
}

void TestChart::frontRowBeforeTallerBackRow()
{
    QFETCH(bool, orthogonal);
    // Plain arrangement in 3-D: the second series stands in a row behind the
    // first. However tall it is, it never covers the front bar.
    auto frontPixels = [&](double back) {
        TChart chart;
        chart.Orthogonal = orthogonal;
        chart.Rotation = 340;
        chart.Elevation = 345;
        chart.Perspective = 20;
        chart.Grid = false;
        chart.LegendVisible = false;
        // The third category keeps the scale the same in both pictures.
        chart.Categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        chart.Series = {series(QStringLiteral("delante"), {60, 60, NaN}),
                        series(QStringLiteral("detrás"), {back, back, 300})};
        const QImage image = render(chart);
        int n = 0;
        const QRgb blue = TChart::SeriesColor(0).rgb() & 0xffffff;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == blue ? 1 : 0;
        return n;
    };
    const int besideShort = frontPixels(50);
    const int besideTall = frontPixels(300);
    QVERIFY(besideShort > 300);
    // A tall back row may hide at most 5% of the front bars.
    QVERIFY2(besideTall >= besideShort * 0.95, qPrintable(QStringLiteral("%1 %2").arg(besideTall).arg(besideShort)));
}

void TestChart::legendWhereStyleSays_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("left") << 0;
    QTest::newRow("right") << 1;
    QTest::newRow("top") << 2;
    QTest::newRow("bottom") << 3;
}

void TestChart::legendWhereStyleSays()
{
    QFETCH(int, position);
    TChart chart;
    chart.Title = QStringLiteral("Título");
    // Codes 0 to 3 map to left, right, top and bottom, and each case below checks the mark's
    // centre against an edge of the 500 by 300 image.
    chart.Legend = LegendPositionFromCode(position);
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    // The second series has no point: its colour shows only in the legend.
    chart.Series = {series(QStringLiteral("uno"), {10, 20}), series(QStringLiteral("dos"), {NaN, NaN})};
    const QImage image = render(chart);
    const QRect mark = pixelsOf(image, TChart::SeriesColor(1));
    QVERIFY(!mark.isNull());
    QVERIFY(mark.width() < 20 && mark.height() < 20);
    const QPoint c = mark.center();
    switch (position) {
    case 0:
        QVERIFY(c.x() < 100);
        break;
    case 1:
        QVERIFY(c.x() > 400);
        break;
    case 2:
        QVERIFY(c.y() < 90);
        break;
    case 3:
        QVERIFY(c.y() > 250);
        break;
    }
    chart.LegendVisible = false;
    // With the legend hidden, that colour vanishes from the picture.
    QVERIFY(pixelsOf(render(chart), TChart::SeriesColor(1)).isNull());
}

void TestChart::backgroundPictureInsideBackWall_data()
{
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<bool>("orthogonal");
    QTest::newRow("2-D") << false << true;
    QTest::newRow("3-D") << true << true;
    QTest::newRow("3-D turned") << true << false;
}

void TestChart::backgroundPictureInsideBackWall()
{
    QFETCH(bool, view3D);
    QFETCH(bool, orthogonal);
    const QColor magenta(255, 0, 255);
    TChart chart;
    chart.View3D = view3D;
    chart.Orthogonal = orthogonal;
    chart.Rotation = 340;
    chart.Title = QStringLiteral("Fondo");
    chart.Categories = {QStringLiteral("A")};
    chart.Series = {series(QStringLiteral("uno"), {10})};
    chart.BackImage = QImage(40, 30, QImage::Format_RGB32);
    chart.BackImage.fill(magenta);
    const QRect wall = pixelsOf(render(chart), magenta);
    // Stretched over the plot: most of the width and height, below the
    // title, never over the axis labels at the left edge.
    QVERIFY(wall.width() > 250 && wall.height() > 150);
    QVERIFY(wall.top() > 20 && wall.left() > 20);
    chart.BackImage = QImage();
    QVERIFY(pixelsOf(render(chart), magenta).isNull());
}

void TestChart::gridLinesFollowStyle_data()
{
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<int>("kind");
    QTest::newRow("2-D bars") << false << 0;
    QTest::newRow("3-D bars") << true << 0;
    QTest::newRow("3-D horizontal") << true << 4;
    QTest::newRow("2-D lines") << false << 1;
}

void TestChart::gridLinesFollowStyle()
{
    QFETCH(bool, view3D);
    QFETCH(int, kind);
    TChart chart;
    chart.View3D = view3D;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    chart.Series = {series(QStringLiteral("uno"), {10, 40, 25})};
    chart.Series.first().Kind = SeriesKindFromCode(kind);
    // Grid lines are fine light grey lines (neutral, antialiased on white).
    auto lightGrey = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 0xd0 && qRed(p) <= 0xf0 ? 1 : 0;
            }
        return n;
    };
    const int with = lightGrey(render(chart));
    chart.Grid = false;
    const int without = lightGrey(render(chart));
    // The grid must light more than 800 such pixels and at least four times as many as the chart
    // without it, since other parts of the chart may use the same tones.
    QVERIFY2(with > 800 && without * 4 < with, qPrintable(QStringLiteral("%1 %2").arg(with).arg(without)));
}

void TestChart::everyKindAndShapeDraws_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("orthogonal");
    // Shapes are varied only for kinds 0 and 4, the bar kinds by the grid test's rows. This gives
    // 20 bar rows plus 6 rows for kinds 1 to 3, 26 in all.
    for (int kind : {0, 1, 2, 3, 4})
        for (int shape : {0, 1, 3, 5, 6})
            for (bool orthogonal : {true, false}) {
                if (kind != 0 && kind != 4 && shape != 0)
                    continue;
                QTest::addRow("kind %d shape %d %s", kind, shape, orthogonal ? "oblique" : "turned")
                    << kind << shape << orthogonal;
            }
}

void TestChart::everyKindAndShapeDraws()
{
    QFETCH(int, kind);
    QFETCH(int, shape);
    QFETCH(bool, orthogonal);
    TChart chart;
    chart.Orthogonal = orthogonal;
    chart.Rotation = 330;
    chart.Elevation = 340;
    chart.Perspective = 40;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    chart.Series = {series(QStringLiteral("uno"), {10, -5, 20}), series(QStringLiteral("dos"), {4, 8, 12})};
    for (TChartSeries &s : chart.Series) {
        s.Kind = SeriesKindFromCode(kind);
        s.Shape = BarShapeFromCode(shape);
    }
    const QImage image = render(chart);
    // The first series' colour (or its shades) covers a real part of the
    // plot; a shape that fails to draw leaves nothing.
    int coloured = 0;
    // Samples every second pixel in both directions. A saturation above 60 catches the series'
    // colour and its shaded faces but not the greys or white, so more than 300 samples cover about
    // 1200 pixels.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 60 ? 1 : 0;
        }
    QVERIFY2(coloured > 300, qPrintable(QString::number(coloured)));
}

void TestChart::writeChartFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << QStringLiteral("g.png") << QByteArray("\x89PNG");
    // An upper-case extension still selects the format.
    QTest::newRow("bmp") << QStringLiteral("g.BMP") << QByteArray("BM");
    QTest::newRow("svg") << QStringLiteral("g.svg") << QByteArray("<?xml");
    QTest::newRow("pdf") << QStringLiteral("g.pdf") << QByteArray("%PDF");
}

void TestChart::writeChartFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    TChart chart;
    chart.Title = QStringLiteral("Ventas");
    chart.Categories = {QStringLiteral("A")};
    chart.Series = {series(QStringLiteral("uno"), {10})};
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY2(WriteChartFile(chart, path, QSize(500, 300), &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(8).startsWith(magic));
    if (name.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), QSize(500, 300));
    } else if (!name.endsWith(QLatin1String(".pdf"))) {
        QCOMPARE(QImage(path).size(), QSize(500, 300));
    }
    // Unknown formats and unwritable places are refused with a message.
    QVERIFY(!WriteChartFile(chart, dir.filePath(QStringLiteral("g.emf")), QSize(500, 300), &error));
    QVERIFY(error.contains(QStringLiteral("Formato")));
    QVERIFY(!WriteChartFile(chart, dir.filePath(QStringLiteral("no/hay/g.png")), QSize(500, 300), &error));
    QVERIFY(error.contains(QStringLiteral("No se puede escribir")));
}

void TestChart::exportFileTypes_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png, proposed") << 0 << QStringLiteral("Imagen PNG (*.png)") << QByteArray("\x89PNG");
    QTest::newRow("svg") << 1 << QStringLiteral("Imagen SVG (*.svg)") << QByteArray("<?xml");
    QTest::newRow("pdf") << 2 << QStringLiteral("Documento PDF (*.pdf)") << QByteArray("%PDF");
    QTest::newRow("bmp") << 3 << QStringLiteral("Mapa de bits (*.bmp)") << QByteArray("BM");
}

void TestChart::exportFileTypes()
{
    // The export dialog's filter names its type plainly, and a file named
    // with its extension is written in that format.
    QFETCH(int, position);
    QFETCH(QString, filter);
    QFETCH(QByteArray, magic);
    QCOMPARE(ChartFileTypes().size(), 4);
    QCOMPARE(ChartFileFilters().at(position), filter);
    const QString ext = ChartFileTypes().at(position).Extension;
    QVERIFY(filter.endsWith(QStringLiteral("(*.%1)").arg(ext)));
    QTemporaryDir dir;
    // The extension is written in upper case, so both IsChartFilePath and WriteChartFile must
    // ignore case.
    const QString path = dir.filePath(QStringLiteral("Gráfico.") + ext.toUpper());
    QVERIFY(IsChartFilePath(path));
    TChart chart;
    chart.Categories = {QStringLiteral("A")};
    chart.Series = {series(QStringLiteral("uno"), {10})};
    QString error;
    QVERIFY2(WriteChartFile(chart, path, QSize(300, 200), &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(8).startsWith(magic));
}

// Rows trace the naming rules. "A/B: \"Pan\"" gives "A-B- -Pan-", since each character a file name
// cannot hold becomes '-'. Runs of spaces, tabs and newlines become one space and are trimmed, and
// other control characters are dropped. A title ending in a dot gets no second dot. A blank title
// or one of dots only is left out, and with neither part the name is "Gráfico.png".
void TestChart::proposedChartFileName_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("company and title") << QStringLiteral("Tarvo Moda S.L.") << QStringLiteral("Activo")
                                       << QStringLiteral("Tarvo Moda S.L. - Activo.png");
    QTest::newRow("no double dot before the extension")
        << QStringLiteral("Panadería Sol") << QStringLiteral("Ventas totales S.A.")
        << QStringLiteral("Panadería Sol - Ventas totales S.A.png");
    QTest::newRow("characters a file name cannot hold")
        << QStringLiteral("A/B: \"Pan\"") << QStringLiteral("Ventas 1/2 <año>?*|")
        << QStringLiteral("A-B- -Pan- - Ventas 1-2 -año----.png");
    QTest::newRow("control characters and spaces")
        << QStringLiteral("  Pan\tde\n  casa ") << QStringLiteral("Beneficio\x01 ")
        << QStringLiteral("Pan de casa - Beneficio.png");
    QTest::newRow("no company") << QString() << QStringLiteral("Pasivo") << QStringLiteral("Pasivo.png");
    QTest::newRow("no title") << QStringLiteral("Pan") << QStringLiteral(" ") << QStringLiteral("Pan.png");
    QTest::newRow("title of dots") << QStringLiteral("Pan") << QStringLiteral("..") << QStringLiteral("Pan.png");
    QTest::newRow("neither") << QString() << QString() << QStringLiteral("Gráfico.png");
}

void TestChart::proposedChartFileName()
{
    QFETCH(QString, company);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(ProposedChartFileName(company, title), name);
}

void TestChart::valuesReadAtTheirOwnDepth_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("arrangement");
    // Non-bar kinds are listed only with arrangement 0, which gives 18 bar rows and 6 rows for
    // lines and areas.
    QTest::addColumn<int>("view"); // 0 flat, 1 oblique 3-D, 2 turned with perspective
    const struct {
        const char *name;
        TSeriesKind kind;
    } kinds[] = {{"bars", TSeriesKind::Bars},
                 {"horizontal bars", TSeriesKind::HorizontalBars},
                 {"lines", TSeriesKind::Lines},
                 {"areas", TSeriesKind::Areas}};
    const char *views[] = {"2-D", "3-D", "3-D turned"};
    const char *arrangements[] = {"normal", "side", "stacked"};
    for (const auto &k : kinds)
        for (int view = 0; view < 3; ++view)
            for (int a = 0; a < 3; ++a) {
                const bool bars = k.kind == TSeriesKind::Bars || k.kind == TSeriesKind::HorizontalBars;
                if (!bars && a > 0)
                    continue;
                QTest::addRow("%s %s %s", k.name, views[view], bars ? arrangements[a] : "")
                    << int(k.kind) << a << view;
            }
}

// Paints the chart into the recording device, rebuilds the labelled grid of each depth from what
// was drawn, then reads every point, bar end and bar base against the grid of its own row,
// allowing at most 1 px of error.
void TestChart::valuesReadAtTheirOwnDepth()
{
    QFETCH(int, kind);
    QFETCH(int, arrangement);
    QFETCH(int, view);
    // Three series over three categories, values between the grid lines as
    // well as on them, one negative.
    TChart chart;
    chart.View3D = view > 0;
    chart.Orthogonal = view < 2;
    chart.Rotation = 335;
    chart.Elevation = 340;
    chart.Perspective = 35;
    chart.LegendVisible = false;
    chart.ValueUnit = TValueUnit::Money;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    chart.Series = {series(QStringLiteral("uno"), {40, 75, 20}), series(QStringLiteral("dos"), {55, 10, 90}),
                    series(QStringLiteral("tres"), {30, 62.5, -15})};
    for (TChartSeries &s : chart.Series) {
        s.Kind = TSeriesKind(kind);
        s.Arrangement = TBarArrangement(arrangement);
    }
    const bool bars = chart.Series.first().IsBar();
    const bool horizontal = TSeriesKind(kind) == TSeriesKind::HorizontalBars;
    const bool stacked = bars && TBarArrangement(arrangement) == TBarArrangement::Stacked;
    // In 3-D, lines, areas and plain bars put each series in its own row at its own depth.
    // Side-by-side and stacked bars share one row.
    const bool rows = chart.View3D && (!bars || TBarArrangement(arrangement) == TBarArrangement::None);

    RecordingDevice device(QSize(500, 300));
    {
        QPainter painter(&device);
        PaintChart(painter, QRectF(0, 0, 500, 300), chart);
    }
    const RecordingEngine &rec = device.engine;
    // The unit of the tolerances valueGrid uses to tell whether a label stands beside a line.
    const double fontPx = 500 / 42.0;
    const QList<QList<ValueLine>> grids = valueGrid(rec, horizontal, fontPx);
    // One grid per series row, each with every tick labelled.
    QCOMPARE(grids.size(), rows ? 3 : 1);
    for (const QList<ValueLine> &g : grids)
        QVERIFY(g.size() >= 4);

    // Checks that p reads `value` against the grid of row `row`.
    auto check = [&](int row, const QPointF &p, double value, const QString &what) {
        double error = 0;
        const double read = readValue(grids.at(row), p, value, &error);
        QVERIFY2(!std::isnan(read) && error <= 1.0,
                 qPrintable(QStringLiteral("%1: %2 read as %3 (%4 px off)").arg(what).arg(value).arg(read).arg(error)));
    };

    // Running totals per category for stacking: positive values go up from 0 and negative values
    // go down from 0. Example: over C, 20 runs from 0 to 20, 90 from 20 to 110, and −15 from 0 to
    // −15.
    QList<double> upStack(3, 0.0), downStack(3, 0.0);
    for (int s = 0; s < chart.Series.size(); ++s) {
        const QColor color = TChart::SeriesColor(s);
        const QList<double> &values = chart.Series.at(s).Values;
        const int row = rows ? s : 0;
        if (bars) {
            // The front faces of the bars: exactly the series' colour.
            QList<QPolygonF> faces;
            // Only the front faces are filled in exactly the series' colour, so three are expected
            // per series.
            for (const Drawn &d : rec.shapes)
                if (!d.polyline && d.brush.isValid() && d.brush.rgb() == color.rgb())
                    faces.append(d.points);
            QCOMPARE(faces.size(), 3);
            // Ordered along the category axis, so face i matches value i.
            std::sort(faces.begin(), faces.end(), [&](const QPolygonF &a, const QPolygonF &b) {
                return horizontal ? a.boundingRect().center().y() < b.boundingRect().center().y()
                                  : a.boundingRect().center().x() < b.boundingRect().center().x();
            });
            for (int i = 0; i < 3; ++i) {
                double from = 0, to = values.at(i);
                if (stacked) {
                    double &stack = to >= 0 ? upStack[i] : downStack[i];
                    from = stack;
                    stack += values.at(i);
                    to = stack;
                }
                // The face's edges of constant value are the opposite pair
                // running along the row's grid lines; one reads the base,
                // the other the end of the bar.
                const QPolygonF &face = faces.at(i);
                QVERIFY(face.size() == 4);
                const QLineF along(grids.at(row).first().a, grids.at(row).first().b);
                auto edge = [&](int k) { return QLineF(face.at(k), face.at((k + 1) % 4)); };
                auto skew = [&](const QLineF &e) {
                    return std::abs(std::sin(qDegreesToRadians(e.angleTo(along))));
                };
                // Picks the pair of opposite edges closest to parallel with the row's grid lines,
                // summing |sin| of their angles to it. These edges run at a constant value.
                const int k = skew(edge(0)) + skew(edge(2)) < skew(edge(1)) + skew(edge(3)) ? 0 : 1;
                const QPointF m0 = edge(k).center(), m1 = edge(k + 2).center();
                double e0 = 0, e1 = 0;
                const double r0 = readValue(grids.at(row), m0, to, &e0), r1 = readValue(grids.at(row), m1, to, &e1);
                // Whichever of the two edges reads closer to the bar's end is taken as the end,
                // and the other must then read the base.
                const bool firstIsEnd = std::abs(r0 - to) < std::abs(r1 - to);
                const QString what = QStringLiteral("series %1 point %2").arg(s).arg(i);
                check(row, firstIsEnd ? m0 : m1, to, what + QStringLiteral(" end"));
                check(row, firstIsEnd ? m1 : m0, from, what + QStringLiteral(" base"));
            }
        } else if (TSeriesKind(kind) == TSeriesKind::Lines) {
            // The point marks: white circles ringed in the series' colour.
            QList<QPointF> marks;
            // More than six points marks a circle flattened into a polygon, which excludes line
            // segments drawn in the same pen.
            for (const Drawn &d : rec.shapes)
                if (d.brush == QColor(Qt::white) && d.pen.rgb() == color.rgb() && d.points.size() > 6)
                    marks.append(d.points.boundingRect().center());
            QCOMPARE(marks.size(), 3);
            std::sort(marks.begin(), marks.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
            for (int i = 0; i < 3; ++i)
                check(row, marks.at(i), values.at(i), QStringLiteral("series %1 point %2").arg(s).arg(i));
        } else {
            // The front of the area: its outline from the zero line over the
            // points and back.
            const Drawn *front = nullptr;
            // Keeps the last matching polygon. The outline starts on the zero line, so its points
            // 1 to 3 are the three values.
            for (const Drawn &d : rec.shapes)
                if (!d.polyline && d.brush.isValid() && d.brush.rgb() == color.rgb() && d.points.size() >= 5)
                    front = &d;
            QVERIFY(front);
            const QPolygonF &outline = front->points;
            check(row, outline.first(), 0, QStringLiteral("series %1 base").arg(s));
            for (int i = 0; i < 3; ++i)
                check(row, outline.at(i + 1), values.at(i), QStringLiteral("series %1 point %2").arg(s).arg(i));
        }
    }
}

void TestChart::normalBarsShowEverySeries_data()
{
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("2-D") << false << false;
    QTest::newRow("3-D") << true << false;
    QTest::newRow("2-D horizontal") << false << true;
    QTest::newRow("3-D horizontal") << true << true;
}

void TestChart::normalBarsShowEverySeries()
{
    QFETCH(bool, view3D);
    QFETCH(bool, horizontal);
    // Three products of falling sales in the plain arrangement: the first
    // and tallest must not hide the others.
    TChart chart;
    chart.View3D = view3D;
    chart.Grid = false;
    chart.LegendVisible = false;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    chart.Series = {series(QStringLiteral("uno"), {90, 80}), series(QStringLiteral("dos"), {60, 50}),
                    series(QStringLiteral("tres"), {30, 20})};
    for (TChartSeries &s : chart.Series)
        s.Kind = horizontal ? TSeriesKind::HorizontalBars : TSeriesKind::Bars;
    const QImage image = render(chart);
    for (int s = 0; s < 3; ++s) {
        int n = 0;
        const QRgb want = TChart::SeriesColor(s).rgb() & 0xffffff;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == want ? 1 : 0;
        // Every series shows a good part of a bar of its own.
        QVERIFY2(n > 400, qPrintable(QStringLiteral("series %1: %2 pixels").arg(s).arg(n)));
    }
}

void TestChart::axisSpanishWithUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("title");
    // Whatever the mask, grouping by points and a decimal comma; the unit
    // once: in the title, or after each percent.
    QTest::newRow("money, mask without grouping") << int(TValueUnit::Money) << QStringLiteral("0") << 79000000.0
                                                  << QStringList{QStringLiteral("80.000.000"), QStringLiteral("0")}
                                                  << QStringLiteral("€");
    QTest::newRow("units") << int(TValueUnit::Units) << QStringLiteral("###,##0") << 4800.0
                           << QStringList{QStringLiteral("5.000"), QStringLiteral("1.000")}
                           << QStringLiteral("unidades");
    QTest::newRow("percent") << int(TValueUnit::Plain) << QStringLiteral("##0 %") << 14.0
                             << QStringList{QStringLiteral("4 %"), QStringLiteral("10 %")} << QString();
}

void TestChart::axisSpanishWithUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, mask);
    QFETCH(double, high);
    QFETCH(QStringList, labels);
    QFETCH(QString, title);
    TChart chart;
    chart.ValueUnit = TValueUnit(unit);
    chart.ValueMask = mask;
    chart.LegendVisible = false;
    chart.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    chart.Series = {series(QStringLiteral("uno"), {high * 0.3, high})};
    RecordingDevice device(QSize(500, 300));
    {
        QPainter painter(&device);
        PaintChart(painter, QRectF(0, 0, 500, 300), chart);
    }
    QStringList drawn;
    for (const DrawnText &t : device.engine.texts)
        drawn << t.text;
    for (const QString &label : labels)
        QVERIFY2(drawn.contains(label), qPrintable(drawn.join(QLatin1Char('|'))));
    for (const QString &unitName : {QStringLiteral("€"), QStringLiteral("unidades")})
        QCOMPARE(drawn.count(unitName), unitName == title ? 1 : 0);
    // No English grouping anywhere.
    for (const QString &t : drawn)
        QVERIFY2(!t.contains(QLatin1Char(',')) || t.endsWith(QLatin1Char('%')), qPrintable(t));
    // Decimals as the step between labels needs them, with a comma.
    QCOMPARE(chart.AxisLabel(1.5, 0.5).remove(QStringLiteral(" %")), QStringLiteral("1,5"));
    QCOMPARE(chart.AxisLabel(-1250, 250).remove(QStringLiteral(" %")), QStringLiteral("-1.250"));
    QCOMPARE(chart.AxisLabel(0.25, 0.25).remove(QStringLiteral(" %")), QStringLiteral("0,25"));
    // A unit shown in the title adds no " %". Without one (the percent row), every label ends in "
    // %".
    QCOMPARE(chart.AxisLabel(1.5, 0.5).endsWith(QStringLiteral(" %")), title.isEmpty());
}

void TestChart::vectorOutputCarriesText()
{
    ORV_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    TChart chart;
    chart.Title = QStringLiteral("Valoración del Mercado");
    chart.ValueUnit = TValueUnit::Money;
    chart.LegendVisible = false;
    chart.Categories = {QStringLiteral("2025"), QStringLiteral("2026")};
    chart.Series = {series(QStringLiteral("Mercado"), {45000000, 79000000})};
    QTemporaryDir dir;
    const QString svgPath = dir.filePath(QStringLiteral("c.svg")), pdfPath = dir.filePath(QStringLiteral("c.pdf"));
    QVERIFY(WriteChartFile(chart, svgPath, QSize(500, 300)));
    QVERIFY(WriteChartFile(chart, pdfPath, QSize(500, 300)));
    QFile svg(svgPath);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svg.readAll());
    // The SVG must hold real text elements, not glyphs drawn as outlines, so the labels stay
    // readable by text tools.
    QVERIFY(svgText.contains(QStringLiteral("<text")));
    QVERIFY(svgText.contains(QStringLiteral(">80.000.000<")));
    QVERIFY(svgText.contains(QStringLiteral("Valoraci")));
    // The same chart as a picture in rich text (the editor, the report),
    // printed to PDF.
    const QString docPath = dir.filePath(QStringLiteral("doc.pdf"));
    {
        QTextDocument document;
        EmbeddedPicture::Register(&document);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Texto "));
        EmbeddedPicture::InsertVector(cursor, ChartSvg(chart), QStringLiteral("Grafico22"), ChartSnapshotSize);
        QPdfWriter writer(docPath);
        QPainter painter(&writer);
        // Laying out against the writer's metrics keeps the picture sized as on the PDF page, and
        // the page size keeps the whole text on one page.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.drawContents(&painter);
    }
    for (const QString &path : {pdfPath, docPath}) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        // Both PDFs must yield the axis label, the year, the unit and the title as text.
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const QString &want : {QStringLiteral("80.000.000"), QStringLiteral("2026"), QStringLiteral("€"),
                                    QStringLiteral("Valoración del Mercado")})
            QVERIFY2(pdfText.contains(want), qPrintable(path + QLatin1Char('\n') + pdfText));
    }
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
