/*
 * Lets the user choose which AC channels are played and shows the levels of the offered ones. The
 * choice lives in the channel list and the selected side: soft buttons and instrument keys both
 * end in SelectChannel, which changes the list and passes it to a running device. The base class
 * owns the device and its timer; each timer step with a device calls TickPanel, which copies the
 * device's peaks into the meters. Whatever changes the choice or the settings then refreshes the
 * keys and the status bar, since both are built from this state.
 */
#include "app/stethoscope/ScreenModulStethoscope.h"

#include <algorithm>

#include "app/shell/ShellScreen.h"
#include "app/stethoscope/ScreenModulUltrasound.h"
#include "core/text/Format.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/StethoscopeSection.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "engine/stethoscope/MeasEngineStethoscope.h"
#include "graphs/panels/ListeningPanels.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/keys/KeyPanel.h"
#include "ui/paramdlg/ModuleSettingsDlgs.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// Channels count from 0 inside the program and from 1 on the display, so channel 2 is captioned
// with a 3.
std::string ac_caption(unsigned channel) {
    return k2200::format("%s %d", texts::MenuSensors.Ac.c_str(), static_cast<int>(channel) + 1);
}

std::string sides_caption() { return texts::Stethoscope.Left + " /\n" + texts::Stethoscope.Right; }

} // namespace

ScreenModulStethoscope::ScreenModulStethoscope()
    : channelCmds_{FtionVoid<ScreenModulStethoscope>(this, &ScreenModulStethoscope::Channel1, false),
                   FtionVoid<ScreenModulStethoscope>(this, &ScreenModulStethoscope::Channel2, false),
                   FtionVoid<ScreenModulStethoscope>(this, &ScreenModulStethoscope::Channel3, false),
                   FtionVoid<ScreenModulStethoscope>(this, &ScreenModulStethoscope::Channel4, false)},
      sideCmd_(this, &ScreenModulStethoscope::NextSide, false),
      settingsCmd_(this, &ScreenModulStethoscope::Settings, false) {}

// The base destructor ends the device too, but by then the panel member of this class is already
// gone. After Close both are null and nothing is left to delete.
ScreenModulStethoscope::~ScreenModulStethoscope() {
    // The device fills the panel's readings through the timer only; it ends first.
    EndDevice();
    panel_.reset();
}

// Returns a reference to the static itself, so an assignment replaces the editor for every later
// opening of the settings.
ScreenModulStethoscope::SettingsEditor& ScreenModulStethoscope::Editor() {
    static SettingsEditor editor = [](StethoscopeSettings& copy) { return RunStethoscopeDialog(copy) == 1; };
    return editor;
}

// The upper bound also protects the fixed arrays in TickPanel, which hold kMaxChannels entries:
// with a limit of 4, an instrument with 6 channels counts as 4.
unsigned ScreenModulStethoscope::AcCount() {
    return std::min<unsigned>(Instrument::Global().GetAcChannelTotal(), MeasEngineStethoscope::kMaxChannels);
}

void ScreenModulStethoscope::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    // Loaded before ResetChannels, which reads the stereo setting to size the channel list.
    SettingsStore::Global().LoadStethoscope(true);
    ResetChannels();
    side_ = 0;
    panel_ = std::make_unique<CGraphValues>();
    panel_->SetMeterCount(AcCount());
    panel_->showWarning = true;
    panel_->CreateChild(this, GetWorkRect(), 1);
    PlaceWork();
    UpdateSideTitle();
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulStethoscope::PlaceWork() {
    // The base class calls this on size and sensor changes too, when the panel may be missing or
    // have no window.
    if (panel_ && panel_->IsCreated()) PlaceWindow(panel_.get(), plat::Rect{});
}

void ScreenModulStethoscope::Close(bool programEnds) {
    (void)programEnds;
    // The device ends before the panel goes, so no further reading is fetched for it; the panel's
    // window is destroyed before its object.
    EndDevice();
    if (panel_) {
        panel_->Destroy();
        panel_.reset();
    }
    ClosePreview();
}

void ScreenModulStethoscope::GetTitle(std::string& out) { out = texts::Moduls.Stethoscope; }

void ScreenModulStethoscope::ResetChannels() {
    // The side is left as it is and may now lie past the end of a mono list, so callers set it to
    // 0 or call UpdateSideTitle next.
    channels_ = ModuleSettings::Global().stethoscope.stereo ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{0};
}

void ScreenModulStethoscope::UpdateSideTitle() {
    // Done before the panel check, so the side is a valid index afterwards even when there is no
    // panel to title.
    if (side_ >= channels_.size()) side_ = 0;
    if (!panel_) return;
    std::string title;
    if (channels_.size() > 1) title = side_ == 0 ? texts::Stethoscope.Left : texts::Stethoscope.Right;
    if (title == panel_->title) return;
    panel_->title = title;
    panel_->Redraw();
}

bool ScreenModulStethoscope::SelectChannel(unsigned channel) {
    // A channel the instrument lacks changes nothing, but the key still counts as handled.
    if (channel >= AcCount()) return true;
    // Brings the side into range before it is used as an index. With channels 0 and 1 and side 1
    // selected, choosing channel 2 gives 0 and 2.
    UpdateSideTitle();
    channels_[side_] = static_cast<uint8_t>(channel);
    if (Device()) Device()->SetChannels(channels_);
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

bool ScreenModulStethoscope::OnEscKey() {
    // An open notification takes Escape as the stop of the run.
    if (OnStopMeasKey()) return true;
    return SelectChannel(2);
}

bool ScreenModulStethoscope::OnMenuKey1() {
    // Only moves the selection that the next channel key acts on; what is heard stays the same. In
    // stereo side 1 goes to (1 + 1) % 2 = 0, in mono nothing moves.
    if (channels_.size() > 1) side_ = (side_ + 1) % static_cast<unsigned>(channels_.size());
    UpdateSideTitle();
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

bool ScreenModulStethoscope::OnMenuKey3() {
    SetStatusMessage(texts::Stethoscope.PlaybackSettings);
    StethoscopeSettings& settings = ModuleSettings::Global().stethoscope;
    // The dialog works on a copy, so a cancelled edit leaves the stored settings untouched.
    StethoscopeSettings copy = settings;
    if (Editor()(copy)) {
        // Both comparisons need the old values and so come before the assignment.
        const bool stereoChanged = copy.stereo != settings.stereo;
        const bool speedChanged = copy.playbackSpeed != settings.playbackSpeed;
        settings = copy;
        SettingsStore::Global().SaveStethoscope();
        if (stereoChanged) {
            // A stereo change drops the user's channel choice: channels 2 and 3 become channel 0
            // alone when stereo is switched off.
            ResetChannels();
            UpdateSideTitle();
            if (Device()) Device()->SetChannels(channels_);
        }
        // A running device gets the settings again only for a new speed; otherwise they are handed
        // over at the next start.
        if (speedChanged && Device()) Device()->SetSettings(settings);
    }
    EndStatusMessage();
    UpdateKeys();
    UpdateStatusBar();
    return true;
}

void ScreenModulStethoscope::StartMeas(bool afterDetection) {
    (void)afterDetection;
    if (Device() || !panel_) return;
    // The result is not needed: StartDevice shows the initialisation errors itself and keeps no
    // device after a failure.
    StartDevice(false, channels_, &ModuleSettings::Global().stethoscope, true);
}

void ScreenModulStethoscope::TickPanel() {
    if (!panel_ || !Device()) return;
    const unsigned n = AcCount();
    ChannelPeakInfo info[MeasEngineStethoscope::kMaxChannels];
    Device()->GetChannelInfo(info, n);
    MeterReading readings[MeasEngineStethoscope::kMaxChannels];
    // The index is the AC channel, not the side, so channels that are not being heard have their
    // meters updated as well.
    for (unsigned i = 0; i < n; ++i) {
        readings[i].voltage = info[i].peak;
        readings[i].sensitivity = info[i].scale;
        readings[i].unitText = info[i].unit;
        readings[i].icpError = info[i].icpError;
        readings[i].overload = info[i].overload;
    }
    panel_->SetReadings(readings, n);
    panel_->Redraw();
}

void ScreenModulStethoscope::ClearPanel() {
    if (!panel_) return;
    panel_->ResetMeters();
    panel_->Redraw();
}

void ScreenModulStethoscope::OnGlobalsChanged() {
    if (!panel_) return;
    panel_->Redraw();
    PlaceWork();
}

std::string ScreenModulStethoscope::ChannelText() const {
    // With "AC" as the channel word, a list holding only 2 gives "AC 3", and a list of 0 and 2
    // gives "L: AC 1, R: AC 3".
    if (channels_.size() < 2) return ac_caption(channels_.empty() ? 0 : channels_[0]);
    const char* ac = texts::MenuSensors.Ac.c_str();
    return k2200::format("L: %s %d, R: %s %d", ac, int(channels_[0]) + 1, ac, int(channels_[1]) + 1);
}

void ScreenModulStethoscope::UpdateStatusBar() {
    if (!TopBar().IsCreated()) return;
    const int mode = UpdateInfoBar();
    if (mode == 0) return;
    TopBar().SetPaneText(texts::Moduls.Stethoscope, 0, CMyStatusBar::kLeft);
    if (mode != 1) TopBar().SetPaneText(ChannelText(), 0, CMyStatusBar::kRight);
}

void ScreenModulStethoscope::SetupKeys() {
    // When the notification has set its own keys, the screen's must not overwrite them.
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool playing = Device() != nullptr;
    const bool stereo = channels_.size() > 1;
    p.SetButtonStr(5, nullptr, sides_caption(), stereo ? 1 : 0);
    if (playing) {
        p.SetButton(6, nullptr, nullptr, 0);
        p.SetButton(7, nullptr, &texts::Menu.PlaybackSettings, 1);
        p.SetButton(8, nullptr, nullptr, 0);
        p.SetButton(9, nullptr, nullptr, 0);
    } else {
        p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
        p.SetButton(7, nullptr, &texts::Menu.PlaybackSettings, 1);
        p.SetButton(8, nullptr, &texts::Menu.Global, 1);
        p.SetButton(9, nullptr, &texts::Menu.MainScreen, 1);
    }
    // With a list or menu box open, the channel, start, volume and record buttons below are left
    // as they are.
    if (List1() || List2() || MenuBox()) return;
    const unsigned n = AcCount();
    // Falls back to the first entry while the side lies past the list, as it can between
    // ResetChannels and UpdateSideTitle.
    const unsigned heard = channels_.empty() ? 0 : channels_[side_ < channels_.size() ? side_ : 0];
    // Runs to the maximum rather than to the offered count, so buttons without a channel are
    // cleared. In stereo only the selected side's channel is marked: channels 0 and 2 with side 1
    // mark button 2.
    for (unsigned b = 0; b < MeasEngineStethoscope::kMaxChannels; ++b) {
        if (b < n)
            p.SetButtonStr(int(b), b == heard ? &BtnIconSelectedMirrored : nullptr, ac_caption(b), 1);
        else
            p.SetButton(int(b), nullptr, nullptr, 0);
    }
    p.SetButton(12, playing ? &BtnIconStop : &BtnIconStart, playing ? &texts::Buttons.Stop : &texts::Buttons.Start,
                1);
    SetupVolumeButtons(p);
    SetupRecordButton(p);
}

void ScreenModulStethoscope::UpdateKeyBar() {
    if (HwKeysHeld()) return;
    KeyPanel& keys = KeyPanel::Global();
    const bool playing = Device() != nullptr;
    const bool stereo = channels_.size() > 1;
    keys.SetKey(KeyPanel::kEnter, nullptr, playing ? 0 : 1, nullptr, &startCmd_);
    // The two commands may differ in type, so the cast gives the conditional expression their
    // common base pointer.
    keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, playing ? static_cast<Ftion*>(&stopCmd_) : &closeScreenCmd);
    keys.SetKey(KeyPanel::kUp, nullptr, CanVolumeUp() ? 1 : 0, nullptr, &volumeUpCmd);
    keys.ClearKey(KeyPanel::kLeft);
    keys.ClearKey(KeyPanel::kRight);
    keys.SetKey(KeyPanel::kDown, nullptr, CanVolumeDown() ? 1 : 0, nullptr, &volumeDownCmd);
    if (KeyLayer() == 1) {
        // The volume keys. Escape gives the screen's own keys back (while
        // playing it stops, and the stop gives them back).
        if (!playing) keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &setLayer0Cmd);
        for (int k = 0; k <= 3; ++k) keys.ClearKey(k);
        SetVolumeKeys(FormatVolumeLabel(), true);
        keys.SetKey(6, &MuteCaption(), 1, nullptr, &muteCmd);
        for (int k = 7; k <= 9; ++k) keys.ClearKey(k);
        return;
    }
    SetupRecordKey();
    const unsigned n = AcCount();
    static const char* const kNumbers[4] = {" 1", " 2", " 3", " 4"};
    // Key 0 belongs to start, stop or record, so channel 0 sits on key 1. Channels the instrument
    // lacks keep their caption but are switched off.
    for (unsigned c = 0; c < MeasEngineStethoscope::kMaxChannels; ++c)
        keys.SetKeyStr(int(c) + 1, texts::MenuSensors.Ac + kNumbers[c], c < n ? 1 : 0, nullptr, &channelCmds_[c]);
    keys.SetKey(5, &texts::Stethoscope.Volume, 1, nullptr, &setLayer1Cmd);
    keys.SetKeyStr(6, sides_caption(), stereo ? 1 : 0, nullptr, &sideCmd_);
    SetupShortcutKey();
    keys.SetKey(8, &texts::Menu.PlaybackSettings, 1, nullptr, &settingsCmd_);
    keys.SetKey(9, &texts::MenuGlobals.MENU, playing ? 0 : 1, nullptr, &menuKey4Cmd);
}

void RegisterStethoscopeScreens() {
    // Registering stores only the maker; each call of it builds a new screen and hands its
    // ownership to the caller as the interface type.
    shell::RegisterModuleScreen(ScreenModulStethoscope::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulStethoscope>());
    });
    shell::RegisterModuleScreen(ScreenModulUltrasound::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulUltrasound>());
    });
}
