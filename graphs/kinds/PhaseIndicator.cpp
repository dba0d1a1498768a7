// The phase indicator.
#include "graphs/kinds/PhaseIndicator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

#include "core/scales/Transform.h"
#include "settings/store/InstrumentGlobals.h"

namespace k2200 {

// The layout is worked out from the measured label sizes, so the font must be selected before
// anything is measured. Font, alignment and background mode are put back at the end.
void PhaseIndicator::Draw(plat::Dc& dc, const plat::Rect& area, plat::Color axisColour, plat::Color pointerColour,
                          double phaseDegrees) {
    const plat::Font savedFont = dc.GetFont();
    const unsigned savedAlign = dc.GetTextAlign();
    const plat::BkMode savedMode = dc.GetBkMode();
    dc.SelectFont(font_);
    const std::string right = " 0\xC2\xB0", up = "90\xC2\xB0", left = "180\xC2\xB0";
    const std::string down = InstrumentGlobals::Global().IsPhaseRange360() ? "270\xC2\xB0" : "-90\xC2\xB0";
    const plat::Size s0 = dc.GetTextExtent(right);
    const int w180 = dc.GetTextExtent(left).cx;
    const int h = s0.cy, w0 = s0.cx;
    const int areaHeight = area.bottom - area.top;
    const int height = maxHeight_ > 0 ? std::min(maxHeight_, areaHeight) : areaHeight;
    // One label line is kept free above and below: height 100 with 14-pixel text gives a radius of
    // 36. An area too low for the labels gives 0, not a negative radius.
    radius_ = std::max(0, (height - 2 * h) / 2);
    const int r = radius_;
    // Leaves exactly the width of the right label between the circle and the area's edge.
    centre_ = {area.right - r - w0, area.top + h + r};
    // The axes stick out by the smaller label dimension, so they stay within the strips reserved
    // at the right, top and bottom.
    overhang_ = std::min(w0, h);
    const double cx = centre_.x, cy = centre_.y;
    const double reach = r + overhang_;
    dc.EllipseAA({cx - r, cy - r, 2.0 * r, 2.0 * r}, {axisColour, 2.0});
    dc.LineAA(cx, cy - reach, cx, cy + reach, {axisColour, 0.5});
    dc.LineAA(cx + reach, cy, cx - reach, cy, {axisColour, 0.5});

    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(axisColour);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_BOTTOM);
    dc.TextOut(centre_.x + r, centre_.y, right);
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_BOTTOM);
    dc.TextOut(centre_.x, centre_.y - r, up);
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    dc.TextOut(centre_.x - r, centre_.y, left);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(centre_.x, centre_.y + r, down);

    // The finite test catches not-a-number and infinity, the limit catches DBL_MAX.
    hasPointer_ = std::isfinite(phaseDegrees) && std::fabs(phaseDegrees) < FLT_MAX;
    if (hasPointer_) {
        const double theta = phaseDegrees * std::numbers::pi / 180.0;
        // Pulled in by the dot's radius, so the dot touches the circle from inside.
        const double rho = r - kDotRadius;
        // Screen y grows downwards, hence the minus: 90 degrees with radius 36 puts the dot 31
        // pixels above the centre.
        pointer_ = {round_clamped(cx + rho * std::cos(theta)), round_clamped(cy - rho * std::sin(theta))};
        const double d = 2.0 * kDotRadius;
        dc.FillEllipseAA({pointer_.x - double(kDotRadius), pointer_.y - double(kDotRadius), d, d}, pointerColour);
        dc.LineAA(pointer_.x, pointer_.y, cx, cy, {pointerColour, 1.0});
    }
    dc.SetTextAlign(savedAlign);
    dc.SetBkMode(savedMode);
    dc.SelectFont(savedFont);
    // The left edge also takes in the 180 degree label and the overhang beside the circle.
    rect_ = {area.right - 2 * r - overhang_ - w180 - w0, area.top, area.right, area.top + height};
}

} // namespace k2200
