/*
 * Maps polar values to pixels and draws the parts of a polar diagram around one centre: frame,
 * grid, scales, labels, arcs, arrows, symbols and markers. SetLayout or DrawFrame fixes the
 * centre, radii and pixels per unit first, and the other drawing methods read them. Angles given
 * in degrees mostly pass through ToPixelDegrees to ToPixel, which applies the rotation and the
 * turning direction; the arrow arcs work in screen angles instead. The label methods return the
 * boxes they drew, and some take boxes to avoid, so one set of labels can be kept clear of
 * another.
 */
#include "graphs/support/PolarDiagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Metafile.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

constexpr double kPolarRadiansPerDegree = std::numbers::pi / 180.0;
constexpr unsigned kPolarBoxText = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX;

int PolarRound(double v) { return static_cast<int>(std::lround(v)); }

bool MeetsAnyBox(const plat::Rect& r, const std::vector<plat::Rect>& avoid) {
    for (const plat::Rect& a : avoid)
        if (!r.Intersect(a).IsEmpty()) return true;
    return false;
}

// Right and bottom are derived from left and top, so an odd size keeps its full extent: a width of
// 5 runs from p.x - 2 to p.x + 3.
plat::Rect PolarCentredBox(plat::Point p, plat::Size s) {
    return {p.x - s.cx / 2, p.y - s.cy / 2, p.x - s.cx / 2 + s.cx, p.y - s.cy / 2 + s.cy};
}

// Half the diagonal of the text's box, rounded up.
int PolarHalfDiagonal(plat::Size s) { return static_cast<int>(std::ceil(std::hypot(s.cx, s.cy) / 2.0)); }

} // namespace

// Takes 0 to 359 degrees. Without the 360° phase range, angles above 180 are shown as negative
// ones: 270 becomes -90, while 180 itself stays 180.
std::string PolarAngleLabel(int degrees) {
    const int shown = degrees > 180 && !InstrumentGlobals::Global().IsPhaseRange360() ? degrees - 360 : degrees;
    return std::to_string(shown) + "\u00b0";
}

// ---- geometry ----

plat::Point PolarDiagram::ToPixel(double radius, double angle) const {
    // The angle is in radians. Screen y grows downwards, so a counter-clockwise diagram subtracts
    // dy: with no rotation, radius 100 at 90° lies 100 pixels above the centre, and with clockwise
    // set 100 pixels below it.
    const double a = angle + rotation;
    const int x = centre.x + PolarRound(std::cos(a) * radius);
    const int dy = PolarRound(std::sin(a) * radius);
    return {x, clockwise ? centre.y + dy : centre.y - dy};
}

plat::Point PolarDiagram::ToPixelDegrees(double radius, double degrees) const { return ToPixel(radius, degrees * kPolarRadiansPerDegree); }

// Goes through magnitude and phase rather than x and y, so that the rotation and direction in
// ToPixel apply to complex values too.
plat::Point PolarDiagram::ComplexToPixel(const std::complex<double>& z) const {
    return ToPixel(std::abs(z) * pixelsPerUnit, std::atan2(z.imag(), z.real()));
}

void PolarDiagram::SetRotation(double degrees) { rotation = degrees * kPolarRadiansPerDegree; }

// A count of zero or less leaves the angle at 0, which DrawPositionNumbers takes as having no
// positions.
void PolarDiagram::SetPositionCount(int n) { positionAngle = n > 0 ? 360.0 / n : 0.0; }

// Each side loses the margin plus its own extra, and the largest circle that fits is centred in
// the rest. A 200 by 200 rect with margin 10 and no extras gives an outer radius of 90; reduced
// puts full scale at four fifths of that, 72, leaving room for values above it.
void PolarDiagram::SetLayout(const plat::Rect& rect, double scale, int margin, int extraLeft, int extraRight,
                             int extraTop, int extraBottom, bool reduced) {
    outerRect = plotRect = rect;
    plotRect.left += margin + extraLeft;
    plotRect.right -= margin + extraRight;
    plotRect.top += margin + extraTop;
    plotRect.bottom -= margin + extraBottom;
    centre = {(plotRect.left + plotRect.right) / 2, (plotRect.top + plotRect.bottom) / 2};
    // Margins larger than the rect would give a negative radius; it becomes 0 instead.
    outerRadius = std::max(0, std::min(plotRect.Width(), plotRect.Height()) / 2);
    fullScaleRadius = reduced ? outerRadius * 4 / 5 : outerRadius;
    labelMargin = margin;
    fullScale = scale;
    // A zero scale puts every value on the centre instead of dividing by zero.
    pixelsPerUnit = scale != 0.0 ? fullScaleRadius / scale : 0.0;
}

// ---- frame and scales ----

void PolarDiagram::DrawFrame(plat::Dc& dc, const plat::Rect& rect, double scale, const std::string& scaleText,
                             bool phase360) {
    const GuiResources& g = GuiResources::Global();
    dc.Save();
    dc.SelectFont(g.fontSmall);
    const std::string labels[4] = {" 0\u00b0", "90\u00b0", "180\u00b0", phase360 ? "270\u00b0" : "-90\u00b0"};
    const int h = utils::GetDcFontHeight(dc);
    // The margin must hold the widest side label as well as a line of text above and below the
    // circle.
    const int m = std::max({utils::GetTextExtentDc(dc, labels[2]).cx, utils::GetTextExtentDc(dc, labels[0]).cx, h});
    outerRect = rect;
    plotRect = rect.Inflate(-m, -m);
    centre = {(plotRect.left + plotRect.right) / 2, (plotRect.top + plotRect.bottom) / 2};
    outerRadius = fullScaleRadius = std::max(0, std::min(plotRect.Width(), plotRect.Height()) / 2);
    // What the margin has beyond one text line becomes the overshoot of the axis lines in
    // DrawGrid.
    labelMargin = m - h;
    fullScale = scale;
    pixelsPerUnit = scale != 0.0 ? outerRadius / scale : 0.0;
    DrawGrid(dc);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(outlineColour);
    const int R = outerRadius, cx = centre.x, cy = centre.y;
    dc.SetTextAlign(plat::TA_BOTTOM);
    dc.TextOut(cx + R, cy, labels[0]);
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_RIGHT);
    dc.TextOut(cx, cy - R, labels[1]);
    dc.SetTextAlign(plat::TA_RIGHT);
    dc.TextOut(cx - R, cy, labels[2]);
    dc.SetTextAlign(plat::TA_LEFT);
    dc.TextOut(cx, cy + R, labels[3]);
    if (scale > 0) {
        // The scale text has to fit the corner to the right of the centre and above the circle,
        // less 4 pixels each way. A negative index falls back to entry 0.
        const int index = g.fontRangeBold.FindFitIndex(dc, rect.right - cx - 4, cy - R - rect.top - 4, scaleText, 5);
        dc.SelectFont(g.fontRangeBold.Get(std::max(index, 0)));
        dc.SetTextAlign(plat::TA_RIGHT);
        dc.TextOut(rect.right - 1, rect.top + 1, scaleText);
    }
    dc.Restore();
}

void PolarDiagram::DrawGrid(plat::Dc& dc) {
    const int n = RingCount(), R = outerRadius, m = labelMargin;
    // Multiplying before dividing keeps the rounding from adding up: radius 90 with 4 rings gives
    // 22, 45 and 67. The outermost ring is left to the solid outline below.
    for (int i = 1; i < n; ++i) utils::DrawCircle(dc, gridColour, 1.0, centre, i * R / n, true);
    utils::DrawCircle(dc, outlineColour, 2.0, centre, R, false);
    // The label margin is added to x and y alike, so the diagonals run past the circle as the axes
    // do.
    const int f = m + static_cast<int>(std::cos(45 * kPolarRadiansPerDegree) * R);
    const int g = m + static_cast<int>(std::sin(45 * kPolarRadiansPerDegree) * R);
    const int cx = centre.x, cy = centre.y;
    utils::DrawDashedLine(dc, gridColour, 255, 0.5, {cx - f, cy - g}, {cx + f, cy + g});
    utils::DrawDashedLine(dc, gridColour, 255, 0.5, {cx - f, cy + g}, {cx + f, cy - g});
    utils::DrawLine(dc, outlineColour, 255, 0.5, {cx, cy + R + m}, {cx, cy - R - m});
    utils::DrawLine(dc, outlineColour, 255, 0.5, {cx + R + m, cy}, {cx - R - m, cy});
}

// Writes the values upwards from the centre, just right of the vertical axis, whatever the
// rotation. The boxes returned can be passed on as the ones to avoid in DrawAngleLabels or
// DrawPositionNumbers.
std::vector<PolarDiagram::Label> PolarDiagram::DrawRingValues(plat::Dc& dc) {
    std::vector<Label> drawn;
    if (fullScale == 0.0) return drawn;
    dc.Save();
    dc.SelectFont(GuiResources::Global().fontSmall);
    dc.SetBkMode(plat::BkMode::Opaque);
    dc.SetBkColor(textBackground);
    dc.SetTextColor(outlineColour);
    // A step is a quarter of full scale: a full scale of 10 gives 0, 2.5, 5 and 7.5, and a fifth
    // ring adds 10.
    const double step = fullScale * 0.25;
    const int decimals = CountDecimals(step, 4);
    for (int e = 0; e < RingCount(); ++e) {
        const double value = e * step;
        const std::string text = step < 0.01 ? ui::NumberToText(value, 3, false, true, false, false)
                                             : ui::FixedToText(value, std::max(1, decimals));
        const plat::Size s = utils::GetTextExtentDc(dc, text);
        // Value e sits at e quarters of fullScaleRadius. In a reduced layout that is e fifths of
        // the outer radius, which meets the circles of DrawGrid when there are 5 rings.
        const int bottom = centre.y - fullScaleRadius * e / 4;
        const plat::Rect r{centre.x + 1, bottom - s.cy, centre.x + 1 + s.cx, bottom};
        dc.DrawText(text, r, plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        drawn.push_back({text, r});
    }
    dc.Restore();
    return drawn;
}

void PolarDiagram::DrawAngleScale(plat::Dc& dc) {
    dc.Save();
    dc.SelectFont(GuiResources::Global().fontSmall);
    dc.SetBkMode(plat::BkMode::Opaque);
    dc.SetBkColor(textBackground);
    dc.SetTextColor(outlineColour);
    const int R = outerRadius, m = labelMargin;
    for (int a = 0; a < 360; a += 10) {
        // Ticks reach inwards by a sixteenth of the radius, and those at multiples of 30° are
        // longer by the label margin at both ends. With radius 160 and margin 8, a plain tick runs
        // from 150 to 160 and a long one from 142 to 168.
        int r1 = R - R / 16, r2 = R;
        if (a % 30 == 0) {
            r1 -= m;
            r2 += m;
        }
        if (a % 90 != 0) utils::DrawLine(dc, outlineColour, 255, 0.5, ToPixelDegrees(r2, a), ToPixelDegrees(r1, a));
        if (a % 30 == 0) {
            const std::string text = PolarAngleLabel(a);
            // Drawn after its tick because the opaque text background has to cover the part of the
            // line behind the label.
            dc.DrawText(text, PolarCentredBox(ToPixelDegrees(R - R / 10, a), utils::GetTextExtentDc(dc, text)), kPolarBoxText);
        }
    }
    dc.Restore();
}

// Uses the font and colours already selected in the dc. A label that meets a box to avoid is
// dropped, not moved; the labels are not tested against each other, so the step must be wide
// enough for the radius.
std::vector<PolarDiagram::Label> PolarDiagram::DrawAngleLabels(plat::Dc& dc, int radius, int stepDegrees,
                                                               const std::vector<plat::Rect>& avoid) {
    std::vector<Label> drawn;
    // A step of zero or less would never bring the loop to 360.
    if (stepDegrees <= 0) return drawn;
    for (int a = 0; a < 360; a += stepDegrees) {
        const std::string text = PolarAngleLabel(a);
        const plat::Rect r = PolarCentredBox(ToPixelDegrees(radius, a), utils::GetTextExtentDc(dc, text));
        if (MeetsAnyBox(r, avoid)) continue;
        dc.DrawText(text, r, kPolarBoxText);
        drawn.push_back({text, r});
    }
    return drawn;
}

// Numbers start at 1, at angle 0. With 8 positions and a step of 2 it writes 1, 3, 5 and 7 at 0°,
// 90°, 180° and 270°. The position angle must be set beforehand, otherwise nothing is drawn.
std::vector<PolarDiagram::Label> PolarDiagram::DrawPositionNumbers(plat::Dc& dc, int radius, int step,
                                                                   const std::vector<plat::Rect>& avoid) {
    std::vector<Label> drawn;
    if (step <= 0 || positionAngle <= 0) return drawn;
    // The bound lies well below 360 because p times a rounded angle can come out just under a full
    // turn, which would write a number over position 1.
    for (int p = 0; p * positionAngle <= 350; p += step) {
        const std::string text = std::to_string(p + 1);
        const plat::Rect r = PolarCentredBox(ToPixelDegrees(radius, p * positionAngle), utils::GetTextExtentDc(dc, text));
        if (MeetsAnyBox(r, avoid)) continue;
        dc.DrawText(text, r, kPolarBoxText);
        drawn.push_back({text, r});
    }
    return drawn;
}

void PolarDiagram::DrawTitle(plat::Dc& dc, const std::string& text) {
    // There is no Save here, so the caller's alignment is put back by hand.
    const unsigned old = dc.GetTextAlign();
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_CENTER);
    dc.TextOut(centre.x, centre.y - outerRadius - labelMargin, text);
    dc.SetTextAlign(old);
}

// ---- positions, arcs and arrows ----

void PolarDiagram::DrawPie(plat::Dc& dc, int radius, double fromDegrees, double toDegrees) {
    plat::Point a = ToPixelDegrees(radius, fromDegrees), b = ToPixelDegrees(radius, toDegrees);
    // The pie is always drawn counter-clockwise on the screen. In a clockwise diagram rising
    // angles run the other way, so the ends are swapped to get the wedge between them and not the
    // rest of the circle.
    if (clockwise) std::swap(a, b);
    const plat::Rect box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
    const plat::ArcDirection old = dc.GetArcDirection();
    dc.SetArcDirection(plat::ArcDirection::CounterClockwise);
    dc.Pie(box, a, b);
    dc.SetArcDirection(old);
}

// no program calls this: the weight pictures mark components with radial
// lines on the rotor (BalancerWeightPainter::DrawComponents), not wedges.
void PolarDiagram::DrawPositions(plat::Dc& dc, int radius, int count) {
    if (count <= 0) return;
    // This stays set afterwards and also governs DrawPositionNumbers and DrawSymbolAtPosition.
    // Each wedge covers half the pitch: with 4 positions the first runs from -22.5° to 22.5°.
    positionAngle = 360.0 / count;
    for (int i = 0; i < count; ++i)
        DrawPie(dc, radius, i * positionAngle - positionAngle / 4, i * positionAngle + positionAngle / 4);
}

void PolarDiagram::DrawArc(plat::Dc& dc, int radius, double fromDegrees, double toDegrees) {
    const plat::Point a = ToPixelDegrees(radius, fromDegrees), b = ToPixelDegrees(radius, toDegrees);
    // Ends that fall on the same pixel draw nothing; that includes a full turn from 0° to 360°.
    if (a == b) return;
    const plat::ArcDirection old = dc.GetArcDirection();
    // The arc follows the order of the angles as the diagram turns: from 10° to 50° is clockwise
    // on the screen when clockwise is set and counter-clockwise when it is not, and from 50° to
    // 10° is the reverse.
    dc.SetArcDirection((fromDegrees < toDegrees) != !clockwise ? plat::ArcDirection::Clockwise
                                                              : plat::ArcDirection::CounterClockwise);
    dc.Arc({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}, a, b);
    dc.SetArcDirection(old);
}

// The angles are screen angles that grow clockwise from the right, so 90° is at the bottom;
// rotation and clockwise have no effect. The sweep is split evenly about the centre angle.
void PolarDiagram::DrawArcArrow(plat::Dc& dc, int radius, float centreDegrees, float sweepDegrees, bool arrowAtEnd) {
    const plat::Rect box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
    const double size = 4.0;
    utils::DrawArrowArc(dc, utils::GetPenColor(dc), 1.0, box, centreDegrees - sweepDegrees / 2.0, sweepDegrees,
                        arrowAtEnd ? size : 0.0, arrowAtEnd ? 0.0 : size);
}

// no program calls this: the weight pictures show the turning direction
// below the rotor (DrawRotationRing); the polar graphs show none.
void PolarDiagram::DrawRotationArrow(plat::Dc& dc, bool arrowAtEnd) {
    // Places the arc in the top margin, 6 pixels short of the outer edge when the circle fills the
    // plot height: radius 90 with a top margin of 20 gives 104. The arc spans 20° about the top of
    // the circle.
    const int r = outerRadius + (plotRect.top - outerRect.top) - 6;
    const plat::Rect box{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
    utils::DrawArrowArc(dc, outlineColour, 2.0, box, -100.0, 20.0, arrowAtEnd ? 4.0 : 0.0, arrowAtEnd ? 0.0 : 4.0);
}

// Kind 0 asks for the arrow head at the end of the arc and kind 1 at its start; other kinds draw
// neither arc nor text. The text takes one line directly below the circle, so the caller has to
// leave that height free.
void PolarDiagram::DrawRotationRing(plat::Dc& dc, int radius, int kind) {
    if (kind != 0 && kind != 1) return;
    // The lower sixth of the circle, 60° to 120° on the screen.
    DrawArcArrow(dc, radius, 90.0f, 60.0f, kind == 0);
    const plat::Rect box{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
    dc.Save();
    dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Size s = utils::GetTextExtentDc(dc, texts::BalancerBasicDlg.Rot);
    dc.DrawText(texts::BalancerBasicDlg.Rot, {box.left, box.bottom, box.right, box.bottom + s.cy},
                plat::DT_CENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.Restore();
}

// no program calls this: the rotor's circles are drawn open and smooth in
// the grid colour (BalancerWeightPainter::DrawRotor).
void PolarDiagram::DrawCircle(plat::Dc& dc, int radius) {
    dc.Ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

// no program calls this: BalancerWeightPainter::DrawRotor draws the rotor's
// circles in the grid colour itself, whatever pen is selected.
void PolarDiagram::DrawCircleSmooth(plat::Dc& dc, int radius, float width) {
    utils::DrawCircle(dc, utils::GetPenColor(dc), width, centre, radius, false);
}

// no program calls this: the component marks do not straddle their circle
// (BalancerWeightPainter::DrawComponents draws them).
void PolarDiagram::DrawRadialTick(plat::Dc& dc, int radius, double degrees, int halfLength) {
    // The tick reaches halfLength to each side of the circle, so its whole length is twice that.
    const plat::Point a = ToPixelDegrees(radius + halfLength, degrees), b = ToPixelDegrees(radius - halfLength, degrees);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

// The arrow points inwards with its tip on the radius, and its line starts half a length further
// out. The bounds are optional and cover more than the line: a triangle from the tip to a base a
// full length out.
void PolarDiagram::DrawPointer(plat::Dc& dc, int radius, int length, double degrees, plat::Rect* bounds) {
    const plat::Point tip = ToPixelDegrees(radius, degrees);
    const plat::Point from = ToPixelDegrees(radius + length / 2, degrees);
    utils::DrawArrowLine(dc, utils::GetPenColor(dc), 1.0, from, tip, length / 2, 0.0);
    if (!bounds) return;
    const plat::Point end = ToPixelDegrees(radius + length, degrees);
    // Turning half the tip-to-end vector by a right angle gives the two base corners. With the
    // centre at the origin, radius 100, length 20 and 0° unrotated, the tip is (100, 0), the
    // corners are (120, 10) and (120, -10), and the bounds run from 100 to 120 and from -10 to 10.
    const int dx = (end.x - tip.x) / 2, dy = (end.y - tip.y) / 2;
    const plat::Point p1{end.x - dy, end.y + dx}, p2{end.x + dy, end.y - dx};
    *bounds = {std::min({tip.x, p1.x, p2.x}), std::min({tip.y, p1.y, p2.y}), std::max({tip.x, p1.x, p2.x}),
               std::max({tip.y, p1.y, p2.y})};
}

// no program calls this: no polar picture marks a point with a cross.
void PolarDiagram::DrawCross(plat::Dc& dc, int radius, double degrees, int size) {
    const plat::Point p = ToPixelDegrees(radius, degrees);
    const plat::Pen old = dc.GetPen();
    dc.SelectPen(plat::SolidPen(plat::RGB(255, 0, 0), 2));
    dc.MoveTo(p.x - size, p.y - size);
    dc.LineTo(p.x + size, p.y + size);
    dc.MoveTo(p.x - size, p.y + size);
    dc.LineTo(p.x + size, p.y - size);
    dc.SelectPen(old);
}

bool PolarDiagram::DrawSymbol(plat::Dc& dc, int radius, double degrees, const plat::Metafile* symbol, int halfSize) {
    const plat::Point p = ToPixelDegrees(radius, degrees);
    // The symbol's box is stored in the same field as the last text box, so it replaces the one
    // DrawTextBox left.
    lastTextRect = {p.x - halfSize, p.y - halfSize, p.x + halfSize, p.y + halfSize};
    // With no symbol, or one that fails to play, an ellipse fills the same box and the result is
    // false, so the place is still marked.
    if (symbol && symbol->Play(dc, lastTextRect)) return true;
    dc.Ellipse(lastTextRect);
    return false;
}

// no program calls this: the component weights go by angle through
// DrawSymbol, which holds even when too many components leave no count set.
bool PolarDiagram::DrawSymbolAtPosition(plat::Dc& dc, int radius, int position, const plat::Metafile* symbol,
                                        int halfSize) {
    // Positions count from 1: with 4 of them, position 3 lies at 180°. With a position angle of 0
    // they all fall on 0°.
    return DrawSymbol(dc, radius, (position - 1) * positionAngle, symbol, halfSize);
}

// ---- texts on a radius ----

plat::Rect PolarDiagram::TextBox(plat::Dc& dc, int radius, double degrees, const std::string& text, int side) const {
    const plat::Size s = utils::GetTextExtentDc(dc, text);
    // No corner is further from the middle of the box than half the diagonal, so moving the middle
    // by that much keeps the text on one side of the circle at any angle, to within pixel
    // rounding. A 30 by 40 text has a half diagonal of 25; at radius 100 its middle goes to 125
    // for side 1, 75 for side -1 and 100 for side 0.
    const int d = PolarHalfDiagonal(s);
    return PolarCentredBox(ToPixelDegrees(radius + side * d, degrees), s);
}

// no program calls this but the three below, which no program calls either.
void PolarDiagram::DrawTextBox(plat::Dc& dc, int radius, double degrees, const std::string& text, int side) {
    lastTextRect = TextBox(dc, radius, degrees, text, side);
    dc.DrawText(text, lastTextRect, kPolarBoxText);
}

// no program calls this: the arc label of the weight picture takes its box
// from GetTextRectInside, moves it off the reference mark, then draws it.
void PolarDiagram::DrawTextInside(plat::Dc& dc, int radius, double degrees, const std::string& text) {
    DrawTextBox(dc, radius, degrees, text, -1);
}

// no program calls this: the angle and position labels centre their boxes on
// the radius themselves, as each box is tested against the used ones first.
void PolarDiagram::DrawTextAt(plat::Dc& dc, int radius, double degrees, const std::string& text) {
    DrawTextBox(dc, radius, degrees, text, 0);
}

// no program calls this: the labels outside the rotor are centred on a label
// radius of their own (DrawAngleLabels, DrawPositionNumbers).
void PolarDiagram::DrawTextOutside(plat::Dc& dc, int radius, double degrees, const std::string& text) {
    DrawTextBox(dc, radius, degrees, text, 1);
}

// Measures with the font now selected and draws nothing; lastTextRect keeps its value.
plat::Rect PolarDiagram::GetTextRectInside(plat::Dc& dc, int radius, double degrees, const std::string& text) const {
    return TextBox(dc, radius, degrees, text, -1);
}

// no program calls this: the weight pictures leave a line height for their
// labels and DrawFrame measures its own axis labels.
int PolarDiagram::AngleLabelSize(plat::Dc& dc) {
    const plat::Size s = utils::GetTextExtentDc(dc, "-360\u00b0");
    // The full diagonal bounds the label's extent in whatever direction it is measured, so one
    // size serves all angles.
    return static_cast<int>(std::ceil(std::hypot(s.cx, s.cy)));
}

// ---- markers ----

plat::Point PolarDiagram::AmplitudePoint(double amplitude, double degrees) const {
    const double x = amplitude * std::cos(degrees * kPolarRadiansPerDegree), y = amplitude * std::sin(degrees * kPolarRadiansPerDegree);
    return ToPixel(std::hypot(x, y) * pixelsPerUnit, std::atan2(y, x));
}

// no program calls this: the live polar graph shows the current vector as
// an arrow from the centre (BalancerPolarGraph::Draw).
void PolarDiagram::DrawVectorMarker(plat::Dc& dc, double amplitude, double degrees) {
    // One invalid part is enough to leave the marker out, since the pair then has no place in the
    // diagram.
    if (is_invalid_value(amplitude) || is_invalid_value(degrees)) return;
    utils::FillCircle(dc, markerColour, 255, AmplitudePoint(amplitude, degrees), 5);
}

// no program calls this: the vector page marks its runs with open circles
// and labels (BalancerPolarPainter::DrawPlane).
void PolarDiagram::DrawComplexMarker(plat::Dc& dc, const std::complex<double>& z, plat::Color colour, int alpha,
                                     int halfSize) {
    if (is_invalid_value(z.real()) || is_invalid_value(z.imag())) return;
    // The alpha is limited before the cast, as a value such as 256 would otherwise wrap to 0 and
    // make the marker vanish.
    utils::FillCircle(dc, colour, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)), ComplexToPixel(z), halfSize);
}

// Points are drawn opaque on a clear layer that is then blended once at about half strength, so
// overlapping points do not grow darker than single ones.
void PolarDiagram::DrawHistoryPoints(plat::Dc& dc, const std::vector<double>& amplitudes,
                                     const std::vector<double>& angles) {
    const int w = outerRect.Width(), h = outerRect.Height();
    if (w <= 0 || h <= 0) return;
    plat::Bitmap layer(w, h);
    layer.Fill(plat::RGB(0, 0, 0), 0);
    {
        // The origin shift lets the points use the same coordinates as the diagram although the
        // layer starts at 0, 0. The inner block ends this Dc before the layer is blended.
        plat::Dc ldc(layer, {-outerRect.left, -outerRect.top}, {0, 0, w, h});
        // Lists of different length are read only as far as both have a value.
        const size_t n = std::min(amplitudes.size(), angles.size());
        for (size_t i = 0; i < n; ++i) {
            if (is_invalid_value(amplitudes[i]) || is_invalid_value(angles[i])) continue;
            const plat::Point p = AmplitudePoint(amplitudes[i], angles[i]);
            ldc.FillEllipseAA({double(p.x - 3), double(p.y - 3), 6.0, 6.0}, plat::RGB(0, 128, 0), 255);
        }
    }
    dc.AlphaBlend(outerRect.left, outerRect.top, w, h, layer, 0, 0, w, h, 128);
}

} // namespace k2200
