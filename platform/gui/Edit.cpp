#include "platform/gui/Edit.h"

#include "platform/Encoding.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/ScrollBar.h"

#include <algorithm>

namespace plat {

namespace {

constexpr int kEditMargin = 2;

bool key_down(int vk) { return Desktop::Current() && Desktop::Current()->GetKeyState(vk) < 0; }

} // namespace

Edit::Edit() = default;
Edit::~Edit() = default;

void Edit::SetFont(const Font& font)
{
    font_ = font;
    ScrollCaret();
    Invalidate();
}

void Edit::SetColors(Color text, Color background)
{
    textColor_ = text;
    background_ = background;
    Invalidate();
}

void Edit::SetFocusColors(Color text, Color background)
{
    focusColors_ = true;
    focusTextColor_ = text;
    focusBackground_ = background;
    Invalidate();
}

void Edit::SetSel(size_t start, size_t end)
{
    anchor_ = std::min(start, buffer_.size());
    caret_ = std::min(end, buffer_.size());
    ScrollCaret();
    Invalidate();
}

void Edit::GetSel(size_t& start, size_t& end) const
{
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

LResult Edit::WindowProc(std::uint32_t msg, WParam wp, LParam lp)
{
    switch (msg) {
    case WM_SETTEXT:
        if (syncing_)
            break;
        {
            const LResult r = Window::WindowProc(msg, wp, lp);
            buffer_ = utf8_to_utf32(GetWindowText());
            if (!Multiline())
                buffer_.erase(std::remove_if(buffer_.begin(), buffer_.end(),
                                             [](char32_t c) { return c == '\r' || c == '\n'; }),
                              buffer_.end());
            caret_ = anchor_ = 0;
            scrollX_ = 0;
            firstLine_ = 0;
            UpdateScrollBar();
            Invalidate();
            return r;
        }
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case EM_SCROLLCARET:
        ScrollCaret();
        return 1;
    case WM_VSCROLL:
        if (vbar_ && static_cast<Handle>(lp) == vbar_->GetHandle()) {
            const std::uint32_t code = LOWORD(wp);
            const long page = static_cast<long>(VisibleLines());
            switch (code) {
            case SB_LINEUP: ScrollLines(-1); break;
            case SB_LINEDOWN: ScrollLines(1); break;
            case SB_PAGEUP: ScrollLines(-page); break;
            case SB_PAGEDOWN: ScrollLines(page); break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK:
                ScrollLines(static_cast<long>(HIWORD(wp)) - static_cast<long>(firstLine_));
                break;
            case SB_TOP: ScrollLines(-static_cast<long>(firstLine_)); break;
            case SB_BOTTOM: ScrollLines(static_cast<long>(GetLineCount())); break;
            default: break;
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return Window::WindowProc(msg, wp, lp);
}

void Edit::Changed()
{
    syncing_ = true;
    SetWindowText(utf32_to_utf8(buffer_));
    syncing_ = false;
    ScrollCaret();
    // Before the changed text is shown, then after.
    Notify(EN_UPDATE);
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
    if (refuse_)
        add.erase(std::remove_if(add.begin(), add.end(), [&](char32_t c) { return refuse_(c); }), add.end());
    if (add.empty() && !text.empty())
        return; // everything refused: the selection stays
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
    if (!Multiline()) {
        t.erase(std::remove_if(t.begin(), t.end(), [](char32_t c) { return c == '\r' || c == '\n'; }), t.end());
    } else {
        // Lines break at "\n" here; "\r\n" and a lone "\r" become one.
        std::u32string lines;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r') {
                if (i + 1 < t.size() && t[i + 1] == '\n')
                    ++i;
                lines.push_back('\n');
            } else {
                lines.push_back(t[i]);
            }
        }
        t.swap(lines);
    }
    Insert(t);
}

void Edit::Copy()
{
    size_t s, e;
    GetSel(s, e);
    if (s == e || !Desktop::Current())
        return;
    Desktop::Current()->SetClipboardText(Utf8(s, e));
}

void Edit::Cut()
{
    size_t s, e;
    GetSel(s, e);
    if (s == e || (GetStyle() & ES_READONLY))
        return;
    Copy();
    EraseSelection();
    Changed();
}

void Edit::Paste()
{
    if ((GetStyle() & ES_READONLY) || !Desktop::Current())
        return;
    const std::u32string in = utf8_to_utf32(Desktop::Current()->GetClipboardText());
    std::u32string t;
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        if (c == '\r' || c == '\n') {
            // One line takes the clipboard's first line only.
            if (!Multiline())
                break;
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
            t.push_back('\n');
        } else if (c >= 0x20 && c != 0x7F) {
            t.push_back(c);
        }
    }
    if (!t.empty())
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

size_t Edit::GetLineCount() const { return static_cast<size_t>(std::count(buffer_.begin(), buffer_.end(), U'\n')) + 1; }

size_t Edit::LineIndexOf(size_t pos) const
{
    pos = std::min(pos, buffer_.size());
    return static_cast<size_t>(std::count(buffer_.begin(), buffer_.begin() + static_cast<long>(pos), U'\n'));
}

size_t Edit::StartOfLine(size_t line) const
{
    size_t start = 0;
    for (; line > 0; --line) {
        const size_t end = LineEnd(start);
        if (end >= buffer_.size())
            break;
        start = end + 1;
    }
    return start;
}

int Edit::LineHeight() const
{
    Bitmap scratch(1, 1);
    Dc dc(scratch);
    dc.SelectFont(font_);
    return std::max(1, dc.GetTextMetrics().height);
}

Rect Edit::TextArea() const
{
    Rect r = GetClientRect();
    if (vbar_)
        r.right = std::max(r.left, r.right - kScrollBarWidth);
    return r;
}

size_t Edit::VisibleLines() const
{
    if (!Multiline())
        return 1;
    return static_cast<size_t>(std::max(1, (TextArea().Height() - 1) / LineHeight()));
}

int Edit::Extent(size_t from, size_t to) const
{
    if (to <= from)
        return 0;
    Bitmap scratch(1, 1);
    Dc dc(scratch);
    dc.SelectFont(font_);
    return dc.GetTextExtent(Utf8(from, to)).cx;
}

int Edit::LineX0(int lineWidth) const
{
    const int avail = TextArea().Width() - 2 * kEditMargin;
    if (scrollX_ > 0 || lineWidth > avail)
        return kEditMargin - scrollX_;
    const std::uint32_t align = GetStyle() & 3;
    if (align == ES_CENTER)
        return (TextArea().Width() - lineWidth) / 2;
    if (align == ES_RIGHT)
        return TextArea().Width() - kEditMargin - lineWidth;
    return kEditMargin;
}

void Edit::ScrollCaret()
{
    if (!IsCreated())
        return;
    const Rect area = TextArea();
    const size_t line = LineIndexOf(caret_);
    if (Multiline()) {
        const size_t visible = VisibleLines();
        if (line < firstLine_)
            firstLine_ = line;
        else if (line >= firstLine_ + visible)
            firstLine_ = line - visible + 1;
        firstLine_ = std::min(firstLine_, GetLineCount() - 1);
    }
    // Sideways: the caret within the margins; no scroll while the widest line fits.
    const size_t start = LineStart(caret_);
    const int caretX = Extent(start, caret_);
    const int avail = std::max(1, area.Width() - 2 * kEditMargin - 1);
    int widest = 0;
    if (Multiline()) {
        for (size_t s = 0;;) {
            const size_t e = LineEnd(s);
            widest = std::max(widest, Extent(s, e));
            if (e >= buffer_.size())
                break;
            s = e + 1;
        }
    } else {
        widest = Extent(0, buffer_.size());
    }
    if (widest <= avail) {
        scrollX_ = 0;
    } else {
        if (caretX < scrollX_)
            scrollX_ = caretX;
        else if (caretX > scrollX_ + avail)
            scrollX_ = caretX - avail;
        scrollX_ = std::clamp(scrollX_, 0, widest - avail);
    }
    UpdateScrollBar();
    Invalidate();
}

void Edit::ScrollLines(long lines)
{
    const long count = static_cast<long>(GetLineCount());
    const long visible = static_cast<long>(VisibleLines());
    const long top = std::clamp(static_cast<long>(firstLine_) + lines, 0L, std::max(0L, count - visible));
    if (static_cast<size_t>(top) == firstLine_)
        return;
    firstLine_ = static_cast<size_t>(top);
    UpdateScrollBar();
    Invalidate();
    Notify(EN_VSCROLL);
}

void Edit::UpdateScrollBar()
{
    // The bar is a child of ours at the client's right edge, in place of the
    // plain strip the style reserves.
    if (Multiline() && (GetStyle() & WS_VSCROLL) != 0) {
        wantBar_ = true;
        ModifyStyle(WS_VSCROLL, 0);
    }
    const bool wanted = wantBar_ && IsCreated();
    if (!wanted) {
        vbar_.reset();
        return;
    }
    const Rect c = GetClientRect();
    const Rect place{std::max(0, c.right - kScrollBarWidth), 0, c.right, c.bottom};
    if (!vbar_) {
        vbar_ = std::make_unique<ScrollBar>();
        if (!vbar_->Create(this, place, WS_CHILD | WS_VISIBLE)) {
            vbar_.reset();
            return;
        }
    } else if (vbar_->GetWindowRect() != place) {
        vbar_->MoveWindow(place);
    }
    vbar_->SetScrollRange(0, static_cast<int>(GetLineCount()) - 1, false);
    vbar_->SetPageSize(static_cast<int>(VisibleLines()));
    vbar_->SetScrollPos(static_cast<int>(firstLine_));
}

void Edit::OnSize(int, int)
{
    UpdateScrollBar();
    ScrollCaret();
}

void Edit::OnMouseWheel(int delta, Point, WParam)
{
    if (Multiline())
        ScrollLines(delta > 0 ? -3 : 3);
}

void Edit::MoveCaret(size_t pos, bool extend)
{
    caret_ = std::min(pos, buffer_.size());
    if (!extend)
        anchor_ = caret_;
    ScrollCaret();
    Invalidate();
}

void Edit::OnKeyDown(int vk, LParam)
{
    const bool shift = key_down(VK_SHIFT);
    const bool ctrl = key_down(VK_CONTROL);
    const bool readOnly = (GetStyle() & ES_READONLY) != 0;
    if (ctrl) {
        switch (vk) {
        case 'C':
        case VK_INSERT: Copy(); return;
        case 'X': Cut(); return;
        case 'V': Paste(); return;
        case 'A':
            anchor_ = 0;
            MoveCaret(buffer_.size(), true);
            return;
        default: break;
        }
    } else if (shift && vk == VK_INSERT) {
        Paste();
        return;
    } else if (shift && vk == VK_DELETE) {
        Cut();
        return;
    }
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

int Edit::TextX(size_t lineStart, size_t pos) { return Extent(lineStart, pos); }

// no program calls this: the caret's place, read by the scrolling tests (painting works it out inline)
Point Edit::GetCaretPoint()
{
    const size_t start = LineStart(caret_);
    const int lh = LineHeight();
    const int top = Multiline() ? 1 : (TextArea().Height() - lh) / 2;
    const long line = static_cast<long>(LineIndexOf(caret_)) - static_cast<long>(firstLine_);
    return {LineX0(Extent(start, LineEnd(start))) + TextX(start, caret_), top + static_cast<int>(line) * lh};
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
    const int lineH = LineHeight();
    // Find the line, then the nearest character boundary within it.
    const int row = Multiline() ? std::max(0, (p.y - 1) / lineH) : 0;
    const size_t start = StartOfLine(firstLine_ + static_cast<size_t>(row));
    const size_t end = LineEnd(start);
    const int x0 = LineX0(Extent(start, end));
    size_t best = start;
    int bestDist = std::abs(p.x - x0);
    for (size_t i = start + 1; i <= end; ++i) {
        const int d = std::abs(p.x - (x0 + Extent(start, i)));
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void Edit::OnPaint(Dc& dc)
{
    const Rect area = TextArea();
    const bool enabled = IsWindowEnabled();
    const bool focused = HasFocus();
    const bool focusLook = focused && focusColors_;
    const Color text = focusLook ? focusTextColor_ : textColor_;
    const Color back = focusLook ? focusBackground_ : background_;
    dc.FillRect(GetClientRect(), enabled ? back : RGB(0xF0, 0xF0, 0xF0));
    dc.SelectFont(font_);
    dc.SetBkMode(BkMode::Transparent);
    const TextMetrics tm = dc.GetTextMetrics();
    size_t selS, selE;
    GetSel(selS, selE);
    int y = Multiline() ? 1 : (area.Height() - tm.height) / 2;
    size_t start = StartOfLine(firstLine_);
    for (;;) {
        const size_t end = LineEnd(start);
        const std::string line = Utf8(start, end);
        const int x0 = LineX0(dc.GetTextExtent(line).cx);
        auto xAt = [&](size_t pos) { return x0 + dc.GetTextExtent(Utf8(start, pos)).cx; };
        const size_t hs = std::clamp(selS, start, end), he = std::clamp(selE, start, end);
        if (focused && hs < he)
            dc.FillRect({xAt(hs), y, xAt(he), y + tm.height}, RGB(0x33, 0x99, 0xFF));
        dc.SetTextColor(enabled ? text : RGB(0x80, 0x80, 0x80));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(x0, y, line);
        if (focused && caret_ >= start && caret_ <= end) {
            const int cx = xAt(caret_);
            dc.FillRect({cx, y, cx + 1, y + tm.height}, text);
        }
        y += tm.height;
        if (end >= buffer_.size() || y >= area.bottom)
            break;
        start = end + 1;
    }
}

} // namespace plat
