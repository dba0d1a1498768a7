#include "app/calibration/ScreenModulCalib.h"

#include <filesystem>
#include <system_error>

#include "app/calibration/CalibReport.h"
#include "app/screens/ScreenSources.h"
#include "app/shell/ShellScreen.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CalibSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "core/text/Format.h"
#include "core/units/Unit.h"
#include "engine/comm/CommDevFtdi.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "modules/calibration/KpEngine.h"
#include "modules/calibration/KpThread.h"
#include "modules/calibration/KpWnd.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/CalibDlg.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;
using calibration::KpEngine;
using calibration::KpThread;
using calibration::KpWnd;

namespace {

// The screen's own captions.
const std::string kIcpOff = "ICP\noff";
const std::string kStopConnect = "Stop\nConnect";
const std::string kDisconnect = "Disconnect";
// Named apart from the connection states, which the screen's members see first.
const std::string kConnectingText = "Connecting";
const std::string kThreadError = "KpThread error";
const std::string kEngineError = "KpEngine error";
const std::string kWriteError = "Error write report";

void show_box(const std::string& caption, const std::string& text) {
    CMsgDlg(caption, msgbits::kOk, 0, text).DoModal();
}

} // namespace

ScreenModulCalib::ScreenModulCalib()
    : startCmd(this, &ScreenModulCalib::StartLocal, false), stopCmd(this, &ScreenModulCalib::StopCommand, false),
      settingsCmd(this, &ScreenModulCalib::OpenSettings, false),
      icpOffCmd(this, &ScreenModulCalib::SwitchIcpOff, false),
      connectCmd(this, &ScreenModulCalib::ConnectCommand, false) {}

ScreenModulCalib::~ScreenModulCalib() {
    resultWnd_.reset();
    // The thread first: it uses the link and the engine.
    DropLink();
    DropEngine();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Destroy();
}

ScreenModulCalib::SettingsDialog& ScreenModulCalib::SettingsDialogSlot() {
    static SettingsDialog slot = RunCalibDialog;
    return slot;
}

// ---- the owned objects ----

void ScreenModulCalib::DropLink() {
    if (benchThread_) {
        benchThread_->Stop();
        benchThread_->Join();
        benchThread_.reset();
    }
    link_.reset();
}

void ScreenModulCalib::DropEngine() {
    if (!engine_) return;
    engine_->Stop();
    // The destructor stops and joins the measurement loop.
    engine_.reset();
}

void ScreenModulCalib::StopEngineThreads() {
    if (engine_) engine_->Stop();
}

void ScreenModulCalib::MakeResultWindow() {
    if (resultWnd_) return;
    auto wnd = std::make_unique<KpWnd>(settings_);
    if (!wnd->CreateChild(this, GetWorkRect())) {
        k2200::app_log().Log(0, "Calibration: result window not created");
        return;
    }
    wnd->ShowValues(results_);
    resultWnd_ = std::move(wnd);
}

void ScreenModulCalib::DropResultWindow() {
    if (resultWnd_) resultWnd_->Destroy();
    resultWnd_.reset();
}

// ---- configuration ----

void ScreenModulCalib::LoadConfig() {
    connection_ = k2200::KpConnection();
    if (!k2200::ReadCalibCfg(AppPaths::CalibCfg(), connection_, settings_))
        k2200::app_log().Log(0, "Calibration: calib.cfg not read, defaults used");
}

void ScreenModulCalib::SaveConfig() {
    if (!k2200::WriteCalibCfg(AppPaths::CalibCfg(), connection_, settings_))
        k2200::app_log().Log(0, "Calibration: calib.cfg not written");
}

void ScreenModulCalib::OpenSettings() {
    if (IsMeasuring()) return;
    k2200::KpConfig copy = settings_;
    const SettingsDialog& dialog = SettingsDialogSlot();
    if (dialog && dialog(copy) == 1) {
        DropResultWindow();
        settings_ = copy;
        results_ = calibration::KpValues();
        SaveConfig();
    }
    MakeResultWindow();
    UpdateKeys();
    UpdateStatusBar();
}

// ---- screen ----

void ScreenModulCalib::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    Instrument::Global().ReleaseSources();
    SwitchIcpOff();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulCalib::OnScreenOpened() {
    LoadConfig();
    const std::string& report = settings_.qr7.csvPath;
    std::error_code ec;
    if (!report.empty() && std::filesystem::is_regular_file(report, ec) && std::filesystem::file_size(report, ec) > 0)
        OfferToEmptyCsvFile(report);
    OpenSettings();
}

void ScreenModulCalib::Close(bool programEnds) {
    DropResultWindow();
    DropLink();
    DropEngine();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Screen::KillTimer(kConnectTimer);
    Screen::KillTimer(kMeasTimer);
    SaveConfig();
    // The bench measured the boards: the next screen measures the sources
    // chosen in the settings again.
    if (!programEnds) Instrument::Global().LoadSignalSources();
    // The instrument's own sensors come back.
    RestoreChannelSensors(nullptr, 0);
    SetBoardChannels(this);
}

// ---- ICP ----

bool ScreenModulCalib::AnyIcpOn() const {
    const Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0; i < instrument.GetAcChannelTotal(); ++i)
        if (const k2200::Sensor* s = instrument.GetAcChannel(i); s && s->IsIcpOn()) return true;
    return false;
}

void ScreenModulCalib::SwitchIcpOff() {
    Instrument& instrument = Instrument::Global();
    const uint32_t total = instrument.GetAcChannelTotal();
    const k2200::Sensor plain(false, 1.0f, k2200::kMV);
    if (KeptChannelSensors().empty()) {
        // The instrument's sensors are kept for the screen's end.
        std::vector<k2200::Sensor> sensors(total, plain);
        ApplyModuleSensors(sensors.data(), total);
    } else {
        for (uint32_t i = 0; i < total; ++i) instrument.SetStoredAcChannel(i, &plain);
        instrument.ResetActiveMeasSettings();
    }
    SetBoardChannels(this);
    UpdateKeys();
}

// ---- keys ----

std::string ScreenModulCalib::ConnectionCaption() const {
    switch (state_) {
    case kNotConnected: return texts::Calib.Connect;
    case kConnecting: return kStopConnect;
    case kConnected: return kDisconnect;
    default: return {};
    }
}

void ScreenModulCalib::SetupKeys() {
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = IsMeasuring();
    if (measuring) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        p.SetButton(5, nullptr, nullptr, 0);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 0);
        p.SetButton(7, nullptr, &texts::Calib.Settings, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, &texts::Menu.MainScreen, 1);
    }
    for (int b : {2, 3, 4, 10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    if (measuring) {
        p.SetButton(12, &BtnIconStop, &texts::Buttons.Stop, 1);
        p.SetButton(1, nullptr, nullptr, 0);
    } else {
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 1);
        p.SetButtonStr(1, nullptr, kIcpOff, AnyIcpOn() ? 1 : 0);
    }
    p.SetButtonStr(0, nullptr, ConnectionCaption(), 1);
}

void ScreenModulCalib::UpdateKeyBar() {
    if (HwKeysHeld()) return;
    KeyPanel& panel = KeyPanel::Global();
    const bool measuring = IsMeasuring();
    panel.SetKey(KeyPanel::kEnter, nullptr, measuring ? 0 : 1, nullptr, &startCmd);
    for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown}) panel.ClearKey(k);
    panel.SetKey(KeyPanel::kEsc, nullptr, measuring ? 1 : 0, nullptr, &stopCmd);
    // F2 .. F11 are keys 0 .. 9.
    panel.SetKeyStr(0, ConnectionCaption(), 1, nullptr, &connectCmd);
    panel.SetKeyStr(1, kIcpOff, !measuring && AnyIcpOn() ? 1 : 0, nullptr, &icpOffCmd);
    for (int k = 2; k <= 6; ++k) panel.ClearKey(k);
    panel.SetKeyStr(7, GetShortcutCaption(6), 1, nullptr, &shortcut7Cmd);
    panel.SetKey(8, &texts::Calib.Settings, measuring ? 0 : 1, nullptr, &settingsCmd);
    panel.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
    keysSet = true;
}

bool ScreenModulCalib::OnMenuKey3() {
    if (!IsMeasuring()) OpenSettings();
    return true;
}

bool ScreenModulCalib::OnEnterKey() {
    if (OnContinueKey()) return true;
    if (IsMeasuring())
        StopMeas();
    else if (state_ == kNotConnected)
        StartMeas(false);
    return true;
}

bool ScreenModulCalib::OnEscKey() {
    OnStopMeasKey();
    return true;
}

bool ScreenModulCalib::OnTabKey() {
    if (!IsMeasuring()) SwitchIcpOff();
    return true;
}

bool ScreenModulCalib::OnF10Key() {
    ConnectionKey();
    return true;
}

void ScreenModulCalib::ConnectionKey() {
    k2200::Logger& log = k2200::app_log();
    switch (state_) {
    case kNotConnected:
        log.Log(0, "shift kdown: start connecting");
        if (!IsMeasuring()) {
            state_ = kConnecting;
            Screen::SetTimer(kConnectTimer, kConnectTimerMs);
        }
        break;
    case kConnecting:
        log.Log(0, "shift kdown: stop connecting");
        Screen::KillTimer(kConnectTimer);
        state_ = benchThread_ ? kConnected : kNotConnected;
        break;
    case kConnected:
        log.Log(0, "shift kdown: seasuring");
        StopMeas();
        break;
    default: break;
    }
    UpdateKeys();
    UpdateStatusBar();
}

// ---- status line ----

void ScreenModulCalib::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 0) return;
    // The channel as the settings dialog names it.
    const uint8_t channel = settings_.meas.board.channel;
    TopBar().SetPaneText(k2200::format("%s (%s %s)", texts::Moduls.Calibration.c_str(), texts::MenuSensors.Ac.c_str(),
                                       ChannelNumberToText(&channel, 1).c_str()),
                         0, CMyStatusBar::kLeft);
    if (mode == 1) return;
    std::string state;
    switch (state_) {
    case kNotConnected: break;
    case kConnecting: state = kConnectingText; break;
    case kConnected: state = texts::Calib.Connected; break;
    default: state = "?"; break;
    }
    TopBar().SetPaneText(state, 0, CMyStatusBar::kRight);
}

// ---- connection ----

void ScreenModulCalib::TryConnect() {
    auto link = std::make_unique<CommDevFtdi>();
    // The set-up's errors go to a thread that never runs; the running thread
    // is made once the engine exists, so no two threads share the link.
    calibration::KpEngine* none = nullptr;
    {
        KpThread probe(link.get(), none);
        calibration::OpenBenchPort(*link, probe, connection_, kLinkTimeoutMs, kLinkTimeoutMs);
        if (!probe.IsOk()) {
            k2200::app_log().Logf(0, "Calibration: %s", probe.GetErrorText().c_str());
            return;
        }
    }
    Screen::KillTimer(kConnectTimer);
    state_ = kConnected;
    link_ = std::move(link);
    StartMeas(true);
    if (!engine_) {
        link_.reset();
        state_ = kNotConnected;
        UpdateKeys();
        UpdateStatusBar();
        return;
    }
    benchThread_ = std::make_unique<KpThread>(link_.get(), engine_.get());
    if (!benchThread_->Start()) {
        k2200::app_log().Log(0, "Calibration: bench thread not started");
        benchThread_.reset();
    }
}

// ---- measurement ----

void ScreenModulCalib::StartMeas(bool byConnection) {
    if (IsMeasuring()) return;
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    UpdateStatusBar();
    // A thread over an old engine never outlives it.
    if (benchThread_) {
        benchThread_->Stop();
        benchThread_->Join();
        benchThread_.reset();
    }
    DropEngine();
    engine_ = std::make_unique<KpEngine>();
    settings_.stamp = k2200::NewKpStamp();
    engine_->SetConfig(settings_);
    runOpen_ = true;
    AskRecordAnalysisStart(false);
    MeasEngineGuiUtils::Create(*this, {engine_->SharedStatus()}, false, false).StartTimer(false);
    if (!byConnection && !engine_->Start()) k2200::app_log().Log(0, "Calibration: engine not started");
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulCalib::StopMeas() {
    StopEngineThreads();
    if (benchThread_) benchThread_->Stop();
}

void ScreenModulCalib::OnTimer(std::uintptr_t id) {
    if (id == kConnectTimer) {
        if (!benchThread_) TryConnect();
        return;
    }
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested) StopEngineThreads();
    }
    if (engine_) {
        bool newLayout = false, newValues = false;
        engine_->GetValues(settings_, results_, newLayout, newValues);
        if (newLayout) {
            DropResultWindow();
            MakeResultWindow();
        } else if (newValues && !results_.levels.empty() && resultWnd_) {
            resultWnd_->ShowValues(results_);
        }
    }
    if (benchThread_ && !benchThread_->IsThreadAlive()) StopEngineThreads();
    if (state_ == kConnected) {
        if (!benchThread_ || !engine_) {
            OnMeasStopped();
            return;
        }
        if (benchThread_->IsThreadAlive()) return;
    } else if (state_ == kConnecting) {
        return;
    }
    if (engine_ && !engine_->IsRunning()) OnMeasStopped();
}

void ScreenModulCalib::OnMeasStopped() {
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    Screen::KillTimer(kMeasTimer);
    const bool wasRun = runOpen_;
    runOpen_ = false;
    if (benchThread_) {
        benchThread_->Stop();
        benchThread_->Join();
        if (!benchThread_->IsOk()) show_box(kThreadError, benchThread_->GetErrorText());
    }
    DropLink();
    if (engine_) {
        engine_->Stop();
        auto engine = std::move(engine_);
        // Joined before the error is read: the loop may still record one.
        engine->StopMeasLoop();
        const bool ok = engine->IsOk();
        const std::string error = engine->GetErrorText();
        engine.reset();
        if (!ok) show_box(kEngineError, error);
    }
    if (resultWnd_) resultWnd_->ShowValues(results_);
    Screen::KillTimer(kConnectTimer);
    state_ = benchThread_ ? kConnected : kNotConnected;
    UpdateKeys();
    UpdateStatusBar();
    if (!wasRun) return;
    if (settings_.qr7.exportCsv) AppendReport();
    k2200::app_log().Log(0, "Meas stopped");
}

void ScreenModulCalib::AppendReport() {
    bool written = false;
    {
        NotifyWndScope busy(texts::Calib.ExportToCsv, false, true, 0, 100);
        UpdateWindow();
        const std::string line =
            calibration::CalibReportLine(settings_.qr7.view, results_.levels, results_.frequencies);
        written = calibration::AppendCalibReport(settings_.qr7.csvPath, line);
    }
    if (!written) show_box(std::string(), kWriteError);
}

// ---- registration ----

void RegisterCalibrationScreen() {
    shell::RegisterModuleScreen(10, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulCalib>());
    });
}
