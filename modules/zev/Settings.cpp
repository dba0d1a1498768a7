/*
 * Stores the survey settings and up to two sensors as a versioned little-endian stream, and reads
 * them back. SettingsFile handles the version word, the sensor slots and the disk, while Settings
 * handles its own length-prefixed block. Writing is not const: it first brings the single
 * direction field into line with the list.
 */
#include "modules/zev/Settings.h"

#include "core/files/SafeFiles.h"
#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

namespace zev {

using k2200::ResultCode;

namespace {

// Counts the length word too: 4 + 4 + 8 + 4 + 1 + 1 + 8 + 4 = 34 bytes before the ids.
constexpr uint32_t kFixedBlockSize = 34;

} // namespace

bool Settings::operator==(const Settings& other) const {
    // A plain == would make settings holding a NaN differ from their own copy.
    return referenceDirection == other.referenceDirection &&
           k2200::equal_or_both_nan(animationFrequency, other.animationFrequency) &&
           firstSelectedDirection == other.firstSelectedDirection && hideMeasured == other.hideMeasured &&
           blinkUnmeasured == other.blinkUnmeasured && k2200::equal_or_both_nan(vibrationScale, other.vibrationScale) &&
           selectedDirections == other.selectedDirections;
}

bool Settings::Read(k2200::Stream& stream) {
    *this = Settings();
    // The defaults put one id in the list, which would otherwise stay ahead of the ids read.
    selectedDirections.clear();
    k2200::BlockReader block;
    uint32_t count = 0;
    if (!block.Open(stream) || !block.ReadU32(referenceDirection) || !block.ReadF64(animationFrequency) ||
        !block.ReadU32(firstSelectedDirection) || !block.ReadBool(hideMeasured) ||
        !block.ReadBool(blinkUnmeasured) || !block.ReadF64(vibrationScale) || !block.ReadU32(count))
        return false;
    // The stored count is only an upper limit: a count of 1000 in a block holding two ids gives
    // two entries, with no large allocation.
    for (uint32_t i = 0; i < count && block.HasMore(); ++i) {
        uint32_t id = 0;
        if (!block.ReadU32(id)) return false;
        selectedDirections.push_back(id);
    }
    if (!block.Close()) return false;
    // After a successful read the list has at least one entry, so a block saved with an empty list
    // comes back with one id.
    if (selectedDirections.empty()) selectedDirections.push_back(firstSelectedDirection);
    return true;
}

bool Settings::Write(k2200::Stream& stream) {
    // With an empty list the field keeps its old value, which Read then uses to rebuild the list.
    if (!selectedDirections.empty()) firstSelectedDirection = selectedDirections.front();
    k2200::BlockWriter block;
    // The size is declared before the content, so a new field must also raise the constant; two
    // ids give 34 + 8 = 42.
    if (!block.Open(stream, kFixedBlockSize + 4 * static_cast<uint32_t>(selectedDirections.size())) ||
        !block.WriteU32(referenceDirection) || !block.WriteF64(animationFrequency) ||
        !block.WriteU32(firstSelectedDirection) || !block.WriteU8(hideMeasured ? 1 : 0) ||
        !block.WriteU8(blinkUnmeasured ? 1 : 0) || !block.WriteF64(vibrationScale) ||
        !block.WriteU32(static_cast<uint32_t>(selectedDirections.size())))
        return false;
    for (uint32_t id : selectedDirections)
        if (!block.WriteU32(id)) return false;
    return block.Close();
}

ResultCode SettingsFile::Read(k2200::Stream& stream) {
    settings = Settings();
    sensors.clear();
    uint8_t word[4];
    if (!stream.Read(word, 4)) return stream.lastResult;
    if (plat::load_le<uint32_t>(word) != kVersion) return k2200::RC_BAD_VERSION;
    if (!settings.Read(stream)) return stream.lastResult;
    for (size_t slot = 0; slot < kSensorSlots; ++slot) {
        uint8_t present = 0;
        if (!stream.Read(&present, 1)) {
            // The end of data is accepted only in place of a presence byte; inside a sensor block
            // it is an error.
            if (stream.lastResult == k2200::RC_END_OF_DATA) break;  // fewer slots written
            return stream.lastResult;
        }
        // Empty slots leave no gap: a sensor stored only in the second slot becomes sensors[0],
        // and the next save writes it to the first slot.
        if (present == 0) continue;
        k2200::Sensor sensor;
        if (!sensor.Read(stream)) return stream.lastResult;
        sensors.push_back(std::move(sensor));
    }
    return k2200::RC_OK;
}

ResultCode SettingsFile::Write(k2200::Stream& stream) {
    uint8_t word[4];
    plat::store_le(word, kVersion);
    if (!stream.Write(word, 4) || !settings.Write(stream)) return stream.lastResult;
    for (size_t slot = 0; slot < kSensorSlots; ++slot) {
        // Missing sensors still get a zero byte, so one sensor gives 1, its block, then 0.
        const uint8_t present = slot < sensors.size() ? 1 : 0;
        if (!stream.Write(&present, 1)) return stream.lastResult;
        if (present && !sensors[slot].Write(stream)) return stream.lastResult;
    }
    return k2200::RC_OK;
}

ResultCode SettingsFile::Load(const std::string& path) {
    k2200::restore_safe_copy(path);
    k2200::StreamFileBuffered file;
    if (!file.OpenRead(path)) return file.lastResult;
    return Read(file);
}

ResultCode SettingsFile::Save(const std::string& path) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem memory;
    memory.OpenVector(&bytes);
    if (const ResultCode rc = Write(memory); rc != k2200::RC_OK) return rc;
    return k2200::write_file_safe(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace zev
