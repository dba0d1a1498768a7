#pragma once
// Small helpers of the plot drawings over a device context: guards that give
// back the objects a drawing selected, and the outline of a rectangle drawn
// through its corner pixels.
#include "platform/gui/Dc.h"

namespace k2200 {

// Restores the font, text alignment and background mode.
class TextStateGuard {
public:
    explicit TextStateGuard(plat::Dc& dc)
        : dc_(dc), font_(dc.GetFont()), align_(dc.GetTextAlign()), mode_(dc.GetBkMode()) {}
    ~TextStateGuard() {
        dc_.SelectFont(font_);
        dc_.SetTextAlign(align_);
        dc_.SetBkMode(mode_);
    }
    TextStateGuard(const TextStateGuard&) = delete;
    TextStateGuard& operator=(const TextStateGuard&) = delete;

private:
    plat::Dc& dc_;
    plat::Font font_;
    unsigned align_;
    plat::BkMode mode_;
};

// Restores the pen and the brush.
class PenBrushGuard {
public:
    explicit PenBrushGuard(plat::Dc& dc) : dc_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()) {}
    ~PenBrushGuard() {
        dc_.SelectPen(pen_);
        dc_.SelectBrush(brush_);
    }
    PenBrushGuard(const PenBrushGuard&) = delete;
    PenBrushGuard& operator=(const PenBrushGuard&) = delete;

private:
    plat::Dc& dc_;
    plat::Pen pen_;
    plat::Brush brush_;
};

// Lines through the corners (left, top) to (right, bottom), both included.
inline void OutlineThroughCorners(plat::Dc& dc, const plat::Rect& r) {
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.left, r.top);
}

} // namespace k2200
