/*
 * Moves sensor settings between a working record and a library of templates keyed by name. AC and
 * DC records share the same templates for loading, saving and applying a choice, and are compared
 * through their SensorDescription form. A Name row is filled by FillSensorLibraryChoices and
 * positioned by SelectSensorNameChoice; the choice taken then goes to ApplySensorNameChoice, which
 * saves, deletes, or renames the record and loads. The library belongs to the caller, and a save
 * or delete changes it in memory first and then writes it out whole.
 */
#include "ui/paramdlg/SensorLibrary.h"

#include <cstring>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SensorDlgSection.h"
#include "settings/paths/AppPaths.h"
#include "settings/support/EditStates.h"
#include "system/utils/UtilsError.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"

using k2200::SensorDescription;
using k2200::texts::SensorDlg;

namespace {

std::string already_defined(const std::string& name) {
    return k2200::FormatChecked(SensorDlg.SensorAlreadyDefined, "Sensor \"%s\" has been already defined.", name);
}

// Any answer other than "Yes" counts as a refusal.
bool confirmed(const std::string& name, const std::string& question) {
    return AskYesNo(already_defined(name), question) == msgbits::kYes;
}

SensorDescription describe(const k2200::Sensor& sensor) {
    SensorDescription made;
    made.FromSensor(sensor);
    return made;
}

SensorDescription describe(const k2200::ChannelSettings& channel) {
    SensorDescription made;
    made.FromChannel(channel);
    return made;
}

// Looks the template up by the record's current name, so the name must be set before the call. An
// unknown name returns false and leaves both record and states untouched.
template <class Record>
bool load_from(Record& record, const SensorLibrary& library, bool confirm, EditStates* states) {
    const auto found = library.find(record.name);
    if (found == library.end()) return false;
    if (confirm) {
        // The template is tried on a copy first. Fields it does not carry stay equal in both, so
        // they cannot raise the question by themselves.
        Record loaded = record;
        loaded.FromDescription(found->second);
        // Only the fields a template carries can differ.
        if (!(describe(record) == describe(loaded)) && !confirmed(found->second.name, SensorDlg.LoadParametersQuestion)) return false;
    }
    // Marked only after the question, so a refused load leaves no row shown as changed.
    if (states) states->MarkAllChanged();
    record.FromDescription(found->second);
    return true;
}

// Asks only when a stored template of that name differs; a new name or an identical template goes
// straight through. True means the library now holds the template: a failed write is shown to the
// user but not reported in the result.
bool save_to(const SensorDescription& made, SensorLibrary& library) {
    if (made.name.empty()) return false;
    const auto found = library.find(made.name);
    if (found != library.end() && !(found->second == made) &&
        !confirmed(found->second.name, SensorDlg.RewriteParametersQuestion))
        return false;
    library[made.name] = made;
    SaveSensorLibraryReported(library);
    return true;
}

// save stores the record as a template (the AC or DC form of the library's
// save).
template <class Record>
bool apply_name_choice(const MyListBox& choices, Record& record, SensorLibrary& library, EditStates* states,
                       bool (*save)(const Record&, SensorLibrary&)) {
    const int choice = choices.GetCurCellId();
    if (choice == kSensorChoiceSave) {
        // The result is dropped on purpose of the return value: whether stored or refused, the
        // record itself has not changed.
        save(record, library);
        return false;
    }
    if (choice == kSensorChoiceDelete) {
        // Only the template goes. The record keeps its name and values, so the next fill of the
        // list offers "Save" for it again.
        DeleteSensorFromLibrary(record.name, library);
        return false;
    }
    const auto* bytes = static_cast<const char*>(choices.GetCurValueBytes());
    const unsigned size = choices.GetCurValueSize();
    // A choice without value bytes leaves the record as it is, yet still counts as a change of the
    // row.
    if (!bytes || size == 0) return true;
    // The length stops at the terminator or at size, whichever comes first. "undef" with its
    // single zero byte gives an empty name, and the four bytes of "Mic" give three characters.
    record.name.assign(bytes, strnlen(bytes, size));
    // The result is ignored: if no template has this name, the record takes the new name and keeps
    // its other values.
    load_from(record, library, false, states);
    return true;
}

} // namespace

void LoadSensorLibraryReported(SensorLibrary& library) {
    try {
        utils::ReadSensorsList(AppPaths::SensorsDir(), library);
    } catch (const utils::UtilsError& error) {
        // Drops whatever was read before the failure, so that a partly filled library is not used
        // or later written back.
        library.clear();
        error.Show();
    }
}

void SaveSensorLibraryReported(const SensorLibrary& library) {
    try {
        utils::WriteSensorsList(AppPaths::SensorsDir(), library);
    } catch (const utils::UtilsError& error) {
        error.Show();
    }
}

void FillSensorLibraryChoices(const SensorDescription& working, MyListBox& choices, const SensorLibrary& library) {
    using k2200::texts::MeasDlg;
    // One real byte rather than no value at all: apply_name_choice clears the name for size 1 but
    // leaves the record alone for size 0. Being static, its address stays valid after the return.
    static const char kNoName = '\0';
    MyListItem undef;
    undef.label = MeasDlg.Undef;
    undef.valueBytes = &kNoName;
    undef.valueSize = 1;
    choices.AddItem(undef);
    for (const auto& [name, description] : library) {
        MyListItem item;
        item.label = name;
        // The name's bytes with their terminator.
        item.valueBytes = name.c_str();
        item.valueSize = static_cast<unsigned>(name.size() + 1);
        choices.AddItem(item);
    }
    choices.AddTextItem(MeasDlg.User, 1, true);
    // An unnamed record can be neither stored nor deleted, so the list ends with the free entry.
    if (working.name.empty()) return;
    // The two action labels follow the letter case of the "user" text: if that has no ASCII
    // capitals, "Save" becomes "save"; if it reads "User", they stay as they are.
    const bool lowerCase = k2200::ascii_to_lower(MeasDlg.User) == MeasDlg.User;
    const auto label = [lowerCase](const std::string& text) { return lowerCase ? k2200::ascii_to_lower(text) : text; };
    const auto found = library.find(working.name);
    // A name not in the library gets "Save" only, a differing template gets both actions, and an
    // identical one gets "Delete" only.
    if (found == library.end() || !(found->second == working))
        choices.AddTextItem(label(k2200::texts::Buttons.Save), kSensorChoiceSave, true);
    if (found != library.end()) choices.AddTextItem(label(k2200::texts::Messages.Delete), kSensorChoiceDelete, true);
}

void SelectSensorNameChoice(MyListBox& choices, const std::string& name) {
    // Selected up front as the fallback for a name that no row holds.
    choices.SelectCell(0, true);
    for (unsigned i = 0; i < choices.GetCount(); ++i) {
        const MyListBoxCell* entry = choices.GetRow(i);
        // Rows without a value must be skipped here, because back() and size() - 1 below need at
        // least one byte.
        if (!entry || entry->valueBytes.empty()) continue;
        // A name choice holds the name's bytes and its terminator.
        const auto* bytes = reinterpret_cast<const char*>(entry->valueBytes.data());
        // The terminator is left out of the comparison. For "undef" that leaves a view of length
        // 0, which equals an empty name.
        if (entry->valueBytes.back() == 0 && name == std::string_view(bytes, entry->valueBytes.size() - 1)) {
            choices.SelectCell(i, true);
            return;
        }
    }
}

bool LoadAcSensorFromLibrary(k2200::Sensor& sensor, const SensorLibrary& library, bool confirm, EditStates* states) {
    return load_from(sensor, library, confirm, states);
}

bool LoadDcSensorFromLibrary(k2200::ChannelSettings& channel, const SensorLibrary& library, bool confirm,
                             EditStates* states) {
    return load_from(channel, library, confirm, states);
}

bool SaveAcSensorToLibrary(const k2200::Sensor& sensor, SensorLibrary& library) {
    return save_to(describe(sensor), library);
}

bool SaveDcSensorToLibrary(const k2200::ChannelSettings& channel, SensorLibrary& library) {
    return save_to(describe(channel), library);
}

// The save function must take the same record type as the one passed in, or the template does not
// compile; this keeps AC and DC forms from being mixed.
bool ApplySensorNameChoice(const MyListBox& choices, k2200::Sensor& sensor, SensorLibrary& library,
                           EditStates* states) {
    return apply_name_choice(choices, sensor, library, states, SaveAcSensorToLibrary);
}

bool ApplySensorNameChoice(const MyListBox& choices, k2200::ChannelSettings& channel, SensorLibrary& library,
                           EditStates* states) {
    return apply_name_choice(choices, channel, library, states, SaveDcSensorToLibrary);
}

// Asks nothing before deleting. A name the library lacks erases nothing, but the file is still
// written.
void DeleteSensorFromLibrary(const std::string& name, SensorLibrary& library) {
    if (name.empty()) return;
    library.erase(name);
    SaveSensorLibraryReported(library);
}
