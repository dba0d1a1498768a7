#include "platform/gui/Static.h"

namespace plat {

void Static::OnPaint(Dc& dc)
{
    const Rect client = GetClientRect();
    if (labelBackground_)
        dc.FillRect(client, *labelBackground_);
    dc.SelectFont(font_);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(IsWindowEnabled() ? textColor_ : RGB(0x80, 0x80, 0x80));
    unsigned flags = DT_WORDBREAK;
    const std::uint32_t align = GetStyle() & 3;
    if (align == SS_CENTER)
        flags |= DT_CENTER;
    else if (align == SS_RIGHT)
        flags |= DT_RIGHT;
    dc.DrawText(GetWindowText(), client, flags);
}

} // namespace plat
