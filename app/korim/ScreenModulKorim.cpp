#include "app/korim/ScreenModulKorim.h"

#include <mutex>

#include "app/korim/WndKorim.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/KorimSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/SignalSourceSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

bool same_settings(const k2200::KorimParams& a, const k2200::KorimParams& b) {
    return a.channel == b.channel && a.velfmin == b.velfmin && a.vellimitsmultiplier == b.vellimitsmultiplier &&
           a.accfmin == b.accfmin && a.acclimitsmultiplier == b.acclimitsmultiplier;
}

} // namespace

ScreenModulKorim::ScreenModulKorim() : settingsCmd_(this, &ScreenModulKorim::OnMenuKey3) {}

ScreenModulKorim::~ScreenModulKorim() {
    // The engine reads the Korim buffer: it ends before the cell goes.
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    ReleaseEngine();
    wnd_.reset();
    data_.cell.reset();
}

ScreenModulKorim::SettingsEditor& ScreenModulKorim::Editor() {
    static SettingsEditor editor = [](k2200::DataCellTypeParam& cell) {
        MeasParamsDlg dlg;
        dlg.SetCell(cell, false, false, false);
        if (!dlg.DoModal()) return false;
        bool all = false;
        dlg.GetCell(cell, all);
        return true;
    };
    return editor;
}

const k2200::Unit& ScreenModulKorim::DisplayUnit() {
    return InstrumentGlobals::Global().unitsType == 1 ? k2200::kIps : k2200::kMmPerS;
}

void ScreenModulKorim::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulKorim::OnScreenOpened() { RunSettings(); }

bool ScreenModulKorim::OnMenuKey3() {
    if (Engine()) return true;
    RunSettings();
    return true;
}

void ScreenModulKorim::RunSettings() {
    SetStatusMessage(texts::Korim.Settings);
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    cell.SetType(k2200::DataType::Korim, InstrumentGlobals::Global().unitsType, true);
    k2200::KorimParams& global = ModuleSettings::Global().korim;
    cell.params = global;
    cell.SetChannel1(&global.channel);
    PrepareInstrument();
    if (Editor()(cell)) {
        if (const auto* edited = cell.Member<k2200::KorimParams>()) {
            k2200::KorimParams next = *edited;
            if (const uint8_t* channel = cell.GetChannel1()) next.channel = *channel;
            if (!same_settings(next, global)) {
                global = next;
                SettingsStore::Global().SaveKorim();
                DeleteWindow();
            }
        }
    }
    if (!wnd_) BuildWindow();
    UpdateKeys();
    UpdateStatusBar();
    HideStatusMessage();
}

void ScreenModulKorim::BuildWindow() {
    DeleteWindow();
    data_.SetSettings(ModuleSettings::Global().korim);
    data_.SetUnit(DisplayUnit());
    wnd_ = std::make_unique<WndKorim>(data_);
    wnd_->Create(this, GetWorkRect(), plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, 1);
    PlaceWindow(wnd_.get(), plat::Rect{});
}

void ScreenModulKorim::DeleteWindow() {
    if (!wnd_) return;
    PlaceWindow(nullptr, plat::Rect{});
    wnd_->Destroy();
    wnd_.reset();
}

void ScreenModulKorim::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    if (wnd_) PlaceWindow(wnd_.get(), plat::Rect{});
}

void ScreenModulKorim::Close(bool force) {
    (void)force;
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Screen::KillTimer(kMeasTimer);
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    DeleteWindow();
}

bool ScreenModulKorim::IsMeasuring() const { return Engine() != nullptr; }

// ---- keys and status ----

void ScreenModulKorim::SetupKeys() {
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = Engine() != nullptr;
    if (measuring) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        p.SetButton(5, nullptr, nullptr, 0);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(7, nullptr, &texts::Menu.KorimSettings, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, &texts::Menu.MainScreen, 1);
    }
    if (List1() || List2() || MenuBox()) return;
    if (!wnd_) {
        ShowInfoTexts(false);
        for (int b : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        p.SetButton(2, &BtnIconStop, &texts::Menu.MainScreen, 1);
        return;
    }
    p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, measuring ? 0 : 1);
    if (measuring)
        p.SetButton(2, &BtnIconStop, &texts::Buttons.Stop, 1);
    else
        p.SetButton(2, &BtnIconStop, &texts::Menu.MainScreen, 1);
    if (!IsPreviewActive()) {
        ShowInfoTexts(false);
        for (int b : {10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    }
    p.SetButton(4, nullptr, &texts::SignalSource.Record, GetPreviewLayer() ? 1 : 0);
    for (int b : {0, 1, 3}) p.SetButton(b, nullptr, nullptr, 0);
}

void ScreenModulKorim::UpdateKeyBar() {
    if (!HardwareKeyMode) return;
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get();
    if (gui && gui->HasNotification()) return;
    KeyPanel& panel = KeyPanel::Global();
    const bool measuring = Engine() != nullptr;
    panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown}) panel.ClearKey(k);
    if (!wnd_) {
        panel.ClearKey(KeyPanel::kEnter);
        for (int k = 0; k <= 9; ++k) panel.ClearKey(k);
        return;
    }
    panel.SetKey(KeyPanel::kEnter, nullptr, measuring ? 0 : 1, nullptr, &enterKeyCmd);
    if (measuring)
        panel.SetKey(0, &texts::Buttons.Stop, 1, nullptr, &escKeyCmd);
    else
        panel.SetKey(0, &texts::Buttons.Start, 1, nullptr, &enterKeyCmd);
    for (int k = 1; k <= 6; ++k) panel.ClearKey(k);
    panel.SetKey(8, &texts::Menu.KorimSettings, measuring ? 0 : 1, nullptr, &settingsCmd_);
    panel.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
}

void ScreenModulKorim::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 0) return;
    TopBar().SetPaneText(texts::Moduls.KORIM, 0, CMyStatusBar::kLeft);
    if (mode == 1) return;
    TopBar().SetPaneText(k2200::format("%s %d", texts::MenuSensors.Ac.c_str(),
                                       int(ModuleSettings::Global().korim.channel) + 1),
                         0, CMyStatusBar::kRight);
}

bool ScreenModulKorim::OnEnterKey() {
    if (OnContinueKey()) return true;
    if (!wnd_) return false;
    StartMeas(false);
    return true;
}

bool ScreenModulKorim::OnEscKey() {
    if (Engine()) {
        StopMeas();
        return true;
    }
    return false;
}

bool ScreenModulKorim::OnF3Key() {
    if (PreviewStrip* layer = GetPreviewLayer()) {
        layer->Activate(!layer->IsActive());
        UpdateKeys();
    }
    return true;
}

bool ScreenModulKorim::OnArrowKey(int vk) {
    if (IsPreviewActive()) return Screen::OnArrowKey(vk);
    return true;
}

void ScreenModulKorim::OnGlobalsChanged() {
    if (wnd_) {
        data_.SetUnit(DisplayUnit());
        wnd_->Refresh();
        PlaceWindow(wnd_.get(), plat::Rect{});
    }
}

void ScreenModulKorim::OnSensorsChanged() {
    if (wnd_) PlaceWindow(wnd_.get(), plat::Rect{});
}

// ---- the run ----

void ScreenModulKorim::PrepareInstrument() {
    Instrument& instrument = Instrument::Global();
    instrument.ResetActiveMeasSettings();
    instrument.SetTrigAll(1);
    instrument.SetTrigSourceAll(0);
    instrument.SetPretrigAll(0);
}

void ScreenModulKorim::OnSpeedsKnown(bool detected) {
    (void)detected;
    data_.speedSource = 0;
    data_.speed = 0.0;
    if (!SpeedKnown()) return;
    try {
        data_.speed = Speed().ConvertTo(k2200::kHz).Value();
    } catch (const std::exception&) {
        data_.speed = 0.0;
    }
}

void ScreenModulKorim::FailStart(const std::vector<std::string>& errors) {
    MsgBoxLines(texts::Messages.Error, errors);
    OnMeasStopped();
}

void ScreenModulKorim::StartMeas(bool resume) {
    if (Engine()) return;
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    UpdateStatusBar();
    std::vector<k2200::DataBuffer*> cells;
    data_.GetCells(cells);
    if (!resume && StartSpeedDetection(cells, false, false, false, k2200::ValueWithUnit(), nullptr)) {
        UpdateKeys();
        return;
    }
    BuildWindow();
    data_.GetCells(cells);
    Instrument::Global().SetUserSpeedAll(data_.speed);

    std::vector<std::string> errors, warnings;
    SetEngine(NewEngine());
    if (!Engine()->Init(errors, std::string(), nullptr)) {
        PrepareInstrument();
        FailStart(errors);
        return;
    }
    PrepareInstrument();
    for (k2200::DataBuffer* cell : cells) {
        int32_t code = 0;
        if (Engine()->AddMeas(cell, cells, code, errors, warnings)) continue;
        // A refusal of an acceleration cell leaves the run to the processor.
        const k2200::Unit* unit = cell->GetUnit(0);
        if (unit && k2200::units_compatible(*unit, k2200::kG, false, false)) continue;
        FailStart(errors);
        return;
    }
    if (!Engine()->EndInitialisation(errors, false)) {
        FailStart(errors);
        return;
    }
    if (ModuleServices().askRecordStart && !resume) ModuleServices().askRecordStart();
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    data_.Clear();
    if (wnd_) wnd_->Refresh();
    if (!Engine()->StartMeasuring()) {
        FailStart(errors);
        return;
    }
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(false);
    else
        Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulKorim::StopMeas() {
    if (Engine()) Engine()->Stop(false, false);
}

void ScreenModulKorim::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (wnd_) wnd_->OnTick();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) Engine()->Stop(false, false);
    }
    if (Engine() && !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulKorim::OnMeasStopped() {
    // The end is reported by the timer and by the device's message: only the
    // first report, which still finds the engine, acts.
    if (!Engine()) return;
    if (IsDetectingSpeed()) {
        OnSpeedDetectionStopped();
        return;
    }
    Screen::KillTimer(kMeasTimer);
    if (wnd_) wnd_->Refresh();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->Finish();
        MeasEngineGuiUtils::Destroy();
    }
    Engine()->Close();
    ReleaseEngine();
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}

void RegisterKorimScreen() {
    shell::RegisterModuleScreen(ScreenModulKorim::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulKorim>());
    });
}
