// The kinds of the source slots: the "SIGNAL SOURCE %d" sections, the
// "record:" switch, the fallback to a recording and the menu's operations.
#include <string>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"

namespace {

// A recording or WAV name from the settings or the command line becomes one
// entry of its folder only; anything else is refused before the join.
bool accept_source_name(const char* what, const std::string& name) {
    if (k2200::is_safe_name(name)) return true;
    // Only this copy for the log is cleaned up; the caller's name is not altered.
    std::string shown = name;
    k2200::make_valid_file_name(shown);
    k2200::app_log().Logf(0, "signal source: %s name refused (%s)", what, shown.c_str());
    return false;
}

} // namespace

void Instrument::LoadSignalSources() {
    // Every slot starts as a board, so a section whose type has no case below, such as 7, leaves
    // its slot as it stands.
    for (auto& slot : slots) slot->SetBoard();
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    if (!globals.commandLineRecord.empty()) {
        // A recording from the command line takes precedence over the sections. The return follows
        // even when it fails to open, and the slots are then boards, without the fallback below.
        OpenRecordAsSource(AppPaths::RecorderDir(), globals.commandLineRecord, true);
        return;
    }

    const std::string file = SettingsStore::Global().currentFile;
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string section = "SIGNAL SOURCE " + std::to_string(i);
        const int32_t type = ParseIntOr(ReadIniString(section, "type", std::string(), file), 0);
        const std::string name = ReadIniString(section, "name", std::string(), file);
        const int32_t id = ParseIntOr(ReadIniString(section, "id", std::string(), file), 0);
        SourceSlot& slot = *slots[i];
        switch (type) {
        case SourceSlot::kBoard: slot.SetBoard(); break;
        // This case, kWav and kPulsora act on all slots, not just slot i, so the order of the
        // sections counts: type 1 in section 1 replaces a demo that section 0 has just set.
        case SourceSlot::kRecording: OpenRecordAsSource(AppPaths::RecorderDir(), name, true); break;
        case SourceSlot::kDemo: slot.SetDemo(name); break;
        case SourceSlot::kGenerator: slot.SetGenerator(name); break;
        case SourceSlot::kWav: {
            std::shared_ptr<RecordWav> wav;
            if (accept_source_name("WAV", name)) wav = OpenRecordWav(name);
            // With a refused name or a failed open, wav is empty here and the slots still become
            // WAV slots, just without an object.
            SetWavAll(std::move(wav));
            break;
        }
        case SourceSlot::kSoundCard:
            slot.deviceId = id;
            slot.SetSoundCard();
            break;
        case SourceSlot::kMath: slot.SetMath(); break;
        case SourceSlot::kPulsora:
            for (auto& each : slots) each->SetPulsora();
            break;
        default: break;
        }
    }

    // Fallback: with no board seen and nothing else chosen, play a recording.
    if (BoardTable::Global().AnyRegistered() || !AllSlotsBoards()) return;
    // The value "live" skips only this named attempt; the folder scan below follows then too, as
    // it does after a failed open.
    if (globals.record != "live" && OpenRecordAsSource(AppPaths::RecorderDir(), globals.record, true)) return;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, AppPaths::RecorderDir(), "*");
    // The first entry that opens wins. Each failed attempt puts all slots back to boards, so the
    // next one starts from the same state, and boards remain if none opens.
    for (const k2200::DirEntry& entry : entries)
        if (OpenRecordAsSource(AppPaths::RecorderDir(), entry.name, true)) return;
}

// Gives the recording to a single slot and reports whether that worked. On success the other slots
// stay recording slots without an object, so their channel lookups give null; on failure, a
// refused name included, every slot ends as a board and loses what it played before.
bool Instrument::OpenRecordAsSource(const std::string& folder, const std::string& name, bool withProcessors) {
    std::unique_ptr<Recording> recording;
    if (accept_source_name("recording", name)) {
        // Stops and releases whatever the slots played before the new recording is created and
        // opened.
        for (auto& slot : slots) slot->SetRecording(nullptr);
        recording = CreateRecording();
        // The tests run in this order because the block count is only asked of an opened
        // recording. One without blocks counts as a failure.
        if (recording && recording->Open(folder, name, withProcessors) && recording->GetBlockCount() > 0) {
            SourceSlot* target = nullptr;
            // A single-slot instrument plays a recording from any slot. With several slots the
            // recorded index decides: index 2 goes to slots[2], and an index outside the range
            // fails the call.
            if (slots.size() == 1) {
                target = slots[0].get();
            } else {
                const uint32_t index = recording->GetSourceIndex();
                if (index < sourceCount && index < slots.size()) target = slots[index].get();
            }
            if (target) {
                target->SetRecording(std::move(recording));
                UpdateWendlePool();
                return true;
            }
        }
    }
    for (auto& slot : slots) slot->SetBoard();
    // A recording that opened but found no slot is destroyed here, before the pool is updated, not
    // at the return.
    recording.reset();
    UpdateWendlePool();
    return false;
}

void Instrument::ReleaseSources() {
    // Switching to the board kind stops and frees a recording and drops the slot's share of a WAV
    // object.
    for (auto& slot : slots) slot->SetBoard();
}

void Instrument::SetDemoAll(const std::string& demoName) {
    for (auto& slot : slots) slot->SetDemo(demoName);
    UpdateWendlePool();
}

void Instrument::SetGeneratorAll(const std::string& generatorName) {
    for (auto& slot : slots) slot->SetGenerator(generatorName);
    UpdateWendlePool();
}

void Instrument::SetSoundCardAll() {
    // Each slot keeps its deviceId, so the numbers can be set with SetDeviceId beforehand.
    for (auto& slot : slots) slot->SetSoundCard();
    UpdateWendlePool();
}

// no program calls this: the signal-source list offers no math entry (a stored math source is restored per slot)
void Instrument::SetMathAll() {
    for (auto& slot : slots) slot->SetMath();
    UpdateWendlePool();
}

void Instrument::SetPulsoraAll() {
    for (auto& slot : slots) slot->SetPulsora();
}

bool Instrument::SetWavAll(std::shared_ptr<RecordWav> wav) {
    // All slots become WAV slots, but only slot 0 receives the object; the others answer null and
    // "not enabled". The result is true even for an empty wav.
    for (auto& slot : slots) slot->SetWav(nullptr);
    if (!slots.empty()) slots[0]->SetWav(std::move(wav));
    UpdateWendlePool();
    return true;
}

void Instrument::SetDeviceId(uint32_t index, int32_t id) {
    // An index outside either bound is ignored. The slot's kind does not change.
    if (index < sourceCount && index < slots.size()) slots[index]->deviceId = id;
}
