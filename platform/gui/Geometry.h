/*
 * Value types that carry positions, areas and colours between windows and drawing code. Rectangles
 * are not normalised when built, so inverted edges are possible and count as empty; Intersect and
 * Union test for that before they give a result.
 */
#pragma once
// Integer points, sizes and half-open rectangles in device pixels, and colours in
// the 0x00BBGGRR layout the drawing code and stored settings use.
#include <algorithm>
#include <cstdint>

namespace plat {

using Color = std::uint32_t;

constexpr Color RGB(int r, int g, int b)
{
    // Each channel keeps its low 8 bits, so 256 wraps to 0 rather than saturating. RGB(255, 128,
    // 0) gives 0x000080FF.
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// left/top inside, right/bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Negative amounts shrink, and may turn a small rectangle inside out, which IsEmpty reports.
    Rect Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    Rect Intersect(const Rect& o) const
    {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        // Equality compares the four edges, so an empty overlap is reduced to one form, all zeros.
        // Rectangles 0..10 and 10..20 merely touch and give that.
        return r.IsEmpty() ? Rect{} : r;
    }
    Rect Union(const Rect& o) const
    {
        // An empty operand is skipped; otherwise a default Rect would stretch the result to the
        // origin. This lets a caller gather areas starting from Rect{}.
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect MakeRect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

} // namespace plat
