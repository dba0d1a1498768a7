#pragma once
// A small double-buffered progress bar: a black frame with a white inside, the
// filled part from the left in the caller's brush and a centred text (the
// percentage, or the count-down seconds). The fill never leaves the frame,
// whatever number the caller gives; the text shows the number as it is.
#include <string>

#include "platform/gui/GdiObjects.h"
#include "ui/widgets/DoubleBuffer.h"

class ProgresBar : public CWndDoubleBuffer {
public:
    ProgresBar();
    ~ProgresBar() override;

    // A child of parent over the rectangle. A null font, or one in which "8"
    // is higher than the bar, is replaced by the largest font of the range in
    // which "8" fits (the text font when none does).
    bool Create(plat::Window* parent, int left, int top, int right, int bottom, const plat::Brush* fillBrush,
                const plat::Font* font);
    // The fill to percent of the width (clamped to 0-100 for the fill) and
    // the text; repaints at once.
    void SetProgress(int percent, const std::string& text);
    void Paint();

    const plat::Rect& FrameRect() const { return frameRect; }
    const plat::Rect& FillRect() const { return fillRect; }
    const std::string& Text() const { return text; }
    const plat::Font& BarFont() const { return font; }

protected:
    // The fill to a right edge in pixels (kept inside the frame) and the text.
    void SetFill(int right, const std::string& newText);
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    plat::Rect frameRect;
    plat::Rect fillRect;
    plat::Font font;
    plat::Pen framePen;
    plat::Brush backgroundBrush;
    const plat::Brush* fillBrush = nullptr;
    std::string text;
};
