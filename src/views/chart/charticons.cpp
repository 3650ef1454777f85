/*
 * Draws small toolbar icons for the chart actions from plain painter shapes. drawingOf maps an
 * action name to a drawing laid out on a 22×22 grid with Y growing downward, coloured from the
 * chart's series palette. ChartActionIcon renders that drawing at 16, 22 and 32 pixels by scaling
 * the grid. A name with no drawing yields a null icon.
 */
#include "charticons.h"

#include "tchart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Series colours 0, 1 and 3, so the icon bars match the plotted series.
const QColor kBlue = TChart::SeriesColor(0);
const QColor kOrange = TChart::SeriesColor(1);
const QColor kGold = TChart::SeriesColor(3);
// A neutral grey for the axes and outlines.
const QColor kInk(0x55, 0x5a, 0x60);

void bar(QPainter &p, const QRectF &r, const QColor &c)
{
    // The outline is the fill darkened by a factor of 1.4, so a bar's edge shows against
    // neighbouring bars.
    p.setPen(QPen(c.darker(140), 0.8));
    p.setBrush(c);
    p.drawRect(r);
}

// A box seen from the front right: front, top and side faces.
void box(QPainter &p, const QRectF &front, double depth, const QColor &c)
{
    p.setPen(QPen(c.darker(150), 0.8));
    p.setBrush(c.lighter(130));
    // Top face: the front's top edge shifted by depth to the right and up, drawn lighter.
    p.drawPolygon(QPolygonF{front.topLeft(), front.topRight(), front.topRight() + QPointF(depth, -depth),
                            front.topLeft() + QPointF(depth, -depth)});
    // The side face is drawn darker and before the front, so the front rectangle's outline lies on
    // top.
    p.setBrush(c.darker(130));
    p.drawPolygon(QPolygonF{front.topRight(), front.bottomRight(), front.bottomRight() + QPointF(depth, -depth),
                            front.topRight() + QPointF(depth, -depth)});
    p.setBrush(c);
    p.drawRect(front);
}

void axes(QPainter &p)
{
    p.setPen(QPen(kInk, 1));
    // The half-unit coordinates let a 1-wide pen cover exactly one pixel row and column at 22
    // pixels.
    p.drawLine(QPointF(2.5, 2), QPointF(2.5, 19.5));
    p.drawLine(QPointF(2.5, 19.5), QPointF(20, 19.5));
}

Drawing drawingOf(const QString &name)
{
    if (name == QLatin1String("actBarras"))
        return [](QPainter &p) {
            axes(p);
            bar(p, QRectF(5, 11, 4, 8), kBlue);
            bar(p, QRectF(10.5, 6, 4, 13), kBlue);
            bar(p, QRectF(16, 9, 4, 10), kBlue);
        };
    if (name == QLatin1String("actBarrasHor"))
        return [](QPainter &p) {
            axes(p);
            bar(p, QRectF(3, 3.5, 9, 4), kBlue);
            bar(p, QRectF(3, 9, 16, 4), kBlue);
            bar(p, QRectF(3, 14.5, 12, 4), kBlue);
        };
    if (name == QLatin1String("actLineas"))
        return [](QPainter &p) {
            // Two series drawn as round-capped polylines in the first two series colours.
            axes(p);
            p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{4, 15}, {9, 9}, {13, 12}, {19, 4}});
            p.setPen(QPen(kOrange, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{4, 18}, {9, 15}, {14, 16}, {19, 11}});
        };
    if (name == QLatin1String("actArea"))
        return [](QPainter &p) {
            axes(p);
            p.setPen(QPen(kBlue.darker(130), 1));
            p.setBrush(kBlue);
            // The polygon closes along the x axis at y 19.
            p.drawPolygon(QPolygonF{{3, 19}, {3, 13}, {8, 8}, {13, 11}, {20, 4}, {20, 19}});
        };
    if (name == QLatin1String("actRectangulo"))
        return [](QPainter &p) { box(p, QRectF(4, 8, 9, 12), 5, kBlue); };
    if (name == QLatin1String("actPiramide"))
        return [](QPainter &p) {
            p.setPen(QPen(kBlue.darker(150), 0.8));
            p.setBrush(kBlue);
            // The front triangle, then a darker side triangle that shares the apex at (11, 2).
            p.drawPolygon(QPolygonF{{3, 20}, {14, 20}, {11, 2}});
            p.setBrush(kBlue.darker(135));
            p.drawPolygon(QPolygonF{{14, 20}, {19, 16}, {11, 2}});
        };
    if (name == QLatin1String("actCilindro"))
        return [](QPainter &p) {
            // A horizontal gradient, lightest 40 % from the left, shades the body as if it were
            // round.
            QLinearGradient g(5, 0, 17, 0);
            g.setColorAt(0, kBlue.darker(130));
            g.setColorAt(0.4, kBlue.lighter(135));
            g.setColorAt(1, kBlue.darker(150));
            p.setPen(QPen(kBlue.darker(150), 0.8));
            p.setBrush(g);
            QPainterPath body;
            body.moveTo(5, 5);
            body.lineTo(5, 18);
            // The lower half of a 12×4 ellipse, swept from 180° through 360°, forms the rounded
            // base.
            body.arcTo(QRectF(5, 16, 12, 4), 180, 180);
            body.lineTo(17, 5);
            body.closeSubpath();
            p.drawPath(body);
            p.setBrush(kBlue.lighter(150));
            // The top ellipse is drawn last, so it covers the body's upper edge.
            p.drawEllipse(QRectF(5, 3, 12, 4));
        };
    if (name == QLatin1String("actFlecha"))
        return [](QPainter &p) {
            p.setPen(QPen(kBlue.darker(150), 0.8));
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF{{8, 20}, {14, 20}, {14, 10}, {19, 10}, {11, 2}, {3, 10}, {8, 10}});
        };
    if (name == QLatin1String("actGradiente"))
        return [](QPainter &p) {
            // Darker at the bottom (y 20), lighter at the top (y 3).
            QLinearGradient g(0, 20, 0, 3);
            g.setColorAt(0, kBlue.darker(120));
            g.setColorAt(1, kBlue.lighter(170));
            p.setPen(QPen(kBlue.darker(150), 0.8));
            p.setBrush(g);
            p.drawRect(QRectF(6, 3, 10, 17));
        };
    if (name == QLatin1String("actNone"))
        return [](QPainter &p) {
            axes(p);
            // The orange bar is drawn first, so the overlapping blue bar lies in front of it.
            bar(p, QRectF(10, 5, 7, 14), kOrange);
            bar(p, QRectF(6, 9, 7, 10), kBlue);
        };
    if (name == QLatin1String("actSide"))
        return [](QPainter &p) {
            axes(p);
            // Three bars side by side, one per series colour.
            bar(p, QRectF(5, 8, 5, 11), kBlue);
            bar(p, QRectF(10, 4, 5, 15), kOrange);
            bar(p, QRectF(15, 11, 4, 8), kGold);
        };
    if (name == QLatin1String("actStacked"))
        return [](QPainter &p) {
            axes(p);
            // Three segments in one column, each starting where the one below ends (tops at 12, 7
            // and 3).
            bar(p, QRectF(7, 12, 9, 7), kBlue);
            bar(p, QRectF(7, 7, 9, 5), kOrange);
            bar(p, QRectF(7, 3, 9, 4), kGold);
        };
    if (name == QLatin1String("actView3D"))
        return [](QPainter &p) { box(p, QRectF(3, 8, 11, 11), 6, QColor(0x9a, 0xa4, 0xb0)); };
    if (name == QLatin1String("act3DOptions"))
        return [](QPainter &p) {
            // A grey box with three slider tracks to its right, each with an orange knob at a
            // different place.
            box(p, QRectF(2, 9, 9, 9), 5, QColor(0x9a, 0xa4, 0xb0));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(13, 6), QPointF(21, 6));
            p.drawLine(QPointF(13, 12), QPointF(21, 12));
            p.drawLine(QPointF(13, 18), QPointF(21, 18));
            p.setBrush(kOrange);
            p.setPen(QPen(kOrange.darker(140), 0.8));
            p.drawEllipse(QPointF(18, 6), 1.8, 1.8);
            p.drawEllipse(QPointF(15, 12), 1.8, 1.8);
            p.drawEllipse(QPointF(19, 18), 1.8, 1.8);
        };
    if (name == QLatin1String("actLeyenda"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 0.8));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 3.5, 17, 15));
            const QColor colors[] = {kBlue, kOrange, kGold};
            // Three colour swatches spaced 4 units apart, each followed by a text line.
            for (int i = 0; i < 3; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(colors[i]);
                p.drawRect(QRectF(5, 6 + i * 4, 3, 3));
                p.setPen(QPen(kInk, 1));
                p.drawLine(QPointF(10, 7.5 + i * 4), QPointF(17, 7.5 + i * 4));
            }
        };
    if (name == QLatin1String("actBitmap"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 0.8));
            p.setBrush(QColor(0xcf, 0xe4, 0xf7));
            p.drawRect(QRectF(2.5, 4.5, 17, 13));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x70, 0xad, 0x47));
            // Green hills and a gold sun over a light blue background.
            p.drawPolygon(QPolygonF{{3, 17}, {9, 9}, {13, 14}, {15, 12}, {19, 17}});
            p.setBrush(kGold);
            p.drawEllipse(QPointF(15.5, 8), 1.8, 1.8);
        };
    if (name == QLatin1String("actLineasDiv"))
        return [](QPainter &p) {
            // The grid is drawn before the axes, so the axes paint over it.
            p.setPen(QPen(QColor(0x9a, 0xa4, 0xb0), 1));
            for (double v : {6.5, 11.5, 16.5}) {
                p.drawLine(QPointF(3, v), QPointF(20, v));
                p.drawLine(QPointF(v, 2), QPointF(v, 19.5));
            }
            axes(p);
        };
    return {};
}

} // namespace

QIcon ChartActionIcon(const QString &actionName)
{
    const Drawing draw = drawingOf(actionName);
    if (!draw)
        return QIcon();
    QIcon icon;
    // Every size comes from the same 22-unit drawing: 16 scales it by 16/22 and 32 by 32/22.
    for (const int size : {16, 22, 32}) {
        QPixmap pixmap(size, size);
        // A transparent fill, so only the drawn shapes show.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 22.0, size / 22.0);
        draw(painter);
        // The painter must end before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
