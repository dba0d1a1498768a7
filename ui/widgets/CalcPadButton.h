#pragma once
// One touch button of the calculator pads: placed in percent of its pad, so
// the pad's layout follows any window size, with a label, a command, style
// flags and an enabled flag. A disabled button is drawn greyed, is never hit
// and runs nothing.
#include <string>
#include <utility>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/Geometry.h"

class Ftion;
namespace plat {
class Dc;
class Window;
} // namespace plat

class CalcPadButton {
public:
    // Style bits.
    static constexpr int kLargeFont = 1; // the pad fits its font from the second font range
    static constexpr int kNoFrame = 2;
    static constexpr int kFilled = 4; // the face is filled even when not pressed

    CalcPadButton(std::string label, float left, float top, float right, float bottom, Ftion* action, int flags);

    // The pixel rectangle in a pad client area of cx by cy, each edge rounded
    // half away from zero.
    void Layout(int cx, int cy);
    // owner is the window the context draws into; it is kept to repaint the
    // button when its enabled flag changes.
    void Draw(plat::Window& owner, plat::Dc& dc, bool pressed);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    bool HitTest(plat::Point p) const;
    void Invoke();
    // Whether the command repeats while held; asked only of buttons with one.
    bool IsRepeating() const;
    const plat::Rect& GetRect() const { return rect_; }
    void SetFont(const plat::Font& font) { font_ = font; }
    const plat::Font& Font() const { return font_; }
    bool UsesLargeFont() const { return (flags_ & kLargeFont) != 0; }
    const std::string& Label() const { return label_; }
    // The owner repaints the button.
    void SetLabel(std::string label) { label_ = std::move(label); }

private:
    std::string label_;
    plat::Font font_;
    float left_, top_, right_, bottom_;
    plat::Rect rect_{};
    Ftion* action_;
    int flags_;
    bool enabled_ = true;
    plat::Window* ownerWnd_ = nullptr;
};
