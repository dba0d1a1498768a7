#include "platform/gui/Desktop.h"

#include "platform/gui/Window.h"

#include <algorithm>
#include <atomic>

namespace plat {

namespace {
std::atomic<Desktop*> g_current{nullptr};
constexpr Color kDesktopColour = RGB(0, 0, 0);
} // namespace

Desktop::Desktop(std::unique_ptr<Backend> backend) : backend_(std::move(backend))
{
    const Size s = backend_->ScreenSize();
    screen_ = Bitmap(s.cx, s.cy);
    g_current = this;
}

Desktop::~Desktop()
{
    while (!topLevels_.empty())
        topLevels_.back()->Destroy();
    Desktop* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Desktop* Desktop::Current() { return g_current.load(); }

// ---------------------------------------------------------------- queue

bool Desktop::Post(Handle hwnd, std::uint32_t msg, WParam wp, LParam lp)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(Msg{hwnd, msg, wp, lp, backend_->NowMs()});
    }
    backend_->Wake();
    return true;
}

void Desktop::PostQuit(int code) { Post(0, WM_QUIT, static_cast<WParam>(static_cast<std::intptr_t>(code)), 0); }

LResult Desktop::Send(Handle hwnd, std::uint32_t msg, WParam wp, LParam lp)
{
    Window* w = FromHandle(hwnd);
    return w ? w->WindowProc(msg, wp, lp) : 0;
}

size_t Desktop::PendingCount()
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

Handle Desktop::InputTarget(bool keys) const
{
    if (focus_ || !keys)
        return focus_;
    for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it)
        if ((*it)->IsWindowVisible())
            return (*it)->GetHandle();
    return 0;
}

bool Desktop::TakeQueued(Msg& msg)
{
    for (;;) {
        std::unique_lock<std::mutex> lock(queueMutex_);
        if (queue_.empty())
            return false;
        msg = queue_.front();
        queue_.pop_front();
        lock.unlock();
        if (!msg.toFocus)
            return true;
        msg.hwnd = InputTarget(msg.message != WM_CHAR);
        msg.toFocus = false;
        if (msg.hwnd)
            return true;
        // Nobody to take it; the key state still follows.
        TrackKeyState(msg);
    }
}

bool Desktop::GetMessage(Msg& msg)
{
    for (;;) {
        backend_->PollEvents(*this);
        if (TakeQueued(msg))
            return msg.message != WM_QUIT;
        // Painting and timers come only when nothing else waits, as their messages are cheap to merge.
        if (HasInvalid()) {
            Compose();
            continue;
        }
        if (NextTimer(msg, backend_->NowMs()))
            return true;
        if (PendingCount() > 0)
            continue;
        backend_->Wait(NextTimerDue());
    }
}

void Desktop::TrackKeyState(const Msg& msg)
{
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam < 256) {
        const int vk = static_cast<int>(msg.wParam);
        const bool down = msg.message == WM_KEYDOWN;
        if (down && !keyDown_[vk] && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
            lockOn_[vk] = !lockOn_[vk];
        keyDown_[vk] = down;
    }
}

bool Desktop::PreTranslate(Msg& msg)
{
    for (Window* w = FromHandle(msg.hwnd); w; w = w->GetParent())
        if (w->PreTranslateMessage(msg))
            return true;
    return false;
}

void Desktop::DispatchQueued(Msg& msg)
{
    // Key state follows the messages as they are taken, before any window may
    // swallow them: a handler sees the shift state that went with its own key,
    // also when a dialog's key filter took the Shift key itself.
    TrackKeyState(msg);
    Window* w = FromHandle(msg.hwnd);
    if (!w)
        return;
    // A disabled window and everything inside it get no input.
    if ((is_key_message(msg.message) || is_mouse_message(msg.message)) && !w->IsWindowEnabled())
        return;
    // A message a window's pre-translation takes is being handled as well: a
    // key handled there may pump, and what that pump takes must count as
    // nested (the main window's close then waits for the key's code to end).
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(dispatchDepth_);
    if (PreTranslate(msg))
        return;
    w = FromHandle(msg.hwnd);
    if (!w)
        return;
    if (msg.message == WM_KEYDOWN && !msg.noTranslate) {
        if (const std::uint32_t ch = KeyToChar(static_cast<int>(msg.wParam))) {
            std::lock_guard<std::mutex> lock(queueMutex_);
            queue_.push_front(Msg{msg.hwnd, WM_CHAR, ch, msg.lParam, msg.time});
        }
    }
    w->WindowProc(msg.message, msg.wParam, msg.lParam);
}

int Desktop::Run()
{
    Msg msg;
    while (GetMessage(msg))
        DispatchQueued(msg);
    return static_cast<int>(static_cast<std::intptr_t>(msg.wParam));
}

int Desktop::RunModalLoop(Window& window)
{
    if (modalEnded_)
        return -1;
    modal_.push_back(ModalFrame{window.GetHandle()});
    const size_t index = modal_.size() - 1;
    Msg msg;
    while (modal_[index].running) {
        if (!GetMessage(msg)) {
            modal_.resize(index);
            // The loops outside must see the quit as well.
            PostQuit(static_cast<int>(static_cast<std::intptr_t>(msg.wParam)));
            return -1;
        }
        DispatchQueued(msg);
    }
    const int code = modal_[index].code;
    modal_.resize(index);
    return code;
}

void Desktop::EndAllModalLoops()
{
    modalEnded_ = true;
    for (ModalFrame& frame : modal_) {
        if (!frame.running)
            continue;
        frame.running = false;
        frame.code = -1;
    }
    backend_->Wake();
}

void Desktop::EndModalLoop(Window& window, int code)
{
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        if (it->hwnd == window.GetHandle() && it->running) {
            it->running = false;
            it->code = code;
            backend_->Wake();
            return;
        }
    }
}

void Desktop::PumpMessages(bool dropInput)
{
    const std::uint64_t start = backend_->NowMs();
    struct Dropping {
        int& count;
        const bool on;
        Dropping(int& c, bool drop) : count(c), on(drop) { count += on ? 1 : 0; }
        ~Dropping() { count -= on ? 1 : 0; }
    } dropping(dropping_, dropInput);
    for (;;) {
        backend_->PollEvents(*this);
        Msg msg;
        if (TakeQueued(msg)) {
            if (msg.message == WM_QUIT) {
                std::lock_guard<std::mutex> lock(queueMutex_);
                queue_.push_front(msg);
                return;
            }
            if (dropInput && ((msg.message >= WM_KEYDOWN && msg.message <= WM_KEYDOWN + 9) ||
                              is_mouse_message(msg.message))) {
                TrackKeyState(msg);
                continue;
            }
            DispatchQueued(msg);
            continue;
        }
        if (HasInvalid()) {
            Compose();
            continue;
        }
        // Only timers already due when the pump began, so a short period cannot keep it busy.
        if (NextTimer(msg, start)) {
            DispatchQueued(msg);
            continue;
        }
        return;
    }
}


// ---------------------------------------------------------------- input

std::uint32_t Desktop::KeyToChar(int vk) const
{
    if (vk < 0 || vk > 255 || keyDown_[VK_CONTROL] || keyDown_[VK_MENU])
        return 0;
    const bool shift = keyDown_[VK_SHIFT];
    if (vk >= 'A' && vk <= 'Z')
        return (shift != lockOn_[VK_CAPITAL]) ? static_cast<std::uint32_t>(vk) : static_cast<std::uint32_t>(vk + 32);
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<std::uint32_t>(")!@#$%^&*("[vk - '0']) : static_cast<std::uint32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return lockOn_[VK_NUMLOCK] ? static_cast<std::uint32_t>('0' + vk - VK_NUMPAD0) : 0;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return lockOn_[VK_NUMLOCK] ? '.' : 0;
    case VK_DIVIDE: return '/';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_2: return shift ? '?' : '/';
    default: return 0;
    }
}

std::int16_t Desktop::GetAsyncKeyState(int vk) const
{
    if (vk < 0 || vk > 255)
        return 0;
    return static_cast<std::int16_t>(asyncDown_[vk] ? 0x8000 : 0);
}

std::int16_t Desktop::GetKeyState(int vk) const
{
    if (vk < 0 || vk > 255)
        return 0;
    return static_cast<std::int16_t>((keyDown_[vk] ? 0x8000 : 0) | (lockOn_[vk] ? 1 : 0));
}

void Desktop::InjectKey(int vk, bool down, bool translate)
{
    if (vk <= 0 || vk > 255)
        return;
    const bool wasDown = asyncDown_[vk];
    asyncDown_[vk] = down;
    const LParam data = down ? (1 | (wasDown ? KF_REPEAT_BIT : 0)) : (1 | KF_UP_BITS);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        Msg m{0, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WParam>(vk), data, backend_->NowMs()};
        m.noTranslate = !translate;
        m.toFocus = true;
        queue_.push_back(m);
    }
    backend_->Wake();
}

void Desktop::InjectChar(std::uint32_t ch)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        Msg m{0, WM_CHAR, ch, 1, backend_->NowMs()};
        m.toFocus = true;
        queue_.push_back(m);
    }
    backend_->Wake();
}

void Desktop::InjectMouse(std::uint32_t msg, Point screen, WParam keys)
{
    int button = 0;
    bool down = false;
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = VK_LBUTTON; down = true; break;
    case WM_LBUTTONUP: button = VK_LBUTTON; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = VK_RBUTTON; down = true; break;
    case WM_RBUTTONUP: button = VK_RBUTTON; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = VK_MBUTTON; down = true; break;
    case WM_MBUTTONUP: button = VK_MBUTTON; break;
    default: break;
    }
    if (button)
        keyDown_[button] = asyncDown_[button] = down;
    Window* target = capture_ ? FromHandle(capture_) : WindowFromPoint(screen);
    if (!target || !target->IsWindowEnabled())
        return;
    const Point c = target->ScreenToClient(screen);
    Post(target->GetHandle(), msg, keys, MAKELPARAM(c.x, c.y));
}

void Desktop::InjectWheel(int delta, Point screen, WParam keys)
{
    Window* target = focus_ ? FromHandle(focus_) : WindowFromPoint(screen);
    if (!target || !target->IsWindowEnabled())
        return;
    Post(target->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta), MAKELPARAM(screen.x, screen.y));
}

void Desktop::SetLockKey(int vk, bool on)
{
    if (vk > 0 && vk < 256)
        lockOn_[vk] = on;
}

void Desktop::ToggleLockKey(int vk, bool on)
{
    if (vk <= 0 || vk >= 256 || lockOn_[vk] == on)
        return;
    lockOn_[vk] = on;
    backend_->LockKeyChanged(vk, on);
}

void Desktop::InjectClose()
{
    for (Window* w : topLevels_)
        if (w->IsWindowVisible()) {
            Post(w->GetHandle(), WM_CLOSE);
            return;
        }
}

void Desktop::SetClipboardText(const std::string& text)
{
    if (!backend_->SetClipboardText(text))
        clipboard_ = text;
}

std::string Desktop::GetClipboardText()
{
    std::string text;
    if (backend_->GetClipboardText(text))
        return text;
    return clipboard_;
}

void Desktop::SetPowerStatus(const PowerStatus& status)
{
    power_ = status;
    for (Window* w : topLevels_)
        Post(w->GetHandle(), WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
}

// ---------------------------------------------------------------- focus, capture, tree

Window* Desktop::FromHandle(Handle h) const
{
    if (!h)
        return nullptr;
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second;
}

Window* Desktop::GetFocus() const { return FromHandle(focus_); }

bool Desktop::SetFocus(Window* w)
{
    if (w && (!w->IsWindowVisible() || !w->IsWindowEnabled()))
        return false;
    Window* old = FromHandle(focus_);
    if (old == w)
        return true;
    focus_ = w ? w->GetHandle() : 0;
    if (old)
        old->WindowProc(WM_KILLFOCUS, w ? w->GetHandle() : 0, 0);
    // The kill notice may have moved the focus again.
    if (w && focus_ == w->GetHandle())
        w->WindowProc(WM_SETFOCUS, old ? old->GetHandle() : 0, 0);
    return true;
}

Window* Desktop::GetCapture() const { return FromHandle(capture_); }
void Desktop::SetCapture(Window* w) { capture_ = w ? w->GetHandle() : 0; }
void Desktop::ReleaseCapture() { capture_ = 0; }

Window* Desktop::NextTabStop(Window* from, bool backwards) const
{
    if (!from)
        return nullptr;
    const std::vector<Window*>& siblings = from->GetParent() ? from->GetParent()->Children() : topLevels_;
    const auto it = std::find(siblings.begin(), siblings.end(), from);
    if (it == siblings.end())
        return nullptr;
    const long n = static_cast<long>(siblings.size());
    const long i = it - siblings.begin();
    for (long k = 1; k <= n; ++k) {
        const long j = ((backwards ? i - k : i + k) % n + n) % n;
        Window* c = siblings[static_cast<size_t>(j)];
        if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled())
            return c;
    }
    return nullptr;
}

Window* Desktop::WindowFromPoint(Point p) const
{
    for (auto t = topLevels_.rbegin(); t != topLevels_.rend(); ++t) {
        Window* w = *t;
        if (!w->IsWindowVisible() || !w->GetWindowRect().Contains(p))
            continue;
        for (;;) {
            const Point c = w->ScreenToClient(p);
            Window* hit = nullptr;
            if (w->GetClientRect().Contains(c)) {
                const auto& kids = w->Children();
                for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                    if (((*k)->GetStyle() & WS_VISIBLE) && (*k)->GetWindowRect().Contains(c)) {
                        hit = *k;
                        break;
                    }
            }
            if (!hit)
                return w;
            w = hit;
        }
    }
    return nullptr;
}

Handle Desktop::Register(Window& w)
{
    const Handle h = nextHandle_++;
    windows_[h] = &w;
    return h;
}

void Desktop::Unregister(Window& w)
{
    const Handle h = w.GetHandle();
    windows_.erase(h);
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == h ? timers_.erase(it) : std::next(it);
    if (focus_ == h)
        focus_ = 0;
    if (capture_ == h)
        capture_ = 0;
    dirty_.erase(h);
}

void Desktop::AddTopLevel(Window& w) { topLevels_.push_back(&w); }

void Desktop::RemoveTopLevel(Window& w)
{
    topLevels_.erase(std::remove(topLevels_.begin(), topLevels_.end(), &w), topLevels_.end());
    InvalidateScreen(w.GetWindowRect());
}

void Desktop::BringToTop(Window& w)
{
    RemoveTopLevel(w);
    topLevels_.push_back(&w);
}

void Desktop::WindowHiddenOrDisabled(Window& w)
{
    auto inside = [&](Handle h) {
        for (Window* x = FromHandle(h); x; x = x->GetParent())
            if (x == &w)
                return true;
        return false;
    };
    if (focus_ && inside(focus_))
        SetFocus(nullptr);
    if (capture_ && inside(capture_))
        capture_ = 0;
}

// ---------------------------------------------------------------- timers

void Desktop::SetTimer(Handle hwnd, std::uintptr_t id, std::uint32_t ms)
{
    const std::uint32_t interval = std::max<std::uint32_t>(ms, 1);
    timers_[{hwnd, id}] = Timer{interval, backend_->NowMs() + interval};
}

void Desktop::KillTimer(Handle hwnd, std::uintptr_t id) { timers_.erase({hwnd, id}); }

bool Desktop::NextTimer(Msg& msg, std::uint64_t now)
{
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= now && (best == timers_.end() || it->second.due < best->second.due))
            best = it;
    if (best == timers_.end())
        return false;
    best->second.due = std::max(now, backend_->NowMs()) + best->second.interval;
    msg = Msg{best->first.first, WM_TIMER, best->first.second, 0, now};
    return true;
}

std::optional<std::uint64_t> Desktop::NextTimerDue() const
{
    std::optional<std::uint64_t> due;
    for (const auto& [key, t] : timers_)
        if (!due || t.due < *due)
            due = t.due;
    return due;
}

// ---------------------------------------------------------------- painting

Point Desktop::ClientOriginInTop(const Window& w) const
{
    const Point o = WindowOriginInTop(w);
    const Rect a = w.ClientArea();
    return {o.x + a.left, o.y + a.top};
}

Point Desktop::WindowOriginInTop(const Window& w) const
{
    if (!w.GetParent())
        return {0, 0};
    const Point p = ClientOriginInTop(*w.GetParent());
    return {p.x + w.GetWindowRect().left, p.y + w.GetWindowRect().top};
}

Rect Desktop::VisibleWindowInTop(const Window& w) const
{
    const Rect r = w.GetWindowRect();
    if (!w.GetParent())
        return {0, 0, r.Width(), r.Height()};
    const Point o = WindowOriginInTop(w);
    return MakeRect(o.x, o.y, r.Width(), r.Height()).Intersect(VisibleClientInTop(*w.GetParent()));
}

Rect Desktop::VisibleClientInTop(const Window& w) const
{
    const Point o = WindowOriginInTop(w);
    return w.ClientArea().Offset(o.x, o.y).Intersect(VisibleWindowInTop(w));
}

void Desktop::Invalidate(Window& w, const Rect& clientRect)
{
    Window* top = w.GetTopLevel();
    if (!top->IsWindowVisible())
        return;
    const Point o = ClientOriginInTop(w);
    const Rect r = clientRect.Offset(o.x, o.y).Intersect(VisibleWindowInTop(w));
    if (r.IsEmpty())
        return;
    Rect& d = dirty_[top->GetHandle()];
    d = d.Union(r);
    backend_->Wake();
}

void Desktop::InvalidateScreen(const Rect& screenRect)
{
    screenDirty_ = screenDirty_.Union(screenRect);
}

bool Desktop::HasInvalid() const { return !dirty_.empty() || !screenDirty_.IsEmpty(); }

void Desktop::Compose()
{
    Rect screenRect = screenDirty_;
    screenDirty_ = {};
    auto dirty = std::move(dirty_);
    dirty_.clear();
    for (Window* top : std::vector<Window*>(topLevels_)) {
        auto it = dirty.find(top->GetHandle());
        if (it == dirty.end() || !top->IsWindowVisible() || top->surface_.IsNull())
            continue;
        const Rect d = it->second.Intersect({0, 0, top->surface_.Width(), top->surface_.Height()});
        if (d.IsEmpty())
            continue;
        PaintTree(*top, *top, d);
        screenRect = screenRect.Union(d.Offset(top->GetWindowRect().left, top->GetWindowRect().top));
    }
    if (!screenRect.IsEmpty())
        PresentScreen(screenRect);
}

// The visible siblings above the window, in its client coordinates: they
// are painted after it and hide what it drew there.
std::vector<Rect> Desktop::CoveringSiblings(const Window& w) const
{
    std::vector<Rect> out;
    const Window* parent = w.GetParent();
    if (!parent)
        return out;
    const auto& kids = parent->Children();
    auto it = std::find(kids.begin(), kids.end(), &w);
    if (it == kids.end())
        return out;
    const Rect own = w.GetWindowRect();
    const Rect client = w.ClientArea();
    for (++it; it != kids.end(); ++it) {
        if (!((*it)->GetStyle() & WS_VISIBLE))
            continue;
        const Rect r = (*it)->GetWindowRect().Intersect(own);
        if (!r.IsEmpty())
            out.push_back(r.Offset(-own.left - client.left, -own.top - client.top));
    }
    return out;
}

// Parents before children and siblings bottom to top, so whatever lies above is painted last.
void Desktop::PaintTree(Window& top, Window& w, const Rect& dirty)
{
    if (!(w.GetStyle() & WS_VISIBLE) || !w.GetRedraw())
        return;
    const Rect vis = VisibleWindowInTop(w).Intersect(dirty);
    if (vis.IsEmpty())
        return;
    const Point wo = WindowOriginInTop(w);
    const std::uint32_t style = w.GetStyle();
    if (style & (WS_BORDER | WS_VSCROLL)) {
        Dc nc(top.surface_, wo, vis);
        const Rect whole{0, 0, w.GetWindowRect().Width(), w.GetWindowRect().Height()};
        if (style & WS_BORDER)
            nc.FrameRect(whole, RGB(0, 0, 0));
        if (style & WS_VSCROLL) {
            const Rect a = w.ClientArea();
            nc.FillRect({a.right, a.top, a.right + kScrollBarWidth, a.bottom}, RGB(0xE0, 0xE0, 0xE0));
        }
    }
    const Rect clientVis = VisibleClientInTop(w).Intersect(dirty);
    if (!clientVis.IsEmpty()) {
        Dc dc(top.surface_, ClientOriginInTop(w), clientVis);
        dc.SetCovered(CoveringSiblings(w));
        // Not just the part repainted now: a text cut by the repaint's edge shows whole.
        dc.SetShownArea(VisibleClientInTop(w));
        if (w.GetBackground())
            dc.FillRect(w.GetClientRect(), *w.GetBackground());
        w.WindowProc(WM_PAINT, reinterpret_cast<WParam>(static_cast<Dc*>(&dc)), 0);
    }
    for (Window* c : std::vector<Window*>(w.Children()))
        PaintTree(top, *c, dirty);
}

void Desktop::PresentTopLevel(Window& top, const Rect& topRect)
{
    if (top.GetParent() || !top.IsWindowVisible())
        return;
    PresentScreen(topRect.Offset(top.GetWindowRect().left, top.GetWindowRect().top));
}

void Desktop::PresentScreen(const Rect& screenRect)
{
    const Rect r = screenRect.Intersect({0, 0, screen_.Width(), screen_.Height()});
    if (r.IsEmpty())
        return;
    // Start from the highest top-level that covers the whole part; nothing below it shows.
    size_t first = 0;
    for (size_t i = topLevels_.size(); i-- > 0;) {
        const Window* t = topLevels_[i];
        if (t->IsWindowVisible() && t->GetWindowRect().Intersect(r) == r) {
            first = i;
            break;
        }
    }
    Dc sd(screen_);
    if (topLevels_.empty() || !(topLevels_[first]->IsWindowVisible() &&
                                topLevels_[first]->GetWindowRect().Intersect(r) == r))
        sd.FillRect(r, kDesktopColour);
    for (size_t i = first; i < topLevels_.size(); ++i) {
        Window* t = topLevels_[i];
        if (!t->IsWindowVisible() || t->surface_.IsNull())
            continue;
        const Rect tr = t->GetWindowRect();
        const Rect part = tr.Intersect(r);
        if (part.IsEmpty())
            continue;
        sd.BitBlt(part.left, part.top, part.Width(), part.Height(), t->surface_, part.left - tr.left,
                  part.top - tr.top);
    }
    backend_->Present(screen_, r);
}

} // namespace plat
