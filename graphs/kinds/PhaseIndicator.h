#pragma once
// The little polar diagram with one pointer that shows the phase of the
// current reading in a value panel: a circle, two axes, the four angle labels
// and, with a phase, a dot on the circle joined to the centre.
#include "platform/gui/Dc.h"

namespace k2200 {

class PhaseIndicator {
public:
    static constexpr int kDotRadius = 5;

    // The font of the labels and the tallest the indicator may be (the
    // smallest graph's height); without the latter the area's height.
    void SetFont(const plat::Font& font) { font_ = font; }
    void SetMaxHeight(int height) { maxHeight_ = height; }

    // Draws at the right edge of area; Rect() is then the part it occupies.
    // phaseDegrees counts counter-clockwise from the right; DBL_MAX (or any
    // value at FLT_MAX or beyond) is no phase: no pointer.
    void Draw(plat::Dc& dc, const plat::Rect& area, plat::Color axisColour, plat::Color pointerColour,
              double phaseDegrees);

    const plat::Rect& Rect() const { return rect_; }
    plat::Point Centre() const { return centre_; }
    int Radius() const { return radius_; }
    // The dot's centre of the last drawing with a phase.
    plat::Point Pointer() const { return pointer_; }
    bool HasPointer() const { return hasPointer_; }

private:
    plat::Font font_;
    int maxHeight_ = 0;
    plat::Rect rect_{};
    plat::Point centre_{};
    plat::Point pointer_{};
    bool hasPointer_ = false;
    int radius_ = 0;
    int overhang_ = 0;
};

} // namespace k2200
