#pragma once
// Free drawing functions shared by the windows, graphs and polar drawings:
// anti-aliased lines, arcs, circles and rounded rectangles, labels placed around
// a point, and pen colours. They keep no state and leave the device context's
// selections as they found them.
//
// Colours are 0x00BBGGRR values; an alpha argument of 255 is opaque. Pen widths
// are pixels; arrow-head sizes are in pen widths. Angles of arcs are degrees,
// clockwise on the screen from the positive x axis.
#include <cstdint>
#include <string>

#include "platform/gui/Dc.h"

namespace utils {

// Alpha in the high byte, then red, green and blue.
uint32_t MakeArgb(plat::Color colour, uint8_t alpha);
plat::Color GetPenColor(const plat::Dc& dc);
plat::Color GetPenColor(const plat::Pen& pen);
// x = left, y = top, width = right - left, height = bottom - top.
plat::RectF ToGdiplusRect(const plat::Rect& r);

void DrawLine(plat::Dc& dc, plat::Color colour, uint8_t alpha, double width, plat::Point from, plat::Point to);
// Dashes and gaps of four pen widths each.
void DrawDashedLine(plat::Dc& dc, plat::Color colour, uint8_t alpha, double width, plat::Point from, plat::Point to);
void DrawLine(plat::Dc& dc, const plat::AaPen& pen, plat::Point from, plat::Point to);
// A filled arrow head at each end whose size is above 0: as long and as wide as
// its size in pen widths, the tip on the end point.
void DrawArrowLine(plat::Dc& dc, plat::Color colour, double width, plat::Point from, plat::Point to, double endSize,
                   double startSize);
// The part of the ellipse in the box between the rays at start and start + sweep.
void DrawArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
             double sweepAngle);
void DrawArrowArc(plat::Dc& dc, plat::Color colour, double width, const plat::Rect& box, double startAngle,
                  double sweepAngle, double endSize, double startSize);
void DrawCircle(plat::Dc& dc, plat::Color colour, double width, plat::Point centre, int radius, bool dashed);
void DrawEllipse(plat::Dc& dc, plat::Color colour, const plat::Rect& box);
void FillEllipse(plat::Dc& dc, plat::Color colour, uint8_t alpha, const plat::Rect& box);
void FillCircle(plat::Dc& dc, plat::Color colour, uint8_t alpha, plat::Point centre, int radius);
// An outline with quarter-circle corners (radius 0 to 255, and at most half the
// shorter side); nothing without a device context.
void DrawRoundedRect(plat::Dc* dc, const plat::Rect& r, plat::Color colour, int radius, double width);
// A downward chevron in the text colour: apex at the horizontal centre, a quarter
// of the width below the vertical centre; arms rising by half the width to each side.
void DrawDropDownArrow(plat::Dc& dc, const plat::Rect& r);

// Fills the context's clip box with the brush.
void FillClipBox(plat::Dc& dc, const plat::Brush& brush);
// A one-line label next to the point on the side the angle gives, sliding round
// it: left of the point at 0 degrees, below at 90, right at 180, above at 270.
// An angle at or above the invalid-value marker leaves the label's top-left at the point.
void DrawTextAroundPoint(plat::Dc& dc, const std::string& text, plat::Point point, float angle);
// The line and 2n copies shifted by 1 .. n pixels up and down (V) or left and
// right (H), with the selected pen.
void DrawThickLineV(plat::Dc& dc, plat::Point from, plat::Point to, int n);
void DrawThickLineH(plat::Dc& dc, plat::Point from, plat::Point to, int n);

} // namespace utils
