// The chart renderer and DrawChart: the value scale, the category labels,
// filling a chart from a result table and its style, the snapshot inserted
// into rich text, the picture files, and what a drawn chart shows where
// (probed on rendered images: stacked series, negative bars, the legend).

#include "chart/chartgeometry.h"
#include "chart/chartstyle.h"
#include "chart/drawchart.h"
#include "chart/tchart.h"
#include "embeddedpicture.h"
#include "viewtesting.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Bounding box of the pixels of exactly colour c (antialiased edges aside).
QRect pixelsOf(const QImage &image, const QColor &c, const QRect &within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    const QRgb want = c.rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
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

QImage render(const TChart &chart)
{
    return ChartImage(chart, QSize(500, 300)).convertToFormat(QImage::Format_RGB32);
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
    table->Block(0)->ColTotals[0] = viewCell(QStringLiteral("Ventas"), QString(), alText);
    table->Block(1)->ColTotals[0] = viewCell(QStringLiteral("Costes"), QString(), alText);
    table->Block(1)->ColTotals[2] = viewCell(QStringLiteral("abc"), QString(), alText);
    table->Header = {viewCell(QStringLiteral("Concepto")), viewCell(QStringLiteral("2025")),
                     viewCell(QStringLiteral("2026")), viewCell(QStringLiteral("Total"))};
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
    void drawChartFromTable();
    void drawChartSingleBlockAndEmpty();
    void styleDefaultsWithoutRow();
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
};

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
    QVERIFY(s.Min <= low && s.Max >= high);
}

void TestChart::categoryLabelsNeverOverlap()
{
    const QFont font(QStringLiteral("Arial"), 9);
    const QFontMetricsF fm(font);
    const QList<QString> years = {QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2027")};
    const TCategoryLabels level = TCategoryLabels::Fit(years, fm, 120);
    QCOMPARE(level.Angle, 0);
    QCOMPARE(level.Every, 1);
    QList<QString> months;
    for (int i = 0; i < 60; ++i)
        months.append(QStringLiteral("Septiembre %1").arg(i));
    const TCategoryLabels tight = TCategoryLabels::Fit(months, fm, 6);
    QCOMPARE(tight.Angle, 45);
    // Turned labels shown every Every-th slot have at least a line of room.
    QVERIFY(tight.Every * 6 >= fm.height());
}

void TestChart::drawChartFromTable()
{
    auto table = twoBlockTable();
    TChartStyle style = TChartStyle::Defaults(*table);
    style.Legend = 1;
    style.View3D = false;
    TChart chart;
    chart.Series.append(series(QStringLiteral("old"), {1}));
    DrawChart(*table, style, chart);
    QCOMPARE(chart.Title, QStringLiteral("Pasivo"));
    QCOMPARE(chart.ValueMask, QStringLiteral("###,##0"));
    QVERIFY(chart.LegendVisible);
    QCOMPARE(chart.Legend, TLegendPosition::Right);
    QVERIFY(!chart.View3D);
    QCOMPARE(chart.Categories, (QList<QString>{QStringLiteral("2025"), QStringLiteral("2026")}));
    QCOMPARE(chart.Series.size(), 2);
    QCOMPARE(chart.Series.at(0).Title, QStringLiteral("Ventas"));
    QCOMPARE(chart.Series.at(0).Values, (QList<double>{100, 200}));
    QCOMPARE(chart.Series.at(0).Arrangement, TBarArrangement::Stacked);
    QCOMPARE(chart.Series.at(1).Title, QStringLiteral("Costes"));
    QCOMPARE(chart.Series.at(1).Values.at(0), -30.0);
    // A value that is no number is left out.
    QVERIFY(std::isnan(chart.Series.at(1).Values.at(1)));
    QCOMPARE(chart.Series.at(1).PointCount(), 1);
}

void TestChart::drawChartSingleBlockAndEmpty()
{
    auto single = makeTable(22, QStringLiteral("Valoración del Mercado"),
                            {{viewCell(qint64(5)), viewCell(qint64(7))}}, {100, 60, 60, 60});
    // A total row without caption (it holds a number): the row's caption
    // names the series.
    single->Block(0)->ColTotals[0] = viewCell(qint64(0));
    TChart chart;
    DrawChart(*single, TChartStyle::Defaults(*single), chart);
    QCOMPARE(chart.Series.size(), 1);
    QCOMPARE(chart.Series.first().Title, QStringLiteral("Fila 1"));
    QVERIFY(!chart.LegendVisible);

    TResultTable empty(nullptr);
    DrawChart(empty, TChartStyle::Defaults(empty), chart);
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
    QVERIFY(!plan.dtm.tblChartType.Locate(u"IdChartType", int(lines->Id)));
    const TChartStyle s = TChartStyle::OfTable(plan.dtm.tblChartType, *lines);
    QCOMPARE(s, TChartStyle::Defaults(*lines));
    QCOMPARE(s.ChartType, 1);
    QVERIFY(s.View3D && s.Orthogonal && s.Grid);
    QCOMPARE(s.Legend, 3);
    QCOMPARE(s.Perspective, 15);
    // Without a row DrawChart uses the defaults and creates none.
    TChart chart;
    DrawChart(*lines, plan.dtm.tblChartType, chart);
    QCOMPARE(chart.Series.first().Kind, TSeriesKind::Lines);
    QCOMPARE(chart.ValueMask, QStringLiteral("##0 %"));
    QCOMPARE(plan.dtm.tblChartType.RecordCount(), 0);
}

void TestChart::renderChartInsertsNamedVector()
{
    SamplePlan plan;
    QTextDocument doc;
    EmbeddedPicture::Register(&doc);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Antes "));
    QVERIFY(InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, plan.mgr.Table(19)->Id));
    QVERIFY(!InsertChart(plan.mgr, plan.dtm.tblChartType, cursor, 250));
    const QList<EmbeddedPicture::Item> items = EmbeddedPicture::Items(&doc);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().name, QStringLiteral("Grafico%1").arg(plan.mgr.Table(19)->Id));
    QVERIFY(items.first().vector);
    QCOMPARE(items.first().size, QSizeF(500, 300));
    // The snapshot is SVG that draws the chart (not an empty picture).
    const QImage shot = EmbeddedPicture::Rasterise(&doc, items.first().position, QSize(500, 300));
    QVERIFY(!shot.isNull());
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
    QVERIFY2(with > 800 && without * 4 < with, qPrintable(QStringLiteral("%1 %2").arg(with).arg(without)));
}

void TestChart::everyKindAndShapeDraws_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("orthogonal");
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

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
