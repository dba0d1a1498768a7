#include "ui/utils/DrawHelpers.h"

#include <cairo.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ui/utils/RectArithmetic.h"

namespace utils {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Stroke {
    plat::Color colour;
    uint8_t alpha = 255;
    double width = 1;
    bool dashed = false;
};

void set_source(cairo_t* cr, plat::Color c, uint8_t alpha) {
    cairo_set_source_rgba(cr, plat::GetRValue(c) / 255.0, plat::GetGValue(c) / 255.0, plat::GetBValue(c) / 255.0,
                          alpha / 255.0);
}

// Paints on the context's own surface with smoothing, within its clip and
// origin; the context's state is untouched afterwards.
template <class PathFn>
void stroke(plat::Dc& dc, const Stroke& s, PathFn&& path) {
    cairo_t* cr = dc.Cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    set_source(cr, s.colour, s.alpha);
    path(cr);
    // A zero width is the thinnest line, not an invisible one.
    const double w = s.width > 0 ? s.width : 1.0;
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    if (s.dashed) {
        const double dash[] = {4 * w, 4 * w};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

template <class PathFn>
void fill(plat::Dc& dc, plat::Color colour, uint8_t alpha, PathFn&& path) {
    cairo_t* cr = dc.Cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    set_source(cr, colour, alpha);
    path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ellipse_path(cairo_t* cr, const plat::RectF& b) {
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2, b.y + b.height / 2);
    cairo_scale(cr, b.width / 2, b.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void polyline_path(cairo_t* cr, const std::vector<plat::PointF>& pts) {
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x, pts[i].y);
}

double distance(plat::PointF a, plat::PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Cuts length off the end of the polyline; the head of an arrow covers that part.
void trim_end(std::vector<plat::PointF>& pts, double length) {
    while (pts.size() >= 2 && length > 0) {
        const plat::PointF last = pts.back(), before = pts[pts.size() - 2];
        const double d = distance(before, last);
        if (d > length) {
            const double k = (d - length) / d;
            pts.back() = {before.x + (last.x - before.x) * k, before.y + (last.y - before.y) * k};
            return;
        }
        length -= d;
        pts.pop_back();
    }
}

// The point of the polyline at the given length back from its end.
plat::PointF point_back(const std::vector<plat::PointF>& pts, double length) {
    std::vector<plat::PointF> copy = pts;
    trim_end(copy, length);
    return copy.size() >= 2 ? copy.back() : pts.front();
}

void arrow_head(plat::Dc& dc, plat::Color colour, plat::PointF tip, plat::PointF base, double headWidth) {
    const double len = distance(base, tip);
    if (len <= 0)
        return;
    const double nx = -(tip.y - base.y) / len * headWidth / 2, ny = (tip.x - base.x) / len * headWidth / 2;
    fill(dc, colour, 255, [&](cairo_t* cr) {
        polyline_path(cr, {tip, {base.x + nx, base.y + ny}, {base.x - nx, base.y - ny}});
        cairo_close_path(cr);
    });
}

// Strokes the polyline opaque with an arrow head at each end whose size is above 0.
void draw_with_arrows(plat::Dc& dc, plat::Color colour, double width, std::vector<plat::PointF> pts, double endSize,
                      double startSize) {
    if (pts.size() < 2)
        return;
    const double w = width > 0 ? width : 1.0;
    const double endLen = endSize > 0 ? endSize * w : 0;
    const double startLen = startSize > 0 ? startSize * w : 0;
    const plat::PointF endTip = pts.back(), startTip = pts.front();
    const plat::PointF endBase = point_back(pts, endLen);
    std::vector<plat::PointF> reversed(pts.rbegin(), pts.rend());
    const plat::PointF startBase = point_back(reversed, startLen);

    trim_end(pts, endLen);
    std::reverse(pts.begin(), pts.end());
    trim_end(pts, startLen);
    if (pts.size() >= 2)
        stroke(dc, {colour, 255, width, false}, [&](cairo_t* cr) { polyline_path(cr, pts); });
    if (endLen > 0)
        arrow_head(dc, colour, endTip, endBase, endLen);
    if (startLen > 0)
        arrow_head(dc, colour, startTip, startBase, startLen);
}

// Points along the ellipse in the box from the ray at start to the ray at
// start + sweep (a sweep beyond a full turn is one full turn).
std::vector<plat::PointF> arc_points(const plat::RectF& b, double startDeg, double sweepDeg) {
    std::vector<plat::PointF> pts;
    const double rx = b.width / 2, ry = b.height / 2;
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg))
        return pts;
    sweepDeg = std::clamp(sweepDeg, -360.0, 360.0);
    const double cx = b.x + rx, cy = b.y + ry;
    const int steps = std::max(8, static_cast<int>(std::ceil(std::abs(sweepDeg))));
    pts.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = (startDeg + sweepDeg * i / steps) * kPi / 180;
        const double c = std::cos(a), s = std::sin(a);
        // Where the ray at this angle meets the ellipse.
        const double r = rx * ry / std::sqrt(ry * c * ry * c + rx * s * rx * s);
        pts.push_back({cx + r * c, cy + r * s});
    }
    return pts;
}

plat::PointF to_f(plat::Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

void thick_line(plat::Dc& dc, plat::Point from, plat::Point to, int n, int dx, int dy) {
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    for (int k = 1; k <= n; ++k)
        for (int sign : {-1, 1}) {
            dc.MoveTo(from.x + sign * k * dx, from.y + sign * k * dy);
            dc.LineTo(to.x + sign * k * dx, to.y + sign * k * dy);
        }
}

} // namespace

uint32_t MakeArgb(plat::Color colour, uint8_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(plat::GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(plat::GetGValue(colour)) << 8) | static_cast<uint32_t>(plat::GetBValue(colour));
}

plat::Color GetPenColor(const plat::Dc& dc) { return dc.GetPen().color; }
plat::Color GetPenColor(const plat::Pen& pen) { return pen.color; }

plat::RectF ToGdiplusRect(const plat::Rect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.Width()),
            static_cast<double>(r.Height())};
}

void DrawLine(plat::Dc& dc, plat::Color colour, uint8_t alpha, double width, plat::Point from, plat::Point to) {
    stroke(dc, {colour, alpha, width, false}, [&](cairo_t* cr) { polyline_path(cr, {to_f(from), to_f(to)}); });
}

void DrawDashedLine(plat::Dc& dc, plat::Color colour, uint8_t alpha, double width, plat::Point from, plat::Point to) {
    stroke(dc, {colour, alpha, width, true}, [&](cairo_t* cr) { polyline_path(cr, {to_f(from), to_f(to)}); });
}

void DrawLine(plat::Dc& dc, const plat::AaPen& pen, plat::Point from, plat::Point to) {
    dc.LineAA(from.x, from.y, to.x, to.y, pen);
}

void DrawArrowLine(plat::Dc& dc, plat::Color colour, double width, plat::Point from, plat::Point to, double endSize,
                   double startSize) {
    draw_with_arrows(dc, colour, width, {to_f(from), to_f(to)}, endSize, startSize);
}

void DrawArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
             double sweepAngle) {
    const std::vector<plat::PointF> pts = arc_points(ToGdiplusRect(box), startAngle, sweepAngle);
    if (pts.size() >= 2)
        stroke(dc, {colour, 255, width, false}, [&](cairo_t* cr) { polyline_path(cr, pts); });
}

void DrawArrowArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
                  double sweepAngle, double endSize, double startSize) {
    draw_with_arrows(dc, colour, width, arc_points(ToGdiplusRect(box), startAngle, sweepAngle), endSize, startSize);
}

void DrawCircle(plat::Dc& dc, plat::Color colour, double width, plat::Point centre, int radius, bool dashed) {
    const plat::RectF box{static_cast<double>(centre.x - radius), static_cast<double>(centre.y - radius),
                          2.0 * radius, 2.0 * radius};
    if (radius <= 0)
        return;
    stroke(dc, {colour, 255, width, dashed}, [&](cairo_t* cr) { ellipse_path(cr, box); });
}

void DrawEllipse(plat::Dc& dc, plat::Color colour, const plat::Rect& box) {
    if (box.IsEmpty())
        return;
    stroke(dc, {colour, 255, 1, false}, [&](cairo_t* cr) { ellipse_path(cr, ToGdiplusRect(box)); });
}

void FillEllipse(plat::Dc& dc, plat::Color colour, uint8_t alpha, const plat::Rect& box) {
    if (box.IsEmpty())
        return;
    fill(dc, colour, alpha, [&](cairo_t* cr) { ellipse_path(cr, ToGdiplusRect(box)); });
}

void FillCircle(plat::Dc& dc, plat::Color colour, uint8_t alpha, plat::Point centre, int radius) {
    FillEllipse(dc, colour, alpha, RectAround(centre, radius));
}

void DrawRoundedRect(plat::Dc* dc, const plat::Rect& r, plat::Color colour, int radius, double width) {
    if (!dc)
        return;
    const plat::RectF b = ToGdiplusRect(r);
    const double rad = std::min<double>(std::clamp(radius, 0, 255), std::min(b.width, b.height) / 2);
    stroke(*dc, {colour, 255, width, false}, [&](cairo_t* cr) {
        if (rad <= 0) {
            cairo_rectangle(cr, b.x, b.y, b.width, b.height);
            return;
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.x + b.width - rad, b.y + rad, rad, -kPi / 2, 0);
        cairo_arc(cr, b.x + b.width - rad, b.y + b.height - rad, rad, 0, kPi / 2);
        cairo_arc(cr, b.x + rad, b.y + b.height - rad, rad, kPi / 2, kPi);
        cairo_arc(cr, b.x + rad, b.y + rad, rad, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    });
}

void DrawDropDownArrow(plat::Dc& dc, const plat::Rect& r) {
    const int w = r.Width();
    const int cx = r.left + w / 2;
    const int apexY = r.top + r.Height() / 2 + w / 4;
    const std::vector<plat::PointF> pts{to_f({cx - w / 2, apexY - w / 2}), to_f({cx, apexY}),
                                        to_f({cx + w / 2, apexY - w / 2})};
    stroke(dc, {dc.GetTextColor(), 255, 1, false}, [&](cairo_t* cr) { polyline_path(cr, pts); });
}

void FillClipBox(plat::Dc& dc, const plat::Brush& brush) { dc.FillRect(dc.ClipBox(), brush); }

void DrawTextAroundPoint(plat::Dc& dc, const std::string& text, plat::Point point, float angle) {
    const plat::Size extent = dc.GetTextExtent(text);
    const double cx = extent.cx, cy = extent.cy;
    plat::Rect r = plat::MakeRect(point.x, point.y, extent.cx, extent.cy);
    const float a0 = NormalizeAngle(angle);
    if (a0 < FLT_MAX && !std::isnan(a0)) {
        const double a = a0 >= 315 ? a0 - 360.0 : a0;
        double dx = 0, dy = 0;
        if (a < 45) {
            dx = -cx;
            dy = cy * (a - 45) / 90;
        } else if (a < 135) {
            dx = cx * (a - 135) / 90;
        } else if (a < 225) {
            dy = -cy * (a - 135) / 90;
        } else {
            dx = -cx * (a - 225) / 90;
            dy = -cy;
        }
        auto offset = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -10000.0, 10000.0))); };
        r = r.Offset(offset(dx), offset(dy));
    }
    dc.DrawText(text, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void DrawThickLineV(plat::Dc& dc, plat::Point from, plat::Point to, int n) { thick_line(dc, from, to, n, 0, 1); }

void DrawThickLineH(plat::Dc& dc, plat::Point from, plat::Point to, int n) { thick_line(dc, from, to, n, 1, 0); }

} // namespace utils
