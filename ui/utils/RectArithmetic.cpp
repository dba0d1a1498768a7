#include "ui/utils/RectArithmetic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace utils {

float NormalizeAngle(float angle) {
    if (angle >= FLT_MAX || std::isnan(angle))
        return angle;
    float r = std::fmod(angle, 360.0f);
    if (r < 0)
        r += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    if (r >= 360.0f)
        r = 0;
    return r;
}

// no program calls this: no window needs the bounding rectangle of points
plat::Rect BoundingRect(const std::vector<plat::Point>& points) {
    if (points.empty())
        return {};
    plat::Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const plat::Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

bool RectsOverlap(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2, int bottom2) {
    return left1 <= right2 && left2 <= right1 && top1 <= bottom2 && top2 <= bottom1;
}

bool RectsOverlap(const plat::Rect& a, const plat::Rect& b) {
    return RectsOverlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

// no program calls this: no layout checks a rectangle against others
bool OverlapsAny(const plat::Rect& rect, const std::vector<plat::Rect>& others) {
    return std::any_of(others.begin(), others.end(), [&](const plat::Rect& o) { return RectsOverlap(rect, o); });
}

// no program calls this: no layout checks a rectangle against others
bool RectInside(const plat::Rect& inner, const plat::Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool IsFar(plat::Point a, plat::Point b, int tolerance) {
    return std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance;
}

// no program calls this: no window snaps points together
void SnapPoint(plat::Point& a, plat::Point& b) {
    if (!IsFar(a, b, 5))
        a = b;
    else
        b = a;
}

int CenterX(const plat::Rect& r) { return r.left + (r.right - r.left) / 2; }
int CenterY(const plat::Rect& r) { return r.top + (r.bottom - r.top) / 2; }
plat::Point CenterPoint(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
plat::Point RightMiddle(const plat::Rect& r) { return {r.right, (r.top + r.bottom) / 2}; }
plat::Rect UpperHalf(const plat::Rect& r) { return {r.left, r.top, r.right, (r.top + r.bottom) / 2}; }
plat::Rect LowerHalf(const plat::Rect& r) { return {r.left, (r.top + r.bottom) / 2, r.right, r.bottom}; }

// no program calls this: no layout splits a rectangle through it
std::pair<plat::Rect, plat::Rect> SplitTop(const plat::Rect& r, int height) {
    return {{r.left, r.top, r.right, r.top + height}, {r.left, r.top + height, r.right, r.bottom}};
}

plat::Rect RectAround(plat::Point p, int radius) { return {p.x - radius, p.y - radius, p.x + radius, p.y + radius}; }

// no program calls this: the bump test's values window is placed without it
plat::Rect RectFromPairAndValue(std::pair<int, int> pair, int value) {
    return {pair.first, pair.second, pair.second, value};
}

// no program calls this: no layout places a rectangle through it
plat::Rect RectCenteredAt(plat::Point p, plat::Size size) {
    return plat::MakeRect(p.x - size.cx / 2, p.y - size.cy / 2, size.cx, size.cy);
}

// no program calls this: no layout places a rectangle through it
plat::Rect RectLeftMiddleAt(plat::Point p, plat::Size size) {
    return plat::MakeRect(p.x, p.y - size.cy / 2, size.cx, size.cy);
}

plat::Rect CenterRectIn(const plat::Rect& r, plat::Size size) {
    return plat::MakeRect((r.left + r.right) / 2 - size.cx / 2, (r.top + r.bottom) / 2 - size.cy / 2, size.cx,
                          size.cy);
}

// no program calls this: no layout places a rectangle through it
void MoveRectCenterTo(plat::Rect& r, plat::Point p) {
    r = plat::MakeRect(p.x - r.Width() / 2, p.y - r.Height() / 2, r.Width(), r.Height());
}

// no program calls this: no layout places a rectangle through it
plat::Rect SquareInside(const plat::Rect& r) {
    const int w = r.Width(), h = r.Height();
    if (w > h) {
        const int left = r.left + (w - h) / 2;
        return {left, r.top, left + h, r.bottom};
    }
    const int top = r.top + (h - w) / 2;
    return {r.left, top, r.right, top + w};
}

// no program calls this: no layout places a rectangle through it
plat::Rect SquareAround(const plat::Rect& r) {
    const int w = r.Width(), h = r.Height();
    if (w > h) {
        const int top = r.top - (w - h) / 2;
        return {r.left, top, r.right, top + w};
    }
    const int left = r.left - (h - w) / 2;
    return {left, r.top, left + h, r.bottom};
}

void FitRect(int width, int height, const plat::Rect& container, plat::Rect& result, bool enlarge, bool toCorner) {
    int boxW = container.Width(), boxH = container.Height();
    if (!enlarge && width < boxW && height < boxH) {
        boxW = width;
        boxH = height;
    }
    int64_t w = 0, h = 0;
    // Content without area has no aspect ratio to keep.
    if (width > 0 && height > 0) {
        h = static_cast<int64_t>(height) * boxW / width;
        if (h > boxH) {
            h = boxH;
            w = static_cast<int64_t>(width) * boxH / height;
        } else {
            w = boxW;
        }
    }
    const int rw = static_cast<int>(w), rh = static_cast<int>(h);
    if (toCorner)
        result = {container.right - rw, container.bottom - rh, container.right, container.bottom};
    else
        result = plat::MakeRect((container.left + container.right) / 2 - rw / 2,
                                (container.top + container.bottom) / 2 - rh / 2, rw, rh);
}

} // namespace utils
