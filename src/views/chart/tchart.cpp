/*
 * Maps the integer codes stored in the ChartType table onto TChart's enums. It also supplies
 * values derived from a chart: the points drawn per series, the automatic series colours, and the
 * value axis's unit, labels and title. Unknown codes fall to a default case instead of failing, so
 * any stored row still yields a drawable chart.
 */
#include "tchart.h"

#include "numberformat.h"

#include <QLocale>
#include <cmath>

TSeriesKind SeriesKindFromCode(int code)
{
    switch (code) {
    case 1:
        return TSeriesKind::Lines;
    case 2:
        return TSeriesKind::Areas;
    case 3:
        return TSeriesKind::Pie;
    case 4:
        return TSeriesKind::HorizontalBars;
    default:
        return TSeriesKind::Bars;
    }
}

TBarShape BarShapeFromCode(int code)
{
    switch (code) {
    case 1:
        return TBarShape::Pyramid;
    case 3:
        return TBarShape::Cylinder;
    case 5:
        return TBarShape::Arrow;
    case 6:
        return TBarShape::Gradient;
    // Codes 2 and 4 are not listed and give Rectangle like any unknown code.
    default:
        return TBarShape::Rectangle;
    }
}

TBarArrangement BarArrangementFromCode(int code)
{
    switch (code) {
    case 1:
        return TBarArrangement::Side;
    case 2:
        return TBarArrangement::Stacked;
    default:
        return TBarArrangement::None;
    }
}

TLegendPosition LegendPositionFromCode(int code)
{
    switch (code) {
    case 0:
        return TLegendPosition::Left;
    case 1:
        return TLegendPosition::Right;
    case 2:
        return TLegendPosition::Top;
    default:
        return TLegendPosition::Bottom;
    }
}

int TChartSeries::PointCount() const
{
    int n = 0;
    for (double v : Values)
        n += std::isfinite(v) ? 1 : 0;
    return n;
}

void TChart::Clear()
{
    Series.clear();
    Categories.clear();
}

QColor TChart::SeriesColor(int n)
{
    // A calm office palette: blue, orange, grey, gold, light blue, green,
    // then darker companions.
    static const QColor palette[] = {
        QColor(0x44, 0x72, 0xc4), QColor(0xed, 0x7d, 0x31), QColor(0xa5, 0xa5, 0xa5),
        QColor(0xff, 0xc0, 0x00), QColor(0x5b, 0x9b, 0xd5), QColor(0x70, 0xad, 0x47),
        QColor(0x26, 0x44, 0x78), QColor(0x9e, 0x48, 0x0e), QColor(0x63, 0x63, 0x63),
        QColor(0x99, 0x73, 0x00), QColor(0x25, 0x5e, 0x91), QColor(0x43, 0x68, 0x2b),
    };
    const int count = int(sizeof(palette) / sizeof(palette[0]));
    // The double modulo keeps negative n in range: with 12 colours, n = -1 gives ((-1 % 12) + 12)
    // % 12 = 11, the last colour, and n = 13 wraps to 1.
    return palette[((n % count) + count) % count];
}

TValueUnit TChart::AxisUnit() const
{
    if (ValueUnit == TValueUnit::Plain && ValueMask.contains(QLatin1Char('%')))
        return TValueUnit::Percent;
    return ValueUnit;
}

QString TChart::AxisLabel(double value, double step) const
{
    // The fewest decimals that tell neighbouring ticks apart (2,5 needs one).
    int decimals = 0;
    step = std::abs(step);
    // Tries 0 to 5 decimals until step × 10^decimals is whole within a relative tolerance. Step
    // 2.5 fails at 0 and stops at 1 (25). Step 0 stays at 0. A step such as 1/3 never becomes
    // whole and ends at 6.
    while (decimals < 6 && step > 0) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            break;
        ++decimals;
    }
    QString mask = QStringLiteral("#,##0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QString text = FormatNumberMask(value, mask, spanish);
    // The unit goes after the label rather than into the mask, so the number format stays the same
    // for every unit.
    if (AxisUnit() == TValueUnit::Percent)
        text += QStringLiteral(" %");
    return text;
}

QString TChart::AxisTitle() const
{
    switch (AxisUnit()) {
    case TValueUnit::Money:
        return QStringLiteral("€");
    case TValueUnit::Units:
        return QStringLiteral("unidades");
    default:
        return QString();
    }
}
