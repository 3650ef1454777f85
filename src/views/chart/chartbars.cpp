// Bars, upright and horizontal, in every shape and arrangement.
//
// In 3-D a bar is a solid made of flat faces (a box, a pyramid, a
// many-sided cylinder or an arrow prism); solids are drawn from the farthest
// to the nearest, and of each solid only the faces turned to the viewer,
// each lit by its direction. In 2-D only the front outline is drawn.

#include "chartkinds.h"

#include <QLinearGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

std::pair<double, double> TBarPainter::ValueRange(int categories) const
{
    return SeriesRange(categories, m_chart.Series.first().Arrangement == TBarArrangement::Stacked);
}

int TBarPainter::DepthRows() const
{
    return m_chart.Series.first().Arrangement == TBarArrangement::None ? TAxisChartPainter::DepthRows() : 1;
}

double TBarPainter::DepthShare(const QRectF &plotArea, int categories, int depthRows) const
{
    double depthShare = TAxisChartPainter::DepthShare(plotArea, categories, depthRows);
    if (depthRows > 1 && plotArea.width() > 0) {
        // Bar rows step aside by a bar's width each (PaintSeries): no
        // deeper than keeps a category's rows within its own slot.
        const double slot = (CategoriesDown() ? plotArea.height() : plotArea.width()) / std::max(1, categories);
        depthShare = std::min(depthShare, 0.72 * slot / M_SQRT1_2 / plotArea.width());
    }
    return depthShare;
}

namespace {

enum class FaceFill { Shade, Gradient, Cylinder };

struct Face {
    std::vector<TPoint3> pts; // local (category, value, depth)
    TPoint3 normal;           // local, outward
    FaceFill fill = FaceFill::Shade;
};

struct Solid {
    std::vector<Face> faces;
    QColor color;
    TPoint3 centre; // local
    // Where the solid stands (the middle of its lowest value end): solids
    // are drawn from the farthest standing point to the nearest, so that
    // bars of one row never overtake another row by their height.
    TPoint3 anchor;
    bool convex = true;
    bool seamless = false; // faceted round surface: no edges drawn
    int row = 0;           // series row in depth
};

TPoint3 centreOf(const std::vector<TPoint3> &pts)
{
    TPoint3 c;
    for (const TPoint3 &p : pts) {
        c.X += p.X;
        c.Y += p.Y;
        c.Z += p.Z;
    }
    const double n = std::max<size_t>(1, pts.size());
    return {c.X / n, c.Y / n, c.Z / n};
}

// A prism: the profile (category, value) extruded from z0 to z1.
void addPrism(Solid &s, std::vector<QPointF> profile, double z0, double z1, FaceFill frontFill)
{
    double area = 0;
    for (size_t i = 0; i < profile.size(); ++i) {
        const QPointF &a = profile[i], &b = profile[(i + 1) % profile.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0)
        std::reverse(profile.begin(), profile.end()); // counter-clockwise
    Face front, back;
    front.normal = {0, 0, -1};
    front.fill = frontFill;
    back.normal = {0, 0, 1};
    for (const QPointF &p : profile) {
        front.pts.push_back({p.x(), p.y(), z0});
        back.pts.push_back({p.x(), p.y(), z1});
    }
    s.faces.push_back(front);
    if (z1 <= z0)
        return;
    s.faces.push_back(back);
    for (size_t i = 0; i < profile.size(); ++i) {
        const QPointF &a = profile[i], &b = profile[(i + 1) % profile.size()];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double len = std::hypot(dx, dy);
        if (len <= 1e-9)
            continue;
        Face side;
        side.normal = {dy / len, -dx / len, 0};
        side.pts = {{a.x(), a.y(), z0}, {b.x(), b.y(), z0}, {b.x(), b.y(), z1}, {a.x(), a.y(), z1}};
        s.faces.push_back(side);
    }
}

// One bar from value v0 to v1 over [c0, c1] × [z0, z1], in shape.
Solid makeBar(TBarShape shape, double c0, double c1, double v0, double v1, double z0, double z1,
              bool flat)
{
    Solid s;
    const double cm = (c0 + c1) / 2;
    s.centre = {cm, (v0 + v1) / 2, (z0 + z1) / 2};
    s.anchor = {cm, std::min(v0, v1), (z0 + z1) / 2};
    if (flat)
        z1 = z0;
    switch (shape) {
    case TBarShape::Pyramid: {
        if (flat) {
            addPrism(s, {{c0, v0}, {c1, v0}, {cm, v1}}, z0, z0, FaceFill::Shade);
            break;
        }
        const TPoint3 apex{cm, v1, (z0 + z1) / 2};
        const TPoint3 b[4] = {{c0, v0, z0}, {c1, v0, z0}, {c1, v0, z1}, {c0, v0, z1}};
        const TPoint3 centre{cm, v0 + (v1 - v0) / 4, (z0 + z1) / 2};
        for (int i = 0; i < 4; ++i) {
            Face f;
            f.pts = {b[i], b[(i + 1) % 4], apex};
            // Normal by the cross product, turned outward from the centre.
            const TPoint3 &p = f.pts[0], &q = f.pts[1], &r = f.pts[2];
            const TPoint3 u{q.X - p.X, q.Y - p.Y, q.Z - p.Z}, w{r.X - p.X, r.Y - p.Y, r.Z - p.Z};
            TPoint3 n{u.Y * w.Z - u.Z * w.Y, u.Z * w.X - u.X * w.Z, u.X * w.Y - u.Y * w.X};
            const TPoint3 fc = centreOf(f.pts);
            if (n.X * (fc.X - centre.X) + n.Y * (fc.Y - centre.Y) + n.Z * (fc.Z - centre.Z) < 0)
                n = {-n.X, -n.Y, -n.Z};
            f.normal = n;
            s.faces.push_back(f);
        }
        Face base;
        base.pts = {b[0], b[1], b[2], b[3]};
        base.normal = {0, v1 >= v0 ? -1.0 : 1.0, 0};
        s.faces.push_back(base);
        break;
    }
    case TBarShape::Cylinder: {
        if (flat) {
            addPrism(s, {{c0, v0}, {c1, v0}, {c1, v1}, {c0, v1}}, z0, z0, FaceFill::Cylinder);
            break;
        }
        s.seamless = true;
        const int sides = 28;
        const double rc = (c1 - c0) / 2, rz = (z1 - z0) / 2, zm = (z0 + z1) / 2;
        Face bottom, top;
        bottom.normal = {0, v1 >= v0 ? -1.0 : 1.0, 0};
        top.normal = {0, v1 >= v0 ? 1.0 : -1.0, 0};
        for (int i = 0; i < sides; ++i) {
            const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
            const double am = (a0 + a1) / 2;
            Face side;
            side.normal = {std::cos(am), 0, std::sin(am)};
            const TPoint3 p0{cm + rc * std::cos(a0), v0, zm + rz * std::sin(a0)};
            const TPoint3 p1{cm + rc * std::cos(a1), v0, zm + rz * std::sin(a1)};
            side.pts = {p0, p1, {p1.X, v1, p1.Z}, {p0.X, v1, p0.Z}};
            s.faces.push_back(side);
            bottom.pts.push_back(p0);
            top.pts.push_back({p0.X, v1, p0.Z});
        }
        s.faces.push_back(bottom);
        s.faces.push_back(top);
        break;
    }
    case TBarShape::Arrow: {
        // A shaft of half the width and a head of a third of the length.
        const double len = v1 - v0;
        const double head = std::copysign(std::min(std::abs(len) * 0.35, (c1 - c0) * 0.9), len);
        const double q = (c1 - c0) / 4;
        addPrism(s, {{c0 + q, v0}, {c1 - q, v0}, {c1 - q, v1 - head}, {c1, v1 - head}, {cm, v1},
                     {c0, v1 - head}, {c0 + q, v1 - head}},
                 z0, z1, FaceFill::Shade);
        s.convex = false;
        break;
    }
    case TBarShape::Gradient:
        addPrism(s, {{c0, v0}, {c1, v0}, {c1, v1}, {c0, v1}}, z0, z1, FaceFill::Gradient);
        break;
    case TBarShape::Rectangle:
        addPrism(s, {{c0, v0}, {c1, v0}, {c1, v1}, {c0, v1}}, z0, z1, FaceFill::Shade);
        break;
    }
    return s;
}

void drawSolid(QPainter &painter, const TPlot &plot, const Solid &solid)
{
    const TProjection &proj = *plot.Projection;
    std::vector<const Face *> faces;
    for (const Face &f : solid.faces) {
        const TPoint3 n = plot.BoxNormal(f.normal.X, f.normal.Y, f.normal.Z);
        const TPoint3 c = centreOf(f.pts);
        if (f.pts.size() >= 3 && proj.Faces(n, plot.Box(c.X, c.Y, c.Z)))
            faces.push_back(&f);
    }
    if (!solid.convex) {
        std::sort(faces.begin(), faces.end(), [&](const Face *a, const Face *b) {
            const TPoint3 ca = centreOf(a->pts), cb = centreOf(b->pts);
            return proj.Distance(plot.Box(ca.X, ca.Y, ca.Z)) > proj.Distance(plot.Box(cb.X, cb.Y, cb.Z));
        });
    }
    for (const Face *f : faces) {
        QPolygonF poly;
        for (const TPoint3 &p : f->pts)
            poly << plot.Map(p.X, p.Y, p.Z);
        const QColor fill = ShadeFace(solid.color, plot.BoxNormal(f->normal.X, f->normal.Y, f->normal.Z));
        const QRectF r = poly.boundingRect();
        if (f->fill == FaceFill::Gradient) {
            // From the base colour at the value axis' start to a light tint.
            QLinearGradient g = plot.Horizontal ? QLinearGradient(r.topLeft(), r.topRight())
                                                : QLinearGradient(r.bottomLeft(), r.topLeft());
            g.setColorAt(0, fill.darker(115));
            g.setColorAt(1, fill.lighter(165));
            painter.setBrush(g);
        } else if (f->fill == FaceFill::Cylinder) {
            QLinearGradient g = plot.Horizontal ? QLinearGradient(r.topLeft(), r.bottomLeft())
                                                : QLinearGradient(r.topLeft(), r.topRight());
            g.setColorAt(0, fill.darker(130));
            g.setColorAt(0.35, fill.lighter(135));
            g.setColorAt(1, fill.darker(150));
            painter.setBrush(g);
        } else {
            painter.setBrush(fill);
        }
        if (solid.seamless)
            painter.setPen(QPen(fill, plot.LineWidth * 0.6));
        else
            painter.setPen(QPen(solid.color.darker(140), plot.LineWidth * 0.6, Qt::SolidLine, Qt::FlatCap,
                                Qt::MiterJoin));
        painter.drawPolygon(poly);
    }
}

// The bars of every series as solids, placed by the arrangement; a bar of
// zero has no body and is left out.
std::vector<Solid> barSolids(const TPlot &plot)
{
    const TChart &chart = *plot.Chart;
    const int n = int(chart.Series.size());
    const TBarArrangement arrangement = chart.Series.first().Arrangement;
    const bool flat = plot.Projection->Depth() <= 0;
    const double slot = plot.CategoryLength() / plot.Categories;
    const double group = slot * 0.72;
    const double zero = plot.ValuePos(0);
    // How far one depth row moves a bar along the categories on the screen
    // in the oblique view.
    const double rowShift = plot.Projection->Depth() / std::max(1, plot.DepthRows) * M_SQRT1_2;

    std::vector<Solid> solids;
    QList<double> upStack(plot.Categories, 0.0), downStack(plot.Categories, 0.0);
    for (int s = 0; s < n; ++s) {
        const TChartSeries &series = chart.Series.at(s);
        for (int i = 0; i < plot.Categories && i < series.Values.size(); ++i) {
            const double value = series.Values.at(i);
            if (!std::isfinite(value))
                continue;
            const double start = plot.CategoryCentre(i) - group / 2;
            double c0 = start, c1 = start + group, v0 = zero, v1 = plot.ValuePos(value);
            int row = 0;
            switch (arrangement) {
            case TBarArrangement::Side:
                c0 = start + group * s / n;
                c1 = start + group * (s + 1) / n;
                break;
            case TBarArrangement::Stacked: {
                double &stack = value >= 0 ? upStack[i] : downStack[i];
                v0 = plot.ValuePos(stack);
                stack += value;
                v1 = plot.ValuePos(stack);
                break;
            }
            case TBarArrangement::None:
                // One row per series in depth, each row also moved along
                // the categories by its share of the group, so that a tall
                // bar in front never hides the bars behind it; flat, where
                // there is no depth, that is side by side.
                if (flat) {
                    c0 = start + group * s / n;
                    c1 = start + group * (s + 1) / n;
                } else {
                    // Each row steps aside by a bar's width on the screen,
                    // of which its depth already gives rowShift: the group
                    // stays within its category.
                    // Depth moves a horizontal bar up the screen, against
                    // the categories: there the rows step the other way.
                    const double step = std::max(0.0, group / n - rowShift);
                    c0 = plot.Horizontal ? start + group - group / n - step * s : start + step * s;
                    c1 = c0 + group / n;
                    row = s;
                }
                break;
            }
            if (std::abs(v1 - v0) < 0.05)
                continue; // a zero bar has no body to draw
            const auto [z0, z1] = plot.RowDepth(row, 0.2);
            Solid solid = makeBar(series.Shape, c0, c1, v0, v1, z0, z1, flat);
            solid.color = TChart::SeriesColor(s);
            solid.row = row;
            solids.push_back(std::move(solid));
        }
    }
    return solids;
}

} // namespace

void TBarPainter::PaintSeries(const TPlot &plot) const
{
    QPainter &painter = m_painter;
    if (plot.Chart->Series.isEmpty() || plot.Categories == 0)
        return;
    const std::vector<Solid> solids = barSolids(plot);
    const bool flat = plot.Projection->Depth() <= 0;
    // Row by row from the back, each after its grid; within a row farthest
    // first (the distances are worked out once).
    std::vector<std::tuple<int, double, size_t>> order;
    order.reserve(solids.size());
    for (size_t i = 0; i < solids.size(); ++i) {
        const TPoint3 &a = solids[i].anchor;
        order.emplace_back(-solids[i].row, flat ? 0.0 : -plot.Projection->Distance(plot.Box(a.X, a.Y, a.Z)), i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    const int rows = flat ? 1 : plot.DepthRows;
    size_t next = 0;
    for (int row = rows - 1; row >= 0; --row) {
        PaintRowGrid(plot, row);
        for (; next < order.size() && -std::get<0>(order[next]) == row; ++next)
            drawSolid(painter, plot, solids[std::get<2>(order[next])]);
    }
}
