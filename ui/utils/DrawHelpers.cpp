/*
 * Draws smoothed lines, arcs, circles, filled shapes and angle-placed text on a plat::Dc, turning
 * integer points and boxes into floating-point ones where the smoothed calls need them. Strokes
 * given by colour get their pen from make_pen, so the width rule sits in one place. Arcs are first
 * broken into a polyline by arc_points, and arrowed lines and arcs both end in draw_with_arrows.
 * The thick-line helpers differ: they use plain MoveTo and LineTo with the pen already set in the
 * Dc.
 */
#include "ui/utils/DrawHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ui/utils/RectArithmetic.h"

namespace utils {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The helpers' pen: smoothed, flat ends, mitred corners; a zero width is the
// thinnest line, not an invisible one.
plat::AaPen make_pen(plat::Color colour, uint8_t alpha, double width, bool dashed = false) {
    plat::AaPen pen;
    pen.color = colour;
    pen.alpha = alpha;
    // Written as width > 0 so that negative widths and not-a-number also fall back to 1.
    pen.width = width > 0 ? width : 1.0;
    pen.dash = dashed ? 4 : 0;
    pen.join = plat::LineJoin::Miter;
    return pen;
}

// Strokes the polyline opaque with an arrow head at each end whose size (in pen widths) is above 0.
void draw_with_arrows(plat::Dc& dc, plat::Color colour, double width, std::vector<plat::PointF> pts, double endSize,
                      double startSize) {
    // Arrow sizes are multiplied by the pen's width and not by the argument, so a width of 0 still
    // gives visible heads. Size 4 on a pen 2 wide comes to 8.
    const plat::AaPen pen = make_pen(colour, 255, width);
    // The start size is passed first here, the reverse of this function's own parameter order;
    // swapping them would put the heads on the wrong ends.
    dc.ArrowPolylineAA(std::move(pts), pen, startSize > 0 ? startSize * pen.width : 0,
                       endSize > 0 ? endSize * pen.width : 0);
}

// Points along the ellipse in the box from the ray at start to the ray at
// start + sweep (a sweep beyond a full turn is one full turn).
std::vector<plat::PointF> arc_points(const plat::RectF& b, double startDeg, double sweepDeg) {
    std::vector<plat::PointF> pts;
    const double rx = b.width / 2, ry = b.height / 2;
    // An empty box or an angle that is not finite gives no points. This also keeps the division
    // for r below from meeting a zero root.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg))
        return pts;
    sweepDeg = std::clamp(sweepDeg, -360.0, 360.0);
    const double cx = b.x + rx, cy = b.y + ry;
    // About one step per degree, and at least 8 so that short arcs stay smooth: a sweep of 90
    // gives 91 points, one of 3 gives 9. The clamp above bounds the list at 361 points.
    const int steps = std::max(8, static_cast<int>(std::ceil(std::abs(sweepDeg))));
    pts.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        // Angles are in degrees, starting at the positive x axis and growing toward larger y. A
        // negative sweep runs the other way.
        const double a = (startDeg + sweepDeg * i / steps) * kPi / 180;
        const double c = std::cos(a), s = std::sin(a);
        // Where the ray at this angle meets the ellipse.
        const double r = rx * ry / std::sqrt(ry * c * ry * c + rx * s * rx * s);
        // The angle is that of the true ray from the centre, not the ellipse's parameter. In a box
        // 200 by 100 at 45 degrees, r is about 63.2 and the point lies about 44.7 from the centre
        // on both axes; plain rx * c and ry * s would give 70.7 and 35.4.
        pts.push_back({cx + r * c, cy + r * s});
    }
    return pts;
}

plat::PointF to_f(plat::Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Draws the line itself and then n shifted copies on both sides, 2n + 1 strokes in total. With n =
// 2 the offsets are 0, -1, 1, -2 and 2 times (dx, dy); n of 0 or less leaves the single line.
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

// no program calls this: no drawing builds an ARGB value through it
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
    dc.PolylineAA({to_f(from), to_f(to)}, make_pen(colour, alpha, width));
}

void DrawDashedLine(plat::Dc& dc, plat::Color colour, uint8_t alpha, double width, plat::Point from, plat::Point to) {
    dc.PolylineAA({to_f(from), to_f(to)}, make_pen(colour, alpha, width, true));
}

// The caller's pen is used as it stands, so the zero-width rule of make_pen does not apply here.
void DrawLine(plat::Dc& dc, const plat::AaPen& pen, plat::Point from, plat::Point to) {
    dc.LineAA(from.x, from.y, to.x, to.y, pen);
}

void DrawArrowLine(plat::Dc& dc, plat::Color colour, double width, plat::Point from, plat::Point to, double endSize,
                   double startSize) {
    draw_with_arrows(dc, colour, width, {to_f(from), to_f(to)}, endSize, startSize);
}

void DrawArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
             double sweepAngle) {
    dc.PolylineAA(arc_points(ToGdiplusRect(box), startAngle, sweepAngle), make_pen(colour, 255, width));
}

void DrawArrowArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
                  double sweepAngle, double endSize, double startSize) {
    draw_with_arrows(dc, colour, width, arc_points(ToGdiplusRect(box), startAngle, sweepAngle), endSize, startSize);
}

void DrawCircle(plat::Dc& dc, plat::Color colour, double width, plat::Point centre, int radius, bool dashed) {
    const plat::RectF box{static_cast<double>(centre.x - radius), static_cast<double>(centre.y - radius),
                          2.0 * radius, 2.0 * radius};
    // A radius of 0 or less draws nothing. Otherwise the box spans twice the radius: centre (50,
    // 40) with radius 10 gives left 40, top 30 and sides of 20.
    if (radius <= 0)
        return;
    dc.EllipseAA(box, make_pen(colour, 255, width, dashed));
}

// no program calls this: no window draws an ellipse through it
void DrawEllipse(plat::Dc& dc, plat::Color colour, const plat::Rect& box) {
    if (box.IsEmpty())
        return;
    dc.EllipseAA(ToGdiplusRect(box), make_pen(colour, 255, 1));
}

void FillEllipse(plat::Dc& dc, plat::Color colour, uint8_t alpha, const plat::Rect& box) {
    if (box.IsEmpty())
        return;
    dc.FillEllipseAA(ToGdiplusRect(box), colour, alpha);
}

// Goes through FillEllipse, so an empty box is skipped there.
void FillCircle(plat::Dc& dc, plat::Color colour, uint8_t alpha, plat::Point centre, int radius) {
    FillEllipse(dc, colour, alpha, RectAround(centre, radius));
}

void DrawRoundedRect(plat::Dc* dc, const plat::Rect& r, plat::Color colour, int radius, double width) {
    if (!dc)
        return;
    const plat::RectF b = ToGdiplusRect(r);
    // The corner radius is held to 0 to 255 and then to half the shorter side, so opposite corners
    // cannot overlap: a 100 by 20 box asked for 15 gets 10.
    const double rad = std::min<double>(std::clamp(radius, 0, 255), std::min(b.width, b.height) / 2);
    dc->RoundFrameAA(b, rad, make_pen(colour, 255, width));
}

// no program calls this: no list draws a drop-down arrow
void DrawDropDownArrow(plat::Dc& dc, const plat::Rect& r) {
    const int w = r.Width();
    const int cx = r.left + w / 2;
    const int apexY = r.top + r.Height() / 2 + w / 4;
    const std::vector<plat::PointF> pts{to_f({cx - w / 2, apexY - w / 2}), to_f({cx, apexY}),
                                        to_f({cx + w / 2, apexY - w / 2})};
    dc.PolylineAA(pts, make_pen(dc.GetTextColor(), 255, 1));
}

void FillClipBox(plat::Dc& dc, const plat::Brush& brush) { dc.FillRect(dc.ClipBox(), brush); }

void DrawTextAroundPoint(plat::Dc& dc, const std::string& text, plat::Point point, float angle) {
    // Placed by its own extent: measured and drawn from one layout.
    const float a0 = NormalizeAngle(angle);
    dc.DrawText(text, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX,
                [&](plat::Size extent) {
                    // The box starts with its top left corner on the point; the offsets below then
                    // slide it around so that the point stays on its edge.
                    plat::Rect r = plat::MakeRect(point.x, point.y, extent.cx, extent.cy);
                    // Without a usable angle the text keeps this starting place.
                    if (!(a0 < FLT_MAX) || std::isnan(a0))
                        return r;
                    const double cx = extent.cx, cy = extent.cy;
                    // Angles from 315 up become negative, so the sector around 0 is one unbroken
                    // range from -45 to 45; 350 becomes -10.
                    const double a = a0 >= 315 ? a0 - 360.0 : a0;
                    double dx = 0, dy = 0;
                    // Four sectors of 90 degrees, meeting without a jump at their borders. At 0
                    // the text sits left of the point, at 90 below it, at 180 to the right and at
                    // 270 above, centred along the touching side in these four cases. For a text
                    // 100 by 18 at angle 0, dx is -100 and dy is -9.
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
                    auto offset = [](double v) {
                        // Clamped before rounding so that the cast to int stays in range for
                        // extreme extents.
                        return static_cast<int>(std::lround(std::clamp(v, -10000.0, 10000.0)));
                    };
                    return r.Offset(offset(dx), offset(dy));
                });
}

// V names the direction in which the copies are shifted, not that of the line. A horizontal line
// grows thicker, while a vertical one would just get longer.
void DrawThickLineV(plat::Dc& dc, plat::Point from, plat::Point to, int n) { thick_line(dc, from, to, n, 0, 1); }

// The counterpart for upright lines, with copies shifted sideways.
void DrawThickLineH(plat::Dc& dc, plat::Point from, plat::Point to, int n) { thick_line(dc, from, to, n, 1, 0); }

} // namespace utils
