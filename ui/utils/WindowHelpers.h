#pragma once
// Draining the message queue and reading or setting window geometry. Rectangles
// of a window are in its parent's client coordinates, or in screen coordinates
// for a window without a parent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Window.h"

namespace utils {

// Handles every message waiting for the desktop (with due timers and painting);
// key messages (0x0100-0x0109) and mouse messages (0x0200-0x020E) are dropped.
void PumpMessages();
// Handles messages as PumpMessages does for that long on the desktop's clock
// (a virtual clock moves on by itself): a notice shown meanwhile can be read,
// and timers and painting go on.
void PumpMessagesFor(std::uint32_t ms);

// Depth-first over the children in their order: a child whose text equals the
// text exactly, else the first match among that child's children, else the next
// child. Null when none matches.
plat::Window* FindChildWindowByText(const plat::Window& parent, const std::string& text);
// The direct children matching the class name and window text (an absent one
// matches any), in their order; with visibleOnly, only the visible ones.
std::vector<plat::Window*> FindChildWindows(const plat::Window& parent, const std::optional<std::string>& className,
                                            const std::optional<std::string>& windowText, bool visibleOnly);
// Reading order by screen rectangles: a is higher, or as high and further left.
bool IsWindowBefore(const plat::Window& a, const plat::Window& b);
void BringWindowToTop(plat::Window& window);
// Gives the window the keyboard focus; true when it has it afterwards. A window
// inside a disabled parent cannot hold the focus here, so the focus then stays
// where it was.
bool ForceFocus(plat::Window& window);

plat::Rect GetClientRect(const plat::Window& window);
int GetClientWidth(const plat::Window& window);
int GetClientHeight(const plat::Window& window);
plat::Rect GetClientRectOnScreen(const plat::Window& window);
// The window's outer rectangle in screen coordinates.
plat::Rect GetWindowRectOnScreen(const plat::Window& window);

// The program's main window; without one set, each window's top-level window
// stands for it.
void SetMainWindow(plat::Window* window);
plat::Window* GetMainWindow();
// The client rectangle relative to the main window's outer rectangle, x taken 2
// pixels further left.
plat::Rect GetClientRectInMainWindow(const plat::Window& window);

// The window's normal (restored) rectangle. Windows here are never minimised or
// maximised, so it is the window's own rectangle.
plat::Rect GetNormalWindowRect(const plat::Window& window);
int GetNormalLeft(const plat::Window& window);
int GetNormalTop(const plat::Window& window);
int GetNormalRight(const plat::Window& window);
int GetNormalBottom(const plat::Window& window);
plat::Point GetNormalTopLeft(const plat::Window& window);
// Moves and sizes the target to the source's normal rectangle; the z-order stays.
void MoveToNormalRect(const plat::Window& source, plat::Window& target);

std::string GetWindowText(const plat::Window& window);
// The size of the window's text in the window's own font.
plat::Size GetWindowTextExtent(const plat::Window& window);
int GetWindowTextWidth(const plat::Window& window, int extra);

} // namespace utils
