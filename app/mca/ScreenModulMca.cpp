/*
 * Runs the motor-current module: it edits the cell's parameters, starts or resumes the measurement
 * and switches the work window between its views. The buffer in cell_ is shared by the window,
 * which keeps a reference to it, and by the engine, so both must let go of it before it is
 * replaced or destroyed. RunSettings stores changed parameters and has the buffer and window
 * rebuilt from them. StartMeas removes the window and gives RunEngine a callback that creates it
 * again on the same buffer.
 */
#include "app/mca/ScreenModulMca.h"

#include <mutex>

#include "app/mca/WndMca.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/records/DataCell.h"
#include "core/records/MeasHeader.h"
#include "core/texts/GraphSection.h"
#include "core/texts/MCASection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "core/units/Unit.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/GraphDlg.h"
#include "ui/text/StatusTexts.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// Decides whether an accepted edit counts as a change. A parameter left out of this comparison
// could be edited without being stored or reaching the buffer.
bool same_params(const k2200::McsaParams& a, const k2200::McsaParams& b) {
    return a.threephase == b.threephase && a.channel == b.channel && a.channel2 == b.channel2 &&
           a.channel3 == b.channel3 && a.poles == b.poles && a.rotorBars == b.rotorBars && a.lineFreq == b.lineFreq &&
           a.speedFreq == b.speedFreq;
}

// Built anew on each call from the global parameters, so the settings dialog and a rebuilt buffer
// both start from the last accepted values.
k2200::DataCellTypeParam mca_cell() {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Mcsa, 0, true);
    p.params = ModuleSettings::Global().mca;
    return p;
}

// A value that does not convert counts as none.
double hz_or_zero(const k2200::ValueWithUnit& value) {
    try {
        return value.ConvertTo(k2200::kHz).Value();
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace

ScreenModulMca::ScreenModulMca()
    : cell_(std::make_unique<k2200::CellWrapper>()),
      cursorCmd_(this, &ScreenModulMca::ToggleCursor),
      rotorCmd_(this, &ScreenModulMca::OnF10Key),
      eccCmd_(this, &ScreenModulMca::OnF2Key),
      powerCmd_(this, &ScreenModulMca::OnTabKey) {
    trigMode = 0;
}

ScreenModulMca::~ScreenModulMca() {
    // The engine reads the motor-current buffer: it ends before the cell goes.
    EndEngine();
    // The window refers to the cell's buffer and therefore goes before it.
    wnd_.reset();
    cell_.reset();
}

ScreenModulMca::SettingsEditor& ScreenModulMca::Editor() {
    // One editor for the whole program, returned by reference: assigning to it changes what later
    // RunSettings calls use.
    static SettingsEditor editor = [](k2200::DataCell& cell) { return RunGraphDialog(cell, false, true); };
    return editor;
}

k2200::DataBufferMca* ScreenModulMca::Buffer() const {
    // Null when there is no cell, no buffer yet or a buffer of another kind; callers test for it.
    return cell_ ? dynamic_cast<k2200::DataBufferMca*>(cell_->GetBuffer()) : nullptr;
}

plat::Window* ScreenModulMca::WorkWindow() const { return wnd_.get(); }
void ScreenModulMca::TickWindow() { wnd_->OnTick(); }
void ScreenModulMca::RefreshWindow() { wnd_->Refresh(); }
const std::string& ScreenModulMca::SettingsCaption() const { return texts::Menu.MCSASettings; }

void ScreenModulMca::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    SettingsStore::Global().LoadMca(true);
    Instrument& instrument = Instrument::Global();
    // Close passes the same sensor array to RestoreChannelSensors, so the two calls belong
    // together.
    ApplyModuleSensors(instrument.mcaSensors.data(), unsigned(instrument.mcaSensors.size()));
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulMca::OnScreenOpened() {
    // Three phases need three channels.
    if (Instrument::Global().GetAcChannelTotal() < 3) ModuleSettings::Global().mca.threephase = false;
    // Opening the screen goes straight to the settings. This also creates the first window, even
    // when the dialog is cancelled, because RunSettings builds one whenever none exists.
    RunSettings();
}

void ScreenModulMca::RunSettings() {
    SetStatusMessage(texts::Menu.MCSASettings);
    k2200::DataCell cell;
    cell.typeParam = mca_cell();
    PrepareInstrument();
    if (Editor()(cell)) {
        k2200::McsaParams edited;
        // Accepting the dialog without a change keeps the window and the buffer with its results.
        if (cell.typeParam.GetMcsaParams(edited) && !same_params(edited, ModuleSettings::Global().mca)) {
            ModuleSettings::Global().mca = edited;
            SettingsStore::Global().SaveMca();
            // Removing the window is also the signal for the rebuild below, which creates a buffer
            // with the new parameters.
            DeleteWindow();
        }
    }
    if (!wnd_) RebuildWindow();
    UpdateKeys();
    UpdateStatusBar();
    HideStatusMessage();
}

void ScreenModulMca::RebuildWindow() {
    // The old window must be gone before CreateBuffer, since it refers to the buffer being
    // replaced.
    DeleteWindow();
    cell_->CreateBuffer(mca_cell(), 0);
    NewWindow();
}

void ScreenModulMca::NewWindow() {
    k2200::DataBufferMca* buffer = Buffer();
    // Without a motor-current buffer no window is made, and wnd_ stays null; the key handlers
    // allow for that.
    if (!buffer) return;
    wnd_ = std::make_unique<WndMca>(*buffer);
    wnd_->Create(this, GetWorkRect(), plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, 1);
    wnd_->Refresh();
    PlaceWork();
}

void ScreenModulMca::DeleteWindow() {
    if (!wnd_) return;
    PlaceWindow(nullptr, plat::Rect{});
    wnd_->Destroy();
    wnd_.reset();
}

void ScreenModulMca::Close(bool force) {
    (void)force;
    // The engine ends first because it works on the buffer the window shows. The destructor calls
    // EndEngine as well, for a screen destroyed without Close.
    EndEngine();
    DeleteWindow();
    Instrument& instrument = Instrument::Global();
    RestoreChannelSensors(instrument.mcaSensors.data(), unsigned(instrument.mcaSensors.size()));
    SettingsStore::Global().SaveMca();
}

void ScreenModulMca::OnGlobalsChanged() {
    if (!wnd_) return;
    wnd_->Refresh();
    PlaceWork();
}

// Reads the parameters the current buffer was built with, not the global ones, so the answer fits
// the results on display. Without a buffer it is false.
bool ScreenModulMca::HasRotorBars() const {
    k2200::McsaParams p;
    const k2200::DataBufferMca* buffer = Buffer();
    return buffer && buffer->CellParams().GetMcsaParams(p) && p.rotorBars > 0;
}

void ScreenModulMca::SetupWindowButtons(BtnPanel& panel) {
    panel.SetButton(0, nullptr, &texts::MCA.Rotor, 1);
    panel.SetButton(1, nullptr, &texts::MCA.PowerQuality, 1);
    // Uses the same condition as OnF2Key, so button and key agree on when the eccentricity view is
    // available.
    panel.SetButton(3, nullptr, &texts::MCA.Ecc, HasRotorBars() ? 1 : 0);
}

void ScreenModulMca::SetupWindowKeys() {
    KeyPanel& panel = KeyPanel::Global();
    // The commands call the same handlers as the F10, Tab and F2 keys. The numbering differs from
    // the soft buttons: eccentricity is third here and power quality second.
    panel.SetKey(1, &texts::MCA.Rotor, 1, nullptr, &rotorCmd_);
    panel.SetKey(2, &texts::MCA.PowerQuality, 1, nullptr, &powerCmd_);
    panel.SetKey(3, &texts::MCA.Ecc, HasRotorBars() ? 1 : 0, nullptr, &eccCmd_);
    panel.ClearKey(4);
    panel.SetKey(5, &texts::Graph.Cursor, 1, nullptr, &cursorCmd_);
}

bool ScreenModulMca::OnF10Key() {
    if (!wnd_) return false;
    wnd_->ShowRotor();
    // The title names the current view, so it has to be written again after each switch.
    UpdateStatusBar();
    return true;
}

bool ScreenModulMca::OnTabKey() {
    if (!wnd_) return false;
    wnd_->ShowPowerQuality();
    UpdateStatusBar();
    return true;
}

bool ScreenModulMca::OnF2Key() {
    if (!wnd_ || !HasRotorBars()) return false;
    wnd_->ShowEccentricity();
    UpdateStatusBar();
    return true;
}

bool ScreenModulMca::ToggleCursor() {
    if (wnd_) wnd_->ToggleCursor();
    return true;
}

void ScreenModulMca::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    // Mode 0 leaves the pane as UpdateInfoBar left it. Any other mode puts the title on the left,
    // and any but 1 also clears the right side.
    if (mode == 0) return;
    std::string title = texts::Moduls.MCSA;
    if (wnd_) {
        if (wnd_->IsEccentricityView())
            title += " " + texts::MCA.Eccentricity;
        else if (wnd_->IsPowerQualityView())
            title += " " + texts::MCA.PowerQuality;
        else
            title += " " + texts::MCA.Rotor;
    }
    TopBar().SetPaneText(title, 0, CMyStatusBar::kLeft);
    if (mode != 1) TopBar().SetPaneText(std::string(), 0, CMyStatusBar::kRight);
}

void ScreenModulMca::StartMeas(bool resume) {
    // A start while an engine exists is ignored.
    if (Engine()) return;
    if (CheckBattery(true)) return;
    k2200::app_log().Log(0, "Starting meas");
    UpdateStatusBar();
    // A new start gets a fresh buffer; a resumed one keeps the buffer and continues with what it
    // holds.
    if (!resume) RebuildWindow();
    k2200::DataBufferMca* buffer = Buffer();
    if (!buffer) return;
    const std::vector<k2200::DataBuffer*> cells{buffer};
    // When speed detection takes over, this start ends here, before any engine is run. A resumed
    // run skips the detection.
    if (!resume && StartSpeedDetection(cells, false, false, false, k2200::ValueWithUnit(), nullptr)) {
        UpdateKeys();
        return;
    }
    // An unknown speed, or one that does not convert to Hz, is entered as 0.
    enteredSpeedHz = SpeedKnown() ? hz_or_zero(Speed()) : 0.0;
    // The analysis takes the supply frequency from the slots when its cell
    // leaves it to detection or entry.
    Instrument::Global().SetLineFrequencyAll(LineFrequencyKnown() ? hz_or_zero(LineFrequency()) : 0.0);
    // Removes just the window. The buffer stays in cell_, so the pointer in cells remains valid
    // and NewWindow finds the same buffer again.
    DeleteWindow();
    RunEngine(cells, resume, [this] { NewWindow(); });
}

void ScreenModulMca::AfterRun() {
    const k2200::DataBufferMca* buffer = Buffer();
    if (!buffer) return;
    std::uint32_t status = 0;
    {
        // The lock covers only the reading of the status and is released before the message box,
        // which would otherwise hold the buffer for as long as it is open.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        if (buffer->hasData) status = buffer->CurrentHeader().status;
    }
    // Drops the bits that need no message: 0x24 (bits 2 and 5) becomes 0 and stays silent, while
    // 0x25 leaves 0x01 and is reported.
    status &= kStatusMask;
    if (status) MsgBox(std::string(), ui::StatusFlagsToText(int32_t(status)));
}

void RegisterMcaScreen() {
    shell::RegisterModuleScreen(ScreenModulMca::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulMca>());
    });
}
