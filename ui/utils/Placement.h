#pragma once
// Small integer and angle geometry of the displays: rows of a height, equal
// rectangles along a row, polar coordinates on the screen, angle normalising and
// centred text lines. Screen y grows downwards; angles are in degrees unless a
// name says otherwise.
#include <string>
#include <vector>

#include "platform/gui/Dc.h"

namespace utils {

// Splits a height into count rows; the first (height mod count) rows are one
// pixel taller.
class RowSplitter {
public:
    // A count below 1 is taken as 1: one row of the whole height.
    RowSplitter(int left, int top, int right, int bottom, int count);
    plat::Rect Next();

private:
    int left_;
    int top_;
    int right_;
    int position_;
    int step_;
    int remainder_;
};

// count rectangles of width x height from the left edge to the right edge of the
// row, equally spaced. One rectangle sits at the left; none for a count below 1.
std::vector<plat::Rect> RectsInRow(int left, int top, int right, int bottom, int width, int height, int count);

class PolarMapper {
public:
    // angleOffset in radians; yUp turns the screen's y axis upwards.
    PolarMapper(plat::Point centre, bool yUp, double angleOffset);
    plat::Point ToScreen(double radius, double angleDegrees) const;
    plat::Point ToScreenRad(double radius, double angleRadians) const;

private:
    double cx_;
    double cy_;
    bool yUp_;
    double offset_;
};

// (radius cos, -radius sin), each cut towards zero.
plat::Point PolarOffset(double radius, double angleDegrees);
// The point's angle around the centre, counter-clockwise from the positive x axis, in (-180, 180].
float AngleAround(plat::Point point, plat::Point centre);
// Into (-180, 180].
double NormalizeAngle180(double angle);
// The remainder of a division by 360 with the angle's sign, in (-360, 360).
double NormalizeAngle360(double angle);
// +1 when the shorter way from one angle to the other is counter-clockwise
// (increasing angle), else -1 (also for equal angles).
int TurnDirection(double fromAngle, double toAngle);

// Draws the lines centred in the rectangle as one block, one font line height
// apart; the rectangle becomes the block's bounding box. Returns its right edge.
int DrawCenteredLines(plat::Dc& dc, plat::Rect& rect, const std::vector<std::string>& lines);
// The text centred on one line; a second text, when given, follows one pixel right
// of the first one's right end.
void DrawTextPair(plat::Dc& dc, const plat::Rect& rect, const std::string& text, const std::string& second);

} // namespace utils
