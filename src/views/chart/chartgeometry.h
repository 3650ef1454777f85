#pragma once
// Geometry helpers of the chart renderer: the value scale, the placing of
// category labels, and the 3-D projection of the plot box.

#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// A value scale of "nice" numbers (1, 2, 2.5 or 5 times a power of ten)
// that always includes zero, so that bars grow from the zero line.
struct TNiceScale {
    double Min = 0;
    double Max = 1;
    double Step = 1;

    // The scale over [low, high] with about maxTicks intervals (at least 2).
    // An empty or non-finite range gives 0..1.
    static TNiceScale Of(double low, double high, int maxTicks);
    // The tick values from Min to Max.
    QList<double> Ticks() const;
    // Where value lies between Min (0) and Max (1).
    double Fraction(double value) const { return (value - Min) / (Max - Min); }
};

// How category labels are written so that they never overlap: every
// Every-th label is drawn, turned by Angle degrees (0 or 45).
struct TCategoryLabels {
    int Every = 1;
    int Angle = 0;
    double Height = 0; // the room they need below the axis (or beside it)

    // Chooses for labels spread over slot-wide places: level when the widest
    // fits in a slot, else turned 45°, thinned when even that overlaps.
    static TCategoryLabels Fit(const QList<QString> &labels, const QFontMetricsF &metrics, double slot);
};

// A point of the plot box: X to the right, Y up, Z into the screen (depth).
struct TPoint3 {
    double X = 0, Y = 0, Z = 0;
};

// Projects the plot box [0, Width] × [0, Height] × [0, Depth] onto the
// screen. Orthogonal: an oblique view at 45° with the front face unchanged.
// Otherwise the box is turned by Rotation (270..360, 360 front on) around
// the vertical axis and by Elevation (270..360) around the horizontal axis
// and seen with Perspective (0..100 %); the result is fitted into the
// target rectangle.
class TProjection {
public:
    // A projection whose box is fitted into target; depthShare is the part
    // of the target's width given to depth in the oblique view.
    TProjection(const QRectF &target, double depthShare, bool view3D, bool orthogonal, int rotation,
                int elevation, int perspective);

    double Width() const { return m_w; }
    double Height() const { return m_h; }
    double Depth() const { return m_d; }

    QPointF Map(const TPoint3 &p) const;
    QPointF Map(double x, double y, double z) const { return Map(TPoint3{x, y, z}); }
    // True when a face with outward normal n whose centre is c is seen from
    // the viewer.
    bool Faces(const TPoint3 &n, const TPoint3 &c) const;
    // Distance of a point from the viewer (larger is farther).
    double Distance(const TPoint3 &p) const;

private:
    TPoint3 view(const TPoint3 &p) const; // into viewer space (turned, centred)

    bool m_oblique = true;
    double m_w = 0, m_h = 0, m_d = 0;
    double m_cosR = 1, m_sinR = 0, m_cosE = 1, m_sinE = 0;
    double m_eye = 0; // distance of the eye; 0 for a parallel view
    double m_scale = 1;
    QPointF m_offset;
};
