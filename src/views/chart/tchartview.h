#pragma once
// TChartView: the chart component on screen — a widget that draws its TChart
// (PaintChart) at 95 % of its area on white, centred. Panning and zooming
// are off. Call update() after changing Chart().

#include "tchart.h"

#include <QWidget>

class TChartView : public QWidget {
    Q_OBJECT
public:
    explicit TChartView(QWidget *parent = nullptr);

    TChart &Chart() { return m_chart; }
    const TChart &Chart() const { return m_chart; }
    // The rectangle the chart is laid out in (95 % of the widget).
    QRectF ChartRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TChart m_chart;
};
