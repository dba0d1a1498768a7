#pragma once
// Angle and polar arithmetic for the phase and balancing displays, line and
// span splitting, and arrow heads. Angles are degrees; DBL_MAX (and above) is
// the "no value" marker and passes through the angle functions unchanged.
// Rectangle centring uses ui/utils (utils::CenterX, utils::CenterY,
// utils::CenterRectIn).
#include <utility>

#include "platform/gui/Dc.h"

void PolarToXY(const double& r, const double& angle, double& x, double& y);
void XYToPolar(const double& x, const double& y, double& r, double& angle);
// Into (-180, 180].
double NormalizeAngleDeg(double a);
// Into [0, 360).
double NormalizeAngle360(double a);
// The shorter way between two angles, 0 to 180.
double AngleDistanceDeg(double a, double b);
// DBL_MAX for the marker, else a limited to [lo, hi].
double ClampOrNoValue(double a, double lo, double hi);
void LineThroughPoints(double x1, double x2, double y1, double y2, double& slope, double& offset);
// The start that centres length in [a, b].
int CenterStart(int a, int b, int length);
// count cells from left to right between left and right with gap pixels between
// them, the first (available mod count) cells one pixel wider; nothing for a
// count below 1. Returns (wider width, normal width).
std::pair<int, int> SplitSpanHorizontally(plat::Rect out[], int count, int top, int bottom, int left, int right,
                                          int gap);
// The same from top to bottom; every cell spans left..right.
std::pair<int, int> SplitSpanVertically(plat::Rect out[], int count, int top, int bottom, int left, int right,
                                        int gap);
// The arc of the circle from the ray through (x1, y1) to the ray through
// (x2, y2), counter-clockwise, then a filled arrow head from (x2, y2) to the
// tip. False when there is no circle to draw.
bool DrawArcArrow(plat::Dc& dc, int cx, int cy, int r, int x1, int y1, int x2, int y2, int tipX, int tipY);
// A filled triangle with the current pen and brush: the tip and two corners
// half the base-to-tip length to either side of the base.
void DrawArrowHead(plat::Dc& dc, int bx, int by, int tipX, int tipY);
