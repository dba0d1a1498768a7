#include "platform/gui/Edit.h"

#include "platform/Encoding.h"
#include "platform/gui/Desktop.h"

#include <algorithm>

namespace plat {

void Edit::SetFont(const Font& font)
{
    font_ = font;
    Invalidate();
}

void Edit::SetColors(Color text, Color background)
{
    textColor_ = text;
    background_ = background;
    Invalidate();
}

void Edit::SetSel(size_t start, size_t end)
{
    anchor_ = std::min(start, buffer_.size());
    caret_ = std::min(end, buffer_.size());
    Invalidate();
}

void Edit::GetSel(size_t& start, size_t& end) const
{
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

LResult Edit::WindowProc(std::uint32_t msg, WParam wp, LParam lp)
{
    if (msg == WM_SETTEXT && !syncing_) {
        buffer_ = utf8_to_utf32(GetWindowText());
        if (!Multiline())
            buffer_.erase(std::remove_if(buffer_.begin(), buffer_.end(), [](char32_t c) { return c == '\r' || c == '\n'; }),
                          buffer_.end());
        caret_ = anchor_ = 0;
    }
    return Window::WindowProc(msg, wp, lp);
}

void Edit::Changed()
{
    syncing_ = true;
    SetWindowText(utf32_to_utf8(buffer_));
    syncing_ = false;
    Invalidate();
    Notify(EN_CHANGE);
}

void Edit::Notify(std::uint32_t code)
{
    if (GetParent())
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), static_cast<int>(code)), static_cast<LParam>(GetHandle()));
}

void Edit::EraseSelection()
{
    size_t s, e;
    GetSel(s, e);
    buffer_.erase(s, e - s);
    caret_ = anchor_ = s;
}

void Edit::Insert(const std::u32string& text)
{
    size_t s, e;
    GetSel(s, e);
    std::u32string add = text;
    if (limit_ > 0) {
        const size_t room = limit_ - std::min(limit_, buffer_.size() - (e - s));
        if (add.size() > room) {
            add.resize(room);
            Notify(EN_MAXTEXT);
            if (add.empty())
                return;
        }
    }
    EraseSelection();
    buffer_.insert(caret_, add);
    caret_ += add.size();
    anchor_ = caret_;
    Changed();
}

void Edit::ReplaceSel(const std::string& text)
{
    std::u32string t = utf8_to_utf32(text);
    if (!Multiline())
        t.erase(std::remove_if(t.begin(), t.end(), [](char32_t c) { return c == '\r' || c == '\n'; }), t.end());
    Insert(t);
}

size_t Edit::LineStart(size_t pos) const
{
    while (pos > 0 && buffer_[pos - 1] != '\n')
        --pos;
    return pos;
}

size_t Edit::LineEnd(size_t pos) const
{
    while (pos < buffer_.size() && buffer_[pos] != '\n')
        ++pos;
    return pos;
}

void Edit::MoveCaret(size_t pos, bool extend)
{
    caret_ = std::min(pos, buffer_.size());
    if (!extend)
        anchor_ = caret_;
    Invalidate();
}

void Edit::OnKeyDown(int vk, LParam)
{
    const bool shift = Desktop::Current() && Desktop::Current()->GetKeyState(VK_SHIFT) < 0;
    const bool readOnly = (GetStyle() & ES_READONLY) != 0;
    switch (vk) {
    case VK_LEFT:
        MoveCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
        break;
    case VK_RIGHT:
        MoveCaret(caret_ + 1, shift);
        break;
    case VK_HOME:
        MoveCaret(LineStart(caret_), shift);
        break;
    case VK_END:
        MoveCaret(LineEnd(caret_), shift);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!Multiline())
            break;
        const size_t start = LineStart(caret_), column = caret_ - start;
        if (vk == VK_UP) {
            if (start == 0)
                break;
            const size_t prev = LineStart(start - 1);
            MoveCaret(std::min(prev + column, start - 1), shift);
        } else {
            const size_t end = LineEnd(caret_);
            if (end >= buffer_.size())
                break;
            MoveCaret(std::min(end + 1 + column, LineEnd(end + 1)), shift);
        }
        break;
    }
    case VK_DELETE:
        if (readOnly)
            break;
        if (anchor_ != caret_)
            EraseSelection();
        else if (caret_ < buffer_.size())
            buffer_.erase(caret_, 1);
        else
            break;
        Changed();
        break;
    default:
        break;
    }
}

void Edit::OnChar(std::uint32_t ch, LParam)
{
    if (GetStyle() & ES_READONLY)
        return;
    if (ch == 8) {
        if (anchor_ != caret_) {
            EraseSelection();
        } else if (caret_ > 0) {
            buffer_.erase(caret_ - 1, 1);
            anchor_ = --caret_;
        } else {
            return;
        }
        Changed();
        return;
    }
    if (ch == '\r') {
        if (Multiline())
            Insert(U"\n");
        return;
    }
    if (ch < 0x20 || ch == 0x7F)
        return;
    Insert(std::u32string(1, static_cast<char32_t>(ch)));
}

void Edit::OnSetFocus(Handle)
{
    Invalidate();
    Notify(EN_SETFOCUS);
}

void Edit::OnKillFocus(Handle)
{
    Invalidate();
    Notify(EN_KILLFOCUS);
}

std::string Edit::Utf8(size_t from, size_t to) const { return utf32_to_utf8(buffer_.substr(from, to - from)); }

int Edit::TextX(size_t lineStart, size_t pos)
{
    Bitmap scratch(1, 1);
    Dc dc(scratch);
    dc.SelectFont(font_);
    return dc.GetTextExtent(Utf8(lineStart, pos)).cx;
}

void Edit::OnMouse(std::uint32_t msg, Point client, WParam)
{
    if (msg != WM_LBUTTONDOWN)
        return;
    SetFocus();
    MoveCaret(PosFromPoint(client), false);
}

size_t Edit::PosFromPoint(Point p)
{
    Bitmap scratch(1, 1);
    Dc dc(scratch);
    dc.SelectFont(font_);
    const int lineH = std::max(1, dc.GetTextMetrics().height);
    // Find the line, then the nearest character boundary within it.
    size_t start = 0;
    for (int line = (p.y - 1) / lineH; line > 0 && start < buffer_.size(); --line) {
        const size_t end = LineEnd(start);
        if (end >= buffer_.size())
            break;
        start = end + 1;
    }
    const size_t end = LineEnd(start);
    const Rect client = GetClientRect();
    const int width = dc.GetTextExtent(Utf8(start, end)).cx;
    int x0 = 2;
    const std::uint32_t align = GetStyle() & 3;
    if (align == ES_CENTER)
        x0 = (client.Width() - width) / 2;
    else if (align == ES_RIGHT)
        x0 = client.Width() - 2 - width;
    size_t best = start;
    int bestDist = std::abs(p.x - x0);
    for (size_t i = start + 1; i <= end; ++i) {
        const int d = std::abs(p.x - (x0 + dc.GetTextExtent(Utf8(start, i)).cx));
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void Edit::OnPaint(Dc& dc)
{
    const Rect client = GetClientRect();
    const bool enabled = IsWindowEnabled();
    dc.FillRect(client, enabled ? background_ : RGB(0xF0, 0xF0, 0xF0));
    dc.SelectFont(font_);
    dc.SetBkMode(BkMode::Transparent);
    const TextMetrics tm = dc.GetTextMetrics();
    const std::uint32_t align = GetStyle() & 3;
    size_t selS, selE;
    GetSel(selS, selE);
    const bool focused = HasFocus();
    int y = Multiline() ? 1 : (client.Height() - tm.height) / 2;
    size_t start = 0;
    for (;;) {
        const size_t end = LineEnd(start);
        const std::string line = Utf8(start, end);
        const int width = dc.GetTextExtent(line).cx;
        int x0 = 2;
        if (align == ES_CENTER)
            x0 = (client.Width() - width) / 2;
        else if (align == ES_RIGHT)
            x0 = client.Width() - 2 - width;
        auto xAt = [&](size_t pos) { return x0 + dc.GetTextExtent(Utf8(start, pos)).cx; };
        const size_t hs = std::clamp(selS, start, end), he = std::clamp(selE, start, end);
        if (focused && hs < he)
            dc.FillRect({xAt(hs), y, xAt(he), y + tm.height}, RGB(0x33, 0x99, 0xFF));
        dc.SetTextColor(enabled ? textColor_ : RGB(0x80, 0x80, 0x80));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(x0, y, line);
        if (focused && caret_ >= start && caret_ <= end) {
            const int cx = xAt(caret_);
            dc.FillRect({cx, y, cx + 1, y + tm.height}, textColor_);
        }
        if (end >= buffer_.size())
            break;
        start = end + 1;
        y += tm.height;
    }
}

} // namespace plat
