#pragma once
// Screenshots of one window's client area. Start records the window and posts
// kCaptureMessage to the main window; the main window hands that message to
// Capture, which cuts the client area out of the program's own composed frame
// and saves it as a PNG file. Nothing outside the program completes a capture.
#include <cstdint>
#include <string>

#include "platform/gui/Messages.h"

namespace plat {
class Window;
}

namespace ui {

class PrintScreen {
public:
    // The main window's message that runs Capture.
    static constexpr std::uint32_t kCaptureMessage = plat::WM_APP + 0x26;

    // Nothing for a null window. A second start while one is pending replaces
    // the window and the path. An empty path asks the user for the file name.
    static void Start(plat::Window* window, const std::string& path);
    // Saves the pending capture, if any; the capture ends in any case. A save
    // error is shown to the user.
    static void Capture();
    // For the main window's message handling: runs Capture on kCaptureMessage.
    static bool HandleMessage(std::uint32_t msg);
    static bool IsPending();
    // The path the last capture was saved under (the user's choice for an empty path).
    static const std::string& LastSavedPath();
};

} // namespace ui
