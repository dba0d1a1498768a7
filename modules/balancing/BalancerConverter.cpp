/*
 * Turns an old balancer data file into the current format and puts it in place under the same
 * name. Run checks the name and the version word, then Convert reads the header and the records in
 * sequence and builds the new file in memory, so nothing on disc changes before the conversion has
 * succeeded. ConvertHeader and ConvertRecord pick their fields at fixed byte offsets. The progress
 * reported to the listener counts bytes of the source, so it follows the old file's length.
 */
#include "modules/balancing/BalancerConverter.h"

#include <cstring>

#include "core/balancer/ProjectBalancer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// These offsets count from the byte after the version word, which Run has already consumed when
// Convert reads the block.
constexpr size_t kKindAt = 0x32;
constexpr size_t kRotationAt = 0x36;
constexpr size_t kLookAt = 0x3a;
constexpr size_t kVibrationUnitAt = 0x3e;
constexpr size_t kDetectionAt = 0x46;
constexpr size_t kSpeedUnitAt = 0x4a;
constexpr size_t kMassUnitAt = 0x56;
constexpr size_t kMeasModeAt = 0x62;
constexpr size_t kAveragesAt = 0x6e;
constexpr size_t kNominalSpeedAt = 0x77;
constexpr size_t kPositionsAt = 0x7b;

constexpr size_t kRunFlagsAt = 0x00;
constexpr size_t kRunWarningsAt = 0x01;
constexpr size_t kRunTimeAt = 0x02;
constexpr size_t kRunPlaneAt = 0x12;
constexpr size_t kRunChannelAt = 0x13;
constexpr size_t kRunVibrationUnitAt = 0x14;
constexpr size_t kRunDetectionAt = 0x1c;
constexpr size_t kRunSpeedUnitAt = 0x20;
constexpr size_t kRunMassUnitAt = 0x2c;
constexpr size_t kRunValuesAt = 0x38;

constexpr uint32_t kHighestOldKind = 3;
constexpr uint32_t kNewVersion = 4;

uint32_t u32_at(const uint8_t* bytes, size_t at) { return plat::load_le<uint32_t>(bytes + at); }

// An old unit keeps its id and prefix; no user text, the system's ANSI page.
Unit old_unit(const uint8_t* bytes, size_t at) {
    Unit unit(u32_at(bytes, at), u32_at(bytes, at + 4));
    unit.size = Unit::kSerializedSize;
    unit.codePage = 0;
    return unit;
}

// The old record holds a Windows SYSTEMTIME; one that names no valid instant
// gives "no time".
FileTime old_time(const uint8_t* bytes, size_t at) {
    plat::SystemTime st;
    // The pointers stand in SYSTEMTIME's memory order, with the day of the week between month and
    // day. Each field takes two bytes, so the milliseconds, index 7, are read at offset 14.
    uint16_t* fields[] = {&st.year, &st.month, &st.dayOfWeek, &st.day,
                          &st.hour, &st.minute, &st.second, &st.milliseconds};
    for (size_t i = 0; i < 8; ++i) *fields[i] = plat::load_le<uint16_t>(bytes + at + 2 * i);
    FileTime time = 0;
    return plat::systemtime_to_filetime(st, time) ? time : 0;
}

} // namespace

BalancerConverter::BalancerConverter(std::string directory, std::string fileName, ILongProcessListener* listener,
                                     const BalancerSettings* defaults)
    : LongProcess(listener), directory_(std::move(directory)), fileName_(std::move(fileName)),
      defaults_(defaults ? *defaults : BalancerSettings()) {}

int32_t BalancerConverter::ConvertDetection(uint32_t oldCode) {
    switch (oldCode) {
    case 2: return 1;  // peak
    case 3: return 2;  // peak-to-peak
    default: return 3; // RMS
    }
}

std::optional<BalancerSettings> BalancerConverter::ConvertHeader(std::span<const uint8_t, kHeaderSize> header,
                                                                 const BalancerSettings& defaults) {
    const uint8_t* h = header.data();
    const uint32_t kind = u32_at(h, kKindAt);
    if (kind > kHighestOldKind) return std::nullopt;
    // What the old header does not hold keeps the caller's default. Only an unknown kind rejects
    // the file; a rotation above 2 becomes mode 0 and a look direction above 1 becomes option1 0.
    BalancerSettings s = defaults;
    s.kind = kind;
    const uint32_t rotation = u32_at(h, kRotationAt);
    s.mode = rotation <= 2 ? static_cast<int32_t>(rotation) : 0;
    const uint32_t look = u32_at(h, kLookAt);
    s.option1 = look <= 1 ? look : 0;
    s.vibrationUnit = old_unit(h, kVibrationUnitAt);
    s.detection = static_cast<uint32_t>(ConvertDetection(u32_at(h, kDetectionAt)));
    s.speedUnit = old_unit(h, kSpeedUnitAt);
    s.massUnit = old_unit(h, kMassUnitAt);
    s.settingA = u32_at(h, kMeasModeAt);
    s.settingC = h[kAveragesAt];
    // Widening adds no precision: a stored 0.1 comes out as about 0.1000000015.
    s.nominalSpeed = static_cast<double>(plat::load_le<float>(h + kNominalSpeedAt));
    s.plane1Positions = h[kPositionsAt];
    return s;
}

BalancerRunEntry BalancerConverter::ConvertRecord(std::span<const uint8_t, kRecordSize> record) {
    const uint8_t* r = record.data();
    BalancerRunEntry e;
    e.flags = r[kRunFlagsAt];
    e.warnings = r[kRunWarningsAt];
    e.time = old_time(r, kRunTimeAt);
    e.plane = r[kRunPlaneAt];
    e.channel = r[kRunChannelAt];
    e.vibrationUnit = old_unit(r, kRunVibrationUnitAt);
    e.detection = ConvertDetection(u32_at(r, kRunDetectionAt));
    e.speedUnit = old_unit(r, kRunSpeedUnitAt);
    e.massUnit = old_unit(r, kRunMassUnitAt);
    // The order of the pointers is the order in the record. With 8 bytes each, massAngle is read
    // at 0x38 + 32 = 0x58.
    double* values[] = {&e.amplitude, &e.phase, &e.speed, &e.massAmount, &e.massAngle};
    for (size_t i = 0; i < 5; ++i) *values[i] = plat::load_le<double>(r + kRunValuesAt + 8 * i);
    return e;
}

// The source must stand right after the version word. The order of the writes is the file layout:
// head, one map entry per plane, then the runs.
bool BalancerConverter::Convert(Stream& source, std::vector<uint8_t>& bytes) {
    uint8_t header[kHeaderSize];
    if (!source.Read(header, kHeaderSize)) return false;
    std::optional<BalancerSettings> settings = ConvertHeader(std::span<const uint8_t, kHeaderSize>(header), defaults_);
    if (!settings) return false;
    StreamMem out;
    out.OpenVector(&bytes);
    if (ProjectBalancer::WriteHead(out, *settings) != RC_OK) return false;
    if (listener_) listener_->AddDone(4 + kHeaderSize);
    // The old header names no channel per plane, so each plane gets a default map entry. The count
    // comes from the converted settings.
    const unsigned planes = settings->GetPlaneCount();
    for (unsigned p = 0; p < planes; ++p)
        if (!ProjectBalancer::WritePlaneMapEntry(out, PlaneMapEntry())) return false;
    uint8_t record[kRecordSize];
    // A failed read is the normal end of the file, so a header without any records still converts,
    // to a project without runs.
    while (!Cancelled() && source.Read(record, kRecordSize)) {
        if (!ConvertRecord(std::span<const uint8_t, kRecordSize>(record)).Write(out)) break;
        if (listener_) listener_->AddDone(kRecordSize);
    }
    return true;
}

ResultCode BalancerConverter::Run() {
    if (!is_safe_name(fileName_)) return RC_INVALID_NAME;
    const std::string source = path_join(directory_, fileName_);
    if (listener_) StartProgress(file_size(source));

    std::vector<uint8_t> bytes;
    bool converted = false;
    {
        // The stream lives only in this block, so the source is closed before it is renamed below;
        // Windows can refuse to rename an open file.
        StreamFileBuffered file;
        uint8_t word[4];
        if (file.OpenRead(source) && file.Read(word, 4) && plat::load_le<uint32_t>(word) <= kNewestOldVersion)
            converted = Convert(file, bytes);
    }
    // This has to come before the test of converted, because a cancelled Convert also returns
    // true, with only part of the runs in bytes. Nothing has been written to disc yet.
    if (Cancelled()) return RC_OK;
    if (!converted) return RC_CANNOT_CONVERT;

    const std::string tmpBase = unique_name(directory_, with_suffix(fileName_, "_tmp"));
    if (tmpBase.empty()) return RC_CANNOT_CONVERT;
    const std::string temporary = tmpBase + kErrSuffix;
    // A ".err" of that name is a leftover the folder listers would delete.
    if (path_exists(temporary) && !delete_file(&lastError_, temporary)) return RC_CANNOT_CONVERT;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (write_new_file_safe(temporary, view) != RC_OK) return RC_CANNOT_CONVERT;

    auto move = [this](const std::string& from, const std::string& to) {
        return mover_ ? mover_(from, to) : move_file(&lastError_, from, to);
    };
    const std::string backup = unique_name(directory_, with_suffix(fileName_, "_back"));
    // The old file must give up the name before the new one can take it. If this first rename
    // fails, the project is still in place and only the temporary file is left over.
    if (backup.empty() || !move(source, backup)) return RC_CANNOT_CONVERT;
    if (!move(temporary, source)) {
        // The project must stay under its name: the old file goes back.
        move(backup, source);
        return RC_CANNOT_CONVERT;
    }
    // Called after both renames, since they changed the directory's entries and not the content of
    // a file.
    sync_dir(directory_);
    return RC_OK;
}

} // namespace k2200
