#pragma once
// The big value of the static graphs: the largest of the eight value fonts in
// which the text fits its area without touching any obstacle (a table, the
// "Min"/"Max" line, the state texts), remembered between paints so that the
// size does not jump.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Dc.h"
#include "ui/widgets/GuiResources.h"

class Table;

namespace k2200 {

// Rectangles touch when, in both directions, their centres are at most as far
// apart as the sums of their half sizes (sharing an edge counts).
bool RectTouches(const plat::Rect& a, const plat::Rect& b);
bool RectTouchesAny(const plat::Rect& r, const std::vector<plat::Rect>& obstacles);

// Tries the fonts from fontIndex (7 when outside 0..7) down to 0; the four
// smallest always, the others only when their sample height is at most the
// area's height less five axis-label heights. measure gives the text's size
// in font i. The text is centred in area (placed) and, with room for a state
// circle of its height on its left, must lie inside area and touch no
// obstacle. fontIndex ends at the font that fits, or -1.
void FitValueFont(const std::array<ValueFont, 8>& fonts, int axisLabelHeight,
                  const std::function<plat::Size(int)>& measure, const plat::Rect& area,
                  const std::vector<plat::Rect>& obstacles, plat::Rect& placed, int& fontIndex);

} // namespace k2200
