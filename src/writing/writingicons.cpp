/*
 * Draws the writing page's command icons in code instead of loading them. drawingOf maps a theme
 * name to a Drawing, a function that paints into a square of side s. WritingIcon renders that
 * function at 16, 22 and 32 pixels into one QIcon. Every coordinate is a fraction of s, so the
 * same drawing serves each size. The helpers are factories whose lambdas capture their parameters
 * by value. An unknown name gives an empty function and so a null icon.
 */
#include "writingicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &, qreal)>; // s = side in pixels

// Shared pen and fill colours of the drawings.
const QColor kInk(0x2e, 0x34, 0x36);
const QColor kBlue(0x34, 0x65, 0xa4);

// Text centred in the square with a font height of 0.8 of the side: at 22 px, int(17.6) gives 17
// px. The box is raised by 0.05 of the side, e.g. 1.1 px at 22.
Drawing letter(const QString &text, bool bold, bool italic, bool underline)
{
    return [=](QPainter &p, qreal s) {
        // Font matching falls back to another family when this one is not installed.
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(int(s * 0.8));
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, -s * 0.05, s, s), Qt::AlignCenter, text);
    };
}

// Four text lines laid out by alignment: 0 left, 1 centre, 2 right, 3 justify.
Drawing lines(int alignment)
{
    return [=](QPainter &p, qreal s) {
        // The pen is at least 1 px and thickens with the side: 16 / 14 ≈ 1.14, 32 / 14 ≈ 2.29.
        p.setPen(QPen(kInk, qMax(1.0, s / 14)));
        const qreal widths[] = {0.85, 0.55, 0.85, 0.45};
        for (int i = 0; i < 4; ++i) {
            // Justify draws all four lines at 0.85 of the side; the other alignments take per-row
            // widths, so at s = 22 the second line is 12.1 px wide, and centred it starts at (22 -
            // 12.1) / 2 = 4.95.
            const qreal w = alignment == 3 ? 0.85 : widths[i] * s;
            const qreal width = alignment == 3 ? w * s : w;
            // Left-aligned lines start at 0.08 of the side and right-aligned ones end at 0.92,
            // while centred lines split the gap.
            const qreal left = alignment == 1 ? (s - width) / 2
                               : alignment == 2 ? s * 0.92 - width
                                                : s * 0.08;
            // Rows at 0.2, 0.4, 0.6 and 0.8 of the side.
            const qreal y = s * (0.2 + 0.2 * i);
            p.drawLine(QPointF(left, y), QPointF(left + width, y));
        }
    };
}

Drawing list(bool numbered)
{
    // Three rows at 0.22, 0.5 and 0.78 of the side, each a marker in the left 0.3 of the square
    // and a line from 0.35 to 0.92.
    return [=](QPainter &p, qreal s) {
        for (int i = 0; i < 3; ++i) {
            const qreal y = s * (0.22 + 0.28 * i);
            if (numbered) {
                QFont f;
                f.setPixelSize(int(s * 0.3));
                p.setFont(f);
                p.setPen(kBlue);
                p.drawText(QRectF(0, y - s * 0.15, s * 0.3, s * 0.3), Qt::AlignCenter,
                           QString::number(i + 1));
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawEllipse(QPointF(s * 0.15, y), s * 0.07, s * 0.07);
            }
            // The pen is set again on each row because the bullet branch leaves it at NoPen, which
            // would hide the line.
            p.setPen(QPen(kInk, qMax(1.0, s / 14)));
            p.drawLine(QPointF(s * 0.35, y), QPointF(s * 0.92, y));
        }
    };
}

Drawing indent(bool more)
{
    return [=](QPainter &p, qreal s) {
        p.setPen(QPen(kInk, qMax(1.0, s / 14)));
        for (int i = 0; i < 4; ++i) {
            const qreal y = s * (0.2 + 0.2 * i);
            // Rows 1 and 2 start at 0.45 so that the arrow, reaching 0.32 of the side, fits before
            // them.
            const qreal left = (i == 1 || i == 2) ? s * 0.45 : s * 0.08;
            p.drawLine(QPointF(left, y), QPointF(s * 0.92, y));
        }
        QPainterPath arrow;
        const qreal y = s * 0.5;
        // A triangle pointing right for more indent and left for less, centred at half height
        // between the shortened rows.
        if (more) {
            arrow.moveTo(s * 0.08, y - s * 0.14);
            arrow.lineTo(s * 0.32, y);
            arrow.lineTo(s * 0.08, y + s * 0.14);
        } else {
            arrow.moveTo(s * 0.32, y - s * 0.14);
            arrow.lineTo(s * 0.08, y);
            arrow.lineTo(s * 0.32, y + s * 0.14);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPath(arrow);
    };
}

Drawing colorA(bool background)
{
    return [=](QPainter &p, qreal s) {
        if (background)
            p.fillRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.62), QColor(0xfc, 0xe9, 0x4f));
        // The letter is drawn in a square of 0.85 of the side, so it sits top left above the band
        // from 0.78 to 0.94. With background, the rectangle behind the letter takes the band's
        // colour.
        letter(QStringLiteral("A"), true, false, false)(p, s * 0.85);
        p.fillRect(QRectF(s * 0.1, s * 0.78, s * 0.8, s * 0.16),
                   background ? QColor(0xfc, 0xe9, 0x4f) : QColor(0xcc, 0x00, 0x00));
    };
}

Drawing grid()
{
    // A three-by-three table whose top third is filled as a heading row, with inner lines at one
    // and two thirds of the frame.
    return [](QPainter &p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        const QRectF r(s * 0.08, s * 0.15, s * 0.84, s * 0.7);
        p.drawRect(r);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 3), kBlue.lighter(160));
        for (int i = 1; i < 3; ++i) {
            p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3),
                       QPointF(r.right(), r.top() + r.height() * i / 3));
            p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()),
                       QPointF(r.left() + r.width() * i / 3, r.bottom()));
        }
    };
}

Drawing bars()
{
    return [](QPainter &p, qreal s) {
        const QColor colors[] = {QColor(0x34, 0x65, 0xa4), QColor(0xcc, 0x00, 0x00),
                                 QColor(0x73, 0xd2, 0x16)};
        const qreal heights[] = {0.45, 0.75, 0.6};
        // Three bars 0.2 wide starting at 0.12, 0.39 and 0.66 of the side, all standing on the
        // base line at 0.9; e.g. at 32 px the middle bar spans y 4.8 to 28.8.
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(s * (0.12 + 0.27 * i), s * (0.9 - heights[i]), s * 0.2,
                              s * heights[i]),
                       colors[i]);
        p.setPen(kInk);
        p.drawLine(QPointF(s * 0.05, s * 0.9), QPointF(s * 0.95, s * 0.9));
    };
}

Drawing picture()
{
    return [](QPainter &p, qreal s) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xd3, 0xe5, 0xf7));
        p.drawRect(QRectF(s * 0.08, s * 0.15, s * 0.84, s * 0.7));
        // A five-point path that the fill closes back to its start, drawn without a pen; a circle
        // follows in the upper right.
        QPainterPath hill;
        hill.moveTo(s * 0.1, s * 0.84);
        hill.lineTo(s * 0.4, s * 0.45);
        hill.lineTo(s * 0.6, s * 0.65);
        hill.lineTo(s * 0.72, s * 0.55);
        hill.lineTo(s * 0.9, s * 0.84);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4e, 0x9a, 0x06));
        p.drawPath(hill);
        p.setBrush(QColor(0xed, 0xd4, 0x00));
        p.drawEllipse(QPointF(s * 0.72, s * 0.32), s * 0.08, s * 0.08);
    };
}

// Matches names exactly and with case. Two names share the table drawing, and any other name gets
// an empty function.
Drawing drawingOf(const QString &name)
{
    if (name == QLatin1String("format-text-bold"))
        return letter(QStringLiteral("N"), true, false, false);
    if (name == QLatin1String("format-text-italic"))
        return letter(QStringLiteral("K"), false, true, false);
    if (name == QLatin1String("format-text-underline"))
        return letter(QStringLiteral("S"), false, false, true);
    if (name == QLatin1String("format-text-color"))
        return colorA(false);
    if (name == QLatin1String("format-fill-color"))
        return colorA(true);
    if (name == QLatin1String("format-justify-left"))
        return lines(0);
    if (name == QLatin1String("format-justify-center"))
        return lines(1);
    if (name == QLatin1String("format-justify-right"))
        return lines(2);
    if (name == QLatin1String("format-justify-fill"))
        return lines(3);
    if (name == QLatin1String("format-list-unordered"))
        return list(false);
    if (name == QLatin1String("format-list-ordered"))
        return list(true);
    if (name == QLatin1String("format-indent-less"))
        return indent(false);
    if (name == QLatin1String("format-indent-more"))
        return indent(true);
    if (name == QLatin1String("insert-text"))
        return letter(QStringLiteral("Ω"), false, false, false);
    if (name == QLatin1String("insert-image"))
        return picture();
    if (name == QLatin1String("insert-table") || name == QLatin1String("x-office-spreadsheet"))
        return grid();
    if (name == QLatin1String("insert-chart"))
        return bars();
    if (name == QLatin1String("insert-figure"))
        return letter(QStringLiteral("1,5"), true, false, false);
    if (name == QLatin1String("tools-check-spelling"))
        return letter(QStringLiteral("abc"), false, false, true);
    if (name == QLatin1String("edit-find"))
        return [](QPainter &p, qreal s) {
            p.setPen(QPen(kInk, qMax(1.5, s / 9)));
            p.setBrush(QColor(0xd3, 0xe5, 0xf7));
            p.drawEllipse(QPointF(s * 0.42, s * 0.42), s * 0.26, s * 0.26);
            p.drawLine(QPointF(s * 0.62, s * 0.62), QPointF(s * 0.9, s * 0.9));
        };
    return {};
}

} // namespace

QIcon WritingIcon(const QString &name)
{
    const Drawing draw = drawingOf(name);
    // An unknown name returns a null QIcon before any pixmap is made.
    if (!draw)
        return {};
    QIcon icon;
    // Each size is painted afresh from the same fractions rather than scaled from one pixmap.
    for (int side : {16, 22, 32}) {
        QPixmap pixmap(side, side);
        // A new QPixmap holds undefined pixels, so it is cleared to transparent first.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, side);
        // The painter is ended before the pixmap is added, so all painting is finished in it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
