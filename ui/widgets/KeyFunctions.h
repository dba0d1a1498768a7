#pragma once
// Lock-key state and synthetic key presses on the program's own input (plat's
// key state, never the system's), keyboard focus moved through a list of
// windows, and the test for edit controls.
#include <vector>

namespace plat {
class Window;
}

// Caps Lock, Num Lock or Scroll Lock is on.
bool IsKeyToggled(int vk);
// Turns the lock key on or off when it is not so already.
void SetKeyToggle(int vk, bool on);
// Press, release, press, release of the key into the program's input; a lock
// key ends as it was.
void DoubleTapKey(int vk);
// The window's class is exactly "Edit".
bool IsEditControl(const plat::Window* window);
// From the focused window (or the list's start when it is not listed) to the
// next window that takes the focus, cyclically; returns the window with the
// focus. Nothing when no window has the focus.
plat::Window* FocusNext(std::vector<plat::Window*>& windows);
plat::Window* FocusPrevious(std::vector<plat::Window*>& windows);
// After (before) the focused window in the list, the first with the same left
// edge and a greater (smaller) top that takes the focus gets it.
void FocusNextBelow(std::vector<plat::Window*>& windows);
void FocusNextAbove(std::vector<plat::Window*>& windows);
