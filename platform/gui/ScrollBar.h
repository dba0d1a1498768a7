#pragma once
// A vertical scroll bar control: arrows, track and thumb; mouse actions become
// WM_VSCROLL requests to the parent (low word the request, high word the position,
// lParam the bar's handle). The parent decides and sets the position back.
#include "platform/gui/Window.h"

namespace plat {

class ScrollBar : public Window {
public:
    const char* ClassName() const override { return "ScrollBar"; }
    void SetScrollRange(int minPos, int maxPos, bool redraw = true);
    // The position is kept within the range less the page (when a page is set).
    void SetScrollPos(int pos, bool redraw = true);
    int GetScrollPos() const { return pos_; }
    void SetPageSize(int page);
    int GetPageSize() const { return page_; }
    // The thumb's rectangle in client coordinates.
    Rect ThumbRect() const;

protected:
    void OnPaint(Dc& dc) override;
    void OnMouse(std::uint32_t msg, Point client, WParam keys) override;

private:
    int ArrowHeight() const;
    int MaxPos() const;
    void Request(std::uint32_t code, int pos);
    int PosFromY(int y) const;

    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int page_ = 0;
    bool dragging_ = false;
    int dragOffset_ = 0;
};

} // namespace plat
