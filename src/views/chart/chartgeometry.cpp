/*
 * Computes the layout numbers the chart painter needs: a rounded value scale, how category labels
 * fit along an axis, and the projection of the 3-D plot box onto the screen. TProjection does all
 * its setup in the constructor. The constructor chooses a flat, oblique or turned view and, for
 * the turned view, fits the box's eight corners into the target. Map, Faces and Distance then read
 * the sines, cosines, eye distance, scale and offset it stored.
 */
#include "chartgeometry.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

TNiceScale TNiceScale::Of(double low, double high, int maxTicks)
{
    TNiceScale s;
    if (!std::isfinite(low) || !std::isfinite(high))
        return s;
    // Widening to take in zero turns a range of 40..90 into 0..90.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low <= 0) {
        high = 1;
        low = 0;
    }
    maxTicks = std::max(maxTicks, 2);
    const double rough = (high - low) / maxTicks;
    // The power of ten at or below rough; the loop then takes the smallest nice multiple of it
    // that is not below rough.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    // For example, 0..90 with maxTicks 5 gives rough 18 and power 10, and 2 is the first factor
    // reaching 18. That gives a step of 20, Min 0 and Max ceil(4.5)·20 = 100.
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (f * power >= rough) {
            step = f * power;
            break;
        }
    }
    s.Step = step;
    // The 1e-9 nudges keep rounding noise such as 5.0000000001 steps from pushing a bound one step
    // further out.
    s.Min = std::floor(low / step + 1e-9) * step;
    s.Max = std::ceil(high / step - 1e-9) * step;
    if (s.Max - s.Min < step / 2)
        s.Max = s.Min + step;
    return s;
}

QList<double> TNiceScale::Ticks() const
{
    QList<double> ticks;
    // The count is rounded, not truncated, so 4.9999999 steps still reaches Max. The loop gives at
    // most 1001 ticks.
    const int n = int(std::lround((Max - Min) / Step));
    for (int i = 0; i <= n && i <= 1000; ++i) {
        double v = Min + i * Step;
        if (std::abs(v) < Step * 1e-9)
            v = 0; // no "-0"
        ticks.append(v);
    }
    return ticks;
}

TCategoryLabels TCategoryLabels::Fit(const QList<QString> &labels, const QFontMetricsF &metrics, double slot)
{
    TCategoryLabels fit;
    double widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const double line = metrics.height();
    if (widest + line * 0.6 <= slot) {
        fit.Height = line;
        return fit;
    }
    // Turned labels need about 1.4 lines of room along the axis each.
    fit.Angle = 45;
    const double along = line * 1.45;
    // Line height 15 and slots of 10 give along 21.75, so every 3rd label is drawn. A slot of zero
    // or less draws them all.
    fit.Every = slot > 0 ? std::max(1, int(std::ceil(along / slot))) : 1;
    fit.Height = (widest + line) * M_SQRT1_2;
    return fit;
}

TProjection::TProjection(const QRectF &target, double depthShare, bool view3D, bool orthogonal,
                         int rotation, int elevation, int perspective)
{
    if (!view3D) {
        m_w = target.width();
        m_h = target.height();
        m_offset = target.bottomLeft();
        return;
    }
    // The depth is a share of the target's width: 0.1 of 400 is 40.
    m_d = std::max(0.0, depthShare * target.width());
    if (orthogonal) {
        // The oblique view shifts depth by d·√½ both right and up, so the front face shrinks by
        // that much to keep the back corner inside the target.
        const double k = M_SQRT1_2 * m_d;
        m_w = std::max(1.0, target.width() - k);
        m_h = std::max(1.0, target.height() - k);
        m_offset = target.bottomLeft();
        return;
    }
    m_oblique = false;
    m_w = target.width();
    m_h = target.height();
    // Angles are clamped to 270..360. An angle of 360 gives 0 radians (front on) and 270 gives a
    // quarter turn.
    const double r = qDegreesToRadians(double(360 - std::clamp(rotation, 270, 360)));
    const double e = qDegreesToRadians(double(360 - std::clamp(elevation, 270, 360)));
    m_cosR = std::cos(r);
    m_sinR = std::sin(r);
    m_cosE = std::cos(e);
    m_sinE = std::sin(e);
    const double p = std::clamp(perspective, 0, 100) / 100.0;
    const double size = std::max({m_w, m_h, m_d});
    // At perspective 100 the eye is 1.3 box sizes away. Lower values move it farther, towards 9.3
    // sizes near 0, and 0 gives a parallel view.
    m_eye = p > 0 ? size * (1.3 + 8 * (1 - p) * (1 - p)) : 0;

    // Fit the turned box into the target.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // Reset so that the corners below map to raw view coordinates.
    m_scale = 1;
    m_offset = QPointF();
    for (int i = 0; i < 8; ++i) {
        const QPointF q = Map((i & 1) ? m_w : 0, (i & 2) ? m_h : 0, (i & 4) ? m_d : 0);
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const double bw = std::max(1e-6, maxX - minX), bh = std::max(1e-6, maxY - minY);
    // The smaller ratio keeps both dimensions inside the target, and the offset centres the
    // corners' bounding box.
    m_scale = std::min(target.width() / bw, target.height() / bh);
    m_offset = target.center() - QPointF((minX + maxX) / 2, (minY + maxY) / 2) * m_scale;
}

TPoint3 TProjection::view(const TPoint3 &p) const
{
    // The point is centred on the box middle, turned about the vertical axis, then tilted by
    // elevation.
    const double x = p.X - m_w / 2, y = p.Y - m_h / 2, z = p.Z - m_d / 2;
    const double x1 = x * m_cosR + z * m_sinR;
    const double z1 = -x * m_sinR + z * m_cosR;
    const double y2 = y * m_cosE + z1 * m_sinE;
    const double z2 = z1 * m_cosE - y * m_sinE;
    return {x1, y2, z2};
}

QPointF TProjection::Map(const TPoint3 &p) const
{
    if (m_oblique) {
        const double k = M_SQRT1_2;
        return {m_offset.x() + p.X + p.Z * k, m_offset.y() - p.Y - p.Z * k};
    }
    const TPoint3 v = view(p);
    const double s = m_eye > 0 ? m_eye / std::max(1e-6, m_eye + v.Z) : 1.0;
    return QPointF(v.X * s, -v.Y * s) * m_scale + m_offset;
}

bool TProjection::Faces(const TPoint3 &n, const TPoint3 &c) const
{
    if (m_oblique) {
        if (m_d <= 0)
            return n.Z < 0;
        const double k = M_SQRT1_2;
        // The viewer lies towards +X, +Y and −Z, so a face is seen when its normal points that
        // way.
        return n.X * k + n.Y * k - n.Z > 1e-9;
    }
    // Turn the normal like the box (no centring for a direction).
    const double x1 = n.X * m_cosR + n.Z * m_sinR;
    const double z1 = -n.X * m_sinR + n.Z * m_cosR;
    const double y2 = n.Y * m_cosE + z1 * m_sinE;
    const double z2 = z1 * m_cosE - n.Y * m_sinE;
    if (m_eye <= 0)
        return z2 < -1e-9;
    const TPoint3 vc = view(c);
    // eye at (0, 0, -eye): direction from the face to the eye
    return x1 * -vc.X + y2 * -vc.Y + z2 * (-m_eye - vc.Z) > 1e-9;
}

double TProjection::Distance(const TPoint3 &p) const
{
    if (m_oblique)
        return p.Z - (p.X + p.Y) * M_SQRT1_2;
    const TPoint3 v = view(p);
    if (m_eye <= 0)
        return v.Z;
    // The straight-line distance to the eye at (0, 0, −eye).
    return std::sqrt(v.X * v.X + v.Y * v.Y + (v.Z + m_eye) * (v.Z + m_eye));
}
