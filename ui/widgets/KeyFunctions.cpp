#include "ui/widgets/KeyFunctions.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Desktop.h"
#include "platform/gui/Window.h"

bool IsKeyToggled(int vk) {
    const plat::Desktop* d = plat::Desktop::Current();
    return d && (d->GetKeyState(vk) & 1) != 0;
}

// no program calls this: no program step toggles a lock key
void SetKeyToggle(int vk, bool on) {
    if (plat::Desktop* d = plat::Desktop::Current(); d && IsKeyToggled(vk) != on) d->ToggleLockKey(vk, on);
}

// no program calls this: no program step toggles a lock key
void DoubleTapKey(int vk) {
    plat::Desktop* d = plat::Desktop::Current();
    if (!d) return;
    for (int i = 0; i < 2; ++i) {
        d->InjectKey(vk, true);
        d->InjectKey(vk, false);
    }
}

bool IsEditControl(const plat::Window* window) {
    return window && std::strcmp(window->ClassName(), "Edit") == 0;
}

namespace {

// Index of the focused window; -1 when listed nowhere; nullopt-like -2 when nothing has the focus.
int focused_index(const std::vector<plat::Window*>& windows, plat::Window*& focus) {
    const plat::Desktop* d = plat::Desktop::Current();
    focus = d ? d->GetFocus() : nullptr;
    if (!focus) return -2;
    const auto it = std::find(windows.begin(), windows.end(), focus);
    return it == windows.end() ? -1 : static_cast<int>(it - windows.begin());
}

plat::Window* focus_cyclic(std::vector<plat::Window*>& windows, int direction) {
    plat::Window* focus = nullptr;
    const int at = focused_index(windows, focus);
    const int n = static_cast<int>(windows.size());
    if (at == -2 || n == 0) return focus;
    int i = at < 0 ? (direction > 0 ? -1 : n) : at;
    for (int tried = 0; tried < n; ++tried) {
        i = ((i + direction) % n + n) % n;
        if (windows[static_cast<size_t>(i)] && windows[static_cast<size_t>(i)]->SetFocus())
            return windows[static_cast<size_t>(i)];
    }
    const plat::Desktop* d = plat::Desktop::Current();
    return d ? d->GetFocus() : nullptr;
}

void focus_vertical(std::vector<plat::Window*>& windows, bool below) {
    plat::Window* focus = nullptr;
    const int at = focused_index(windows, focus);
    if (at < 0) return;
    const plat::Rect f = focus->GetWindowRect();
    const int n = static_cast<int>(windows.size());
    for (int i = below ? at + 1 : at - 1; i >= 0 && i < n; i += below ? 1 : -1) {
        plat::Window* w = windows[static_cast<size_t>(i)];
        if (!w) continue;
        const plat::Rect r = w->GetWindowRect();
        // A window that cannot take the focus (hidden, disabled) is passed over.
        if (r.left == f.left && (below ? r.top > f.top : r.top < f.top) && w->SetFocus()) return;
    }
}

} // namespace

plat::Window* FocusNext(std::vector<plat::Window*>& windows) { return focus_cyclic(windows, 1); }
plat::Window* FocusPrevious(std::vector<plat::Window*>& windows) { return focus_cyclic(windows, -1); }
void FocusNextBelow(std::vector<plat::Window*>& windows) { focus_vertical(windows, true); }
void FocusNextAbove(std::vector<plat::Window*>& windows) { focus_vertical(windows, false); }
