#pragma once
// Integer rectangle and point arithmetic of the drawings (division rounds
// towards zero), and the float angle normalising of the labels.
#include <utility>
#include <vector>

#include "platform/gui/Geometry.h"

namespace utils {

// Into [0, 360); values at or above the largest float (the invalid-value marker)
// come back unchanged.
float NormalizeAngle(float angle);

// (least x, least y, greatest x, greatest y); all zero for no points.
plat::Rect BoundingRect(const std::vector<plat::Point>& points);
// True when the rectangles overlap or touch on both axes.
bool RectsOverlap(const plat::Rect& a, const plat::Rect& b);
bool RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2);
bool OverlapsAny(const plat::Rect& rect, const std::vector<plat::Rect>& others);
// Inner within outer, edges included.
bool RectInside(const plat::Rect& inner, const plat::Rect& outer);
// The points differ by more than the tolerance in x or in y.
bool IsFar(plat::Point a, plat::Point b, int tolerance);
// Points at most 5 pixels apart on both axes: a moves to b; otherwise b moves to a.
void SnapPoint(plat::Point& a, plat::Point& b);

int CenterX(const plat::Rect& r);
int CenterY(const plat::Rect& r);
plat::Point CenterPoint(const plat::Rect& r);
plat::Point RightMiddle(const plat::Rect& r);
plat::Rect UpperHalf(const plat::Rect& r);
plat::Rect LowerHalf(const plat::Rect& r);
// The top strip of the height and the rest below it.
std::pair<plat::Rect, plat::Rect> SplitTop(const plat::Rect& r, int height);
plat::Rect RectAround(plat::Point p, int radius);
// (a, b, b, v): left a, top and right b, bottom v.
plat::Rect RectFromPairAndValue(std::pair<int, int> pair, int value);
plat::Rect RectCenteredAt(plat::Point p, plat::Size size);
plat::Rect RectLeftMiddleAt(plat::Point p, plat::Size size);
plat::Rect CenterRectIn(const plat::Rect& r, plat::Size size);
void MoveRectCenterTo(plat::Rect& r, plat::Point p);
// The longer side shrunk to the shorter one (Inside) or the shorter grown to the
// longer one (Around), about the same centre.
plat::Rect SquareInside(const plat::Rect& r);
plat::Rect SquareAround(const plat::Rect& r);
// Places content of width x height in the container keeping its aspect ratio:
// as large as the container (or at its own size when smaller and enlarge is
// off), centred or touching the container's bottom-right corner. Content without
// area gives an empty rectangle at that place.
void FitRect(int width, int height, const plat::Rect& container, plat::Rect& result, bool enlarge, bool toCorner);

} // namespace utils
