#include "chartfromtable.h"

#include "chartstyle.h"
#include "tablerender.h"
#include "tchart.h"
#include "tresulttable.h"

#include <cmath>
#include <limits>

namespace {

// The text of the block's total caption. A block whose total row carries no
// caption (a single balance row such as "Cash-Flow mes", whose total caption
// cell holds a number) is named by its first row's caption instead of a
// meaningless "0".
QString seriesTitle(const TMyTable &block)
{
    const TCellValue caption = block.ColTotals.isEmpty() ? TCellValue() : block.ColTotals.at(0).Value;
    if (caption.isText() && !caption.text().trimmed().isEmpty())
        return caption.text();
    if (!block.RowTitles.isEmpty() && block.RowTitles.at(0).Value.isText())
        return block.RowTitles.at(0).Value.text();
    return caption.toString();
}

// What the values count, from the first block's totals: a '%' in their mask
// is percent, money cells are euros, whole numbers are units (the sales in
// units are the only counts among the charts).
TValueUnit valueUnit(const TMyTable &block)
{
    for (int k = 1; k < block.ColTotals.size(); ++k) {
        const TCellType &cell = block.ColTotals.at(k);
        if (cell.Format.text().contains(QLatin1Char('%')))
            return TValueUnit::Percent;
        if (cell.Value.isMoney())
            return TValueUnit::Money;
        if (cell.Value.isInteger())
            return TValueUnit::Units;
        if (cell.Value.isDouble())
            return TValueUnit::Plain;
    }
    return TValueUnit::Plain;
}

// One series per block, of the style's kind, shape and arrangement.
TChartSeries seriesOf(const TMyTable &block, const TChartStyle &style)
{
    TChartSeries series;
    series.Kind = SeriesKindFromCode(style.ChartType);
    series.Shape = BarShapeFromCode(style.BarType);
    series.Arrangement = BarArrangementFromCode(style.BarStyle);
    series.Title = seriesTitle(block);
    for (int k = 1; k <= block.ColCount && k < block.ColTotals.size(); ++k) {
        double value = 0;
        if (!CellNumber(block.ColTotals.at(k), value) || !std::isfinite(value))
            value = std::numeric_limits<double>::quiet_NaN();
        series.Values.append(value);
    }
    return series;
}

} // namespace

void FillChartFromTable(const TResultTable &table, const TChartStyle &style, TChart &chart)
{
    chart.Clear();
    if (table.BlockCount() == 0)
        return;
    chart.Title = table.Title;
    chart.TitleColor = Qt::black;
    const TMyTable &first = *table.Block(0);
    chart.ValueMask = first.ColTotals.size() > 1 ? first.ColTotals.at(1).Format : QString();
    chart.ValueUnit = valueUnit(first);
    chart.LegendVisible = table.BlockCount() > 1;
    chart.View3D = style.View3D;
    chart.Orthogonal = style.Orthogonal;
    chart.Rotation = style.Rotation;
    chart.Elevation = style.Elevation;
    chart.Perspective = style.Perspective;
    chart.Legend = LegendPositionFromCode(style.Legend);
    chart.Grid = style.Grid;
    chart.BackImage = style.BackPicture();
    int categories = 0;
    for (int b = 0; b < table.BlockCount(); ++b) {
        chart.Series.append(seriesOf(*table.Block(b), style));
        categories = std::max(categories, int(chart.Series.last().Values.size()));
    }
    for (int k = 1; k <= categories; ++k)
        chart.Categories.append(k < table.Header.size() ? table.Header.at(k).Value.toString() : QString());
}

void FillChartFromTable(const TResultTable &table, const TDataSet &chartType, TChart &chart)
{
    FillChartFromTable(table, TChartStyle::OfTable(chartType, table), chart);
}
