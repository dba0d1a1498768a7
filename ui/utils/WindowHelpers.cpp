#include "ui/utils/WindowHelpers.h"

#include <algorithm>
#include <atomic>

#include "platform/gui/Desktop.h"
#include "ui/text/TextExtent.h"

namespace utils {

namespace {

std::atomic<plat::Window*> g_mainWindow{nullptr};

} // namespace

void PumpMessages() {
    if (plat::Desktop* desktop = plat::Desktop::Current())
        desktop->PumpMessages(true);
}

void PumpMessagesFor(std::uint32_t ms) {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop) return;
    const std::uint64_t end = desktop->Now() + ms;
    for (;;) {
        desktop->PumpMessages(true);
        const std::uint64_t now = desktop->Now();
        if (now >= end) return;
        // Short steps, so the timers due meanwhile run in their order.
        desktop->GetBackend().Wait(std::min<std::uint64_t>(end, now + 10));
    }
}

plat::Window* FindChildWindowByText(const plat::Window& parent, const std::string& text) {
    for (plat::Window* child : parent.Children()) {
        if (child->GetWindowText() == text)
            return child;
        if (plat::Window* inner = FindChildWindowByText(*child, text))
            return inner;
    }
    return nullptr;
}

// no program calls this: no dialog looks its children up through it
std::vector<plat::Window*> FindChildWindows(const plat::Window& parent, const std::optional<std::string>& className,
                                            const std::optional<std::string>& windowText, bool visibleOnly) {
    std::vector<plat::Window*> found;
    for (plat::Window* child : parent.Children()) {
        if (className && *className != child->ClassName())
            continue;
        if (windowText && *windowText != child->GetWindowText())
            continue;
        if (visibleOnly && !child->IsWindowVisible())
            continue;
        found.push_back(child);
    }
    return found;
}

// no program calls this: no window order is decided through it
bool IsWindowBefore(const plat::Window& a, const plat::Window& b) {
    const plat::Rect ra = GetWindowRectOnScreen(a), rb = GetWindowRectOnScreen(b);
    return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
}

void BringWindowToTop(plat::Window& window) { window.BringToTop(); }

// no program calls this: no window forces the focus through it
bool ForceFocus(plat::Window& window) {
    // Enabling the parent for the moment of the change would not help: disabling
    // it again takes the focus out of everything inside it.
    return window.SetFocus();
}

plat::Rect GetClientRect(const plat::Window& window) { return window.GetClientRect(); }
int GetClientWidth(const plat::Window& window) { return window.GetClientRect().Width(); }
int GetClientHeight(const plat::Window& window) { return window.GetClientRect().Height(); }

plat::Rect GetClientRectOnScreen(const plat::Window& window) { return window.ClientToScreen(window.GetClientRect()); }

plat::Rect GetWindowRectOnScreen(const plat::Window& window) {
    const plat::Rect r = window.GetWindowRect();
    return window.GetParent() ? window.GetParent()->ClientToScreen(r) : r;
}

void SetMainWindow(plat::Window* window) { g_mainWindow.store(window); }
plat::Window* GetMainWindow() { return g_mainWindow.load(); }

// no program calls this: no window places itself relative to the main window this way
plat::Rect GetClientRectInMainWindow(const plat::Window& window) {
    const plat::Window* main = GetMainWindow();
    if (!main) {
        main = &window;
        while (main->GetParent())
            main = main->GetParent();
    }
    const plat::Rect outer = GetWindowRectOnScreen(*main);
    return GetClientRectOnScreen(window).Offset(-outer.left - 2, -outer.top);
}

plat::Rect GetNormalWindowRect(const plat::Window& window) { return window.GetWindowRect(); }
int GetNormalLeft(const plat::Window& window) { return GetNormalWindowRect(window).left; }
int GetNormalTop(const plat::Window& window) { return GetNormalWindowRect(window).top; }
int GetNormalRight(const plat::Window& window) { return GetNormalWindowRect(window).right; }
int GetNormalBottom(const plat::Window& window) { return GetNormalWindowRect(window).bottom; }

// no program calls this: no caller takes a window's normal top-left corner
plat::Point GetNormalTopLeft(const plat::Window& window) {
    const plat::Rect r = GetNormalWindowRect(window);
    return {r.left, r.top};
}

// no program calls this: no window takes another's normal rectangle
void MoveToNormalRect(const plat::Window& source, plat::Window& target) {
    target.MoveWindow(GetNormalWindowRect(source));
}

std::string GetWindowText(const plat::Window& window) { return window.GetWindowText(); }

plat::Size GetWindowTextExtent(const plat::Window& window) {
    return GetTextExtentFont(window.GetFont(), window.GetWindowText());
}

int GetWindowTextWidth(const plat::Window& window, int extra) { return GetWindowTextExtent(window).cx + extra; }

} // namespace utils
