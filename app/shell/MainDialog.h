#pragma once
// The program's only top-level window: it builds the instrument frame (soft
// buttons or instrument keys, info texts, clock and battery), shows the home
// screen or one module screen (see ShellScreen.h), receives the application
// messages and sees every key first: F13-F24 belong to the USB command
// channel, the others go to the active screen. Its F20 and F21 key-ups are a
// PC connecting and leaving: the PC indicator shows or hides, and on the home
// screen the data disc is ejected (a folder standing for it is lent to the
// PC) behind "Connected to PC" until F21 gives it back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/ShellScreen.h"
#include "app/shell/StartModule.h"
#include "platform/gui/Window.h"

namespace ui {
class BmpWnd;
}
class MainFrame;
class ClockBar;
class BatteryChecker;

class CQR7Dlg : public plat::Window {
public:
    static constexpr std::uintptr_t kUsbTimer = 6;
    static constexpr std::uintptr_t kEjectTimer = 7;

    CQR7Dlg();
    ~CQR7Dlg() override;

    // Creates the window, hands it to `created` (it has its handle; no
    // question of the start-up is up yet), then runs the start-up; false when
    // the window could not be created.
    bool Open(const std::function<void()>& created = {});
    // Open, then the message loop until the program closes; destroys the window.
    int DoModal();

    void OpenModule(unsigned number, const std::string& parameter);
    void OpenMainScreen();
    // Once, before the window closes: tells the module screen, removes the
    // screens, saves the settings.
    void Cleanup();
    bool OnQueryEndSession();
    // The session's end (wParam 1 of WM_ENDSESSION): the open dialogs end
    // unanswered, then the clean-up.
    void EndSession();
    // Logs the keys held down at start (F1-F11, arrows, Enter, Escape, Tab,
    // Home, Backspace): a key stuck down shows in the log.
    void LogPressedKeys();
    // Waits 3 s when the system started less than 30 s ago (logged either way).
    void WaitAfterFreshBoot();

    shell::ShellScreen* HomeScreen() const { return home_.get(); }
    shell::ShellScreen* ModuleScreen() const { return module_.get(); }
    // The screen that receives keys (the makers' choice, else the one shown).
    shell::ShellScreen* ActiveScreen() const;
    const std::string* ModuleTitle() const { return moduleTitle_; }
    bool CleanedUp() const { return cleanedUp_; }
    bool PowerOffQuestionOpen() const { return powerOffQuestionOpen_; }
    bool UsbConnected() const { return usbConnected_; }
    MainFrame* Frame() const { return frame_.get(); }
    BatteryChecker* Battery() const { return battery_.get(); }

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    void OnTimer(std::uintptr_t id) override;

private:
    bool OnInitDialog();
    void OnPowerOffQuestion();
    void DestroyScreens();
    void ShowPcIndicator(bool show);
    bool ModuleMeasures() const;
    // Dialogs run their loops inside the main dialog's: their code is on the stack.
    bool DialogsRunning() const;
    // A message taken by a loop that a handler runs (a screen's own pump, a
    // dialog's loop): the handler's code goes on after it.
    bool InScreenPump() const;

    bool powerOffQuestionOpen_ = false;
    bool cleanedUp_ = false;
    // The window's hold on the computer's wake, from its start to its end.
    bool holdsWake_ = false;
    bool usbConnected_ = false;
    bool modal_ = false;
    std::unique_ptr<shell::ShellScreen> home_;
    const std::string* moduleTitle_ = nullptr;
    std::unique_ptr<shell::ShellScreen> module_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<ClockBar> clock_;
    std::unique_ptr<BatteryChecker> battery_;
    // Shown while the USB link reports a PC.
    std::unique_ptr<ui::BmpWnd> pcIndicator_;
};
