/*
 * Drives a live listening screen: a level panel on top and, below it, a time graph of the newest
 * sample block. While a device runs, each tick fetches its result, hands the readings to the panel
 * and copies the block into the one time buffer, held in cell_, that the graph draws. The buffer's
 * recursive mutex is held while the block or its y range changes, so that neither is seen half
 * done. A start or an Auto Scale clears rangeSet_, and the next ApplyRange then picks a wider
 * range. The dialog edits a copy of the settings and opens only while no device runs.
 */
#include "app/stethoscope/ScreenModulUltrasound.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/screens/ScreenModulSingle.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/DataCell.h"
#include "core/records/MeasHeader.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/UltrasoundSection.h"
#include "core/units/Unit.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "engine/stethoscope/MeasEngineStethoscope.h"
#include "graphs/panels/ListeningPanels.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/ModuleSettingsDlgs.h"
#include "ui/text/TextExtent.h"
#include "ui/text/TextUtils.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The band of AC channel 1 as a time signal in pascal, on a range the screen
// sets itself.
k2200::DataCellTypeParam time_cell() {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Time, 0, true);
    if (auto* t = p.Member<k2200::TimeParams>()) {
        t->channel = 0;
        t->fmin = 10000.0f;
        t->fmax = 90000.0f;
        t->samples = 65536;
        t->unit = k2200::kPa;
    }
    return p;
}

// Returns 0 for n = 0 without reading samples. A NaN sample is passed over, because std::max keeps
// m when the comparison with it fails. The samples -0.4 and 0.3 give 0.4.
double largest_magnitude(const double* samples, uint32_t n) {
    double m = 0.0;
    for (uint32_t i = 0; i < n; ++i) m = std::max(m, std::fabs(samples[i]));
    return m;
}

} // namespace

// cell_ is declared before graph_, so it is destroyed after it and the graph never outlives the
// buffer it was created on.
ScreenModulUltrasound::ScreenModulUltrasound()
    : cell_(std::make_unique<k2200::CellWrapper>(time_cell(), 1)),
      panel_(),
      autoScaleCmd_(this, &ScreenModulUltrasound::AutoScale, false),
      settingsCmd_(this, &ScreenModulUltrasound::Settings, false) {
    // Manual scaling makes the graph use the value that ApplyRange writes instead of finding a
    // range itself.
    if (cell_->GetBuffer()) cell_->GetCell().graph.yScaleMode() = k2200::Axe::kManual;
}

ScreenModulUltrasound::~ScreenModulUltrasound() {
    EndDevice();
    panel_.reset();
}

// One editor serves the whole program: the reference lets a caller assign another one, which stays
// in place until replaced again. A dialog result other than 1 counts as cancel.
ScreenModulUltrasound::SettingsEditor& ScreenModulUltrasound::Editor() {
    static SettingsEditor editor = [](UltrasoundSettings& copy) { return RunUltrasoundDialog(copy) == 1; };
    return editor;
}

// Null without a buffer or with a buffer of another kind, so callers test the result before they
// lock it.
k2200::DataBufferTime* ScreenModulUltrasound::TimeBuffer() const {
    return cell_ ? dynamic_cast<k2200::DataBufferTime*>(cell_->GetBuffer()) : nullptr;
}

// A running device is enough even before its first block arrives; after the stop there must be a
// stored block to scale to.
bool ScreenModulUltrasound::CanAutoScale() const {
    if (Device()) return true;
    const k2200::DataBufferTime* b = TimeBuffer();
    if (!b) return false;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    return b->hasData && b->ValueCount() > 0;
}

void ScreenModulUltrasound::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    UltrasoundSettings& settings = ModuleSettings::Global().ultrasound;
    panel_ = std::make_unique<CGraphUltrasound>();
    panel_->showWarning = true;
    panel_->CreateChild(this, GetWorkRect(), 1);
    const GuiResources& g = GuiResources::Global();
    // The time graph is the screen's only graph and the arrows drive the
    // volume: no position number and no cursor; a live audio block has no
    // averaging progress and no machine speed to show in its title row.
    graph_.cursorShown = false;
    graph_.titleWithPosition = false;
    graph_.standalone = true;
    graph_.frameShown = true;
    graph_.titleShown = true;
    graph_.showAveraging = false;
    graph_.showSpeed = false;
    // A narrow right edge, and a line of the large font between the level
    // panel and the graph's title.
    graph_.rightMargin = utils::GetFontHeight(g.fontText) / 6;
    graph_.topMargin = utils::GetFontHeight(g.fontBig);
    graph_.UseScheme(g);
    graph_.Create(this, cell_->GetBuffer());
    graph_.SetShown(true, true);
    // Needs both windows: without a created panel PlaceWork returns early, and an uncreated graph
    // gets no place.
    PlaceWork();
    ApplyModuleSensors(&settings.sensor, 1);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulUltrasound::PlaceWork() {
    if (!panel_ || !panel_->IsCreated()) {
        ClosePreview();
        return;
    }
    const plat::Rect work = GetWorkRect();
    PlaceWindow(panel_.get(), work);
    plat::Rect area;
    GetPlacedRect(area, work);
    // The panel gets its preferred height but never more than there is, and the graph takes the
    // rest. With 400 rows and a preferred 150 the graph has 250; with 100 rows the panel fills
    // them and the graph's height is 0.
    const int h = std::min(panel_->GetPreferredHeight(), area.Height());
    panel_->MoveWindow({area.left, area.top, area.right, area.top + h}, true);
    const UltrasoundSettings& settings = ModuleSettings::Global().ultrasound;
    panel_->SetLevelScale(settings.dbMin, settings.dbMax);
    panel_->Redraw();
    if (graph_.IsCreated()) {
        graph_.Place({area.left, area.top + h, area.right, area.bottom}, 0);
        graph_.Refresh();
    }
}

void ScreenModulUltrasound::Close(bool programEnds) {
    (void)programEnds;
    RestoreChannelSensors(&ModuleSettings::Global().ultrasound.sensor, 1);
    SettingsStore::Global().SaveUltrasound();
    EndDevice();
    if (panel_) {
        panel_->Destroy();
        panel_.reset();
    }
    ClosePreview();
}

void ScreenModulUltrasound::GetTitle(std::string& out) { out = texts::Moduls.Ultrasound; }

void ScreenModulUltrasound::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 0) return;
    TopBar().SetPaneText(texts::Moduls.Ultrasound, 0, CMyStatusBar::kLeft);
    if (mode != 1) TopBar().SetPaneText(std::string(), 0, CMyStatusBar::kRight);
}

void ScreenModulUltrasound::OnGlobalsChanged() {
    if (!panel_) return;
    panel_->Redraw();
    PlaceWork();
}

void ScreenModulUltrasound::OnMeasSettingsChanged() {
    RefreshPreview();
    // On a measuring board the channel's sensor as the user set it is the
    // ultrasound sensor from now on.
    Instrument& instrument = Instrument::Global();
    if (!instrument.FindHardwareSource().first) return;
    if (const k2200::Sensor* sensor = instrument.GetStoredAcChannel(0))
        ModuleSettings::Global().ultrasound.sensor = *sensor;
}

bool ScreenModulUltrasound::OnEscKey() {
    if (OnStopMeasKey()) return true;
    // A run that the stop key did not take still swallows Esc, so the screen closes only when no
    // device is left.
    if (Device()) return true;
    return CloseToMainScreen();
}

void ScreenModulUltrasound::StartMeas(bool afterDetection) {
    (void)afterDetection;
    if (Device() || !panel_) return;
    ClearPanel();
    if (k2200::DataBufferTime* b = TimeBuffer()) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        b->Clear();
    }
    graph_.Refresh();
    // Only a successful start asks for the wide first range; after a failed one rangeSet_ stays as
    // it was.
    if (StartDevice(true, {0}, nullptr, false)) rangeSet_ = false;
}

void ScreenModulUltrasound::TickPanel() {
    if (!panel_ || !Device()) return;
    Device()->GetUltrasoundResult(values_);
    UltrasoundReading reading;
    reading.level = values_.level;
    reading.shockFactor = values_.crestFactor;
    reading.overload = values_.overload;
    reading.icpError = values_.icpError;
    reading.reference = values_.pressureScale;
    panel_->SetReading(reading);
    panel_->Redraw();

    const std::vector<double>& block = values_.bandHistory;
    k2200::DataBufferTime* b = TimeBuffer();
    // The level is already on the panel at this point; a tick without a block leaves the graph's
    // last one standing.
    if (block.empty() || !b) return;
    {
        // Held until the range is set, so that a reader taking the lock never meets new samples
        // with an old range. ApplyRange locks the mutex again, which works only because it is
        // recursive.
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        const uint32_t n = static_cast<uint32_t>(block.size());
        b->Allocate(n);
        std::fill(b->Flags(), b->Flags() + n, uint8_t(0));
        std::copy(block.begin(), block.end(), b->Samples());
        k2200::MeasHeader header;
        header.valueCount = n;
        b->StoreRecord(header, true, true);
        b->UpdateStatistics();
        // Reads hasData and the value count, so it follows StoreRecord.
        ApplyRange();
    }
    StepGraph(graph_);
}

void ScreenModulUltrasound::ApplyRange() {
    k2200::DataBufferTime* b = TimeBuffer();
    if (!b) return;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    double m = b->hasData ? largest_magnitude(b->Samples(), std::min(b->ValueCount(), b->Allocated())) : 0.0;
    // The factor applies once: a first peak of 0.2 gives a range value of 0.6, and a later block
    // with peak 0.25 gives 0.25.
    if (!rangeSet_) {
        m *= kFirstRangeFactor;
        rangeSet_ = true;
    }
    cell_->GetCell().graph.yScaleValue() = m;
}

bool ScreenModulUltrasound::OnF2Key() {
    if (!CanAutoScale()) return true;
    // Drops the y range the graph has held, then has the stored block rated as a first block
    // again, so Auto Scale also works after the stop.
    graph_.ResetHeldRangeY();
    rangeSet_ = false;
    ApplyRange();
    graph_.Refresh();
    return true;
}

void ScreenModulUltrasound::ClearPanel() {
    if (!panel_) return;
    panel_->Reset();
    panel_->Redraw();
}

bool ScreenModulUltrasound::OnMenuKey3() {
    if (Device()) return true;
    SetStatusMessage(ui::JoinLines(texts::Ultrasound.UltrasoundSettings));
    UltrasoundSettings& settings = ModuleSettings::Global().ultrasound;
    UltrasoundSettings copy = settings;
    if (Editor()(copy)) {
        // Compared before the assignment below, since settings refers to the global record and
        // would equal the copy afterwards.
        const bool scaleChanged = copy.dbMin != settings.dbMin || copy.dbMax != settings.dbMax;
        settings = copy;
        SettingsStore::Global().SaveUltrasound();
        if (scaleChanged && panel_) {
            panel_->SetLevelScale(settings.dbMin, settings.dbMax);
            panel_->Redraw();
        }
    }
    EndStatusMessage();
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

void ScreenModulUltrasound::SetupKeys() {
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool measuring = Device() != nullptr;
    SetupModuleButtons(measuring, texts::Ultrasound.UltrasoundSettings);
    if (List1() || List2() || MenuBox()) return;
    // Cleared first, so a button left over from an earlier state goes; button 3 is then set again
    // where Auto Scale applies.
    for (int b : {0, 1, 3, 4}) p.SetButton(b, nullptr, nullptr, 0);
    if (CanAutoScale()) p.SetButton(3, nullptr, &texts::Ultrasound.AutoScaleBtn, 1);
    p.SetButton(12, measuring ? &BtnIconStop : &BtnIconStart, measuring ? &texts::Buttons.Stop : &texts::Buttons.Start,
                1);
    p.SetButton(2, &BtnIconStop, &texts::Menu.MainScreen, measuring ? 0 : 1);
    SetupVolumeButtons(p);
    SetupRecordButton(p);
}

void ScreenModulUltrasound::UpdateKeyBar() {
    if (HwKeysHeld()) return;
    KeyPanel& keys = KeyPanel::Global();
    const bool measuring = Device() != nullptr;
    keys.SetKey(KeyPanel::kEnter, nullptr, measuring ? 0 : 1, nullptr, &startCmd_);
    // The cast gives both branches the common base pointer the conditional expression needs.
    keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, measuring ? static_cast<Ftion*>(&stopCmd_) : &closeScreenCmd);
    for (int k : {KeyPanel::kUp, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kDown}) keys.ClearKey(k);
    SetupRecordKey();
    keys.SetKey(1, &texts::Ultrasound.AutoScaleBtn, CanAutoScale() ? 1 : 0, nullptr, &autoScaleCmd_);
    keys.ClearKey(2);
    keys.ClearKey(3);
    SetVolumeKeys(FormatVolumeLabel(), true);
    if (!List1() && !List2()) keys.SetKey(6, &MuteCaption(), 1, nullptr, &muteCmd);
    SetupShortcutKey();
    keys.SetKey(8, &texts::Ultrasound.UltrasoundSettings, measuring ? 0 : 1, nullptr, &settingsCmd_);
    keys.SetKey(9, &texts::MenuGlobals.MENU, measuring ? 0 : 1, nullptr, &menuKey4Cmd);
}
