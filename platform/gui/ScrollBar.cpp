#include "platform/gui/ScrollBar.h"

#include <algorithm>

namespace plat {

void ScrollBar::SetScrollRange(int minPos, int maxPos, bool redraw)
{
    min_ = minPos;
    max_ = std::max(minPos, maxPos);
    pos_ = std::clamp(pos_, min_, MaxPos());
    if (redraw)
        Invalidate();
}

void ScrollBar::SetScrollPos(int pos, bool redraw)
{
    pos_ = std::clamp(pos, min_, MaxPos());
    if (redraw)
        Invalidate();
}

void ScrollBar::SetPageSize(int page)
{
    page_ = std::max(0, page);
    pos_ = std::clamp(pos_, min_, MaxPos());
    Invalidate();
}

int ScrollBar::MaxPos() const { return page_ > 0 ? std::max(min_, max_ - page_ + 1) : max_; }

int ScrollBar::ArrowHeight() const
{
    const Rect c = GetClientRect();
    return std::min(c.Width(), c.Height() / 2);
}

Rect ScrollBar::ThumbRect() const
{
    const Rect c = GetClientRect();
    const int arrow = ArrowHeight();
    const int track = c.Height() - 2 * arrow;
    const int span = max_ - min_ + 1;
    int thumb = page_ > 0 ? track * page_ / std::max(span, 1) : c.Width();
    thumb = std::clamp(thumb, std::min(8, track), std::max(track, 0));
    const int travel = track - thumb;
    const int range = MaxPos() - min_;
    const int top = arrow + (range > 0 ? travel * (pos_ - min_) / range : 0);
    return {0, top, c.Width(), top + thumb};
}

int ScrollBar::PosFromY(int y) const
{
    const Rect c = GetClientRect();
    const int arrow = ArrowHeight();
    const Rect t = ThumbRect();
    const int travel = c.Height() - 2 * arrow - t.Height();
    if (travel <= 0)
        return min_;
    return min_ + static_cast<int>(static_cast<long long>(std::clamp(y - arrow, 0, travel)) * (MaxPos() - min_) / travel);
}

void ScrollBar::Request(std::uint32_t code, int pos)
{
    if (GetParent())
        GetParent()->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), pos), static_cast<LParam>(GetHandle()));
}

void ScrollBar::OnMouse(std::uint32_t msg, Point p, WParam)
{
    if (!IsWindowEnabled())
        return;
    const Rect c = GetClientRect();
    const int arrow = ArrowHeight();
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        const Rect thumb = ThumbRect();
        if (p.y < arrow)
            Request(SB_LINEUP, pos_);
        else if (p.y >= c.Height() - arrow)
            Request(SB_LINEDOWN, pos_);
        else if (p.y < thumb.top)
            Request(SB_PAGEUP, pos_);
        else if (p.y >= thumb.bottom)
            Request(SB_PAGEDOWN, pos_);
        else {
            dragging_ = true;
            dragOffset_ = p.y - thumb.top;
            SetCapture();
            return;
        }
        Request(SB_ENDSCROLL, pos_);
    } else if (msg == WM_MOUSEMOVE && dragging_) {
        Request(SB_THUMBTRACK, PosFromY(p.y - dragOffset_));
    } else if (msg == WM_LBUTTONUP && dragging_) {
        dragging_ = false;
        ReleaseCapture();
        Request(SB_THUMBPOSITION, PosFromY(p.y - dragOffset_));
        Request(SB_ENDSCROLL, pos_);
    }
}

void ScrollBar::OnPaint(Dc& dc)
{
    const Rect c = GetClientRect();
    const int arrow = ArrowHeight();
    const Color face = RGB(0xD4, 0xD0, 0xC8), track = RGB(0xEC, 0xEC, 0xEC), ink = IsWindowEnabled() ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80);
    dc.FillRect(c, track);
    const Rect up{0, 0, c.Width(), arrow}, down{0, c.Height() - arrow, c.Width(), c.Height()};
    for (const Rect& r : {up, down}) {
        dc.FillRect(r, face);
        dc.FrameRect(r, RGB(0x80, 0x80, 0x80));
    }
    const int cx = c.Width() / 2, s = std::max(2, c.Width() / 4);
    dc.SelectPen(NullPen());
    dc.SelectBrush(SolidBrush(ink));
    dc.Polygon({{cx, arrow / 2 - s / 2}, {cx - s, arrow / 2 + s / 2}, {cx + s, arrow / 2 + s / 2}});
    const int dy = c.Height() - arrow;
    dc.Polygon({{cx, dy + arrow / 2 + s / 2}, {cx - s, dy + arrow / 2 - s / 2}, {cx + s, dy + arrow / 2 - s / 2}});
    const Rect thumb = ThumbRect();
    dc.FillRect(thumb, face);
    dc.FrameRect(thumb, RGB(0x80, 0x80, 0x80));
}

} // namespace plat
