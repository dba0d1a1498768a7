#pragma once
#include <string>
// What the desktop needs from a screen: a clock, native input, a way to sleep until
// something happens, and a place to show the composed frame.
#include "platform/gui/Bitmap.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <optional>

namespace plat {

class Desktop;

class Backend {
public:
    virtual ~Backend() = default;
    virtual Size ScreenSize() const = 0;
    // The area all screens together span; one screen unless the backend knows more.
    virtual Size VirtualScreenSize() const { return ScreenSize(); }
    // What the system's frame adds around a top-level window's client area on each
    // side (left, top, right, bottom as widths); none by default.
    virtual Rect FrameInsets() const { return {}; }
    // The program window's title and the window brought before the others;
    // nothing where there is no window.
    virtual void SetTitle(const std::string& title) { (void)title; }
    virtual void BringToForeground() {}
    // The mouse cursor shown or hidden; the state is kept here (shown at
    // first), so the program can toggle it on any backend.
    void ShowCursor(bool show) {
        cursorShown_ = show;
        ApplyCursor(show);
    }
    bool CursorShown() const { return cursorShown_; }
    // A lock key's state changed by the program (not by the user's keyboard).
    virtual void LockKeyChanged(int vk, bool on) { (void)vk, (void)on; }
    // Milliseconds on the backend's clock.
    virtual std::uint64_t NowMs() = 0;
    // Hands pending native input to the desktop (as Inject... calls).
    virtual void PollEvents(Desktop& desktop) = 0;
    // Sleeps until native input, a Wake, or the clock reaching untilMs.
    virtual void Wait(std::optional<std::uint64_t> untilMs) = 0;
    // Ends a Wait; callable from any thread.
    virtual void Wake() = 0;
    // Shows the dirty part of the composed screen.
    virtual void Present(const Bitmap& screen, const Rect& dirty) = 0;
    // The system's clipboard, where the backend has one: false when it has none,
    // and the desktop keeps the text itself.
    virtual bool SetClipboardText(const std::string& text) { (void)text; return false; }
    virtual bool GetClipboardText(std::string& text) { (void)text; return false; }

protected:
    // Shows or hides the cursor of the backend's window.
    virtual void ApplyCursor(bool show) { (void)show; }

private:
    bool cursorShown_ = true;
};

} // namespace plat
