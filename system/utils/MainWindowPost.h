#pragma once
// Messages that worker threads below the window layer post to the program's
// main window. The shell installs a poster that puts them into the window
// layer's message queue; without one the message is not delivered and the
// caller takes its own way (a callback of its owner).
#include <cstdint>
#include <functional>

namespace utils {

// A device's measurement thread has ended: the main window closes its
// notification and tells the current module screen (wParam 0, lParam 1).
inline constexpr uint32_t kMsgMeasStopped = 0x8008;

using MainWindowPoster = std::function<bool(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

// An empty poster removes the installed one.
void SetMainWindowPoster(MainWindowPoster poster);
bool HasMainWindowPoster();
// False when no poster is installed or it could not post.
bool PostToMainWindow(uint32_t msg, uintptr_t wParam, intptr_t lParam);

} // namespace utils
