#include "app/servicetests/ScreenModulTests.h"

#include "app/screens/ScreenSources.h"
#include "app/shell/ShellScreen.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "modules/calibration/TestScreen.h"
#include "modules/calibration/TestScreenSet.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/SettingsStore.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

ScreenModulTests::ScreenModulTests() = default;

ScreenModulTests::~ScreenModulTests() {
    // The pages (and the engines they hold) go before the window and the views.
    pages_.reset();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Destroy();
}

// ---- screen ----

void ScreenModulTests::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    pages_ = std::make_unique<calibration::TestScreenSet>(*this);
    pages_->Build();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulTests::Close(bool programEnds) {
    (void)programEnds;
    if (pages_ && pages_->IsRunning()) StopMeas();
    ResetChannels();
    SetBoardChannels();
}

bool ScreenModulTests::IsMeasuring() const { return pages_ && pages_->IsRunning(); }

void ScreenModulTests::SetupKeys() {
    if (SetNotificationKeys()) return;
    if (pages_) pages_->SetupKeys();
}

void ScreenModulTests::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    UpdateInfoBar();
    TopBar().SetPaneText(position_, 0, CMyStatusBar::kLeft);
    TopBar().SetPaneText(title_, 0, CMyStatusBar::kRight);
}

bool ScreenModulTests::Forward(int vk) {
    if (!pages_) return false;
    const bool taken = pages_->OnKey(vk);
    UpdateStatusBar();
    return taken;
}

bool ScreenModulTests::OnMenuKey1() { return Forward(plat::VK_F5); }
bool ScreenModulTests::OnMenuKey2() { return Forward(plat::VK_F6); }

bool ScreenModulTests::OnEnterKey() {
    if (OnContinueKey()) return true;
    return Forward(plat::VK_RETURN);
}

bool ScreenModulTests::OnEscKey() {
    if (OnStopMeasKey()) return true;
    return Forward(plat::VK_ESCAPE);
}

bool ScreenModulTests::OnTabKey() { return Forward(plat::VK_TAB); }
bool ScreenModulTests::OnF2Key() { return Forward(plat::VK_F2); }
bool ScreenModulTests::OnF3Key() { return Forward(plat::VK_F3); }
bool ScreenModulTests::OnF10Key() { return Forward(plat::VK_F10); }
bool ScreenModulTests::OnArrowKey(int vk) { return Forward(vk); }

void ScreenModulTests::StopMeas() {
    if (pages_ && pages_->Shown() && pages_->IsRunning()) pages_->Shown()->Stop();
}

void ScreenModulTests::OnMeasStopped() {
    // The set ends the run on its tick when the page no longer runs.
    if (pages_) pages_->OnTick();
}

void ScreenModulTests::PrepareInstrument() {
    Instrument::Global().ResetActiveMeasSettings();
    if (pages_) pages_->OnMeasSettingsReset();
}

void ScreenModulTests::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer || !pages_) return;
    pages_->OnTick();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested) StopMeas();
    }
}

// ---- the pages' host ----

plat::Rect ScreenModulTests::WorkRect() const { return const_cast<ScreenModulTests*>(this)->GetWorkRect(); }

BtnPanel& ScreenModulTests::Buttons() { return ScreenBtnPanel; }

calibration::TestPrompts& ScreenModulTests::Prompts() {
    if (!prompts_) prompts_ = std::make_unique<calibration::DialogTestPrompts>();
    return *prompts_;
}

bool ScreenModulTests::InternalMonitor() const {
    return internalMonitor ? *internalMonitor : TestScreenHost::InternalMonitor();
}

void ScreenModulTests::ShowInfoTexts(const std::string& text1, const std::string& text2) {
    SetInfoText1(text1);
    SetInfoText2(text2);
    ::ShowInfoTexts(true);
}

void ScreenModulTests::HideInfoTexts() { ::ShowInfoTexts(false); }

void ScreenModulTests::ResetChannels() {
    // What a page changed in memory only is undone from the settings file.
    SettingsStore& store = SettingsStore::Global();
    store.LoadSensors(true);
    store.LoadDcSensors(true);
    Instrument::Global().ResetActiveMeasSettings();
}

void ScreenModulTests::SetBoardChannels() { ::SetBoardChannels(this); }

std::unique_ptr<SignalAnalysis::MeasEngine> ScreenModulTests::NewEngine() {
    views_.push_back(std::make_unique<SignalAnalysis::InstrumentEngineView>(Instrument::Global()));
    return std::make_unique<SignalAnalysis::MeasEngine>(*views_.back());
}

void ScreenModulTests::OpenEngineStatus(const std::vector<std::shared_ptr<InstrumentStatus>>& statuses,
                                        bool ignoreIcpErrors) {
    MeasEngineGuiUtils::Create(*this, statuses, false, false).ignoreIcpErrors = ignoreIcpErrors;
}

void ScreenModulTests::CloseEngineStatus() {
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
}

void ScreenModulTests::SetStatusTexts(const std::string& position, const std::string& title) {
    position_ = position;
    title_ = title;
    UpdateStatusBar();
}

void ScreenModulTests::StartTimer(uint32_t ms) { Screen::SetTimer(kMeasTimer, ms); }

void ScreenModulTests::StopTimer() { Screen::KillTimer(kMeasTimer); }

// ---- registration ----

void RegisterServiceTestsScreen() {
    shell::RegisterModuleScreen(13, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulTests>());
    });
}
