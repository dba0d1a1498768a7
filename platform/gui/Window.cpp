#include "platform/gui/Window.h"

#include "platform/gui/Desktop.h"

#include <algorithm>

namespace plat {

Window::~Window() { Destroy(); }

bool Window::Create(Window* parent, const Rect& rect, std::uint32_t style, int id, const std::string& text,
                    Window* owner)
{
    Desktop* desktop = Desktop::Current();
    if (!desktop || IsCreated() || (parent && !parent->IsCreated()))
        return false;
    desktop_ = desktop;
    parent_ = parent;
    owner_ = owner;
    rect_ = rect;
    style_ = style;
    if (parent)
        style_ |= WS_CHILD;
    else
        style_ &= ~WS_CHILD;
    id_ = id;
    text_ = text;
    handle_ = desktop->Register(*this);
    if (parent)
        parent->children_.push_back(this);
    else {
        surface_ = Bitmap(rect.Width(), rect.Height());
        desktop->AddTopLevel(*this);
    }
    WindowProc(WM_CREATE, 0, 0);
    const Rect client = GetClientRect();
    WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    if (style_ & WS_VISIBLE)
        Invalidate();
    return true;
}

void Window::Destroy()
{
    if (!IsCreated())
        return;
    Desktop* desktop = desktop_;
    if (IsWindowVisible()) {
        if (parent_)
            parent_->InvalidateRect(rect_);
        else
            desktop->InvalidateScreen(rect_);
    }
    WindowProc(WM_DESTROY, 0, 0);
    // Children go while this window is still linked, so their notices find their parent.
    while (!children_.empty())
        children_.back()->Destroy();
    desktop->WindowHiddenOrDisabled(*this);
    Unlink();
    desktop->Unregister(*this);
    handle_ = 0;
    surface_ = Bitmap();
}

void Window::Unlink()
{
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    } else if (desktop_) {
        desktop_->RemoveTopLevel(*this);
    }
}

Window* Window::GetTopLevel()
{
    Window* w = this;
    while (w->parent_)
        w = w->parent_;
    return w;
}

void Window::ModifyStyle(std::uint32_t remove, std::uint32_t add)
{
    const std::uint32_t before = style_;
    style_ = (style_ & ~remove) | add;
    if (parent_)
        style_ |= WS_CHILD;
    if ((before ^ style_) & (WS_BORDER | WS_VSCROLL))
        Invalidate();
}

Rect Window::ClientArea() const
{
    Rect r{0, 0, rect_.Width(), rect_.Height()};
    if (style_ & WS_BORDER)
        r = r.Inflate(-1, -1);
    if (style_ & WS_VSCROLL)
        r.right = std::max(r.left, r.right - kScrollBarWidth);
    return r;
}

Rect Window::GetClientRect() const
{
    const Rect a = ClientArea();
    return {0, 0, std::max(0, a.Width()), std::max(0, a.Height())};
}

void Window::MoveWindow(const Rect& rect, bool repaint)
{
    if (!IsCreated())
        return;
    const Rect old = rect_;
    const Rect oldClient = GetClientRect();
    if (repaint && IsWindowVisible() && parent_)
        parent_->InvalidateRect(old);
    if (!parent_ && desktop_ && IsWindowVisible())
        desktop_->InvalidateScreen(old);
    rect_ = rect;
    if (!parent_ && (old.Width() != rect.Width() || old.Height() != rect.Height()))
        surface_ = Bitmap(rect.Width(), rect.Height());
    const Rect client = GetClientRect();
    if (old.left != rect.left || old.top != rect.top)
        SendMessage(WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if (client.Width() != oldClient.Width() || client.Height() != oldClient.Height())
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    if (repaint || !parent_)
        Invalidate();
}

void Window::BringToTop()
{
    if (!IsCreated())
        return;
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        s.push_back(this);
    } else {
        desktop_->BringToTop(*this);
    }
    Invalidate();
}

Point Window::ClientToScreen(Point p) const
{
    const Rect a = ClientArea();
    Point r{p.x + rect_.left + a.left, p.y + rect_.top + a.top};
    return parent_ ? parent_->ClientToScreen(r) : r;
}

Point Window::ScreenToClient(Point p) const
{
    const Point o = ClientToScreen(Point{0, 0});
    return {p.x - o.x, p.y - o.y};
}

Rect Window::ClientToScreen(const Rect& r) const
{
    const Point o = ClientToScreen(Point{0, 0});
    return r.Offset(o.x, o.y);
}

Rect Window::ScreenToClient(const Rect& r) const
{
    const Point o = ClientToScreen(Point{0, 0});
    return r.Offset(-o.x, -o.y);
}

void Window::ShowWindow(bool show)
{
    if (!IsCreated() || show == ((style_ & WS_VISIBLE) != 0))
        return;
    if (show) {
        style_ |= WS_VISIBLE;
        SendMessage(WM_SHOWWINDOW, 1, 0);
        Invalidate();
    } else {
        if (parent_)
            parent_->InvalidateRect(rect_);
        else
            desktop_->InvalidateScreen(rect_);
        style_ &= ~WS_VISIBLE;
        SendMessage(WM_SHOWWINDOW, 0, 0);
        desktop_->WindowHiddenOrDisabled(*this);
    }
}

bool Window::IsWindowVisible() const
{
    for (const Window* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE))
            return false;
    return IsCreated();
}

void Window::EnableWindow(bool enable)
{
    if (!IsCreated() || enable == !(style_ & WS_DISABLED))
        return;
    if (enable)
        style_ &= ~WS_DISABLED;
    else
        style_ |= WS_DISABLED;
    if (!enable)
        desktop_->WindowHiddenOrDisabled(*this);
    SendMessage(WM_ENABLE, enable ? 1 : 0, 0);
    Invalidate();
}

bool Window::IsWindowEnabled() const
{
    for (const Window* w = this; w; w = w->parent_)
        if (w->style_ & WS_DISABLED)
            return false;
    return IsCreated();
}

void Window::SetWindowText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    if (IsCreated()) {
        SendMessage(WM_SETTEXT, 0, 0);
        Invalidate();
    }
}

bool Window::SetFocus()
{
    return desktop_ && IsCreated() && desktop_->SetFocus(this);
}

bool Window::HasFocus() const { return desktop_ && desktop_->GetFocus() == this; }

void Window::SetCapture()
{
    if (desktop_ && IsCreated())
        desktop_->SetCapture(this);
}

void Window::ReleaseCapture()
{
    if (desktop_ && desktop_->GetCapture() == this)
        desktop_->ReleaseCapture();
}

void Window::Invalidate()
{
    const Rect a = ClientArea();
    // The whole window, frame included.
    InvalidateRect({-a.left, -a.top, rect_.Width() - a.left, rect_.Height() - a.top});
}

void Window::InvalidateRect(const Rect& clientRect)
{
    if (desktop_ && IsCreated() && IsWindowVisible())
        desktop_->Invalidate(*this, clientRect);
}

void Window::UpdateWindow()
{
    if (desktop_)
        desktop_->Compose();
}

LResult Window::SendMessage(std::uint32_t msg, WParam wp, LParam lp)
{
    return IsCreated() ? WindowProc(msg, wp, lp) : 0;
}

bool Window::PostMessage(std::uint32_t msg, WParam wp, LParam lp)
{
    return desktop_ && IsCreated() && desktop_->Post(handle_, msg, wp, lp);
}

void Window::SetTimer(std::uintptr_t id, std::uint32_t ms)
{
    if (desktop_ && IsCreated())
        desktop_->SetTimer(handle_, id, ms);
}

void Window::KillTimer(std::uintptr_t id)
{
    if (desktop_)
        desktop_->KillTimer(handle_, id);
}

bool Window::PreTranslateMessage(Msg& msg)
{
    (void)msg;
    return false;
}

LResult Window::WindowProc(std::uint32_t msg, WParam wp, LParam lp)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint(*reinterpret_cast<Dc*>(wp));
        return 0;
    case WM_SIZE:
        OnSize(static_cast<int>(LOWORD(static_cast<WParam>(lp))), static_cast<int>(HIWORD(static_cast<WParam>(lp))));
        return 0;
    case WM_TIMER:
        OnTimer(wp);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<int>(wp), lp);
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<int>(wp), lp);
        return 0;
    case WM_CHAR:
        OnChar(static_cast<std::uint32_t>(wp), lp);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(static_cast<Handle>(wp));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(static_cast<Handle>(wp));
        return 0;
    case WM_ENABLE:
        OnEnable(wp != 0);
        return 0;
    case WM_COMMAND:
        return OnCommand(wp, lp) ? 1 : 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wp), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, LOWORD(wp));
        return 0;
    default:
        if (is_mouse_message(msg)) {
            OnMouse(msg, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp);
            return 0;
        }
        return 0;
    }
}

Bitmap& ClientDc::TargetOf(Window& w)
{
    static thread_local Bitmap placeholder(1, 1);
    Window* top = w.GetTopLevel();
    return w.IsCreated() && !top->surface_.IsNull() ? top->surface_ : placeholder;
}

ClientDc::ClientDc(Window& window)
    : Dc(TargetOf(window),
         Desktop::Current() && window.IsCreated() ? Desktop::Current()->ClientOriginInTop(window) : Point{},
         Desktop::Current() && window.IsCreated() ? Desktop::Current()->VisibleClientInTop(window) : Rect{}),
      window_(&window)
{
}

ClientDc::~ClientDc()
{
    Desktop* d = Desktop::Current();
    if (d && window_->IsCreated() && window_->IsWindowVisible())
        d->PresentTopLevel(*window_->GetTopLevel(), d->VisibleClientInTop(*window_));
}

} // namespace plat
