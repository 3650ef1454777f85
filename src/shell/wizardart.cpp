/*
 * Paints the wizard's side pictures. Picture fills a pixmap of the given logical size with a
 * vertical blue gradient and two faint circles. It then draws one motif in a square whose side is
 * 62% of the width, centred horizontally and at 38% of the height. The motifs are filled shapes in
 * a near-opaque white ink, a translucent white and a yellow accent. Every dimension is a fraction
 * of half the square's side, so each motif scales with the picture.
 */
#include "wizardart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace WizardArt {

namespace {

// Alpha 235 of 255 lets a trace of the background through the ink. Soft, at 70, draws faint panels
// behind a motif.
const QColor Ink(255, 255, 255, 235);
const QColor Soft(255, 255, 255, 70);
const QColor Accent(252, 233, 79); // Tango butter

void background(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(52, 101, 164));   // Tango sky blue, dark
    g.setColorAt(1, QColor(32, 74, 135));
    p.fillRect(r, g);
    // A few soft circles give the band some depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // The two circles sit near the top-left and bottom-right corners with radii of about half the
    // width, so they run past the edges and the pixmap clips them.
    p.drawEllipse(QPointF(r.width() * 0.15, r.height() * 0.12), r.width() * 0.55, r.width() * 0.55);
    p.drawEllipse(QPointF(r.width() * 0.95, r.height() * 0.92), r.width() * 0.6, r.width() * 0.6);
}

void bars(QPainter &p, const QRectF &box, const QList<qreal> &heights, const QColor &last)
{
    // Each bar is w wide and the bars are 1.6w apart, leaving gaps of 0.6w. Five bars in a
    // 100-wide box give w 12.5, and the last bar covers 80 to 92.5.
    const qreal w = box.width() / (heights.size() * 1.6);
    for (int i = 0; i < heights.size(); ++i) {
        // Heights are fractions of the box height, measured up from its bottom edge.
        const qreal h = box.height() * heights[i];
        p.setBrush(i == heights.size() - 1 ? last : Ink);
        p.drawRoundedRect(QRectF(box.left() + i * w * 1.6, box.bottom() - h, w, h), 2, 2);
    }
}

void person(QPainter &p, QPointF at, qreal s)
{
    // The head is a circle of radius 0.45s, 1.1s above the given point. The body curves from
    // shoulders at 0.45s above the point down to 0.9s below it.
    p.drawEllipse(at + QPointF(0, -s * 1.1), s * 0.45, s * 0.45);
    QPainterPath body;
    body.moveTo(at + QPointF(-s * 0.8, s * 0.9));
    body.quadTo(at + QPointF(-s * 0.8, -s * 0.45), at + QPointF(0, -s * 0.45));
    body.quadTo(at + QPointF(s * 0.8, -s * 0.45), at + QPointF(s * 0.8, s * 0.9));
    body.closeSubpath();
    p.drawPath(body);
}

void coin(QPainter &p, QPointF c, qreal r)
{
    p.setBrush(Accent);
    // The coin is flattened to 0.38 of its width, so it looks seen from the side and a stack of
    // them overlaps.
    p.drawEllipse(c, r, r * 0.38);
}

void drawMotif(QPainter &p, Motif motif, const QRectF &a)
{
    const QPointF c = a.center();
    // s is half the square's side, and all offsets below are measured from the centre c.
    const qreal s = a.width() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    switch (motif) {
    case Motif::Welcome:
    case Motif::Sales:
        bars(p, a, {0.35, 0.5, 0.45, 0.7, 0.9}, Accent);
        break;
    case Motif::Company: {
        // A taller and a shorter building stand side by side, with a 5 by 2 grid of windows on the
        // taller one and an accent ground line beneath both.
        p.drawRect(QRectF(c.x() - s * 0.6, c.y() - s * 0.7, s * 0.7, s * 1.6));
        p.drawRect(QRectF(c.x() + s * 0.15, c.y() - s * 0.2, s * 0.5, s * 1.1));
        p.setBrush(QColor(32, 74, 135));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(c.x() - s * 0.5 + col * s * 0.3, c.y() - s * 0.6 + row * s * 0.28,
                                  s * 0.16, s * 0.14));
        p.setBrush(Accent);
        p.drawRect(QRectF(c.x() - s * 0.75, c.y() + s * 0.9, s * 1.5, s * 0.06));
        break;
    }
    case Motif::Plan: {
        p.drawRoundedRect(QRectF(c.x() - s * 0.55, c.y() - s * 0.75, s * 1.1, s * 1.5), 4, 4);
        p.setBrush(QColor(114, 159, 207));
        for (int i = 0; i < 6; ++i)
            p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.5 + i * s * 0.2, s * (i % 3 == 2 ? 0.5 : 0.8), s * 0.07));
        p.setBrush(Accent);
        p.drawEllipse(QPointF(c.x() + s * 0.45, c.y() + s * 0.6), s * 0.22, s * 0.22);
        break;
    }
    case Motif::Salaries:
        person(p, c + QPointF(-s * 0.45, s * 0.15), s * 0.42);
        person(p, c + QPointF(s * 0.45, s * 0.15), s * 0.42);
        p.setBrush(Accent);
        person(p, c + QPointF(0, s * 0.35), s * 0.5);
        break;
    case Motif::Taxes: {
        p.setPen(QPen(Ink, s * 0.12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(s * 0.5, -s * 0.6), c + QPointF(-s * 0.5, s * 0.6));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(-s * 0.42, -s * 0.45), s * 0.2, s * 0.2);
        p.setBrush(Accent);
        p.drawEllipse(c + QPointF(s * 0.42, s * 0.45), s * 0.2, s * 0.2);
        break;
    }
    case Motif::Segments: {
        const QRectF pie(c.x() - s * 0.7, c.y() - s * 0.7, s * 1.4, s * 1.4);
        // Qt measures these angles in sixteenths of a degree. The white slice runs from 90 degrees
        // for 250. The accent slice runs from 340 degrees for 110, ending at 450, which is 90, so
        // together they close the circle. The accent slice is shifted outward.
        p.drawPie(pie, 90 * 16, 250 * 16);
        p.setBrush(Accent);
        p.drawPie(pie.translated(s * 0.08, -s * 0.05), 340 * 16, 110 * 16);
        break;
    }
    case Motif::Products: {
        // The cube's top face is in accent, its left face in ink and its right face in grey.
        QPolygonF top({c + QPointF(0, -s * 0.7), c + QPointF(s * 0.65, -s * 0.35), c + QPointF(0, 0),
                       c + QPointF(-s * 0.65, -s * 0.35)});
        p.setBrush(Accent);
        p.drawPolygon(top);
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF({c + QPointF(-s * 0.65, -s * 0.35), c, c + QPointF(0, s * 0.75),
                                 c + QPointF(-s * 0.65, s * 0.4)}));
        p.setBrush(QColor(211, 215, 207));
        p.drawPolygon(QPolygonF({c, c + QPointF(s * 0.65, -s * 0.35), c + QPointF(s * 0.65, s * 0.4),
                                 c + QPointF(0, s * 0.75)}));
        break;
    }
    case Motif::Channels: {
        p.setPen(QPen(Ink, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Three arrows fan out from one point, to 0.55s above, level with it and 0.55s below, each
        // with two short head strokes.
        for (int i = -1; i <= 1; ++i) {
            const QPointF from = c + QPointF(-s * 0.7, 0);
            const QPointF to = c + QPointF(s * 0.5, i * s * 0.55);
            p.drawLine(from, to);
            p.drawLine(to, to + QPointF(-s * 0.2, -s * 0.12));
            p.drawLine(to, to + QPointF(-s * 0.12, s * 0.18));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawEllipse(c + QPointF(-s * 0.7, 0), s * 0.18, s * 0.18);
        break;
    }
    case Motif::Zones: {
        p.setBrush(Soft);
        p.drawRoundedRect(QRectF(c.x() - s * 0.8, c.y() - s * 0.5, s * 1.6, s * 1.1), 6, 6);
        QPainterPath pin;
        const QPointF tip = c + QPointF(0, s * 0.45);
        pin.moveTo(tip);
        // Two cubic curves from the tip meet at the top, making a map pin over a soft panel. A
        // dark dot is its hole.
        pin.cubicTo(tip + QPointF(-s * 0.55, -s * 0.55), c + QPointF(-s * 0.45, -s * 0.75),
                    c + QPointF(0, -s * 0.75));
        pin.cubicTo(c + QPointF(s * 0.45, -s * 0.75), tip + QPointF(s * 0.55, -s * 0.55), tip);
        p.setBrush(Accent);
        p.drawPath(pin);
        p.setBrush(QColor(32, 74, 135));
        p.drawEllipse(c + QPointF(0, -s * 0.35), s * 0.15, s * 0.15);
        break;
    }
    case Motif::Prices: {
        QPolygonF tag({c + QPointF(-s * 0.2, -s * 0.7), c + QPointF(s * 0.6, -s * 0.7),
                       c + QPointF(s * 0.6, s * 0.1), c + QPointF(-s * 0.2, s * 0.9),
                       c + QPointF(-s * 0.75, s * 0.35)});
        p.drawPolygon(tag);
        p.setBrush(Accent);
        p.drawEllipse(c + QPointF(s * 0.35, -s * 0.45), s * 0.1, s * 0.1);
        break;
    }
    case Motif::Capital:
        // Two stacks of coins, five on the left and three on the right. Each coin sits 0.22s above
        // the one before and is drawn later, so the upper coins cover the lower ones.
        for (int i = 0; i < 5; ++i)
            coin(p, c + QPointF(-s * 0.3, s * 0.6 - i * s * 0.22), s * 0.5);
        for (int i = 0; i < 3; ++i)
            coin(p, c + QPointF(s * 0.45, s * 0.6 - i * s * 0.22), s * 0.4);
        break;
    case Motif::Finish: {
        p.setBrush(Soft);
        p.drawEllipse(c, s * 0.8, s * 0.8);
        p.setPen(QPen(Accent, s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The check mark is drawn as a thick accent line over a soft circle.
        p.drawPolyline(QPolygonF({c + QPointF(-s * 0.4, 0), c + QPointF(-s * 0.1, s * 0.3),
                                  c + QPointF(s * 0.45, -s * 0.35)}));
        break;
    }
    }
}

} // namespace

QPixmap Picture(Motif motif, QSize size, qreal devicePixelRatio)
{
    // The pixmap is not cleared first, because the gradient fill covers the whole rectangle.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    background(p, r);
    // Example: a 160 by 300 picture gives a side of 99.2 and a square whose top-left corner is at
    // (30.4, 64.4).
    const qreal side = r.width() * 0.62;
    drawMotif(p, motif, QRectF(r.center().x() - side / 2, r.height() * 0.38 - side / 2, side, side));
    return pixmap;
}

} // namespace WizardArt
