// The sensors menu of every screen (menu 2): the instrument's channels and
// inputs, each edited alone or all of one class at once, and the settling
// prolongation. Only what a dialog changed is written; changed ICP settings go
// to the boards.
#include "app/screens/Screen.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/ScreenSources.h"
#include "core/log/Logger.h"
#include "core/records/BearingParams.h"
#include "core/records/IsoMachineClass.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/SettingsStore.h"
#include "settings/support/EditStates.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/text/ChannelTexts.h"
#include "ui/widgets/MyStatusBar.h"

using namespace k2200::texts;

namespace {

// The command is the low byte of a menu row's id and the channel number sits above it. DC channel
// index 3 gives 3 * 256 + 5 = 773, which OnMenu2Command splits into 773 >> 8 = 3 and 773 & 0xFF =
// 5. The values must therefore stay below 256. They also serve as the item numbers given to
// Missing.
enum SensorCommand {
    kAcChannel = 1,
    kAllAc,
    kAllBearings,
    kAllIso,
    kDcChannel,
    kAllDc,
    kTachoInput,
    kAllTacho,
    kSettling,
};

void AddRow(MyListBox& menu, const std::string& label, int id) {
    MyListItem row;
    row.label = label;
    row.id = id;
    menu.AddItem(row);
}

// An unnamed sensor leaves the bare channel name, without a dangling dash.
std::string WithSensor(const std::string& name, const std::string& sensor) {
    return sensor.empty() ? name : name + " - " + sensor;
}

// The letter is added only with more than one source: input 0 becomes A, input 1 becomes B.
std::string TachoName(uint32_t n) {
    const Instrument& instrument = Instrument::Global();
    if (instrument.sourceCount <= 1) return MenuSensors.TachoExternal;
    return MenuSensors.TachoExternal + " " + static_cast<char>('A' + n);
}

// Recordings and sources with their own channel table only use the values for analysis.
bool AnyVirtualSlot() {
    // One recording or wav source is enough; slots that are not there are skipped.
    const Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0; i < instrument.sourceCount; ++i)
        if (const SourceSlot* slot = instrument.GetSlot(i))
            if (slot->kind == SourceSlot::kRecording || slot->kind == SourceSlot::kWav) return true;
    return false;
}

void TellVirtual() {
    CMsgDlg box(Messages.VirtualSensorEditing, msgbits::kOk, 0, std::string());
    box.DoModal();
}


// True means the caller must give up. The gap is logged first, then told by the installed handler
// or, without one, by a plain message box.
bool Missing(bool present, int item) {
    if (present) return false;
    k2200::app_log().Log(1, "sensors menu item " + std::to_string(item) + " not available");
    if (screens::Services().notAvailable)
        screens::Services().notAvailable(item);
    else
        MsgBox(Error.NotAvailable, std::string());
    return true;
}

} // namespace

// Absent channels get no row, but n still counts them, so the id carries the real channel index
// and not the row's position. The rows for a whole class appear only when at least two of its
// channels are present.
void Screen::FillMenu2(MyListBox& menu) {
    const Instrument& instrument = Instrument::Global();
    int added = 0;
    for (uint32_t n = 0; n < instrument.GetAcChannelTotal(); ++n)
        if (const k2200::Sensor* sensor = instrument.GetAcChannel(n)) {
            AddRow(menu, WithSensor(ui::ChannelNameToText(static_cast<int>(n)), sensor->name),
                   static_cast<int>(n) * 256 + kAcChannel);
            ++added;
        }
    if (added >= 2) {
        AddRow(menu, MenuSensors.AllAc, kAllAc);
        AddRow(menu, MenuSensors.AllBearings, kAllBearings);
        AddRow(menu, MenuSensors.AllIso, kAllIso);
    }
    added = 0;
    for (uint32_t n = 0; n < instrument.GetDcChannelTotal(); ++n)
        if (const k2200::ChannelSettings* dc = instrument.GetDcChannel(n)) {
            AddRow(menu, WithSensor(ui::DcChannelNameToText(static_cast<int>(n)), dc->name),
                   static_cast<int>(n) * 256 + kDcChannel);
            ++added;
        }
    if (added >= 2) AddRow(menu, MenuSensors.AllDc, kAllDc);
    added = 0;
    for (uint32_t n = 0; n < instrument.GetTachoCount(); ++n)
        if (instrument.GetTacho(n)) {
            AddRow(menu, TachoName(n), static_cast<int>(n) * 256 + kTachoInput);
            ++added;
        }
    if (added >= 2) AddRow(menu, MenuSensors.AllTachoExternal, kAllTacho);
    AddRow(menu, MenuSensors.SettlingProlongation, kSettling);
}

void Screen::OnMenu2Command(int index, int id, std::string& text) {
    (void)index;
    const int n = id >> 8;
    switch (id & 0xFF) {
    case kAcChannel: EditAcChannel(n); break;
    case kAllAc:
    case kAllBearings:
    case kAllIso: {
        // The class edits take the chosen row's text as their status message; the single edits
        // build their own.
        StatusMessageScope status(text);
        EditAllAc(id & 0xFF);
        break;
    }
    case kDcChannel: EditDcChannel(n); break;
    case kAllDc: EditAllDc(); break;
    case kTachoInput: EditTachoInput(n); break;
    case kAllTacho: EditAllTacho(); break;
    case kSettling: EditSettlingProlongation(); break;
    default: break;
    }
}

// The dialog works on copies of the channel's three records, so leaving it with a result other
// than 1 changes nothing. All three records must exist before it opens.
void Screen::EditAcChannel(int channel) {
    Instrument& instrument = Instrument::Global();
    const auto n = static_cast<uint32_t>(channel);
    const k2200::Sensor* sensor = instrument.GetAcChannel(n);
    const k2200::BearingParams* point = instrument.GetAcPoint(n);
    const k2200::IsoMachineClass* machine = instrument.GetMachineSettings(n);
    if (!sensor || !point || !machine) return;
    auto& slot = screens::Services().acPoint;
    if (Missing(static_cast<bool>(slot), 1)) return;
    StatusMessageScope status(ui::ChannelNameToText(channel));
    k2200::Sensor newSensor = *sensor;
    k2200::BearingParams newPoint = *point;
    k2200::IsoMachineClass newMachine = *machine;
    if (slot(newSensor, newPoint, newMachine) != 1) return;
    // The comparisons must come before the Set calls: the pointers may refer to the very records
    // those calls overwrite, and then no change would be found.
    const bool sensorChanged = !(newSensor == *sensor);
    const bool pointChanged = !(newPoint == *point);
    const bool machineChanged = !(newMachine == *machine);
    // All three records are stored whether changed or not; the flags decide only what is saved and
    // announced.
    instrument.SetAcChannel(n, &newSensor);
    instrument.SetAcPoint(n, &newPoint);
    instrument.SetMachineSettings(n, &newMachine);
    SettingsStore& store = SettingsStore::Global();
    if (sensorChanged) {
        // Channels are numbered board after board: with 4 per board, channel 6 belongs to slot 6 /
        // 4 = 1. Only the edited channel's own source decides whether the note appears, unlike the
        // class edits, which ask about all sources.
        const SourceSlot* owner = instrument.GetSlot(n / instrument.acPerBoard);
        if (owner && (owner->kind == SourceSlot::kRecording || owner->kind == SourceSlot::kWav)) TellVirtual();
        store.SaveSensors();
        SetBoardChannels(this);
    }
    if (pointChanged) {
        // An undefined bearing is saved for the channel but kept out of the recent list.
        if (Instrument::IsBearingDefined(newPoint)) instrument.AddRecentBearing(newPoint);
        store.SaveBearings();
        store.SaveRecentBearings();
    }
    if (machineChanged) store.SaveMachineSettings();
    // Told once, after the saves, even when several records changed.
    if (sensorChanged || pointChanged || machineChanged) OnMeasSettingsChanged();
}

// part is kAllAc, kAllBearings or kAllIso and picks the one record that is compared, applied and
// saved. The dialog still receives all three, filled from the first channel.
void Screen::EditAllAc(int part) {
    auto& slot = screens::Services().acPointAll;
    if (Missing(static_cast<bool>(slot), part)) return;
    Instrument& instrument = Instrument::Global();
    const k2200::Sensor* first = instrument.GetFirstAcChannel();
    const k2200::BearingParams* firstPoint = instrument.GetAcPoint(0);
    const k2200::IsoMachineClass* firstMachine = instrument.GetMachineSettings(0);
    if (!first || !firstPoint || !firstMachine) return;
    k2200::Sensor sensor = *first;
    k2200::BearingParams point = *firstPoint;
    k2200::IsoMachineClass machine = *firstMachine;
    EditStates changes;
    changes.Resize(EditStates::kDialogItems);
    // changes is filled for the edited class only, before the dialog gets it.
    if (part == kAllAc) instrument.CompareAcChannels(changes);
    if (part == kAllBearings) instrument.CompareAcPoints(changes);
    if (part == kAllIso) instrument.CompareMachineSettings(changes);
    // Closing with 1 but no item marked as changed ends here too, so nothing is applied or saved.
    if (slot(part, sensor, point, machine, changes) != 1 || !changes.AnyChanged()) return;
    SettingsStore& store = SettingsStore::Global();
    if (part == kAllAc) {
        // changes goes along with the record because only the marked items may reach the channels;
        // the others would spread the first channel's values.
        instrument.ApplyAcChannelEdits(changes, sensor);
        if (AnyVirtualSlot()) TellVirtual();
        store.SaveSensors();
        SetBoardChannels(this);
    } else if (part == kAllBearings) {
        instrument.ApplyAcPointEdits(changes, point);
        if (Instrument::IsBearingDefined(point)) instrument.AddRecentBearing(point);
        store.SaveBearings();
        store.SaveRecentBearings();
    } else {
        instrument.ApplyMachineEdits(changes, machine);
        store.SaveMachineSettings();
    }
    OnMeasSettingsChanged();
}

namespace {
// One DC channel or tacho input in its dialog; saved and told only when it changed.
template <class Record, class Store, class Save>
void EditOneOfClass(Screen& screen, const std::function<int(Record&, EditStates*)>& dialog, int item,
                    const std::string& status, const Record* current, Store store, Save save) {
    // The record is checked first, so an absent channel ends quietly and a missing dialog is
    // reported only for a channel that exists.
    if (!current || Missing(static_cast<bool>(dialog), item)) return;
    StatusMessageScope shown(status);
    Record edited = *current;
    // The null EditStates tells this call from that of EditAllOfClass, which hands the same kind
    // of dialog a real one.
    if (dialog(edited, nullptr) != 1) return;
    // Compared before store runs, since current may refer to the record being overwritten.
    const bool changed = !(edited == *current);
    // The record is written back even when equal; the save and the notice need a real change.
    store(edited);
    if (!changed) return;
    if (AnyVirtualSlot()) TellVirtual();
    save();
    screen.OnMeasSettingsChanged();
}
} // namespace

void Screen::EditDcChannel(int channel) {
    Instrument& instrument = Instrument::Global();
    const auto n = static_cast<uint32_t>(channel);
    // The lambdas capture by reference, which holds because EditOneOfClass calls them before it
    // returns.
    EditOneOfClass(*this, screens::Services().dcSensor, kDcChannel, ui::DcChannelNameToText(channel),
                   instrument.GetDcChannel(n), [&](const k2200::ChannelSettings& r) { instrument.SetDcChannel(n, &r); },
                   [] { SettingsStore::Global().SaveDcSensors(); });
}

// All DC channels or all tacho inputs in one dialog over the first one's
// values; only what the dialog marks changed is written to every one.
namespace {
template <class Record, class Compare, class Apply, class Save>
bool EditAllOfClass(Screen& screen, const std::function<int(Record&, EditStates*)>& dialog, int item,
                    const std::string& status, const Record* first, Compare compare, Apply apply, Save save) {
    // Here the dialog is checked before the record, so a missing one is reported even if the class
    // has no channel.
    if (Missing(static_cast<bool>(dialog), item) || !first) return false;
    StatusMessageScope shown(status);
    Record edited = *first;
    EditStates changes;
    changes.Resize(EditStates::kDialogItems);
    // Has to run before the dialog, which receives the result in changes.
    compare(changes);
    if (dialog(edited, &changes) != 1 || !changes.AnyChanged()) return false;
    apply(changes, edited);
    if (AnyVirtualSlot()) TellVirtual();
    save();
    screen.OnMeasSettingsChanged();
    return true;
}
} // namespace

// Gives 1 only when edits were applied and saved; a missing dialog, no channel, a cancel or no
// marked change gives 0.
int Screen::EditAllDc() {
    Instrument& instrument = Instrument::Global();
    return EditAllOfClass(*this, screens::Services().dcSensor, kAllDc, MenuSensors.AllDc, instrument.GetFirstDcChannel(),
                          [&](EditStates& e) { instrument.CompareDcChannels(e); },
                          [&](EditStates& e, const k2200::ChannelSettings& r) { instrument.ApplyDcChannelEdits(e, r); },
                          [] { SettingsStore::Global().SaveDcSensors(); })
               ? 1
               : 0;
}

// Shares EditOneOfClass with the DC channels; only the record type, the setter and the save
// differ.
void Screen::EditTachoInput(int input) {
    Instrument& instrument = Instrument::Global();
    const auto n = static_cast<uint32_t>(input);
    EditOneOfClass(*this, screens::Services().tachoSensor, kTachoInput, TachoName(n), instrument.GetTacho(n),
                   [&](const k2200::TachoSettings& r) { instrument.SetTacho(n, &r); },
                   [] { SettingsStore::Global().SaveTachoSensors(); });
}

// The result is dropped, as the menu has no use for it.
void Screen::EditAllTacho() {
    Instrument& instrument = Instrument::Global();
    EditAllOfClass(*this, screens::Services().tachoSensor, kAllTacho, MenuSensors.AllTachoExternal, instrument.GetFirstTacho(),
                   [&](EditStates& e) { instrument.CompareTachos(e); },
                   [&](EditStates& e, const k2200::TachoSettings& r) { instrument.ApplyTachoEdits(e, r); },
                   [] { SettingsStore::Global().SaveTachoSensors(); });
}

// The dialog shows the value of slot 0, but the entry is written to all sources, so differing
// values become equal on acceptance.
void Screen::EditSettlingProlongation() {
    Instrument& instrument = Instrument::Global();
    const SourceSlot* slot0 = instrument.GetSlot(0);
    if (!slot0) return;
    const std::string title = MenuSensors.SettlingProlongation + " [" + Common.SecondShortcut + "]";
    CTextEditDlg dlg(title, std::to_string(slot0->settings.word1), 9, nullptr, 1, std::string());
    if (dlg.DoModal() != 1) return;
    // strtol reads the leading number and gives 0 when there is none: "12ab" becomes 12, an empty
    // text 0. A negative entry such as -5 is raised to 0 below, before the cast to unsigned could
    // turn it into a huge value.
    const long value = std::strtol(dlg.GetText().c_str(), nullptr, 10);
    instrument.SetSettlingProlongationAll(static_cast<uint32_t>(std::max(0L, value)));
    SettingsStore::Global().SaveMeasSettings();
}
