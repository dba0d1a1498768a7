#include "app/screens/ScreenModul.h"

#include "core/log/Logger.h"
#include "core/text/NumberText.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSection.h"
#include "core/text/Format.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/meas/MeasCountDown.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/jobs/MeasCountDownWnd.h"
#include "ui/widgets/InfoWnd.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

using SignalAnalysis::MeasEngine;

namespace {

plat::Rect to_rect(const StatusRect& r) { return {r.left, r.top, r.right, r.bottom}; }

int text_width(const plat::Font& font, const std::string& text) { return utils::GetTextExtentBlock(font, text).cx; }

} // namespace

ModuleScreenServices& ModuleServices() {
    static ModuleScreenServices services;
    return services;
}

namespace {

// The speeds a screen entered stay with that screen: a new module screen and
// a detection run start without them. The fixed speed the data processors
// copy goes too; each start gives its own again.
void reset_user_speeds() {
    if (ModuleServices().resetUserSpeeds) {
        ModuleServices().resetUserSpeeds();
        return;
    }
    Instrument::Global().SetUserSpeedAll(0.0);
    Instrument::Global().SetUserSpeed2All(0.0, false);
    Instrument::Global().SetRunSpeedAll(0.0);
}

// A detection run measures without speed source and trigger.
void detection_source_modes() {
    if (ModuleServices().detectionSourceModes) {
        ModuleServices().detectionSourceModes();
        return;
    }
    Instrument::Global().SetSpeedSourceAll(0);
    Instrument::Global().SetTrigAll(0);
}

} // namespace

ScreenModul::ScreenModul()
    : continueCallback(this, &ScreenModul::OnContinueKey, false), escCallback(this, &Screen::OnEscKey, false) {
    reset_user_speeds();
}

ScreenModul::~ScreenModul() {
    // The status display holds this screen as its view: it goes first.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get(); gui) MeasEngineGuiUtils::Destroy();
    countDownWnd_.reset();
    ReleaseEngine();
    ShowInfoTexts(false);
    if (previewLayer_ && keyPreview == previewLayer_->Keys()) keyPreview = nullptr;
    previewLayer_.reset();
    speedDetector_.reset();
    Destroy();
}

void ScreenModul::ReleaseEngine() {
    if (engine_) {
        // The engine's threads end before the engine and its view go.
        if (engine_->IsThreadRunning()) engine_->Stop(false, false);
        engine_.reset();
    }
    engineView_.reset();
    recordingTarget_.reset();
}

void ScreenModul::HoldRecordingTarget(const std::string& directory, const std::string& name) {
    // A hold already taken gives its target back first, so the one before
    // the first hold is what the end restores.
    recordingTarget_.reset();
    recordingTarget_.emplace(directory, name);
}

void ScreenModul::EndEngine() {
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Screen::KillTimer(kMeasTimer);
    if (engine_) {
        engine_->Close();
        ReleaseEngine();
    }
}

std::unique_ptr<MeasEngine> ScreenModul::NewEngine() {
    ModuleScreenServices& s = ModuleServices();
    if (s.engineInstrument) return std::make_unique<MeasEngine>(s.engineInstrument());
    // The view must outlive the engine: a new one for each engine, kept with it.
    auto view = std::make_unique<SignalAnalysis::InstrumentEngineView>(Instrument::Global());
    auto engine = std::make_unique<MeasEngine>(*view);
    if (!engine_) engineView_ = std::move(view);
    else pendingView_ = std::move(view);
    return engine;
}

void ScreenModul::SetEngine(std::unique_ptr<MeasEngine> engine) {
    if (engine_ && engine_->IsThreadRunning()) engine_->Stop(false, false);
    engine_ = std::move(engine);
    if (pendingView_) engineView_ = std::move(pendingView_);
}

void ScreenModul::PrepareInstrument() { Instrument::Global().ResetActiveMeasSettings(); }

bool ScreenModul::IsMeasuring() const { return engine_ && engine_->IsThreadRunning(); }

// ---- speed detection ----

bool ScreenModul::StartSpeedDetection(const SpeedDetector::Measurements& measurements, bool option1, bool option2,
                                      bool option3, const k2200::ValueWithUnit& enteredSpeed,
                                      const SpeedDetectionSettings* settings) {
    ModuleScreenServices& s = ModuleServices();
    reset_user_speeds();
    speed_.Reset();
    lineFrequency_.Reset();
    speedKnown_ = lineFrequencyKnown_ = false;
    if (!s.speedDetector) {
        OnSpeedsKnown(false);
        UpdateStatusBar();
        return false;
    }
    std::unique_ptr<SpeedDetector> detector = s.speedDetector();
    if (!detector) {
        OnSpeedsKnown(false);
        UpdateStatusBar();
        return false;
    }
    detector->Init(measurements, option1, option2, option3, enteredSpeed, settings);
    const SpeedDetector::Measurements detection = detector->DetectionMeasurements();
    if (detection.empty()) {
        detector->CopyResults(speed_, speedKnown_, lineFrequency_, lineFrequencyKnown_);
        OnSpeedsKnown(false);
        UpdateStatusBar();
        return detector->NeedsSpeedAndLineFreq();
    }

    std::vector<std::string> errors, warnings;
    std::unique_ptr<MeasEngine> engine;
    bool ok = false;
    try {
        engine = NewEngine();
        ok = engine->Init(errors, std::string(), nullptr);
        if (ok) {
            detection_source_modes();
            for (k2200::DataBuffer* buffer : detection) {
                int32_t code = 0;
                if (!engine->AddMeas(buffer, detection, code, errors, warnings)) {
                    ok = false;
                    break;
                }
            }
        }
        ok = ok && engine->EndInitialisation(errors, false);
        if (ok) {
            AskRecordAnalysisStart(false);
            MeasEngineGuiUtils::Create(*this, engine->GetInstrumentStatuses(), false, false);
            ok = engine->StartMeasuring();
        }
    } catch (const std::exception& e) {
        errors.push_back(e.what());
        ok = false;
    }
    if (!ok) {
        k2200::app_log().Log(0, "Speed detection not started");
        detector->ShowErrors(errors);
        if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
        if (engine && engine->IsThreadRunning()) engine->Stop(false, false);
        engine.reset();
        pendingView_.reset();
        return true;
    }
    Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    SetEngine(std::move(engine));
    speedDetector_ = std::move(detector);
    return true;
}

void ScreenModul::OnSpeedDetectionStopped() {
    if (!speedDetector_) return;
    speedDetector_->CopyResults(speed_, speedKnown_, lineFrequency_, lineFrequencyKnown_);
    OnSpeedsKnown(true);
    Screen::KillTimer(kMeasTimer);
    // The detection's status display goes with its run; the module's own run
    // makes a new one.
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    ReleaseEngine();
    const bool complete = speedDetector_->IsComplete();
    speedDetector_.reset();
    if (complete) {
        StartMeas(true);
        return;
    }
    UpdateKeys();
    UpdateStatusBar();
}

// ---- count-down, notifications, pause ----

void ScreenModul::ShowCountDown() {
    countDownWnd_.reset();
    CMyStatusBar& bar = TopBar();
    const int pane = bar.GetLastPane();
    if (ModuleServices().countDown) {
        countDownWnd_ = ModuleServices().countDown(bar, pane);
    } else if (SignalAnalysis::MeasCountDown::Global().IsValid()) {
        // Over the last pane: at least a quarter of it, and room for the
        // widest text it shows.
        plat::Rect r;
        bar.GetPaneRect(pane, r);
        const plat::Font& font = bar.GetPaneFont(pane, CMyStatusBar::kLeft);
        const int textWidth = utils::GetTextExtentBlock(font, "  888888 / 888888  ").cx;
        const int right = std::max(r.left + r.Width() / 4, r.left + textWidth);
        auto wnd = std::make_unique<MeasCountDownWnd>();
        if (wnd->Create(&bar, r.left, r.top, right, r.bottom, &GuiResources::Global().brProgressFill, &font)) {
            wnd->Start();
            countDownWnd_ = std::move(wnd);
        }
    }
    if (countDownWnd_) bar.SetPaneWindow(countDownWnd_.get(), pane);
}

void ScreenModul::CloseCountDown() { countDownWnd_.reset(); }

void ScreenModul::CloseNotifications() {
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->CloseNotifications();
}

bool ScreenModul::OnContinueKey() {
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get();
    if (!gui || !gui->HasNotification()) return false;
    gui->CloseNotifications();
    return true;
}

bool ScreenModul::OnStopMeasKey() {
    if (!OnContinueKey()) return false;
    StopMeas();
    return true;
}

bool ScreenModul::HwKeysHeld(bool withNotificationKeys) {
    if (!HardwareKeyMode) return true;
    if (withNotificationKeys) return SetNotificationKeys();
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get();
    return gui && gui->HasNotification();
}

ScreenModul::OverlayKeys ScreenModul::SetupOverlayHwKeys() {
    if (MenuBox()) {
        SetupMenuHwKeys();
        return OverlayKeys::Menu;
    }
    if (List1() || List2()) {
        SetupListHwKeys(true);
        SetupListFunctionKeys();
        return OverlayKeys::List;
    }
    return OverlayKeys::None;
}

bool ScreenModul::SetNotificationKeys() {
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get();
    if (!gui || !gui->HasNotification()) return false;
    if (!HardwareKeyMode) {
        SetStopButtons(k2200::texts::Buttons.Continue, k2200::texts::Buttons.StopMeas);
        return true;
    }
    KeyPanel& panel = KeyPanel::Global();
    panel.SetKey(0, &k2200::texts::Buttons.Continue, 1, nullptr, &continueCallback);
    panel.SetKey(1, &k2200::texts::Buttons.StopMeas, 1, nullptr, &escCallback);
    panel.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &continueCallback);
    panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escCallback);
    for (int key : {2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 12, 13, 18, 17, 16}) panel.ClearKey(key);
    return true;
}

bool ScreenModul::ToggleMeas() {
    if (!engine_) return false;
    ModuleScreenServices& s = ModuleServices();
    const bool hardware = s.engineInstrument ? s.engineInstrument().HasHardwareSource()
                                             : (engineView_ && engineView_->HasHardwareSource());
    if (hardware) return false;
    if (engine_->IsSuspended())
        engine_->ResumeMeas();
    else
        engine_->SuspendMeas();
    return false;
}

bool ScreenModul::OnSpaceKey() { return ToggleMeas(); }

// ---- placement ----

void ScreenModul::GetPlacedRect(plat::Rect& out, const plat::Rect& rect) {
    out = rect.IsEmpty() ? GetWorkRect() : rect;
    ModuleScreenServices& s = ModuleServices();
    if (s.previewStrip && s.previewHeight) {
        // A strip is made only when there is a record to preview.
        if (std::unique_ptr<PreviewStrip> probe = s.previewStrip()) out.top += s.previewHeight();
    }
}

void ScreenModul::PlaceWindow(plat::Window* wnd, const plat::Rect& rect) {
    if (!wnd) {
        ClosePreview();
        return;
    }
    const bool wasActive = IsPreviewActive();
    ClosePreview();
    plat::Rect target = rect.IsEmpty() ? GetWorkRect() : rect;
    ModuleScreenServices& s = ModuleServices();
    if (s.previewStrip) {
        if (std::unique_ptr<PreviewStrip> strip = s.previewStrip()) {
            const int h = s.previewHeight ? s.previewHeight() : GetRecPreviewHeight();
            const plat::Rect stripRect{target.left, target.top, target.right, target.top + h};
            if (strip->Create(*this, stripRect)) {
                strip->Activate(wasActive);
                previewLayer_ = std::move(strip);
                keyPreview = previewLayer_->Keys();
                target.top += h;
            }
        }
    }
    wnd->MoveWindow(target, true);
}

void ScreenModul::ClosePreview() {
    if (previewLayer_ && keyPreview == previewLayer_->Keys()) keyPreview = nullptr;
    if (previewLayer_) previewLayer_->StripWindow().Destroy();
    previewLayer_.reset();
}

bool ScreenModul::IsPreviewActive() const { return previewLayer_ && previewLayer_->IsActive(); }

void ScreenModul::RefreshPreview() {
    if (previewLayer_) previewLayer_->Refresh();
}

bool ScreenModul::TogglePreviewLayer() {
    if (PreviewStrip* layer = GetPreviewLayer()) {
        layer->Activate(!layer->IsActive());
        UpdateKeys();
    }
    return true;
}

void ScreenModul::SetupModuleButtons(bool measuring, const std::string& settingsCaption) {
    BtnPanel& p = ScreenBtnPanel;
    if (measuring) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
        return;
    }
    p.SetButton(5, nullptr, nullptr, 0);
    p.SetButton(6, nullptr, &k2200::texts::Menu.Sensors, 1);
    p.SetButton(7, nullptr, &settingsCaption, 1);
    p.SetButton(8, nullptr, &k2200::texts::Menu.Global, 1);
    p.SetButton(9, nullptr, &k2200::texts::Menu.MainScreen, 1);
}

plat::Window* ScreenModul::GetLayerWnd() { return previewLayer_ ? &previewLayer_->StripWindow() : nullptr; }

// ---- screen ----

void ScreenModul::OnCreateScreen() {
    ScreenBtnPanel.SetButton(9, nullptr, &k2200::texts::Menu.MainScreen, 1);
    SetFocus();
}

void ScreenModul::OnPaint(plat::Dc& dc) { utils::FillClipBox(dc, GuiResources::Global().brLook[33]); }

void ScreenModul::OnDestroy() {
    countDownWnd_.reset();
    Screen::OnDestroy();
}

void ScreenModul::OnTimer(std::uintptr_t id) {
    if (id == kMeasTimer) PollMeasurement();
}

void ScreenModul::AdvanceCountDown() {
    if (auto* bar = dynamic_cast<MeasCountDownWnd*>(countDownWnd_.get()))
        bar->Update();
    else if (countDownWnd_)
        countDownWnd_->Invalidate();
}

void ScreenModul::PollMeasurement() {
    ShowSpeedDetectionProgress();
    AdvanceCountDown();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && engine_ && engine_->IsRunRequested()) engine_->Stop(false, false);
    }
    if (engine_ && !engine_->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

// ---- the status display's view ----

StatusRect ScreenModul::ScreenArea() const {
    const plat::Rect r = GetWindowRect();
    return {r.left, r.top, r.right, r.bottom};
}

int ScreenModul::LineHeight() const { return utils::GetFontHeight(GuiResources::Global().fontText); }
int ScreenModul::TitleLineHeight() const { return utils::GetFontHeight(GuiResources::Global().fontTextBold); }
int ScreenModul::LineWidth(const std::string& text) const { return text_width(GuiResources::Global().fontText, text); }
int ScreenModul::TitleWidth(const std::string& text) const {
    return text_width(GuiResources::Global().fontTextBold, text);
}
int ScreenModul::MaxWindowWidth() const { return GetWindowRect().Width() / 2; }

void ScreenModul::CreateInfo(int index, const StatusRect& rect, const std::string& title) {
    auto box = std::make_unique<InfoWnd>();
    box->SetLineFont(&GuiResources::Global().fontText);
    box->SetHeaderFont(&GuiResources::Global().fontTextBold);
    box->Create(to_rect(rect));
    box->SetHeader(title);
    infos_[index] = std::move(box);
}

InfoWnd* ScreenModul::Info(int index) const {
    const auto it = infos_.find(index);
    return it == infos_.end() ? nullptr : it->second.get();
}

void ScreenModul::SetInfoLines(int index, const std::string& line1, const std::string& line2,
                               const std::string& line3) {
    if (InfoWnd* box = Info(index)) {
        box->SetLine1(line1);
        box->SetLine2(line2);
        box->SetFooter(line3);
        if (box->IsWindowVisible()) box->DrawBox();
    }
}

void ScreenModul::SetInfoTimeout(int index, uint32_t ms) {
    if (InfoWnd* box = Info(index))
        box->CallLater(static_cast<int>(ms), [index] {
            if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->HideInfo(index);
        });
}

void ScreenModul::PlaceInfo(int index, int right, int bottom) {
    InfoWnd* box = Info(index);
    if (!box) return;
    box->PlaceAt(right, bottom);
    box->ShowWindow(true);
    box->DrawBox();
}

void ScreenModul::HideInfo(int index) {
    if (InfoWnd* box = Info(index)) box->ShowWindow(false);
}

void ScreenModul::DestroyInfo(int index) { infos_.erase(index); }

InfoWnd* ScreenModul::NotificationWnd(Notification kind) const {
    const auto it = notifications_.find(kind);
    return it == notifications_.end() ? nullptr : it->second.get();
}

void ScreenModul::OpenNotification(Notification kind, const std::string& text, bool progressBar) {
    // A box across the lower middle of the screen, above the device windows'
    // column: three lines, the text in the middle one.
    const plat::Rect area = GetWindowRect();
    const int h = 3 * LineHeight();
    const int w = area.Width() / 2;
    const int left = area.left + (area.Width() - w) / 2;
    int bottom = area.bottom - h;
    for (const auto& [other, box] : notifications_)
        if (other != kind) bottom = std::min(bottom, box->GetWindowRect().top);
    auto box = std::make_unique<InfoWnd>();
    box->SetLineFont(&GuiResources::Global().fontText);
    box->SetHeaderFont(&GuiResources::Global().fontTextBold);
    box->Create({left, bottom - h, left + w, bottom});
    box->SetLine1(text);
    if (progressBar) box->SetFooter("0 %");
    box->ShowWindow(true);
    box->DrawBox();
    notifications_[kind] = std::move(box);
}

void ScreenModul::SetNotificationProgress(Notification kind, uint32_t percent) {
    if (InfoWnd* box = NotificationWnd(kind)) {
        box->SetFooter(std::to_string(percent) + " %");
        box->DrawBox();
    }
}

int ScreenModul::NotificationTop(Notification kind) const {
    const InfoWnd* box = NotificationWnd(kind);
    return box ? box->GetWindowRect().top : GetWindowRect().bottom;
}

void ScreenModul::CloseNotification(Notification kind) { notifications_.erase(kind); }

void ScreenModul::SetStatusLine(const std::string& line) { TopBar().SetLastPaneValue(line); }
void ScreenModul::SetTimer(uint32_t ms) { Screen::SetTimer(kMeasTimer, ms); }
void ScreenModul::KillTimer() { Screen::KillTimer(kMeasTimer); }
bool ScreenModul::HasHardwareKeys() const { return HardwareKeyMode; }
void ScreenModul::NotifyKeysChanged() { ::NotifyKeysChanged(); }

void ScreenModul::SetStopButtons(const std::string& button12, const std::string& button2) {
    ShowInfoTexts(false);
    ScreenBtnPanel.SetButtonStr(12, &BtnIconStart, button12, 1);
    ScreenBtnPanel.SetButtonStr(2, &BtnIconStop, button2, 1);
}

void ScreenModul::ShowMessage(const std::string& caption) { MsgBox(caption, std::string()); }

void ScreenModul::UpdateMainWindow() {
    if (plat::Window* main = utils::GetMainWindow()) main->UpdateWindow();
}

std::string ScreenModul::FormatVolumeLabel() {
    return VolumeLabel(GetAudioClip(), static_cast<int>(GetAudioVolumeStep()));
}

// ---- helpers ----

void ParseUIntList(const std::string& text, const std::string& separators, std::vector<unsigned>& out) {
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = text.find_first_of(separators, pos);
        std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        k2200::trim(token, " \t\n\r\f\v");
        if (token.empty()) return;
        out.push_back(k2200::wstring_to_uint(token));
        if (end == std::string::npos) return;
        pos = end + 1;
    }
}

// ---- the placeholder ----

PlaceholderScreen::PlaceholderScreen(unsigned module, std::string title) : module_(module), title_(std::move(title)) {}

PlaceholderScreen::~PlaceholderScreen() { Destroy(); }

void PlaceholderScreen::StopMeas() {}

void PlaceholderScreen::OnScreenOpened() {
    UpdateKeys();
    UpdateStatusBar();
}

void PlaceholderScreen::OnMeasStopped() { k2200::app_log().Log(0, "Meas stopped"); }

void PlaceholderScreen::UpdateKeyBar() {
    KeyPanel& panel = KeyPanel::Global();
    panel.SetKey(KeyPanel::kEsc, &k2200::texts::Menu.MainScreen, 1, nullptr, &closeScreenCmd);
    keysSet = true;
}

void PlaceholderScreen::SetupKeys() {
    ScreenBtnPanel.SetButton(2, &BtnIconStop, &k2200::texts::Menu.MainScreen, 1);
}

void PlaceholderScreen::UpdateStatusBar() { TopBar().SetPaneText(title_, 0, CMyStatusBar::kLeft); }

void PlaceholderScreen::OnPaint(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    const plat::Rect work = GetWorkRect();
    dc.FillRect(GetClientRect(), res.brLook[33]);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(res.lookColor[3]);
    dc.SelectFont(res.fontTextBold);
    const int mid = (work.top + work.bottom) / 2;
    dc.DrawText(title_, plat::Rect{work.left, work.top, work.right, mid},
                plat::DT_CENTER | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.SelectFont(res.fontText);
    dc.DrawText(k2200::texts::Error.NotAvailable, plat::Rect{work.left, mid + 8, work.right, work.bottom},
                plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOPREFIX);
}
