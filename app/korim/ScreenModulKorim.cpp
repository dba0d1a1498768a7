#include "app/korim/ScreenModulKorim.h"

#include "app/korim/WndKorim.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/KorimSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

namespace {

bool same_settings(const k2200::KorimParams& a, const k2200::KorimParams& b) {
    return a.channel == b.channel && a.velfmin == b.velfmin && a.vellimitsmultiplier == b.vellimitsmultiplier &&
           a.accfmin == b.accfmin && a.acclimitsmultiplier == b.acclimitsmultiplier;
}

} // namespace

ScreenModulKorim::ScreenModulKorim() { trigMode = 1; }

ScreenModulKorim::~ScreenModulKorim() {
    // The engine reads the Korim buffer: it ends before the cell goes.
    EndEngine();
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

plat::Window* ScreenModulKorim::WorkWindow() const { return wnd_.get(); }
void ScreenModulKorim::TickWindow() { wnd_->OnTick(); }
void ScreenModulKorim::RefreshWindow() { wnd_->Refresh(); }
const std::string& ScreenModulKorim::SettingsCaption() const { return texts::Menu.KorimSettings; }

bool ScreenModulKorim::RefusalAccepted(k2200::DataBuffer* cell) const {
    const k2200::Unit* unit = cell->GetUnit(0);
    return unit && k2200::units_compatible(*unit, k2200::kG, false, false);
}

void ScreenModulKorim::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    UpdateKeys();
    UpdateStatusBar();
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
    PlaceWork();
}

void ScreenModulKorim::DeleteWindow() {
    if (!wnd_) return;
    PlaceWindow(nullptr, plat::Rect{});
    wnd_->Destroy();
    wnd_.reset();
}

void ScreenModulKorim::Close(bool force) {
    (void)force;
    EndEngine();
    DeleteWindow();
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

void ScreenModulKorim::OnGlobalsChanged() {
    if (!wnd_) return;
    data_.SetUnit(DisplayUnit());
    wnd_->Refresh();
    PlaceWork();
}

void ScreenModulKorim::OnSpeedsKnown(bool detected) {
    data_.speedSource = detected ? 1 : 0;
    data_.speed = 0.0;
    if (!SpeedKnown()) return;
    try {
        data_.speed = Speed().ConvertTo(k2200::kHz).Value();
    } catch (const std::exception&) {
        data_.speed = 0.0;
    }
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
    enteredSpeedHz = data_.speed;
    RunEngine(cells, resume, [this] {
        data_.Clear();
        if (wnd_) wnd_->Refresh();
    });
}

void RegisterKorimScreen() {
    shell::RegisterModuleScreen(ScreenModulKorim::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulKorim>());
    });
}
