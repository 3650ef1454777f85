// The legend every chart kind shares, and the default painter of each kind.

#include "chartkinds.h"

#include <QFontMetricsF>
#include <cmath>

// Picks the painter for a chart kind and lays out the legend that every kind shares.
// ChartKindPainter maps a series kind to its painter, and Bars, like any value the switch does not
// name, gets TBarPainter. PaintLegend takes its list from the virtual LegendEntries and its marks
// from PaintLegendMark, so pies can list slices and lines can draw strokes without changing the
// layout. The legend shrinks the area it is given by its own width or height, so it must run
// before PaintPlot, which draws into what is left.
std::unique_ptr<TChartKindPainter> ChartKindPainter(TSeriesKind kind, QPainter &painter, const TChart &chart,
                                                    double fontPx, double lineWidth)
{
    switch (kind) {
    case TSeriesKind::Lines:
        return std::make_unique<TLinePainter>(painter, chart, fontPx, lineWidth);
    case TSeriesKind::Areas:
        return std::make_unique<TAreaPainter>(painter, chart, fontPx, lineWidth);
    case TSeriesKind::Pie:
        return std::make_unique<TPiePainter>(painter, chart, fontPx, lineWidth);
    case TSeriesKind::HorizontalBars:
        return std::make_unique<THorizontalBarPainter>(painter, chart, fontPx, lineWidth);
    case TSeriesKind::Bars:
        break;
    }
    return std::make_unique<TBarPainter>(painter, chart, fontPx, lineWidth);
}

QList<TChartKindPainter::LegendEntry> TChartKindPainter::LegendEntries() const
{
    QList<LegendEntry> entries;
    // Titles are trimmed before they are measured and elided, and the colour follows the index, so
    // entry s matches the colour of series s.
    for (int s = 0; s < m_chart.Series.size(); ++s)
        entries.append({m_chart.Series.at(s).Title.trimmed(), TChart::SeriesColor(s)});
    return entries;
}

void TChartKindPainter::PaintLegendMark(const QRectF &box, const QColor &color) const
{
    // The outline is the fill darkened by a factor of 130 and drawn at 0.6 of a hairline.
    m_painter.setPen(QPen(color.darker(130), m_lineWidth * 0.6));
    m_painter.setBrush(color);
    m_painter.drawRect(box);
}

void TChartKindPainter::PaintLegend(QRectF &area) const
{
    QPainter &painter = m_painter;
    const TChart &chart = m_chart;
    const double fontPx = m_fontPx;
    // Entries are gathered before the visibility check; when there are none, area is left
    // untouched and the plot gets all of it.
    const QList<LegendEntry> entries = LegendEntries();
    if (!chart.LegendVisible || entries.isEmpty())
        return;
    const QFont font = ChartFont(fontPx);
    const QFontMetricsF fm(font, painter.device());
    // All spacing scales with fontPx: at fontPx 10 the mark is 8.5, the gap 4.5 and the spacing
    // between entries 14, and each line is 1.15 font heights.
    const double mark = fontPx * 0.85, gap = fontPx * 0.45, spacing = fontPx * 1.4, line = fm.height() * 1.15;
    painter.setFont(font);
    auto drawEntry = [&](const LegendEntry &e, QPointF at, double textWidth) {
        // The mark is centred in its line: with a line of 13 and a mark of 8.5, it starts 2.25
        // below the line's top.
        const QRectF box(at.x(), at.y() + (line - mark) / 2, mark, mark);
        PaintLegendMark(box, e.Color);
        painter.setPen(ChartColors::Text);
        const QString text = fm.elidedText(e.Text, Qt::ElideRight, textWidth);
        painter.drawText(QRectF(box.right() + gap, at.y(), textWidth + 1, line), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    };

    if (chart.Legend == TLegendPosition::Left || chart.Legend == TLegendPosition::Right) {
        double textWidth = 0;
        for (const LegendEntry &e : entries)
            textWidth = std::max(textWidth, fm.horizontalAdvance(e.Text));
        // The text column is as wide as the widest entry but no wider than 30% of the area;
        // drawEntry elides longer entries.
        textWidth = std::min(textWidth, area.width() * 0.3);
        const double width = mark + gap + textWidth;
        const double height = line * entries.size();
        const double x = chart.Legend == TLegendPosition::Left ? area.left() + spacing / 2
                                                               : area.right() - width - spacing / 2;
        // The column is centred vertically; if it is taller than the area it starts at the top,
        // and entries that would pass the bottom (with half a pixel of slack) are dropped.
        double y = area.center().y() - std::min(height, area.height()) / 2;
        for (const LegendEntry &e : entries) {
            if (y + line > area.bottom() + 0.5)
                break;
            drawEntry(e, QPointF(x, y), textWidth);
            y += line;
        }
        // The room taken is the column plus one full spacing: half of it on the outer side and
        // half between the legend and the plot.
        if (chart.Legend == TLegendPosition::Left)
            area.setLeft(area.left() + width + spacing);
        else
            area.setRight(area.right() - width - spacing);
        return;
    }

    // Top or bottom: entries flow in centred rows.
    const double maxText = area.width() * 0.8;
    // rows holds the entry indices of each row and rowWidths their summed widths; both start with
    // one empty row, so the first entry always lands.
    QList<QList<int>> rows(1);
    QList<double> rowWidths(1, 0.0);
    for (int i = 0; i < entries.size(); ++i) {
        const double w = mark + gap + std::min(maxText, fm.horizontalAdvance(entries.at(i).Text));
        const double add = rows.last().isEmpty() ? w : w + spacing;
        // A new row starts only when the current row already has entries and would overflow, so an
        // entry wider than the area still gets a row of its own. With a width of 300, entries of
        // 120 and a spacing of 14, the second entry brings the row to 254 and the third wraps.
        if (!rows.last().isEmpty() && rowWidths.last() + add > area.width()) {
            rows.append(QList<int>());
            rowWidths.append(0);
        }
        rowWidths.last() += rows.last().isEmpty() ? w : w + spacing;
        rows.last().append(i);
    }
    // At most about a third of the height: the entries that do not fit are
    // left out rather than squeezing the plot away.
    const int maxRows = std::max(1, int(area.height() * 0.3 / line));
    // Rows beyond maxRows are dropped along with their entries: with an area height of 200 and a
    // line of 13, maxRows is int(60 / 13) = 4.
    if (rows.size() > maxRows) {
        rows.resize(maxRows);
        rowWidths.resize(maxRows);
    }
    // The extra 0.4 fontPx separates the legend from the plot; for a bottom legend this gap sits
    // above the first row, so the last row ends on the area's bottom.
    const double height = line * rows.size() + fontPx * 0.4;
    double y = chart.Legend == TLegendPosition::Top ? area.top() : area.bottom() - height + fontPx * 0.4;
    for (int r = 0; r < rows.size(); ++r) {
        // Each row is centred on its recorded width, and x advances by the same widths, so the
        // drawn row matches rowWidths.
        double x = area.center().x() - rowWidths.at(r) / 2;
        for (int i : rows.at(r)) {
            const double tw = std::min(maxText, fm.horizontalAdvance(entries.at(i).Text));
            drawEntry(entries.at(i), QPointF(x, y), tw);
            x += mark + gap + tw + spacing;
        }
        y += line;
    }
    if (chart.Legend == TLegendPosition::Top)
        area.setTop(area.top() + height);
    else
        area.setBottom(area.bottom() - height);
}
