#include "app/bumptest/ScreenModulBumpTest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/bumptest/BumpTestSubscreen.h"
#include "app/screens/ScreenKeys.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/log/Logger.h"
#include "core/params/ParamBase.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/text/NumberText.h"
#include "core/texts/CoreTexts.h"
#include "core/units/UnitTable.h"
#include "core/records/ProjectItem.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/FilesAndPaths.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// Menu 1's commands.
constexpr int kExportToAnalyser = 14;
constexpr int kExportToDisc = 11;

// The settings record keeps the trigger values outside its parameter list.
constexpr const char* kTriggerLevelKey = "trigger level";
constexpr const char* kPretriggerKey = "pretrigger";

void add_menu_entry(MyListBox& menu, const std::string& label, int id, bool enabled) {
    MyListItem row;
    row.label = label;
    row.id = id;
    row.selectable = enabled;
    menu.AddItem(row);
}

// The parameters point into the settings and the conditions: the conditions
// live as long as the list.
struct SettingsParams {
    std::shared_ptr<k2200::ParamsConditions> conditions;
    k2200::ParamList list;
};

SettingsParams settings_params(k2200::BumpTestSettings& settings) {
    SettingsParams out;
    out.conditions = Instrument::Global().CreateParamsConditions(false);
    out.list = settings.BuildParamList(out.conditions);
    return out;
}

// A stored setting: its key, and what sets it from its text.
using StoredSetting = std::pair<std::string, std::function<void()>>;

// Before the band went under fixed keys in Hz, its lower limit was stored
// under its caption as shown ("Band fmin [CPM]": the label in the language of
// the time, the frequency unit in brackets) and its upper limit under
// "range[Hz]", both numbers in the frequency unit of the time. Both were
// written together, so the unit in the lower limit's key is the unit of both.
constexpr const char* kOldFmaxKey = "range[Hz]";

// The factor (shown = Hz x factor) of the frequency unit that a key of the
// old lower limit ends with: "<label> [<unit>]".
bool old_fmin_unit(const std::string& key, double& factor) {
    const size_t open = key.rfind(" [");
    if (open == std::string::npos || open == 0 || key.size() < open + 4 || key.back() != ']') return false;
    const std::string unit = key.substr(open + 2, key.size() - open - 3);
    for (uint32_t id = 0; id < k2200::kUnitCount; ++id) {
        const k2200::UnitRow& row = k2200::get_unit_row(id);
        if (row.quantity == k2200::kQuantityFrequency && unit == row.display) {
            factor = row.factor;
            return true;
        }
    }
    return false;
}

// An old band value: the number shown in the unit of that factor, read whole,
// or the word for "no filter" (English or the active language).
float old_band_hz(const std::string& text, double factor) {
    if (k2200::core_texts().FminNone.Matches(text)) return 0.0f;
    double shown = 0.0;
    if (!k2200::text_to_finite_double(text, shown) || !(factor > 0.0) || !(std::fabs(shown / factor) <= FLT_MAX))
        throw std::invalid_argument("stored band");
    return float(shown / factor);
}

std::shared_ptr<k2200::ParamDstFilterFreq> band_param(const k2200::ParamList& list, const char* key) {
    for (const k2200::ParamPtr& param : list)
        if (param->GetKey() == key) return std::dynamic_pointer_cast<k2200::ParamDstFilterFreq>(param);
    return nullptr;
}

// The band as stored before, where the fixed keys are missing. Of several old
// lower-limit keys (the language or the unit changed between saves) the file
// cannot tell which was written last: the one this language and unit write is
// taken, as it was read before, and without it the band keeps its defaults.
// An upper limit without any old lower limit is read in Hz, as its key says.
void add_old_band(const SettingsStore& store, const k2200::ParamList& list, std::vector<StoredSetting>& out) {
    const std::string section = ScreenModulBumpTest::kSection;
    const auto fmin = band_param(list, k2200::BumpTestSettings::kFminKey);
    const auto fmax = band_param(list, k2200::BumpTestSettings::kFmaxKey);
    if (!fmin || !fmax) return;
    const auto stored = [&](const std::string& key) { return store.ReadString(section, key, std::string()); };
    const bool fminDone = !stored(k2200::BumpTestSettings::kFminKey).empty();
    const std::string oldFmax = stored(kOldFmaxKey);
    const bool fmaxDone = !stored(k2200::BumpTestSettings::kFmaxKey).empty() || oldFmax.empty();
    if (fminDone && fmaxDone) return;

    struct OldKey {
        std::string key;
        double factor;
    };
    std::vector<OldKey> keys;
    for (const std::string& key : store.ReadKeys(section)) {
        double factor = 1.0;
        if (old_fmin_unit(key, factor)) keys.push_back({key, factor});
    }
    const OldKey* chosen = nullptr;
    if (keys.size() == 1) {
        chosen = &keys[0];
    } else {
        const std::string current = fmin->GetCaption();
        for (const OldKey& k : keys)
            if (k.key == current) chosen = &k;
    }
    if (!chosen && !keys.empty()) {
        k2200::app_log().Logf(0, "ScreenModulBumpTest: the stored band names %u units, none of them the one shown; "
                                 "the band keeps its defaults", unsigned(keys.size()));
        return;
    }
    const double factor = chosen ? chosen->factor : 1.0;
    if (!fminDone && chosen) {
        const std::string text = stored(chosen->key);
        if (!text.empty())
            out.push_back({chosen->key, [fmin, text, factor] { fmin->SetValue(old_band_hz(text, factor)); }});
    }
    if (!fmaxDone)
        out.push_back({kOldFmaxKey, [fmax, oldFmax, factor] { fmax->SetValue(old_band_hz(oldFmax, factor)); }});
}

} // namespace

ScreenModulBumpTest::ScreenModulBumpTest()
    : settings_(InstrumentGlobals::Global().unitsType), settingsCmd_(this, &ScreenModulBumpTest::OnMenuKey3) {}

ScreenModulBumpTest::~ScreenModulBumpTest() {
    // The engine reads the level cells and this screen's cells: it ends
    // before they go.
    EndEngine();
    subscreen_.reset();
    DestroyGraphWindow();
    actual.clear();
    cells_.clear();
}

ScreenModulBumpTest::SettingsEditor& ScreenModulBumpTest::Editor() {
    static SettingsEditor editor = [](k2200::BumpTestSettings& settings) {
        auto conditions = Instrument::Global().CreateParamsConditions(false);
        return RunParamsNewDialog<k2200::BumpTestSettings>(
            settings,
            [conditions](k2200::BumpTestSettings& copy, k2200::ParamList& out) {
                out = copy.BuildParamList(conditions);
            },
            false);
    };
    return editor;
}

std::string ScreenModulBumpTest::GetProjectName() { return texts::Moduls.BumpTest; }

// ---- settings and cells ----

void load_bump_test_settings(const SettingsStore& store, k2200::BumpTestSettings& settings) {
    const std::string section = ScreenModulBumpTest::kSection;
    const SettingsParams params = settings_params(settings);
    std::vector<StoredSetting> pending;
    for (const k2200::ParamPtr& param : params.list) {
        const std::string key = param->GetKey();
        if (key.empty()) continue;
        const std::string text = store.ReadString(section, key, std::string());
        if (text.empty()) continue;
        pending.push_back({key, [param, text] { param->SetStoredText(text); }});
    }
    add_old_band(store, params.list, pending);
    // Two rounds: a lower limit above the default upper one is taken once the
    // upper one is in.
    for (int round = 0; round < 2 && !pending.empty(); ++round) {
        std::vector<StoredSetting> refused;
        for (StoredSetting& setting : pending) {
            try {
                setting.second();
            } catch (...) {
                refused.push_back(std::move(setting));
            }
        }
        pending = std::move(refused);
    }
    // A refused text keeps the setting's value; the other keys still load.
    for (const StoredSetting& setting : pending)
        k2200::app_log().Logf(0, "ScreenModulBumpTest: stored %s refused", setting.first.c_str());
    settings.triggerLevelPercent = store.ReadUInt(section, kTriggerLevelKey, settings.triggerLevelPercent);
    settings.value1 = store.ReadUInt(section, kPretriggerKey, settings.value1);
}

void ScreenModulBumpTest::LoadSettings() {
    SettingsStore& store = SettingsStore::Global();
    store.ReloadIfModified();
    load_bump_test_settings(store, settings_);
}

void write_bump_test_settings(SettingsStore& store, k2200::BumpTestSettings settings) {
    const std::string section = ScreenModulBumpTest::kSection;
    const SettingsParams params = settings_params(settings);
    for (const k2200::ParamPtr& param : params.list) {
        const std::string key = param->GetKey();
        if (!key.empty()) store.WriteString(section, key, param->GetStoredText());
    }
    store.WriteUInt(section, kTriggerLevelKey, settings.triggerLevelPercent);
    store.WriteUInt(section, kPretriggerKey, settings.value1);
}

void ScreenModulBumpTest::SaveSettings() {
    SettingsStore& store = SettingsStore::Global();
    write_bump_test_settings(store, settings_);
    store.SaveAll();
}

void ScreenModulBumpTest::RebuildCells() {
    // The old buffers go before the new ones are made.
    actual.clear();
    cells_.clear();
    for (const k2200::k2200_item& item : settings_.MakeItems(InstrumentGlobals::Global().unitsType)) {
        auto wrapper = std::make_unique<k2200::CellWrapper>(&item);
        if (k2200::DataBuffer* b = wrapper->GetBuffer()) actual.push_back(b);
        cells_.push_back(std::move(wrapper));
    }
}

bool ScreenModulBumpTest::FirstCellHasReading() const {
    if (actual.empty()) return false;
    std::lock_guard<std::recursive_mutex> hold(actual[0]->Mutex());
    return actual[0]->hasData;
}

// ---- screen ----

void ScreenModulBumpTest::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    LoadSettings();
    RebuildCells();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBumpTest::OpenSettings() {
    if (Engine()) return;
    SetStatusMessage(texts::BumpTest.BumpTestSettings);
    k2200::BumpTestSettings edited = settings_;
    if (Editor()(edited)) {
        subscreen_.reset();
        ReleaseMeasView();
        const bool changed = edited != settings_;
        settings_ = edited;
        if (changed) {
            RebuildCells();
            SaveSettings();
        }
    }
    if (!subscreen_) {
        BumpTestSubscreen::Callbacks callbacks;
        callbacks.release = [this] { ReleaseMeasView(); };
        callbacks.startBumpStep = [this] {
            BuildGraphWindow();
            StartMeas(true);
        };
        callbacks.showBumpView = [this] { BuildGraphWindow(); };
        subscreen_ = std::make_unique<BumpTestSubscreen>(*this, *this, k2200::BumpTestInRouteSettings(settings_),
                                                         std::move(callbacks), BumpTestSubscreen::kModuleKind);
    }
    UpdateKeys();
    UpdateStatusBar();
    HideStatusMessage();
}

void ScreenModulBumpTest::Close(bool force) {
    (void)force;
    EndEngine();
    DestroyGraphWindow();
}

void ScreenModulBumpTest::DestroyGraphWindow() {
    if (!graphWnd_) return;
    graphHwKeys_.reset();
    PlaceWindow(nullptr, plat::Rect{});
    graphWnd_->Destroy();
    graphWnd_.reset();
}

void ScreenModulBumpTest::ReleaseMeasView() {
    EndEngine();
    DestroyGraphWindow();
}

void ScreenModulBumpTest::BuildGraphWindow() {
    ReleaseMeasView();
    const plat::Rect rect = subscreen_ ? subscreen_->GetGraphRect() : plat::Rect{};
    graphWnd_ = std::make_unique<k2200::CGraphWnd>(this, &TopBar(), this, rect);
    graphWnd_->SetClassHeights(k2200::GraphClassHeights(GraphHeights()));
    graphWnd_->ShowActual(0, 0);
    // No name in front of the graphs' titles: every graph is the test's.
    for (k2200::CGraph* graph : graphWnd_->ShownGraphs())
        if (graph) graph->titlePrefix.clear();
    graphWnd_->SelectGraph(0);
    graphHwKeys_ = MakeGraphWindowKeys(*graphWnd_);
    if (!rect.IsEmpty()) PlaceWindow(graphWnd_.get(), rect);
    graphWnd_->ShowWindow(true);
}

void ScreenModulBumpTest::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    if (graphWnd_ && subscreen_) PlaceWindow(graphWnd_.get(), subscreen_->GetGraphRect());
}

// ---- keys ----

void ScreenModulBumpTest::SetupKeys() {
    if (SetNotificationKeys()) return;
    if (subscreen_ && subscreen_->OwnsKeys()) {
        subscreen_->SetupKeys();
        return;
    }
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = Engine() != nullptr;
    if (measuring) {
        for (int b : {5, 6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
    } else {
        p.SetButton(5, nullptr, &texts::MenuProject.Export, FirstCellHasReading() ? 1 : 0);
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(7, nullptr, &texts::Buttons.NewTest, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, &texts::Menu.MainScreen, 1);
    }
    if (SetupFrameworkSoftKeys(*this)) return;
    if (graphWnd_) {
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, measuring ? 0 : 1);
        p.SetButton(2, &BtnIconStop, measuring ? &texts::Buttons.Stop : &texts::Menu.MainScreen, 1);
        graphWnd_->UpdateKeyBar();
        return;
    }
    ShowInfoTexts(false);
    for (int b : {0, 1, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
    p.SetButton(2, &BtnIconStop, &texts::Buttons.NewTest, 1);
}

void ScreenModulBumpTest::SetupFunctionKeys() {
    KeyPanel& panel = KeyPanel::Global();
    const bool idle = Engine() == nullptr;
    // Instrument keys 0-9 are F2-F11.
    panel.SetKey(6, &texts::MenuProject.Export, idle && FirstCellHasReading() ? 1 : 0, nullptr, &menuKey1Cmd);
    panel.SetKeyStr(7, GetShortcutCaption(6), idle && IsShortcutAvailable(6) ? 1 : 0, nullptr, &shortcut7Cmd);
    panel.SetKey(8, &texts::Buttons.NewTest, idle ? 1 : 0, nullptr, &settingsCmd_);
    panel.SetKey(9, &texts::MenuGlobals.MENU, idle ? 1 : 0, nullptr, &menuKey4Cmd);
}

void ScreenModulBumpTest::UpdateKeyBar() {
    if (HwKeysHeld() || SetupOverlayHwKeys() != OverlayKeys::None) return;
    KeyPanel& panel = KeyPanel::Global();
    SetupFunctionKeys();
    if (subscreen_ && subscreen_->OwnsKeys()) {
        subscreen_->UpdateKeyBar();
    } else if (graphWnd_) {
        // The graph window's layers: layer 0 with F2 START (STOP while
        // measuring), the key the message names, and the keys to zoom and
        // control the graphs.
        SetupGraphWndHwKeys(graphHwKeys_.get(), KeyLayer(), true);
        panel.SetKey(KeyPanel::kEnter, nullptr, Engine() ? 0 : 1, nullptr, &enterKeyCmd);
    } else {
        panel.ClearKey(KeyPanel::kEnter);
        panel.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    }
    keysSet = true;
}

bool ScreenModulBumpTest::OnMenuKey3() {
    if (!Engine()) OpenSettings();
    return true;
}

bool ScreenModulBumpTest::OnEnterKey() {
    if (OnContinueKey()) return true;
    if (!Engine()) StartMeas(false);
    return true;
}

bool ScreenModulBumpTest::OnEscKey() {
    if (Engine()) {
        StopMeas();
        return true;
    }
    return CloseScreen();
}

bool ScreenModulBumpTest::OnTabKey() {
    if (graphWnd_) {
        graphWnd_->NextKeyMode();
        UpdateKeys();
    }
    return true;
}

bool ScreenModulBumpTest::OnF10Key() {
    if (graphWnd_) {
        graphWnd_->NextSubMode();
        UpdateKeys();
    }
    return true;
}

bool ScreenModulBumpTest::OnF3Key() {
    if (graphWnd_) {
        graphWnd_->EditGraphProperties();
    } else if (PreviewStrip* layer = GetPreviewLayer()) {
        layer->Activate(!layer->IsActive());
        UpdateKeys();
    }
    return true;
}

bool ScreenModulBumpTest::OnArrowKey(int vk) {
    if (graphWnd_) {
        switch (vk) {
        case plat::VK_LEFT: graphWnd_->KeyLeft(1); break;
        case plat::VK_RIGHT: graphWnd_->KeyRight(1); break;
        case plat::VK_UP: graphWnd_->KeyPrevious(1); break;
        case plat::VK_DOWN: graphWnd_->KeyNext(1); break;
        default: break;
        }
    } else if (IsPreviewActive()) {
        Screen::OnArrowKey(vk);
    }
    return true;
}

void ScreenModulBumpTest::OnSensorsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
    if (subscreen_) subscreen_->ResetLevel();
}

void ScreenModulBumpTest::OnMeasSettingsChanged() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
    if (subscreen_) subscreen_->RebuildValuesPanel();
}

// ---- menus and status line ----

void ScreenModulBumpTest::FillMenu1(MyListBox& menu) {
    add_menu_entry(menu, texts::MenuAnalyzer.ExportToAnalyzer, kExportToAnalyser, true);
    add_menu_entry(menu, utils::ToNextGenerationName(texts::MenuMeas.ExportToQR7_DISC), kExportToDisc, true);
}

void ScreenModulBumpTest::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    if (id == kExportToAnalyser) ExportTest(false);
    if (id == kExportToDisc) ExportTest(true);
}

void ScreenModulBumpTest::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    // A closed list's title stays in the second pane unless cleared.
    if (TopBar().PaneCount() > 1 && mode != 1) TopBar().SetPaneText(std::string(), 1, CMyStatusBar::kLeft);
    if (mode == 0) return;
    TopBar().SetPaneText(subscreen_ ? subscreen_->GetTitle() : std::string(), 0, CMyStatusBar::kLeft);
    if (mode == 1) return;
    TopBar().SetPaneText(subscreen_ ? subscreen_->GetChannelLine() : std::string(), 0, CMyStatusBar::kRight);
}

// ---- the run ----

void ScreenModulBumpTest::StartMeas(bool bumpStep) {
    (void)bumpStep;
    if (Engine() || !subscreen_) return;
    UpdateStatusBar();
    // A refused start changes nothing: the battery is asked before the
    // level cells are cleared for a new level run.
    if (CheckBattery(true)) return;
    // A bump step without a valid level goes back to the level step first,
    // so the run takes the cells of the step it is in.
    subscreen_->RestartLevelIfNeeded();
    const std::vector<k2200::DataBuffer*> cells =
        subscreen_->IsLevelStep() ? subscreen_->GetLevelCells() : GetBuffers();
    RunMeas(cells);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBumpTest::FailStart(const std::vector<std::string>& errors) {
    MsgBoxLines(texts::Messages.Error, errors);
    OnMeasStopped();
}

void ScreenModulBumpTest::RunMeas(const std::vector<k2200::DataBuffer*>& cells) {
    if (Engine()) return;
    k2200::app_log().Log(0, "Starting meas");
    std::vector<std::string> errors, warnings;
    SetEngine(NewEngine());
    if (!Engine()->Init(errors, std::string(), nullptr)) {
        FailStart(errors);
        return;
    }
    settings_.triggerLevelPercent = std::clamp<uint32_t>(settings_.triggerLevelPercent, 10u, 90u);
    PrepareInstrument();
    if (!CheckTachoPulses()) {
        OnMeasStopped();
        return;
    }
    bool failed = false, cancelled = false;
    for (k2200::DataBuffer* cell : cells) {
        int32_t code = 0;
        if (!Engine()->AddMeas(cell, cells, code, errors, warnings)) {
            failed = true;
            continue;
        }
        if (failed || cancelled || warnings.empty()) continue;
        std::string text;
        for (const std::string& w : warnings) text += (text.empty() ? "" : "\n") + w;
        const int answer =
            CMsgDlg(texts::Messages.Warning, msgbits::kRunMeas | msgbits::kStopMeas, 0, text).DoModal();
        if (answer != msgbits::kRunMeas) cancelled = true;
    }
    if (failed) {
        MsgBoxLines(texts::Messages.Error, errors);
        cancelled = true;
    }
    if (cancelled) {
        OnMeasStopped();
        return;
    }
    for (k2200::DataBuffer* b : actual) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        b->Clear();
    }
    if (graphWnd_) graphWnd_->RefreshGraphs(true);
    if (!Engine()->EndInitialisation(errors, false)) {
        FailStart(errors);
        return;
    }
    AskRecordAnalysisStart(false);
    MeasEngineGuiUtils::Create(*this, Engine()->GetInstrumentStatuses(), true, false);
    ShowCountDown();
    if (!Engine()->StartMeasuring()) {
        FailStart(errors);
        return;
    }
    const bool levelStep = subscreen_ && subscreen_->IsLevelStep();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get())
        gui->StartTimer(levelStep);
    else
        Screen::SetTimer(kMeasTimer, levelStep ? 25 : kMeasTimerMs);
    k2200::app_log().Log(0, "Meas started");
}

void ScreenModulBumpTest::PrepareInstrument() {
    if (subscreen_)
        subscreen_->ConfigureTrigger();
    else
        ScreenModul::PrepareInstrument();
}

void ScreenModulBumpTest::StopMeas() {
    if (Engine()) Engine()->Stop(false, false);
}

void ScreenModulBumpTest::OnTimer(std::uintptr_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (subscreen_) subscreen_->OnTimer();
    if (graphWnd_) graphWnd_->UpdateGraphs();
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) {
        gui->OnTimer();
        if (gui->stopRequested && Engine()) StopMeas();
    }
    AdvanceCountDown();
    if (Engine() && !Engine()->IsThreadRunning()) {
        Screen::KillTimer(kMeasTimer);
        OnMeasStopped();
    }
}

void ScreenModulBumpTest::OnMeasStopped() {
    // The end is reported by the timer and by the device's message: only the
    // first report, which still finds the engine, acts.
    if (!Engine()) return;
    RefreshPreview();
    if (MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Get()) gui->Finish();
    EndEngine();
    if (subscreen_ && subscreen_->IsLevelStep()) subscreen_->OnLevelMeasStopped();
    if (graphWnd_) graphWnd_->RefreshGraphs(true);
    if (subscreen_) subscreen_->UpdateMessage();
    // The stopped screen's keys are layer 0's, whatever layer the run showed.
    if (KeyLayer() != 0) SetKeyLayer(0);
    UpdateKeys();
    UpdateStatusBar();
    k2200::app_log().Log(0, "Meas stopped");
}

void RegisterBumpTestScreen() {
    shell::RegisterModuleScreen(ScreenModulBumpTest::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulBumpTest>());
    });
}
