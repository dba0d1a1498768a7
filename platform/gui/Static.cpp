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
    const std::uint32_t type = GetStyle() & SS_TYPEMASK;
    unsigned flags = DT_WORDBREAK;
    if (type == SS_CENTER)
        flags |= DT_CENTER;
    else if (type == SS_RIGHT)
        flags |= DT_RIGHT;
    if (type == SS_LEFTNOWORDWRAP)
        flags = DT_SINGLELINE;
    if (GetStyle() & SS_CENTERIMAGE)
        flags = (flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    dc.DrawText(GetWindowText(), client, flags);
}

} // namespace plat
