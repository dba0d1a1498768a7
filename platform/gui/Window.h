#pragma once
// A window: a rectangle in its parent's client area that paints itself and takes
// messages. Window objects are owned by the code that creates them; the tree only
// links them. Destroying a window destroys its children's windows too.
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace plat {

class Desktop;

// Width of the scroll bar part of a window with WS_VSCROLL.
constexpr int kScrollBarWidth = 17;

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // rect is in the parent's client coordinates (screen coordinates without a parent).
    bool Create(Window* parent, const Rect& rect, std::uint32_t style, int id = 0, const std::string& text = {},
                Window* owner = nullptr);
    void Destroy();
    bool IsCreated() const { return handle_ != 0; }
    Handle GetHandle() const { return handle_; }
    virtual const char* ClassName() const { return "Window"; }

    Window* GetParent() const { return parent_; }
    Window* GetOwner() const { return owner_; }
    Window* GetTopLevel();
    const std::vector<Window*>& Children() const { return children_; } // bottom to top
    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    std::uint32_t GetStyle() const { return style_; }
    void ModifyStyle(std::uint32_t remove, std::uint32_t add);

    // Geometry.
    Rect GetWindowRect() const { return rect_; }
    Rect GetClientRect() const; // (0,0)-(width,height) of the client area
    Rect ClientArea() const;    // the client area in window coordinates
    void MoveWindow(const Rect& rect, bool repaint = true);
    void BringToTop();
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    Rect ClientToScreen(const Rect& r) const;
    Rect ScreenToClient(const Rect& r) const;

    // State.
    void ShowWindow(bool show);
    bool IsWindowVisible() const; // itself and every ancestor
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const; // itself and every ancestor
    void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return text_; }
    // The font the window draws its text in.
    virtual Font GetFont() const { return DefaultWindowFont(); }
    bool SetFocus();
    bool HasFocus() const;
    void SetCapture();
    void ReleaseCapture();

    // Painting.
    void Invalidate();
    void InvalidateRect(const Rect& clientRect);
    void UpdateWindow();
    void SetRedraw(bool redraw) { redraw_ = redraw; }
    bool GetRedraw() const { return redraw_; }
    // Filled before OnPaint when set.
    void SetBackground(std::optional<Color> c) { background_ = c; }
    std::optional<Color> GetBackground() const { return background_; }

    // Messages.
    LResult SendMessage(std::uint32_t msg, WParam wp = 0, LParam lp = 0);
    bool PostMessage(std::uint32_t msg, WParam wp = 0, LParam lp = 0);
    void SetTimer(std::uintptr_t id, std::uint32_t ms);
    void KillTimer(std::uintptr_t id);

    // Handlers. WindowProc sorts messages out to the On... calls below.
    virtual LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp);
    // Sees a queued message before it is translated and dispatched, first at the
    // target and then at each parent; true consumes it.
    virtual bool PreTranslateMessage(Msg& msg);

protected:
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnPaint(Dc& dc) { (void)dc; }
    virtual void OnSize(int cx, int cy) { (void)cx, (void)cy; }
    virtual void OnTimer(std::uintptr_t id) { (void)id; }
    virtual void OnKeyDown(int vk, LParam data) { (void)vk, (void)data; }
    virtual void OnKeyUp(int vk, LParam data) { (void)vk, (void)data; }
    virtual void OnChar(std::uint32_t ch, LParam data) { (void)ch, (void)data; }
    virtual void OnMouse(std::uint32_t msg, Point client, WParam keys) { (void)msg, (void)client, (void)keys; }
    virtual void OnMouseWheel(int delta, Point screen, WParam keys) { (void)delta, (void)screen, (void)keys; }
    virtual void OnSetFocus(Handle previous) { (void)previous; }
    virtual void OnKillFocus(Handle next) { (void)next; }
    virtual void OnEnable(bool enabled) { (void)enabled; }
    virtual bool OnCommand(WParam wp, LParam lp) { (void)wp, (void)lp; return false; }
    virtual void OnClose() { Destroy(); }

private:
    friend class Desktop;
    friend class ClientDc;
    void Unlink();

    Desktop* desktop_ = nullptr;
    Handle handle_ = 0;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    std::vector<Window*> children_;
    Rect rect_;
    std::uint32_t style_ = 0;
    int id_ = 0;
    std::string text_;
    bool redraw_ = true;
    std::optional<Color> background_;
    Bitmap surface_; // top-level windows: their composed image
};

// A context over a window's client area whose output reaches the screen when it ends.
class ClientDc : public Dc {
public:
    explicit ClientDc(Window& window);
    ~ClientDc();

private:
    static Bitmap& TargetOf(Window& w);
    Window* window_;
};

} // namespace plat
