/*
 * Shows a TChart on screen by painting it into a rectangle centred in the widget. Nothing is
 * cached, so every repaint redraws from m_chart.
 */
#include "tchartview.h"

#include "chartpainter.h"

#include <QPainter>

TChartView::TChartView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
}

QRectF TChartView::ChartRect() const
{
    const QRectF all(rect());
    // A 400×200 widget gives a 380×190 rectangle at (10, 5).
    const double w = all.width() * 0.95, h = all.height() * 0.95;
    return QRectF(all.center().x() - w / 2, all.center().y() - h / 2, w, h);
}

void TChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintChart(painter, ChartRect(), m_chart);
}
