#pragma once
// The desktop: every window, the one message queue, timers, focus and capture, modal
// loops, and composition of the windows into the screen frame shown by a backend.
// One desktop exists at a time; windows find it through Desktop::Current().
#include "platform/gui/Backend.h"
#include "platform/gui/Messages.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class Window;

struct PowerStatus {
    bool onMains = true;
    int batteryPercent = 100; // -1 when unknown
    bool charging = false;
    // False when the machine has no battery or cannot tell.
    bool batteryPresent = true;
    // Seconds of charge left and of a full charge; -1 when unknown.
    int lifeTimeSeconds = -1;
    int fullLifeTimeSeconds = -1;
};

class Desktop {
public:
    explicit Desktop(std::unique_ptr<Backend> backend);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    static Desktop* Current();
    Backend& GetBackend() { return *backend_; }
    Size ScreenSize() const { return backend_->ScreenSize(); }
    Size VirtualScreenSize() const { return backend_->VirtualScreenSize(); }
    Rect FrameInsets() const { return backend_->FrameInsets(); }
    std::uint64_t Now() { return backend_->NowMs(); }

    // Queue. Post may be called from any thread; Send only from the desktop's thread.
    bool Post(Handle hwnd, std::uint32_t msg, WParam wp = 0, LParam lp = 0);
    void PostQuit(int code);
    LResult Send(Handle hwnd, std::uint32_t msg, WParam wp = 0, LParam lp = 0);
    // The next message, waiting for one; false on WM_QUIT (msg holds its code).
    bool GetMessage(Msg& msg);
    // Pre-translation, key translation and dispatch of one queued message.
    void DispatchQueued(Msg& msg);
    // Runs until WM_QUIT; returns its code.
    int Run();
    // Runs until EndModalLoop(window); returns its code, or -1 on WM_QUIT (which is
    // posted again for the loops outside).
    int RunModalLoop(Window& window);
    void EndModalLoop(Window& window, int code);
    int ModalDepth() const { return static_cast<int>(modal_.size()); }
    // The end of the session waits for nobody: every running modal loop ends
    // with -1, and a loop started afterwards returns -1 at once.
    void EndAllModalLoops();
    bool ModalLoopsEnded() const { return modalEnded_; }
    // How many queued messages are being handled at this moment: 1 inside a
    // handler called by a loop (a window's pre-translation included), more
    // inside a loop or pump run by a handler.
    int DispatchDepth() const { return dispatchDepth_; }
    // Handles everything already waiting (including due timers) without waiting.
    // With dropInput, waiting key and mouse messages are taken away unhandled;
    // the key state still follows the dropped key-downs and key-ups, so no key
    // stays down.
    void PumpMessages(bool dropInput = false);
    // True while such a pump takes input away: a key given now is lost.
    bool DropsInput() const { return dropping_ > 0; }
    size_t PendingCount();

    // Input, as backends and tests deliver it; positions in screen coordinates.
    // Native text input arrives separately (InjectChar), so those key-downs are not
    // translated into characters again: translate=false. Keys and characters go to
    // the window that has the focus when they are taken from the queue.
    void InjectKey(int vk, bool down, bool translate = true);
    void InjectChar(std::uint32_t ch);
    void InjectMouse(std::uint32_t msg, Point screen, WParam keys = 0);
    void InjectWheel(int delta, Point screen, WParam keys = 0);
    void SetLockKey(int vk, bool on);
    // The program turns a lock key on or off: plat's key state follows and the
    // backend is told (a real window keeps its modifier state in step); the
    // system's own input is never touched.
    void ToggleLockKey(int vk, bool on);
    void InjectClose();
    void SetPowerStatus(const PowerStatus& status);
    PowerStatus GetPowerStatus() const { return power_; }
    // Text on the clipboard: the backend's (a real window's system clipboard) or,
    // without one, kept here.
    void SetClipboardText(const std::string& text);
    std::string GetClipboardText();
    // 0x8000 when down, bit 0 when a lock key is on.
    std::int16_t GetKeyState(int vk) const;
    // 0x8000 while the key is down as of the input delivered so far, also when
    // its messages have not been handled yet or were consumed on the way.
    std::int16_t GetAsyncKeyState(int vk) const;
    // The character a key-down gives with the present shift and lock state; 0 for none.
    std::uint32_t KeyToChar(int vk) const;

    // Focus and capture.
    Window* GetFocus() const;
    // Refused (false) for a hidden or disabled window; nullptr takes the focus away.
    bool SetFocus(Window* w);
    Window* GetCapture() const;
    void SetCapture(Window* w);
    void ReleaseCapture();
    // The next visible, enabled tab stop among the window's siblings, wrapping round.
    Window* NextTabStop(Window* from, bool backwards = false) const;
    Window* WindowFromPoint(Point screen) const;
    Window* FromHandle(Handle h) const;
    const std::vector<Window*>& TopLevels() const { return topLevels_; }

    // Timers.
    void SetTimer(Handle hwnd, std::uintptr_t id, std::uint32_t ms);
    void KillTimer(Handle hwnd, std::uintptr_t id);

    // Painting.
    void Invalidate(Window& w, const Rect& clientRect);
    // Marks part of the screen for recomposition (a top-level moved or went away).
    void InvalidateScreen(const Rect& screenRect);
    // Repaints what is invalid, back to front, and presents the changed part.
    void Compose();
    bool HasInvalid() const;
    const Bitmap& ScreenFrame() const { return screen_; }
    // Shows part of a top-level's image at once (client contexts).
    void PresentTopLevel(Window& top, const Rect& topRect);

    // Window tree bookkeeping (used by Window).
    Handle Register(Window& w);
    void Unregister(Window& w);
    void AddTopLevel(Window& w);
    void RemoveTopLevel(Window& w);
    void BringToTop(Window& w);
    // The visible part of a window's client area in its top-level's coordinates.
    Rect VisibleClientInTop(const Window& w) const;
    Point ClientOriginInTop(const Window& w) const;
    void WindowHiddenOrDisabled(Window& w);

private:
    struct Timer {
        std::uint32_t interval;
        std::uint64_t due;
    };
    struct ModalFrame {
        Handle hwnd;
        bool running = true;
        int code = 0;
    };
    bool PreTranslate(Msg& msg);
    void TrackKeyState(const Msg& msg);
    bool NextTimer(Msg& msg, std::uint64_t now);
    std::optional<std::uint64_t> NextTimerDue() const;
    void PaintTree(Window& top, Window& w, const Rect& dirty);
    std::vector<Rect> CoveringSiblings(const Window& w) const;
    Point WindowOriginInTop(const Window& w) const;
    Rect VisibleWindowInTop(const Window& w) const;
    bool TakeQueued(Msg& msg);
    // Where input for the focus goes now: the focus window, or for keys without
    // one the topmost visible top-level; 0 for none.
    Handle InputTarget(bool keys) const;
    void PresentScreen(const Rect& screenRect);

    std::unique_ptr<Backend> backend_;
    Bitmap screen_;
    std::unordered_map<Handle, Window*> windows_;
    std::vector<Window*> topLevels_; // bottom to top
    Handle nextHandle_ = 1;

    mutable std::mutex queueMutex_;
    std::deque<Msg> queue_;

    std::map<std::pair<Handle, std::uintptr_t>, Timer> timers_;
    std::vector<ModalFrame> modal_;
    bool modalEnded_ = false;
    int dispatchDepth_ = 0;
    int dropping_ = 0;
    std::unordered_map<Handle, Rect> dirty_; // per top-level, in its coordinates
    Rect screenDirty_;
    Handle focus_ = 0;
    Handle capture_ = 0;
    bool keyDown_[256] = {};   // as of the messages dispatched so far
    bool asyncDown_[256] = {}; // as of the input injected so far
    bool lockOn_[256] = {};
    PowerStatus power_;
    std::string clipboard_;
};

} // namespace plat
