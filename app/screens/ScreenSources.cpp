// The two lists a screen opens over itself instead of a dialog: the settings
// profiles and the signal sources; the recording playlist that the source list
// builds; and the writing of changed ICP settings to the measurement boards.
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/screens/Screen.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/ScreenSources.h"
#include "core/log/Logger.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ProfilesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/sequence/SourceSequence.h"
#include "engine/sources/SignalSourceHw.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/RecordingDlgs.h"

namespace fs = std::filesystem;
using namespace k2200::texts;

namespace {

// The name a slot's section keeps: a recording or WAV file is named by the
// object the slot plays, the other kinds by the slot.
std::string SlotSourceName(const SourceSlot& slot) {
    if (slot.kind == SourceSlot::kRecording) return slot.recording ? slot.recording->GetName() : std::string();
    if (slot.kind == SourceSlot::kWav) return slot.wav ? slot.wav->GetName() : std::string();
    return slot.name;
}

} // namespace

namespace screens {

// Returns a reference to the pointer so that callers can drop or replace the playlist. Null means
// that no playlist is set, so test it before use, as OpenSignalSourceList does.
std::unique_ptr<SourceSequence>& Playlist() {
    static std::unique_ptr<SourceSequence> playlist;
    return playlist;
}

// Call it after the slots have their new sources, since it writes what they hold now. The per-slot
// sections are written only when the store has a current file; the store's record is saved either
// way.
void SaveSignalSources() {
    SettingsStore& store = SettingsStore::Global();
    const Instrument& instrument = Instrument::Global();
    if (!store.currentFile.empty()) {
        for (uint32_t i = 0; i < instrument.sourceCount; ++i) {
            const SourceSlot* slot = instrument.GetSlot(i);
            if (!slot) continue;
            const std::string section = "SIGNAL SOURCE " + std::to_string(i);
            store.WriteInt(section, "type", slot->kind);
            store.WriteString(section, "name", SlotSourceName(*slot));
            store.WriteInt(section, "id", slot->deviceId);
        }
        store.Flush();
    }
    store.SaveRecord();
}

} // namespace screens

// Returns whether there were changed ICP settings to write, not whether writing worked: a board
// that fails is logged and the loop goes on to the next. With nothing changed it leaves before the
// notice appears.
bool SetBoardChannels(Screen* screen) {
    (void)screen;
    if (!SignalSourceHw::AnyIcpChanged()) return false;
    NotifyWndScope busy(Messages.IcpPowering, false, false, 0, 100);
    const Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0; i < instrument.sourceCount; ++i) {
        SourceSlot* slot = instrument.GetSlot(i);
        // The test at the top covers all slots together; here each slot is checked on its own, so
        // that only changed slots of kind kBoard are written.
        if (!slot || slot->kind != SourceSlot::kBoard || !SignalSourceHw::IcpChanged(slot)) continue;
        SignalSourceHw board;
        if (!board.SetChannels(slot)) k2200::app_log().Log(0, "ICP settings not written to board " + std::to_string(i));
        // Window messages are handled between boards, so the notice can repaint during a long run.
        // Other handlers may therefore run before the remaining slots are written.
        if (plat::Desktop* desktop = plat::Desktop::Current()) desktop->PumpMessages();
    }
    return true;
}

// ---- the profile list ----

void Screen::OpenProfileList() {
    screens::ScreenServices& services = screens::Services();
    if (!services.fillProfileList) {
        k2200::app_log().Log(1, "profile list not available");
        if (services.notAvailable) services.notAvailable(7); else MsgBox(Error.NotAvailable, std::string());
        return;
    }
    // The 6 is the id by which OnList2Command and OnList2F3Key recognise this list.
    if (!OpenList2(6)) return;
    MySelectDlg& list = *List2();
    list.title = &Profiles.SelectProfile;
    list.enterKeyEnabled = list.escapeKeyEnabled = list.pageKeysEnabled = 1;
    list.okCaption = &Buttons.Ok;
    list.cancelCaption = &Buttons.Cancel;
    list.customF4Shown = 1;
    list.customF4Text = &Buttons.Delete;
    services.fillProfileList(*this, list);
    RefreshList();
}

// Saving (1 and 2) returns from inside the switch and leaves the list open. Loading (3 and 4)
// breaks out to the shared end, which applies the settings, closes the list and reports.
void Screen::OnProfileChosen(int itemId, const std::string& text) {
    screens::ScreenServices& services = screens::Services();
    SettingsStore& store = SettingsStore::Global();
    switch (itemId) {
    case 1:
        MsgBox(store.SaveProfile() ? Profiles.SettingsSaved : Profiles.SettingsNotSaved, std::string());
        return;
    case 2: {
        if (!services.saveProfileAsNew) return;
        const std::string name = services.saveProfileAsNew(*this);
        if (name.empty() || !List2() || !services.fillProfileList) return;
        List2()->ClearCells();
        services.fillProfileList(*this, *List2());
        // Matched by text and id 4, so a fixed row with the same text, such as for a profile named
        // like the factory entry, is not picked.
        List2()->SelectCellByTextAndId(name, 4);
        RefreshList();
        return;
    }
    case 3: {
        store.SwitchProfile(std::string());
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, and a folder that does not
        // exist is no error. A failure is logged and the factory settings are still applied. The
        // sensors go before the shared end, whose hooks include OnSensorsChanged.
        fs::remove_all(AppPaths::SensorsDir(), ec);
        if (ec) k2200::app_log().Log(0, "Error while deleting sensors: " + ec.message());
        break;
    }
    case 4: store.SwitchProfile(text); break;
    default: return;
    }
    if (services.applyLoadedSettings) services.applyLoadedSettings(*this);
    CloseList2(true);
    MsgBox(Profiles.SettingsLoaded, std::string());
}

// ---- the signal-source list ----

void Screen::OpenSignalSourceList() {
    NotifyWndScope busy(Messages.Loading, false, false, 0, 100);
    if (!OpenList2(5)) return;
    MySelectDlg& list = *List2();
    list.title = &k2200::texts::SignalSource.SelectSignalSource;
    list.enterKeyEnabled = list.escapeKeyEnabled = list.pageKeysEnabled = 1;
    list.findKeyShown = list.screenF2Shown = list.checkKeysShown = 1;
    list.okCaption = &Buttons.Ok;
    list.cancelCaption = &Buttons.Cancel;
    list.SetEscapeUnchecks(false);
    // Only recordings and WAV files can be measured one after another.
    list.SetCheckFilter([](const MyCell* cell) {
        return cell && (cell->id == SourceSlot::kRecording || cell->id == SourceSlot::kWav);
    });

    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    // Each row's id is its SourceSlot kind, which OnSourceChosen switches on. A new kind of row
    // needs a case there, or choosing it does nothing.
    list.AddItem(k2200::texts::SignalSource.Live, SourceSlot::kBoard);
    if (globals.enablePulsora) list.AddItem("Pulsora", SourceSlot::kPulsora);
    if (globals.enableSoundCard) list.AddItem("Sound Card", SourceSlot::kSoundCard);
    AddDirEntries(AppPaths::DemoDir(), SourceSlot::kDemo);
    AddDirEntries(AppPaths::GeneratorDir(), SourceSlot::kGenerator);
    AddDirEntries(AppPaths::WavDir(), SourceSlot::kWav);
    std::vector<std::string> recordings;
    ListRecordings(recordings, AppPaths::RecorderDir());
    for (const std::string& name : recordings) list.AddItem(name, SourceSlot::kRecording);

    const Instrument& instrument = Instrument::Global();
    const SourceSlot* first = instrument.GetSlot(0);
    // The current source is matched by name and kind. If there is no slot 0 or the list lacks that
    // row, the live row is selected, which is added unconditionally above.
    if (!first || !list.SelectCellByTextAndId(instrument.GetSourceName(), first->kind))
        list.SelectCellByTextAndId(k2200::texts::SignalSource.Live, SourceSlot::kBoard);
    // Restores the ticks of an existing playlist. Kind and text are both compared, so a WAV file
    // and a recording both called "fan" are told apart.
    if (const auto& playlist = screens::Playlist())
        for (unsigned i = 0; i < list.GetCount(); ++i)
            if (const MyCell* cell = list.GetCell(i); cell && playlist->Contains(cell->id, cell->GetText()))
                list.SetCellChecked(i, true);
    RefreshList();
}

void Screen::OnSourceChosen(int itemId, const std::string& text) {
    screens::Playlist().reset();
    Instrument& instrument = Instrument::Global();
    std::vector<SourceSequence::Entry> checked;
    if (MySelectDlg* list = List2())
        for (const MyCell* cell : list->GetCheckedCells()) checked.push_back({cell->id, cell->GetText()});
    // Ticked rows outrank the row the cursor is on: with any tick, itemId and text are ignored,
    // and even a single tick makes a playlist.
    if (!checked.empty()) {
        auto playlist = std::make_unique<SourceSequence>(std::move(checked));
        playlist->Select(0);
        screens::Playlist() = std::move(playlist);
    } else {
        switch (itemId) {
        case SourceSlot::kBoard:
            // The sources are released first because SetBoardChannels writes only to slots of kind
            // kBoard.
            instrument.ReleaseSources();
            SetBoardChannels(this);
            break;
        case SourceSlot::kPulsora: instrument.SetPulsoraAll(); break;
        case SourceSlot::kSoundCard: {
            const uint32_t count = instrument.sourceCount;
            std::vector<int> ids;
            for (uint32_t i = 0; i < count; ++i) {
                // All ids are collected before any slot is changed, so cancelling the second of
                // two prompts leaves both slots alone. One slot gives the title "Sound Card ID";
                // two give "Sound Card 1 ID" and "Sound Card 2 ID".
                const std::string title =
                    count == 1 ? std::string("Sound Card ID") : "Sound Card " + std::to_string(i + 1) + " ID";
                CTextEditDlg ask(title, "-1", 2, nullptr, 1, std::string());
                if (ask.DoModal() != 1) return; // every slot stays as it was
                ids.push_back(std::atoi(ask.GetText().c_str()));
            }
            for (uint32_t i = 0; i < count; ++i) instrument.SetDeviceId(i, ids[i]);
            instrument.SetSoundCardAll();
            break;
        }
        case SourceSlot::kDemo: instrument.SetDemoAll(text); break;
        case SourceSlot::kGenerator: instrument.SetGeneratorAll(text); break;
        case SourceSlot::kWav: {
            std::shared_ptr<RecordWav> wav = OpenRecordWav(text);
            if (!wav) return; // an unreadable file leaves the source as it was
            instrument.SetWavAll(std::move(wav));
            break;
        }
        case SourceSlot::kRecording:
            // A recording that a slot already plays is not opened again.
            if (instrument.AnyRecording() && instrument.GetSourceName() == text) break;
            instrument.OpenRecordAsSource(AppPaths::RecorderDir(), text, true);
            break;
        default: return;
        }
    }
    // Cancelled prompts, unreadable WAV files and unknown ids have returned above, so they save
    // nothing and leave the list open.
    screens::SaveSignalSources();
    k2200::app_log().Logf(0, "Signal source: %s", instrument.GetSourceName().c_str());
    // The choice is made: the list goes, so that the screen's keys work again.
    CloseList2(true);
    OnSensorsChanged();
}

// False says that the source list is not open and the key was not used here. Once it is open the
// key counts as handled, even if the row has no properties to show or its file cannot be opened.
bool Screen::OnList2RightKey() {
    if (!list2_ || list2_->GetId() != 5) return false;
    if (list2_->GetCurIndex() == kNoCell) return true;
    if (list2_->GetCurCellId() == SourceSlot::kWav) {
        // The file's own description: its rate, channels and length.
        const std::string name = list2_->GetCurCellText();
        const std::shared_ptr<RecordWav> wav = OpenRecordWav(name);
        k2200::SignalSourceSetup setup;
        if (!wav || !wav->GetSetup(setup)) return true;
        const RecordingProperties properties = RecordingPropertiesOf(setup);
        // The integer division drops the remainder, so a duration of 25000000 is passed on as 2.
        // The last argument is a fixed false here, where a recording passes the ended flag of its
        // tail.
        ShowRecordingProperties(name, &properties, static_cast<int64_t>(wav->GetDuration() / 10000000u), false);
        return true;
    }
    if (list2_->GetCurCellId() != SourceSlot::kRecording) return true;
    k2200::ProjectRecorder record;
    if (record.Open(AppPaths::RecorderDir(), list2_->GetCurCellText()) != k2200::RC_OK) return true;
    const RecordingProperties properties = RecordingPropertiesOf(record);
    ShowRecordingProperties(record.GetName(), &properties, static_cast<int64_t>(record.GetDuration() / 10000000u),
                            record.GetTail().ended);
    return true;
}

// Here lp names the list (5 for sources, 6 for profiles) while id is the chosen row's own id.
// Escape just closes the list, so sources, playlist and profile stay as they are.
void Screen::OnList2Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    (void)index;
    const int control = static_cast<int>(lp);
    if (control != 5 && control != 6) return;
    if (wp == listnotify::kEscape) {
        CloseList2(true);
        return;
    }
    if (wp != listnotify::kEnter && wp != listnotify::kRightOut) return;
    if (control == 6)
        OnProfileChosen(id, text);
    else
        OnSourceChosen(id, text);
}
