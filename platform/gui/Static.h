#pragma once
// A text label: its window text drawn with the style's alignment, words wrapped
// unless the style asks for one line (SS_LEFTNOWORDWRAP, or SS_CENTERIMAGE,
// which also centres the line vertically).
#include "platform/gui/Window.h"

namespace plat {

class Static : public Window {
public:
    const char* ClassName() const override { return "Static"; }
    void SetFont(const Font& font)
    {
        font_ = font;
        Invalidate();
    }
    Font GetFont() const override { return font_; }
    // Without a background colour the label leaves its parent's painting showing.
    void SetColors(Color text, std::optional<Color> background)
    {
        textColor_ = text;
        labelBackground_ = background;
        Invalidate();
    }

protected:
    void OnPaint(Dc& dc) override;

private:
    Font font_ = DefaultWindowFont();
    Color textColor_ = RGB(0, 0, 0);
    std::optional<Color> labelBackground_;
};

} // namespace plat
