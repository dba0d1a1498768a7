/*
 * Sets up a headless desktop with a main window and lets a test drive screens inside it. Injected
 * keys and mouse events enter the desktop, Pump delivers them, and RigMain passes key-downs to the
 * active screen and turns some application messages into callbacks. The constructor connects the
 * module callback to OpenHome and OpenModule; these, like Show and Clear, end in Replace, which
 * keeps the outgoing screen alive for one more change. Much of the state is process-wide, so it is
 * reset when a rig is built and again when it goes, and two rigs must not live at the same time.
 */
#include "tests/app/ScreenRig.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenModul.h"
#include "app/shell/ShellScreen.h"
#include "platform/gui/Image.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/MainWindowPost.h"
#include "tests/support/TestData.h"
#include "tests/support/WaitBound.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/MainWindowPoster.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"
#include "ui/widgets/SoftButtons.h"

namespace apptest {

namespace {

// Assigning default-constructed service tables also drops callbacks an earlier test put there,
// which may have captured objects that are gone by now.
void reset_widget_globals() {
    widgettest::ResetWidgetGlobals();
    InstrumentGlobals::Global().virtualPowerOff = false;
    screens::LastModule() = 0;
    screens::LauncherServicesOf() = screens::LauncherServices();
    ModuleServices() = ModuleScreenServices();
}

// A picture of one colour with a white bar across (so the focused and the
// plain variants differ where the test looks).
void write_picture(const std::string& path, plat::Color colour, int w, int h) {
    plat::Bitmap b(w, h);
    b.Fill(colour);
    plat::Dc dc(b);
    // For a 64 by 64 picture the bar spans x 16 to 48 and y 30 to 34.
    dc.FillRect(plat::Rect{w / 4, h / 2 - 2, w * 3 / 4, h / 2 + 2}, plat::RGB(255, 255, 255));
    plat::save_png(b, path);
}

} // namespace

// ---- the main window ----

plat::LResult RigMain::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    // Recorded before the dispatch below, so messages that return early are in the list as well.
    if (msg >= plat::WM_APP) posted.push_back(msg);
    if (msg == shell::kOpenModuleMessage) {
        if (onOpenModule) onOpenModule(wp, lp);
        return 0;
    }
    if (msg == utils::kMsgMeasStopped) {
        if (onMeasStopped) onMeasStopped();
        return 0;
    }
    if (msg == kKeysChangedMessage) {
        if (Screen* s = screens::ActiveScreen()) s->UpdateKeys();
        return 0;
    }
    if (msg == kCloseIfIdleMessage) {
        if (Screen* s = screens::ActiveScreen()) s->CloseIfIdle();
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

bool RigMain::PreTranslateMessage(plat::Msg& msg) {
    // Key-downs are consumed here even when no screen is active, so they are not passed on to the
    // focused window.
    if (msg.message == plat::WM_KEYDOWN) {
        // F13-F24 belong to the USB channel; every other key goes to the active screen.
        if (msg.wParam >= 0x7C && msg.wParam <= 0x87) return true;
        if (Screen* s = screens::ActiveScreen()) s->HandleKey(static_cast<int>(msg.wParam), msg.lParam);
        return true;
    }
    if (msg.message == plat::WM_KEYUP) return true;
    return false;
}

// ---- the rig ----

ScreenRig::ScreenRig(int mode) {
    reset_widget_globals();
    AppPaths::Init(dir_.File("work"), dir_.File("bin/tandril"));
    auto b = std::make_unique<plat::HeadlessBackend>(plat::Size{1280, 1024});
    // Taken before ownership moves to the desktop; the pointer is good for as long as desktop_
    // lives.
    backend_ = b.get();
    desktop_ = std::make_unique<plat::Desktop>(std::move(b));

    // The mode has to be set first: WriteSkin reads it back to choose file names and picture
    // sizes, and the skin must be on disk before Load.
    DisplaySettings::Global().SetMode(mode, false);
    main_.Create(nullptr, {0, 0, 1, 1}, 0);
    utils::SetMainWindow(&main_);
    ui::InstallMainWindowPoster(main_.GetHandle());
    DisplaySettings::Global().PlaceMainWindow(&main_);
    const std::string skin = dir_.File("skin");
    WriteSkin(skin);
    Skin::Global().Load(skin, testsupport::TestDataPath("ui/skin/Bmp"));
    LayoutScreen(&main_);
    main_.SetBackground(GuiResources::Global().lookColor[15]);
    CreateSoftButtons(main_);
    CreateInfoTexts(infoTexts_, &main_);
    if (mode > 1) KeyPanel::Global().Create(main_);

    // lp is the module to open, and 0 means back: from a module that leads to the home screen,
    // from the home screen it ends the program. With wp 1 and lp 0 the program ends from any
    // screen.
    main_.onOpenModule = [this](plat::WParam wp, plat::LParam lp) {
        const bool homeShown = current_ && current_->IsHome();
        if (lp == 0 && (homeShown || wp == 1)) {
            ended_ = true;
            return;
        }
        if (lp == 0)
            OpenHome();
        else
            OpenModule(static_cast<unsigned>(lp));
    };
    main_.onMeasStopped = [this] {
        if (auto* m = dynamic_cast<ScreenModul*>(screens::ActiveScreen())) m->OnMeasStopped();
    };
    desktop_->Compose();
}

// Screens go first because they were created inside main_. The global main window pointer is
// cleared after the window is destroyed, and the globals are reset last.
ScreenRig::~ScreenRig() {
    leaving_.reset();
    if (current_) current_->Close(true);
    current_.reset();
    if (HardwareKeyMode) KeyPanel::Global().Destroy();
    SoftButtons.Destroy();
    DeleteButtonIcons();
    ui::RemoveMainWindowPoster();
    main_.Destroy();
    utils::SetMainWindow(nullptr);
    reset_widget_globals();
}

std::string ScreenRig::WorkDir() const { return dir_.File("work"); }

void ScreenRig::WriteSkin(const std::string& folder) {
    // Modes 0 and 1 share the plain names, such as "icons" and "icon_sel.png"; mode 2 gives
    // "icons2" and "icon_sel2.png".
    const int mode = DisplaySettings::Global().displayMode;
    const std::string suffix = mode >= 2 ? std::to_string(mode) : std::string();
    const std::string icons = folder + "/icons" + suffix;
    std::filesystem::create_directories(icons);
    const int w = mode >= 2 ? 200 : 150, h = mode >= 2 ? 150 : 100;
    write_picture(folder + "/icon_sel" + suffix + ".png", plat::RGB(250, 200, 40), w, h);
    write_picture(folder + "/icon_nsel" + suffix + ".png", plat::RGB(60, 90, 150), w, h);
    for (int i = 0; i < Skin::kModuleCount; ++i) {
        // The colour shifts with the index so the plain pictures differ: module 0 gets (40, 160,
        // 200), module 3 gets (70, 160, 176). The selected pictures all share one colour.
        const plat::Color c = plat::RGB(40 + 10 * i, 160, 200 - 8 * i);
        write_picture(icons + "/" + Skin::kModuleNames[i] + ".png", c, 64, 64);
        write_picture(icons + "/" + Skin::kModuleNames[i] + "Sel.png", plat::RGB(230, 80, 60), 64, 64);
    }
}

void ScreenRig::Replace(std::unique_ptr<Screen> next) {
    // A screen may ask for the change from its own key handler: the old one
    // is kept until the next change, as the main dialog deletes it after its
    // messages have run.
    if (current_) {
        if (!current_->IsHome()) current_->Close(false);
        current_->Destroy();
    }
    // This assignment frees the screen left at the previous change. Going from home to A to B,
    // home is deleted when B opens while A waits in leaving_.
    leaving_ = std::move(current_);
    current_ = std::move(next);
    if (!current_) return;
    current_->CreateScreen(main_);
    current_->OnOpened();
    current_->UpdateKeys();
    current_->UpdateStatusBar();
}

void ScreenRig::OpenHome() {
    openedModule_ = 0;
    Replace(std::make_unique<ScreenLauncher>(modules));
}

void ScreenRig::OpenModule(unsigned number) {
    openedModule_ = number;
    const screens::ModuleInfo info = screens::ModuleInfoOf(static_cast<int>(number));
    // The caption is a pointer that may be null; the placeholder then gets an empty title.
    Replace(std::make_unique<PlaceholderScreen>(number, info.caption ? *info.caption : std::string()));
}

void ScreenRig::Show(std::unique_ptr<Screen> screen) { Replace(std::move(screen)); }

// Replace only parks the old screen in leaving_, and the reset deletes it. Don't call this from a
// handler of the screen being shown, as that screen would be freed while its code still runs.
void ScreenRig::Clear() {
    Replace(nullptr);
    leaving_.reset();
}

void ScreenRig::KeyDown(int vk) {
    desktop_->InjectKey(vk, true);
    Pump();
}

void ScreenRig::KeyUp(int vk) {
    desktop_->InjectKey(vk, false);
    Pump();
}

void ScreenRig::Key(int vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void ScreenRig::RepeatKey(int vk) { KeyDown(vk); }

void ScreenRig::Click(plat::Point p) {
    desktop_->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
    desktop_->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    Pump();
}

void ScreenRig::DoubleClick(plat::Point p) {
    desktop_->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
    desktop_->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    // The second press arrives as a double-click message in place of another button-down, the
    // order Windows uses.
    desktop_->InjectMouse(plat::WM_LBUTTONDBLCLK, p, plat::MK_LBUTTON);
    desktop_->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    Pump();
}

void ScreenRig::Drag(plat::Point from, plat::Point to) {
    desktop_->InjectMouse(plat::WM_LBUTTONDOWN, from, plat::MK_LBUTTON);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the eighth step land exactly on the target: from x 100
        // to 180 the moves are 110, 120 and so on up to 180.
        const plat::Point p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        desktop_->InjectMouse(plat::WM_MOUSEMOVE, p, plat::MK_LBUTTON);
    }
    desktop_->InjectMouse(plat::WM_LBUTTONUP, to, 0);
    Pump();
}

void ScreenRig::Pump() {
    desktop_->PumpMessages();
    desktop_->Compose();
}

// With the defaults this covers 400 rounds of 25 ms, ten seconds of virtual time.
bool ScreenRig::PumpUntil(const std::function<bool()>& pred, int rounds, std::uint64_t stepMs) {
    for (int i = 0; i < rounds; ++i) {
        Pump();
        if (pred()) return true;
        backend_->AdvanceClock(stepMs);
    }
    // The clock moved once more after the last check, so whatever that made due gets a final
    // chance.
    Pump();
    return pred();
}

bool ScreenRig::WaitUntil(const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + testsupport::WaitBound();
    for (;;) {
        Pump();
        // Checked before the deadline, so a condition that has come true is reported even if the
        // time has just run out.
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        backend_->AdvanceClock(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ScreenRig::Advance(std::uint64_t ms) {
    backend_->AdvanceClock(ms);
    Pump();
}

const plat::Bitmap& ScreenRig::Frame() {
    desktop_->Compose();
    return desktop_->ScreenFrame();
}

std::string ScreenRig::Snapshot(const std::string& name) {
    // Composes first, so that the saved picture shows the current state.
    Frame();
    const std::string path = dir_.File(name);
    backend_->SaveSnapshot(path);
    // A folder to keep the pictures in, for looking at them.
    if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend_->SaveSnapshot(std::string(keep) + "/" + name);
    return path;
}

} // namespace apptest
