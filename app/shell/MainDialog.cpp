#include "app/shell/MainDialog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "app/shell/DiscImports.h"
#include "app/shell/Language.h"
#include "app/shell/ShellServices.h"
#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "platform/Time.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ProgramStartup.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/power/SystemPowerManagement.h"
#include "system/utils/MainWindowPost.h"
#include "engine/usb/UsbManager.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/BlockingWnd.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/pictures/BitmapPlayer.h"
#include "ui/pictures/PrintScreen.h"
#include "ui/utils/MainWindowPoster.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/ClockBar.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/KeyFunctions.h"
#include "ui/widgets/MainFrame.h"

namespace {

using k2200::texts::Moduls;


struct ModuleEntry {
    const char* log;
    const std::string* title;
    bool takesParameter;
};

// The log text, the title and whether the start parameter is passed; a null
// log text: the number opens the home screen.
ModuleEntry module_entry(unsigned number) {
    switch (number) {
    case 1: return {"opening analyzer", &Moduls.Analyzer, true};
    case 2: return {"opening route", &Moduls.Route, true};
    case 3: return {"opening runup", &Moduls.Runup, true};
    case 4: return {"opening balancer", &Moduls.Balancer, true};
    case 5: return {"opening recorder", &Moduls.Recorder, true};
    case 6: return {"opening stethoscope", &Moduls.Stethoscope, false};
    case 7: return {"opening lubri", &Moduls.Lubri, false};
    case 8: return {"opening korim", &Moduls.KORIM, false};
    case 9: return {"opening octave", &Moduls.Octave, false};
    case 10: return {"opening calib", &Moduls.Calibration, false};
    case 11: return {"opening bumptest", &Moduls.BumpTest, false};
    case 12: return {"opening zev", &Moduls.Zev, true};
    case 13: return {"opening tests", &Moduls.Tests, false};
    case 14: return {"opening ultrasound", &Moduls.Ultrasound, false};
    case 18: return {"opening mcsa", &Moduls.MCSA, false};
    case 19: return {"opening advbalancer", &Moduls.AdvBalancer, true};
    case 20: return {"opening waveform animation", &Moduls.WaveformAnimation, false};
    default: return {nullptr, nullptr, false};
    }
}

bool is_usb_channel_key(int vk) { return vk >= 0x7C && vk <= 0x87; }

k2200::Logger& shell_log() { return k2200::app_log(); }

// The data disc as the main window looks for it: its folder, while no PC holds it.
std::string disc_found() {
    const std::string& disc = AppPaths::DiscDir();
    return !k2200::instrument_disc_lent() && k2200::is_dir(disc) ? disc : std::string();
}

} // namespace

CQR7Dlg::CQR7Dlg() { shell_log().Log(0, "CQR7Dlg::Ctor"); }

CQR7Dlg::~CQR7Dlg() {
    shell_log().Log(0, "CQR7Dlg::Dtor");
    DestroyScreens();
    ui::RemoveMainWindowPoster();
    if (HardwareKeyMode) KeyPanel::Global().Destroy();
    pcIndicator_.reset();
    battery_.reset();
    clock_.reset();
    frame_.reset();
    Destroy();
    if (holdsWake_) utils::GetPowerManagement().AllowDisplayOff();
}

shell::ShellScreen* CQR7Dlg::ActiveScreen() const {
    // A screen outside the framework's stack (none active there) still gets
    // what the shown screen should.
    if (const auto& active = shell::Screens().active)
        if (shell::ShellScreen* screen = active()) return screen;
    if (module_) return module_.get();
    return home_.get();
}

bool CQR7Dlg::ModuleMeasures() const { return module_ && module_->IsMeasuring(); }

bool CQR7Dlg::Open(const std::function<void()>& created) {
    if (!Create(nullptr, {0, 0, 1, 1}, 0)) return false;
    utils::SetMainWindow(this);
    ui::InstallMainWindowPoster(GetHandle());
    if (created) created();
    OnInitDialog();
    return true;
}

int CQR7Dlg::DoModal() {
    if (!IsCreated() && !Open()) return -1;
    plat::Desktop* desktop = plat::Desktop::Current();
    modal_ = true;
    const int code = desktop ? desktop->RunModalLoop(*this) : -1;
    modal_ = false;
    if (!cleanedUp_) Cleanup();
    return code;
}

bool CQR7Dlg::OnInitDialog() {
    shell_log().Log(0, "CQR7Dlg::OnInitDialog");
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    SetFrontPanel(DisplaySettings::GlobalPtr());
    SettingsStore::Global().ApplyScreenLayout();
    LoadLanguage(true);

    // Keep the computer awake while the instrument runs.
    if (!holdsWake_) {
        utils::GetPowerManagement().KeepDisplayOn();
        holdsWake_ = true;
    }

    const std::string title = globals.virtualTitle.empty() ? std::string("Tandril") : globals.virtualTitle;
    SetWindowText(title);
    plat::Backend* backend = plat::Desktop::Current() ? &plat::Desktop::Current()->GetBackend() : nullptr;
    if (backend) backend->SetTitle(title);
    LogPressedKeys();

    shell::ImportSkin();
    frame_ = std::make_unique<MainFrame>(*this);
    if (!frame_->Build(AppPaths::SkinDir(), AppPaths::BmpDir())) shell_log().Log(0, "CQR7Dlg: frame not built");
    if (DisplaySettings::Global().displayMode > 1) KeyPanel::Global().Create(*this);

    utils::SystemPowerManagement& power = utils::GetPowerManagement();
    power.Initialize();
    if (power.IsSupported()) power.SetDisplayTurnoffMinutes(static_cast<uint32_t>(globals.turnOffDisplayAfter));
    clock_ = std::make_unique<ClockBar>();
    clock_->Create(this);
    battery_ = std::make_unique<BatteryChecker>();
    if (battery_->Create(this, clock_.get())) battery_->ShowWindow(false);
    // The PC-connection indicator: hidden, its lower right corner at the
    // battery indicator's lower left.
    pcIndicator_ = std::make_unique<ui::BmpWnd>();
    if (!pcIndicator_->Picture().LoadBmp(k2200::path_join(AppPaths::BmpDir(), "computer.bmp")))
        shell_log().Log(0, "CQR7Dlg: computer.bmp not loaded");
    const plat::Size pc = pcIndicator_->Picture().GetSize();
    const plat::Rect bat = battery_->GetWindowRect();
    pcIndicator_->Create(this, {bat.left - pc.cx, bat.bottom - pc.cy, bat.left, bat.bottom}, plat::WS_CHILD, -1);
    SetFocus();
    if (backend) {
        backend->ShowCursor(true);
        backend->BringToForeground();
    }

    // First start: the notice of the new interface.
    const std::string first = k2200::path_join(AppPaths::DataDir(), "first");
    if (!k2200::path_exists(first)) {
        k2200::create_new_file(first);
        if (DisplaySettings::Global().displayMode > 1) MsgBox(k2200::texts::Common.NewInterfaceInfo, {});
    }
    // A damaged settings file was set aside on opening: said once, here too.
    if (const auto notice = startup::DamagedSettingsNoticeOf(); !notice.caption.empty())
        MsgBox(notice.caption, notice.text);

    // The data disc: the folder standing for it; nothing waits for media.
    bool calibrationStart = false;
    const std::string disc = AppPaths::DiscDir();
    if (!disc.empty() && k2200::is_dir(disc)) {
        {
            utils::BusyScope busy(utils::ToNextGenerationName(k2200::texts::Messages.CheckingDisk));
            shell_log().Log(0, "Writing version...");
            AppPaths::WriteVersionMarker(disc);
            shell_log().Log(0, "Creating QR7_DISC dirs...");
            for (const char* folder : {"QR7analyser", "QR7balancer", "QR7route", "QR7runup"})
                k2200::make_dirs(k2200::path_join(disc, folder));
            if (const auto services = shell::DataDiscSlot().Get()) {
                shell_log().Log(0, "Clearing QR7_DISC...");
                services->CleanUp(disc);
            }
        }
        UpdateWindow();
        shell_log().Log(0, "Imports from QR7_DISC...");
        shell::ImportFromDisc(disc);
        calibrationStart = k2200::is_file(k2200::path_join(disc, "qr7calibrationon"));
    }

    WaitAfterFreshBoot();

    startup::DetectBoards();
    // The instrument's identity file on the data disc; a disc that cannot be
    // written does not stop the start.
    if (!disc.empty() && k2200::is_dir(disc)) {
        DeviceIdentity identity;
        Instrument::Global().FillDeviceIdentity(identity);
        if (const k2200::ResultCode code = identity.SaveIfChanged(disc); code != k2200::RC_OK)
            shell_log().Logf(0, "Error while writing info file (%d)", int(code));
    }

    SettingsStore& store = SettingsStore::Global();
    store.LoadAll(true);
    Instrument& instrument = Instrument::Global();
    instrument.LoadSignalSources();
    instrument.InitChannelsCnt(4, 4);
    {
        utils::BusyScope busy(k2200::texts::Messages.Loading);
        shell::ImportOnlineProjects();
        store.SaveAll();
    }
    UpdateWindow();

    if (const auto check = shell::CalibrationCheckSlot().Get()) {
        const std::string text = check->Check();
        if (!text.empty()) MsgBox(text, {});
    }

    if (calibrationStart) {
        OpenModule(10, {});
    } else {
        std::string parameter;
        const unsigned number = StartModuleFromSetting(globals.open, parameter);
        OpenModule(number, parameter);
    }
    Invalidate();
    return false;
}

void CQR7Dlg::WaitAfterFreshBoot() {
    // Devices and services of a system that has only just started are given a
    // moment before the settings and sources are read.
    // The monotonic clock counts from boot, as the system tick count does.
    const unsigned t = plat::tick_count();
    if (t > 29999) {
        shell_log().Logf(0, "uptime = %u miliseconds - no sleep", t);
        return;
    }
    shell_log().Logf(0, "uptime = %u miliseconds - sleep %u miliseconds", t, 3000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
}

void CQR7Dlg::LogPressedKeys() {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop) return;
    static const struct {
        int vk;
        const char* name;
    } kKeys[] = {{plat::VK_F1, "F1"},       {plat::VK_F1 + 1, "F2"},  {plat::VK_F1 + 2, "F3"},
                 {plat::VK_F1 + 3, "F4"},   {plat::VK_F1 + 4, "F5"},  {plat::VK_F1 + 5, "F6"},
                 {plat::VK_F1 + 6, "F7"},   {plat::VK_F1 + 7, "F8"},  {plat::VK_F1 + 8, "F9"},
                 {plat::VK_F1 + 9, "F10"},  {plat::VK_F1 + 10, "F11"}, {plat::VK_UP, "Up"},
                 {plat::VK_DOWN, "Down"},   {plat::VK_LEFT, "Left"},  {plat::VK_RIGHT, "Right"},
                 {plat::VK_RETURN, "Enter"}, {plat::VK_ESCAPE, "Escape"}, {plat::VK_TAB, "Tab"},
                 {plat::VK_HOME, "Home"},   {plat::VK_BACK, "Backspace"}};
    for (const auto& k : kKeys)
        if (desktop->GetKeyState(k.vk) & 0x8000) shell_log().Logf(0, "%s pressed", k.name);
}

void CQR7Dlg::DestroyScreens() {
    if (home_) {
        home_->ScreenWindow().Destroy();
        home_.reset();
    }
    if (module_) {
        module_->ScreenWindow().Destroy();
        module_.reset();
    }
}

void CQR7Dlg::OpenModule(unsigned number, const std::string& parameter) {
    if (home_) {
        home_->ScreenWindow().Destroy();
        home_.reset();
    }
    if (module_) {
        module_->Close(false);
        module_->ScreenWindow().Destroy();
        module_.reset();
    }
    Instrument::Global().currentModule = number;
    const ModuleEntry entry = module_entry(number);
    if (!entry.log) {
        OpenMainScreen();
        moduleTitle_ = nullptr;
    } else {
        shell_log().Log(0, entry.log);
        shell::ScreenMaker maker = shell::FindModuleScreen(number);
        const shell::PlaceholderMaker& placeholder = shell::Screens().placeholder;
        if (maker)
            module_ = maker();
        else if (placeholder)
            module_ = placeholder(number, *entry.title);
        if (module_ && entry.takesParameter) module_->SetStartArgument(parameter);
        if (module_ && !module_->CreateScreen(*this)) shell_log().Logf(0, "Cannot create the screen of module %u", number);
        moduleTitle_ = entry.title;
    }
    Invalidate();
    if (module_) module_->OnOpened();
    Invalidate();
}

void CQR7Dlg::OpenMainScreen() {
    DestroyScreens();
    shell_log().Log(0, "opening main screen");
    if (const shell::ScreenMaker& home = shell::Screens().home) home_ = home();
    if (!home_) return;
    if (!home_->CreateScreen(*this)) shell_log().Log(0, "Cannot create the home screen");
    home_->OnOpened();
}

void CQR7Dlg::Cleanup() {
    if (cleanedUp_) return;
    // Once: the module's close may pump messages, and a close or session end
    // waiting in the queue must not start a second clean-up inside it.
    cleanedUp_ = true;
    shell_log().Log(0, "Cleanup");
    if (module_) module_->Close(true);
    DestroyScreens();
    shell_log().Log(0, "Saving cfg");
    SettingsStore::Global().SaveAll();
    shell_log().Log(0, "Cleanup done");
}

bool CQR7Dlg::DialogsRunning() const {
    const plat::Desktop* desktop = plat::Desktop::Current();
    return desktop && desktop->ModalDepth() > (modal_ ? 1 : 0);
}

bool CQR7Dlg::InScreenPump() const {
    const plat::Desktop* desktop = plat::Desktop::Current();
    return desktop && desktop->DispatchDepth() > 1;
}

void CQR7Dlg::EndSession() {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop) {
        Cleanup();
        return;
    }
    // Nobody answers at the end of a session: every dialog's loop ends (one
    // opened while they unwind ends at once). The clean-up runs once the code
    // of those dialogs has returned, so no screen goes while it still runs.
    desktop->EndAllModalLoops();
    // Taken by a screen's own pump (the saving notice's pause): the screen's
    // code goes on once this returns, so the main window's loop, now ended,
    // cleans up after it.
    if (InScreenPump() && !DialogsRunning()) return;
    if (DialogsRunning()) {
        PostMessage(plat::WM_ENDSESSION, 1, 0);
        return;
    }
    Cleanup();
}

bool CQR7Dlg::OnQueryEndSession() {
    shell_log().Log(0, "OnQueryEndSession");
    if (cleanedUp_) {
        shell_log().Log(0, "OnQueryEndSession: cleaned");
        return true;
    }
    if (powerOffQuestionOpen_) {
        shell_log().Log(0, "OnQueryEndSession: shutdown_dlg_opened");
        BringToTop();
        return false;
    }
    shell_log().Log(0, "OnQueryEndSession: shutdown_dlg_opening");
    powerOffQuestionOpen_ = true;
    PostMessage(shell::kPowerOffQuestionMessage);
    BringToTop();
    return false;
}

void CQR7Dlg::OnPowerOffQuestion() {
    if (ModuleMeasures()) {
        powerOffQuestionOpen_ = false;
        return;
    }
    shell_log().Log(0, "Power Off Question");
    BringToTop();
    CMsgDlg box(k2200::texts::Messages.PowerOffQuestion, msgbits::kYes | msgbits::kNo, 0, {});
    if (box.DoModal() == msgbits::kYes) {
        shell_log().Log(0, "Power Off Question: answered yes");
        PostMessage(plat::WM_CLOSE);
    } else {
        shell_log().Log(0, "Power Off Question: answered no");
        powerOffQuestionOpen_ = false;
    }
}

plat::LResult CQR7Dlg::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    shell::ShellScreen* active = ActiveScreen();
    switch (msg) {
    case plat::WM_CLOSE:
        shell_log().Log(0, "WM_CLOSE");
        if (ModuleMeasures()) return 0;
        // Closed while dialogs run over the screens (a question, the box after
        // a run): they end unanswered as at the session's end, so no screen
        // goes while a dialog's code still runs on it.
        if (DialogsRunning() || InScreenPump()) {
            EndSession();
            return 0;
        }
        Cleanup();
        if (modal_) {
            if (plat::Desktop* desktop = plat::Desktop::Current()) desktop->EndModalLoop(*this, 0);
        }
        return 0;
    case plat::WM_QUERYENDSESSION: return OnQueryEndSession() ? 1 : 0;
    case plat::WM_ENDSESSION:
        shell_log().Logf(0, "WM_ENDSESSION wParam=%d lParam=%x ", static_cast<int>(wp), static_cast<unsigned>(lp));
        if (wp == 1) EndSession();
        return 0;
    case plat::WM_POWERBROADCAST:
        if (wp == plat::PBT_APMPOWERSTATUSCHANGE && battery_ && battery_->IsCreated()) battery_->Poll();
        if (wp == plat::PBT_APMRESUMESUSPEND) shell_log().Log(0, "waking from stand by...");
        if (wp == plat::PBT_APMSUSPEND) shell_log().Log(0, "going to stand by...");
        break;
    case utils::kMsgMeasStopped:
        if (module_ && active == module_.get()) module_->OnMeasStopped();
        return 0;
    case shell::kOpenModuleMessage:
        if ((home_ || wp == 1) && lp == 0)
            PostMessage(plat::WM_CLOSE);
        else
            OpenModule(static_cast<unsigned>(lp), {});
        return 0;
    case shell::kPowerOffQuestionMessage: OnPowerOffQuestion(); return 0;
    case shell::kUsbManagerTimerMessage:
        if (wp == 0)
            SetTimer(kUsbTimer, 50);
        else if (wp == 1)
            KillTimer(kUsbTimer);
        break;
    case kKeysChangedMessage:
        if (active) active->UpdateKeys();
        break;
    case shell::kKeyLayerMessage:
        if (active) active->SetKeyLayer(wp);
        break;
    case kCloseIfIdleMessage:
        if (active) active->CloseIfIdle();
        break;
    case shell::kScreenshotMessage: {
        const int mode = InstrumentGlobals::Global().screenshotOnBattery;
        plat::Window* target = mode == 1 ? (active ? &active->ScreenWindow() : nullptr) : mode == 2 ? this : nullptr;
        if (target) {
            if (active) active->BeforeScreenshot();
            ui::PrintScreen::Start(target, {});
        }
        break;
    }
    default:
        if (ui::PrintScreen::HandleMessage(msg)) return 0;
        break;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

bool CQR7Dlg::PreTranslateMessage(plat::Msg& msg) {
    const int vk = static_cast<int>(msg.wParam);
    if (msg.message == plat::WM_KEYDOWN || msg.message == plat::WM_SYSKEYDOWN) {
        if (is_usb_channel_key(vk)) {
            shell_log().Logf(0, "USB Manager: received keydown F%d (code = %d)", vk - 0x6F, vk - 0x7B);
            return true;
        }
        if (vk != plat::VK_RETURN && vk != plat::VK_ESCAPE) {
            plat::Desktop* desktop = plat::Desktop::Current();
            plat::Window* target = desktop ? desktop->FromHandle(msg.hwnd) : nullptr;
            if (IsEditControl(target)) return plat::Window::PreTranslateMessage(msg);
        }
        if (shell::ShellScreen* active = ActiveScreen()) active->HandleKey(vk, msg.lParam);
        return true;
    }
    if (msg.message == plat::WM_KEYUP || msg.message == plat::WM_SYSKEYUP) {
        if (!is_usb_channel_key(vk)) return true;
        const int code = vk - 0x7B;
        shell_log().Logf(0, "USB Manager: received keyup F%d (code = %d)", vk - 0x6F, code);
        if (code == 8) {
            usbConnected_ = true;
            UsbManager::Global().SetUsbConnected(true);
            ShowPcIndicator(true);
            shell_log().Log(0, "USB Manager: usb connected");
            // The PC takes the data disc over while the home screen is shown.
            const std::string disc = disc_found();
            const auto services = shell::DataDiscSlot().Get();
            if (disc.empty()) {
                shell_log().Log(0, "QR7_DISC not found");
            } else if (services && home_ && ActiveScreen() == home_.get()) {
                if (services->Eject(disc)) {
                    shell_log().Log(0, "QR7_DISC ejected");
                    // Until the disc is back nothing here may touch it.
                    if (disc_found().empty()) {
                        BlockingWnd box(k2200::texts::Messages.ConnectedToPC, 0, &disc_found);
                        box.DoModal();
                    }
                } else {
                    shell_log().Log(0, "QR7_DISC not ejected");
                    SetTimer(kEjectTimer, 2000);
                }
            }
        } else if (code == 9) {
            usbConnected_ = false;
            UsbManager::Global().SetUsbConnected(false);
            ShowPcIndicator(false);
            shell_log().Log(0, "USB Manager: usb disconnected");
            // A disc folder lent to the PC is the program's again (a volume
            // comes back by itself when the PC lets it go).
            k2200::set_instrument_disc_lent(false);
        }
        return true;
    }
    if (msg.message == plat::WM_MOUSEWHEEL) {
        // The wheel turns what is under the cursor, not the window with the focus.
        const plat::Point at{plat::GET_X_LPARAM(msg.lParam), plat::GET_Y_LPARAM(msg.lParam)};
        plat::Desktop* desktop = plat::Desktop::Current();
        if (desktop && ClientToScreen(GetClientRect()).Contains(at))
            if (plat::Window* under = desktop->WindowFromPoint(at)) msg.hwnd = under->GetHandle();
    }
    return plat::Window::PreTranslateMessage(msg);
}

void CQR7Dlg::ShowPcIndicator(bool show) {
    if (!pcIndicator_ || !pcIndicator_->IsCreated()) return;
    pcIndicator_->ShowWindow(show);
    pcIndicator_->UpdateWindow();
}

void CQR7Dlg::OnTimer(std::uintptr_t id) {
    if (id == kEjectTimer) {
        shell_log().Log(0, "Timer Eject Flash");
        KillTimer(kEjectTimer);
    }
}
