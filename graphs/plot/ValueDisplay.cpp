/*
 * Searches downwards from a remembered font index for the first font whose centred text stays
 * inside its area and clear of the obstacles. The index is both start and result, so the next call
 * begins at the size found last, and a failed search leaves -1, which begins again at the largest.
 */
#include "graphs/plot/ValueDisplay.h"

#include <cstdlib>

#include "ui/utils/RectArithmetic.h"

namespace k2200 {

bool RectTouches(const plat::Rect& a, const plat::Rect& b) {
    // Doubled coordinates keep the half sizes whole.
    const long long dx = std::llabs(static_cast<long long>(a.left) + a.right - b.left - b.right);
    const long long dy = std::llabs(static_cast<long long>(a.top) + a.bottom - b.top - b.bottom);
    // Spans 0..10 and 10..20 give dx = 20 and a width sum of 20, so the shared edge touches.
    return dx <= static_cast<long long>(a.right) - a.left + b.right - b.left &&
           dy <= static_cast<long long>(a.bottom) - a.top + b.bottom - b.top;
}

bool RectTouchesAny(const plat::Rect& r, const std::vector<plat::Rect>& obstacles) {
    for (const plat::Rect& o : obstacles)
        if (RectTouches(r, o)) return true;
    return false;
}

void FitValueFont(const std::array<ValueFont, 8>& fonts, int axisLabelHeight,
                  const std::function<plat::Size(int)>& measure, const plat::Rect& area,
                  const std::vector<plat::Rect>& obstacles, plat::Rect& placed, int& fontIndex) {
    if (fontIndex < 0 || fontIndex > 7) fontIndex = 7;
    const int avail = area.bottom - area.top - 5 * axisLabelHeight;
    for (int i = fontIndex; i >= 0; --i) {
        if (i >= 4 && fonts[static_cast<size_t>(i)].sampleSize.cy > avail) continue;
        const plat::Size size = measure(i);
        placed = utils::CenterRectIn(area, size);
        plat::Rect test = placed;
        // Only the tested copy is widened; placed keeps the plain centred text and after a failed
        // search holds the one of font 0.
        test.left -= size.cy;
        const bool inside = test.left >= area.left && test.top >= area.top && test.right <= area.right &&
                            test.bottom <= area.bottom;
        if (inside && !RectTouchesAny(test, obstacles)) {
            fontIndex = i;
            return;
        }
    }
    fontIndex = -1;
}

} // namespace k2200
