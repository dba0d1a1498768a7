#include "modules/calibration/TestScreenSet.h"

#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "engine/devices/QR7Device.h"
#include "modules/calibration/CalibScreens.h"
#include "modules/calibration/HardwareScreens.h"
#include "modules/calibration/TestScreen.h"
#include "modules/calibration/TestScreenHost.h"
#include "ui/widgets/SoftButtons.h"

namespace calibration {

namespace {
constexpr int kVkTab = 9, kVkEnter = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
              kVkF2 = 113, kVkF3 = 114, kVkF5 = 116, kVkF6 = 117, kVkF10 = 121;
} // namespace

TestScreenSet::TestScreenSet(TestScreenHost& host) : host_(host) {}

TestScreenSet::~TestScreenSet() {
    if (timerOn_) host_.StopTimer();
    ResetChannels();
    screens_.clear();
}

void TestScreenSet::Build() {
    const bool monitor = host_.InternalMonitor();
    if (monitor) {
        Add(std::make_unique<TestScreenTmprAndBat>(host_));
        Add(std::make_unique<TestScreenStrobo>(host_));
    }
    Add(std::make_unique<TestScreenIcp>(host_));
    Add(std::make_unique<TestScreenCalibAc>(host_));
    Add(std::make_unique<TestScreenCalibDc>(host_));
    if (monitor) Add(std::make_unique<TestScreenCalibBat>(host_));
}

void TestScreenSet::Add(std::unique_ptr<TestScreen> screen) {
    screen->CreateScreen();
    screens_.push_back(std::move(screen));
    if (screens_.size() == 1) {
        Select(0);
    } else {
        SetupKeys();
        UpdateStatus();
    }
}

TestScreen* TestScreenSet::Shown() const {
    return current_ >= 0 && size_t(current_) < screens_.size() ? screens_[size_t(current_)].get() : nullptr;
}

void TestScreenSet::ResetChannels() {
    host_.ResetChannels();
    host_.SetBoardChannels();
}

void TestScreenSet::Select(int n) {
    if (n < 0 || size_t(n) >= screens_.size()) return;
    ResetChannels();
    if (TestScreen* old = Shown()) old->ShowWindow(false);
    current_ = n;
    TestScreen& screen = *screens_[size_t(n)];
    screen.ShowWindow(true);
    screen.OnShow();
    screen.OnTimer();
    host_.HideInfoTexts();
    SetupKeys();
    UpdateStatus();
}

void TestScreenSet::SetupKeys() {
    BtnPanel& b = host_.Buttons();
    TestScreen* shown = Shown();
    const bool running = IsRunning();
    b.SetButtonStr(kPrevButton, nullptr, "PREV", !running && current_ > 0);
    b.SetButtonStr(kNextButton, nullptr, "NEXT", !running && current_ + 1 < int(screens_.size()));
    b.SetButtonStr(7, nullptr, std::string(), 0);
    b.SetButtonStr(8, nullptr, std::string(), 0);
    b.SetButton(kMainButton, nullptr, &k2200::texts::Menu.MainScreen, !running);
    b.SetButton(kStartButton, nullptr, running ? &k2200::texts::Buttons.Stop : &k2200::texts::Buttons.Start,
                shown != nullptr);
    if (shown) shown->SetupKeys();
    host_.ApplyButtons();
}

bool TestScreenSet::OnKey(int vk) {
    TestScreen* s = Shown();
    if (!s) return false;
    switch (vk) {
    case kVkF10: s->OnButton0(); break;
    case kVkTab: s->OnButton1(); break;
    case kVkEscape: s->OnButton2(); break;
    case kVkF2: s->OnButton3(); break;
    case kVkF3: s->OnButton4(); break;
    case kVkUp: s->OnKeyUp(); break;
    case kVkDown: s->OnKeyDown(); break;
    case kVkLeft: s->OnKeyLeft(); break;
    case kVkRight: s->OnKeyRight(); break;
    case kVkF5:
        if (!IsRunning()) Select(current_ - 1);
        return true;
    case kVkF6:
        if (!IsRunning()) Select(current_ + 1);
        return true;
    case kVkEnter: OnEnter(); return true;
    default: return false;
    }
    SetupKeys();
    return true;
}

void TestScreenSet::OnEnter() {
    TestScreen* s = Shown();
    if (!s) return;
    if (s->IsRunning()) {
        s->Stop();
        return;
    }
    QR7Device::SetMeasurementDelay(0);
    if (!s->CanStart()) return;
    k2200::app_log().Log(0, "ScreenModulTests starting meas");
    s->Start();
    host_.StartTimer(kTimerMs);
    timerOn_ = true;
    SetupKeys();
}

void TestScreenSet::OnTick() {
    TestScreen* s = Shown();
    if (!s) return;
    s->OnTimer();
    if (timerOn_ && !s->IsRunning()) OnRunEnded();
}

void TestScreenSet::OnRunEnded() {
    host_.StopTimer();
    timerOn_ = false;
    host_.CloseEngineStatus();
    if (TestScreen* s = Shown()) s->OnStopped();
    QR7Device::SetMeasurementDelay(0);
    SetupKeys();
    UpdateStatus();
}

bool TestScreenSet::IsRunning() const {
    TestScreen* s = Shown();
    return s && s->IsRunning();
}

void TestScreenSet::OnMeasSettingsReset() {
    if (TestScreen* s = Shown()) s->ApplyMeasSettings();
}

void TestScreenSet::UpdateStatus() {
    TestScreen* s = Shown();
    char position[48];
    snprintf(position, sizeof position, "Test %d / %d", current_ + 1, int(screens_.size()));
    host_.SetStatusTexts(position, s ? s->GetTitle() : std::string());
}

} // namespace calibration
