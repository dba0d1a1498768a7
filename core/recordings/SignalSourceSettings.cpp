#include "core/recordings/SignalSourceSettings.h"

#include <algorithm>

#include "core/params/ParamsConditions.h"
#include "core/params/ValueChecks.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

// The size of the header stored before every measured record.
constexpr int64_t kMeasHeaderSize = 131;

uint32_t enabled_count(const std::array<bool, 4>& enabled) {
    return static_cast<uint32_t>(std::count(enabled.begin(), enabled.end(), true));
}

bool read_flags(BlockReader& r, std::array<bool, 4>& flags) {
    for (bool& flag : flags)
        if (!r.ReadBool(flag)) return false;
    return true;
}

bool write_flags(BlockWriter& w, const std::array<bool, 4>& flags) {
    for (bool flag : flags)
        if (!w.WriteBool(flag)) return false;
    return true;
}

} // namespace

bool is_source_fs(int32_t fs) { return std::find(kSourceFsList.begin(), kSourceFsList.end(), fs) != kSourceFsList.end(); }

bool SignalSourceSettings::Read(Stream& stream) {
    *this = SignalSourceSettings();
    BlockReader r;
    return r.Open(stream) && r.ReadI32(fs) && r.ReadBool(boardOption) && r.ReadU32(acSlots) &&
           r.ReadU32(dcSlots) && r.ReadU32(tachoSlots) && read_flags(r, acEnabled) && read_flags(r, dcEnabled) &&
           r.ReadBool(tachoEnabled) && r.ReadU32(group) && r.Close();
}

bool SignalSourceSettings::Write(Stream& stream) {
    acSlots = kAcSlots;
    dcSlots = kDcSlots;
    tachoSlots = kTachoSlots;
    BlockWriter w;
    return w.Open(stream, kSerializedSize) && w.WriteI32(fs) && w.WriteBool(boardOption) && w.WriteU32(acSlots) &&
           w.WriteU32(dcSlots) && w.WriteU32(tachoSlots) && write_flags(w, acEnabled) &&
           write_flags(w, dcEnabled) && w.WriteBool(tachoEnabled) && w.WriteU32(group) && w.Close();
}

bool SignalSourceSettings::CheckFs(ParamCheckContext& ctx) {
    return check_in_list(fs, kDefaultFs, kSourceFsList, kCellParamSourceFs, ctx);
}

bool SignalSourceSettings::HasAnyChannel() const {
    return GetAcCount() > 0 || GetDcCount() > 0 || HasTacho();
}

uint32_t SignalSourceSettings::GetAcCount() const { return enabled_count(acEnabled); }
uint32_t SignalSourceSettings::GetDcCount() const { return enabled_count(dcEnabled); }

// no program calls this: the estimate is asked for, but no Part sizes a recording by it (the record length's
// free-space rule counts 600000000 bytes a minute, and the instrument's conditions give it no free-space function)
int64_t SignalSourceSettings::GetRecordBytesPerSecond() const {
    const int64_t ac = GetAcCount();
    const int64_t values = (HasTacho() ? 1 : 0) + 2 * ac + GetDcCount();
    const int64_t k = fs > 65536 ? 24 : (fs == 65536 ? 8 : 4);
    return int64_t{fs} / 8 + (4 * values + kMeasHeaderSize) * k + 3 * int64_t{fs} * ac;
}

RecordSpace SignalSourceSettings::GetRecordSpace(uint64_t freeBytes) const {
    constexpr int64_t kTicksPerSecond = 10000000;
    RecordSpace space;
    space.freeBytes = int64_t(std::min<uint64_t>(freeBytes, uint64_t(INT64_MAX)));
    const int64_t rate = GetRecordBytesPerSecond();
    if (rate <= 0) return space;
    const int64_t seconds = space.freeBytes / rate;
    // The rest below one second in ticks: rest < rate, which stays below 2^35
    // for every 32-bit sampling frequency, so the product fits.
    const int64_t rest = space.freeBytes % rate;
    const int64_t part = rest * kTicksPerSecond / rate;
    space.time = seconds > (INT64_MAX - part) / kTicksPerSecond ? INT64_MAX : seconds * kTicksPerSecond + part;
    return space;
}

} // namespace k2200
