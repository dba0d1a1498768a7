#pragma once
// What the main dialog expects from a screen.
//
// The main dialog shows exactly one screen at a time: the home screen or one
// module screen (modal sub-screens stack above it but are the screens' own
// business). It knows a screen only through this interface:
//   - it makes the screen through the makers below, creates its window as a
//     child of the main dialog (CreateScreen) and then calls OnOpened once;
//   - before it destroys a module screen it calls Close (true when the program
//     ends, false when another screen replaces it); the home screen is simply
//     destroyed; the object is deleted after its window;
//   - it asks IsMeasuring before it lets the program close (a close while a
//     module measures is ignored);
//   - the key presses and the application messages that concern a screen go to
//     the active screen (Screens().active): HandleKey, OnMeasStopped,
//     UpdateKeys, SetKeyLayer, CloseIfIdle, BeforeScreenshot,
//     OnClipboardChanged;
//   - a screen asks for a module change or the end of the program by posting
//     kOpenModuleMessage to the main window (utils::GetMainWindow()): lParam is
//     the module number, 0 for the home screen; lParam 0 while the home screen
//     is shown (or wParam 1) closes the program.
// The screen classes derive from plat::Window (through their own base) and
// from this interface; the screen framework replaces the makers at start-up.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Messages.h"

namespace plat {
class Window;
}

namespace shell {

class ShellScreen {
public:
    virtual ~ShellScreen() = default;

    // The screen's window (created or not).
    virtual plat::Window& ScreenWindow() = 0;
    // Creates the window as a child of the main dialog; false on failure.
    virtual bool CreateScreen(plat::Window& mainDialog) = 0;
    // The start parameter of the modules that take one (the "open" setting's
    // text after the module name), given before CreateScreen.
    virtual void SetStartArgument(const std::string& argument) { (void)argument; }
    // Once, after the window was created and the dialog repainted.
    virtual void OnOpened() {}
    // A module screen is told to close before its window goes: programEnds is
    // true from the main dialog's clean-up, false when another screen follows.
    virtual void Close(bool programEnds) { (void)programEnds; }
    // True while a measurement runs (closing the program is then refused).
    virtual bool IsMeasuring() const { return false; }
    // True for the home screen.
    virtual bool IsHome() const { return false; }

    // ---- the active screen's share of the main dialog's messages ----
    // A key press (virtual-key code and key data); the key is consumed anyway.
    virtual void HandleKey(int vk, plat::LParam data) = 0;
    // The measurement engine reported its end.
    virtual void OnMeasStopped() {}
    // The soft-key labels are set again.
    virtual void UpdateKeys() {}
    virtual void SetKeyLayer(plat::WParam layer) { (void)layer; }
    virtual void CloseIfIdle() {}
    virtual void BeforeScreenshot() {}
    virtual void OnClipboardChanged() {}
};

using ScreenMaker = std::function<std::unique_ptr<ShellScreen>()>;
// A screen for a module number with a title but no installed screen maker (the
// program installs a maker for each, so only a rig without them meets it): it
// shows the title and that the module is not available, and is left with Escape.
using PlaceholderMaker = std::function<std::unique_ptr<ShellScreen>(unsigned number, const std::string& title)>;

// The makers the main dialog uses; the screen framework installs them at
// start-up. Without them the dialog shows no screen.
struct ScreenMakers {
    ScreenMaker home;
    PlaceholderMaker placeholder;
    // The screen that receives keys; when unset or null, the screen the main
    // dialog shows.
    std::function<ShellScreen*()> active;
};
ScreenMakers& Screens();

// The module table: module screens register a maker under their number. A
// number without one (or with an empty one) opens the placeholder.
void RegisterModuleScreen(unsigned number, ScreenMaker maker);
// The registered maker; empty when none.
ScreenMaker FindModuleScreen(unsigned number);

// Application messages of the main dialog (a stopped measurement is
// utils::kMsgMeasStopped, the key refresh and the idle close are
// kKeysChangedMessage and kCloseIfIdleMessage of the key panel).
inline constexpr std::uint32_t kOpenModuleMessage = plat::WM_APP + 0x0A;
inline constexpr std::uint32_t kPowerOffQuestionMessage = plat::WM_APP + 0x14;
inline constexpr std::uint32_t kUsbManagerTimerMessage = plat::WM_APP + 0x1D;
inline constexpr std::uint32_t kKeyLayerMessage = plat::WM_APP + 0x20;
inline constexpr std::uint32_t kScreenshotMessage = plat::WM_APP + 0x25;

} // namespace shell
