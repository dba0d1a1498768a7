/*
 * Tests, filters and moves the status bits of a reading, applies the no-value convention to
 * measured numbers, and turns the reading's header into its 131 stored bytes and back. The status
 * functions work on a plain word and share two tables that map a channel to its bits; the
 * MeasHeader methods apply them to the header's own status. Write passes through ToBytes and Read
 * through FromBytes, and both use one table of offsets, so a change to the stored layout has to be
 * made in the offsets and in both conversions.
 */
#include "core/records/MeasHeader.h"

#include <cfloat>
#include <cstring>

#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// Tables instead of shifts, because the channel bits are not evenly spaced: the ICP bits are 2, 3,
// 5 and 26, the overload bits 0, 1, 4 and 25.
constexpr MeasStatus kIcpByChannel[4] = {MS_ICP_CH1, MS_ICP_CH2, MS_ICP_CH3, MS_ICP_CH4};
constexpr MeasStatus kOverloadByChannel[4] = {MS_OVERLOAD_CH1, MS_OVERLOAD_CH2, MS_OVERLOAD_CH3,
                                              MS_OVERLOAD_CH4};

bool is_channel(int channel) { return channel >= 0 && channel < 4; }

// Shared first step of the error filters: clears the ICP or overload bits of all four channels at
// once.
MeasStatus strip(bool ignoreIcp, bool ignoreOverload, MeasStatus status) {
    if (ignoreIcp) status &= ~MS_ICP_BITS;
    if (ignoreOverload) status &= ~MS_OVERLOAD_BITS;
    return status;
}

} // namespace

// The range check guards the table index. Because a channel outside 0-3 gives 0, has_icp_error_on
// answers false for it and SetIcpError changes nothing; overload_bit works the same way.
MeasStatus icp_bit(int channel) { return is_channel(channel) ? kIcpByChannel[channel] : 0; }
MeasStatus overload_bit(int channel) {
    return is_channel(channel) ? kOverloadByChannel[channel] : 0;
}

bool has_icp_error(MeasStatus status) { return (status & MS_ICP_BITS) != 0; }
bool has_icp_error_on(int channel, MeasStatus status) { return (status & icp_bit(channel)) != 0; }
bool has_overload(MeasStatus status) { return (status & MS_OVERLOAD_BITS) != 0; }
bool has_overload_on(int channel, MeasStatus status) {
    return (status & overload_bit(channel)) != 0;
}
bool is_low_speed(MeasStatus status) { return (status & MS_LOW_SPEED) != 0; }
bool is_high_speed(MeasStatus status) { return (status & MS_HIGH_SPEED) != 0; }
bool is_unstable_amplitude(MeasStatus status) { return (status & MS_UNSTABLE_AMPLITUDE) != 0; }
bool is_unstable_phase(MeasStatus status) { return (status & MS_UNSTABLE_PHASE) != 0; }
bool is_unstable_speed(MeasStatus status) { return (status & MS_UNSTABLE_SPEED) != 0; }
bool is_line_freq_error(MeasStatus status) { return (status & MS_LINE_FREQ_ERROR) != 0; }
bool is_not_available(MeasStatus status) { return (status & MS_NOT_AVAILABLE) != 0; }
bool is_unstable_line_freq(MeasStatus status) { return (status & MS_UNSTABLE_LINE_FREQ) != 0; }
bool is_stream_error(MeasStatus status) { return (status & MS_STREAM_ERROR) != 0; }
bool is_end_of_record(MeasStatus status) { return (status & MS_END_OF_RECORD) != 0; }
bool is_machine_not_running(MeasStatus status) { return (status & MS_MACHINE_NOT_RUNNING) != 0; }
bool is_condition_not_met(MeasStatus status) { return (status & MS_CONDITION_NOT_MET) != 0; }
bool is_no_trigger(MeasStatus status) { return (status & MS_NO_TRIGGER) != 0; }
bool is_reserved_condition(MeasStatus status) { return (status & MS_RESERVED_CONDITION) != 0; }
// no program calls this: one of the status bit tests
bool is_speed_condition_not_met(MeasStatus status) {
    return (status & MS_SPEED_CONDITION_NOT_MET) != 0;
}
bool is_control_cell_error(MeasStatus status) { return (status & MS_CONTROL_CELL_ERROR) != 0; }

bool has_meas_error(bool ignoreIcp, bool ignoreOverload, bool ignoreConditions, MeasStatus status) {
    // Whatever bit is left counts, so low speed or end of record is an error here as well. The run
    // conditions are not filtered apart from the other condition bits.
    return meas_error_bits(ignoreIcp, ignoreOverload, ignoreConditions, false, status) != 0;
}

// no program calls this: one of the status tests beside has_meas_error
bool has_meas_error_except(bool ignoreIcp, bool ignoreOverload, MeasStatus status) {
    // For status 0x00420000 (machine not running, control cell error) 0x00400000 is left, so the
    // answer is true; meas_error_bits with ignoreRunConditions would leave 0.
    return (strip(ignoreIcp, ignoreOverload, status) & ~MS_RUN_CONDITION_BITS) != 0;
}

MeasStatus meas_error_bits_masked(bool ignoreIcp, bool ignoreOverload, MeasStatus extraMask,
                                  MeasStatus status) {
    // extraMask names the bits to drop, not those to keep; a mask of 0 drops nothing more.
    return strip(ignoreIcp, ignoreOverload, status) & ~extraMask;
}

// no program calls this: one of the status tests; callers mask through meas_error_bits
bool has_meas_error_masked(bool ignoreIcp, bool ignoreOverload, MeasStatus extraMask,
                           MeasStatus status) {
    return meas_error_bits_masked(ignoreIcp, ignoreOverload, extraMask, status) != 0;
}

MeasStatus meas_error_bits(bool ignoreIcp, bool ignoreOverload, bool ignoreConditions,
                           bool ignoreRunConditions, MeasStatus status) {
    status = strip(ignoreIcp, ignoreOverload, status);
    // These six bits include the run conditions and the control cell error, so with
    // ignoreConditions set the next filter has nothing left to remove.
    if (ignoreConditions) status &= ~MS_CONDITION_BITS;
    // The control cell error is not part of MS_RUN_CONDITION_BITS and has to be named here to go
    // with them.
    if (ignoreRunConditions) status &= ~(MS_RUN_CONDITION_BITS | MS_CONTROL_CELL_ERROR);
    return status;
}

void CopyStatusFromChannel(MeasStatus& target, MeasStatus source, int sourceChannel,
                           int targetChannel, bool replace) {
    // The source's channel bits are masked out so that an error on one of its other inputs does
    // not land on the target. When replacing, all old bits of the target go, its channel bits
    // included.
    target = (replace ? 0 : target) | (source & ~MS_CHANNEL_BITS);
    // With a channel outside 0-3 the whole-reading bits have already been taken over; just the
    // channel step is left out.
    if (!is_channel(sourceChannel) || !is_channel(targetChannel)) return;
    const MeasStatus icp = kIcpByChannel[targetChannel];
    const MeasStatus overload = kOverloadByChannel[targetChannel];
    // The target channel's bits are set or cleared, not merged. Moving channel 0 to 1 without
    // replacing, source 0x104 (high speed, ICP 1) and target 0x12 (overload 2 and 3) give 0x112
    // above, 0x11A after the ICP bit and 0x118 after the overload bit.
    target = (source & kIcpByChannel[sourceChannel]) ? (target | icp) : (target & ~icp);
    target = (source & kOverloadByChannel[sourceChannel]) ? (target | overload)
                                                          : (target & ~overload);
}

double invalid_value() { return DBL_MAX; }
void set_invalid_value(double& x) { x = DBL_MAX; }
// A float that holds FLT_MAX widens to exactly this double, so the equality test finds it. Other
// doubles above FLT_MAX but below DBL_MAX remain valid; positive infinity is invalid.
bool is_invalid_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX); }
// Not the negation of is_invalid_value: NaN fails both tests. Code that must keep NaN out has to
// ask this one.
bool is_valid_value(double x) { return x < DBL_MAX && x != static_cast<double>(FLT_MAX); }
bool is_positive_value(double x) { return x > 0.0 && is_valid_value(x); }
// NaN becomes 0 as well, since it is not a valid value.
double value_or_zero(double x) { return is_valid_value(x) ? x : 0.0; }

// True when at least one bit of the mask is set; a mask of several bits does not require all of
// them.
bool test_flags(uint8_t flags, uint8_t mask) { return (flags & mask) != 0; }
void set_flags(bool on, uint8_t& flags, uint8_t mask) {
    flags = on ? static_cast<uint8_t>(flags | mask) : static_cast<uint8_t>(flags & ~mask);
}

// Type 3 is folded into 0, and every type outside 0-3, negative ones included, becomes 3. A result
// of 3 therefore never stands for an input of 3.
int to_basic_avg_type(int type) {
    switch (type) {
    case 0:
    case 3: return 0;
    case 1: return 1;
    case 2: return 2;
    default: return 3;
    }
}
// Unlike to_basic_avg_type, this sends type 3 to 4 together with all other types outside 0-2; it
// never returns 3.
int to_avg_kind(int type) { return (type >= 0 && type <= 2) ? type : 4; }
bool is_special_avg_type(int type) { return type < 0 || type > 2; }
bool is_avg_type_3(int type) { return type == 3; }

// Kind 0 is met even without a value. The other kinds need a valid one, because DBL_MAX would
// otherwise pass any "at or above" threshold.
bool CellCondition::IsMet(double value) const {
    switch (kind) {
    case 0: return true;
    case 1: return is_valid_value(value) && value <= threshold;
    case 2: return is_valid_value(value) && value >= threshold;
    // With upper below threshold no value can meet this.
    case 4: return is_valid_value(value) && value >= threshold && value <= upper;
    default: return false;
    }
}

// Kinds 1 and 2 ignore the threshold. Kind 4 compares the byte as a number: limits 0.5 and 1.5 are
// met by 1 alone.
bool CellCondition::IsMetBinary(uint8_t value) const {
    switch (kind) {
    case 0: return true;
    case 1: return value == 0;
    case 2: return value != 0;
    case 4: return value >= threshold && value <= upper;
    default: return false;
    }
}

// ---- MeasHeader -------------------------------------------------------------

// no program calls this: a record's header is filled afresh for each reading
void MeasHeader::ClearMeasValues() {
    // Afterwards HoldsProgress and IsStatusOnly are both false. The time stamps, the unit and the
    // other fields stay.
    speed = 0.0;
    status = 0;
    avgCount = 0;
    elapsedSeconds = 0;
}

void MeasHeader::SetIcpError(int channel, bool on) {
    const MeasStatus bit = icp_bit(channel);
    status = on ? (status | bit) : (status & ~bit);
}

void MeasHeader::SetOverload(int channel, bool on) {
    const MeasStatus bit = overload_bit(channel);
    status = on ? (status | bit) : (status & ~bit);
}

// Copies field by field, not by assignment, because the target keeps what describes its own item
// and data. A new header field stays behind unless it is added here.
void MeasHeader::CopyFromChannel(const MeasHeader& source, int sourceChannel, int targetChannel,
                                 bool replaceStatus) {
    timeStamp = source.timeStamp;
    startTime = source.startTime;
    settingsWord = source.settingsWord;
    triggerOffset = source.triggerOffset;
    avgCountByte = source.avgCountByte;
    speed = source.speed;
    speedUnit = source.speedUnit;
    startFlag = source.startFlag;
    waveFinished = source.waveFinished;
    recordWord82 = source.recordWord82;
    avgCount = source.avgCount;
    mcaValue = source.mcaValue;
    hwWord = source.hwWord;
    elapsedSeconds = source.elapsedSeconds;
    flags = source.flags;
    convertedSetting = source.convertedSetting;
    recordWord127 = source.recordWord127;
    CopyStatusFromChannel(source, sourceChannel, targetChannel, replaceStatus);
    // An auxiliary value belongs to its input and is not moved to another: copying channel 0 to 1
    // leaves both values of the target as they were.
    if (sourceChannel == 0 && targetChannel == 0) auxValue1 = source.auxValue1;
    if (sourceChannel == 1 && targetChannel == 1) auxValue2 = source.auxValue2;
}

namespace {

// Stored offsets; the last field ends at the header's size.
enum : uint32_t {
    // The fields lie back to back without padding, so many are unaligned, such as the 8-byte speed
    // at 41. Each offset is the previous one plus that field's width: 41 + 8 = 49 for the speed
    // unit.
    kOffItemId = 0,
    kOffTimeStamp = 4,
    kOffStartTime = 12,
    kOffSettingsWord = 20,
    kOffAvgCountByte = 24,
    kOffTriggerOffset = 25,
    kOffHasCellParams = 29,
    kOffHasSensor1 = 30,
    kOffHasSensor2 = 31,
    kOffFaultWord32 = 32,
    kOffFaultWord36 = 36,
    kOffFaultByte40 = 40,
    kOffSpeed = 41,
    kOffSpeedUnit = 49,
    kOffValueCount = 53,
    kOffDataSize = 57,
    kOffStatus = 61,
    kOffAux1 = 65,
    kOffAux2 = 69,
    kOffSpectrumValue = 73,
    kOffStartFlag = 81,
    kOffWord82 = 82,
    kOffWaveFinished = 86,
    kOffAvgCount = 87,
    kOffMcaValue = 91,
    kOffHwWord = 95,
    kOffElapsed = 99,
    kOffFlags = 103,
    kOffConverted = 104,
    kOffByte108 = 108,
    kOffField109 = 109,
    kOffWord125 = 125,
    kOffWord127 = 127,
};
// These check the end of the layout at compile time: 109 + 16 = 125 and 127 + 4 = 131. A shift
// among the earlier offsets is not caught by them.
static_assert(kOffField109 + 16 == kOffWord125);
static_assert(kOffWord127 + sizeof(uint32_t) == MeasHeader::kSize);

} // namespace

// Each field is stored with the width of its own type, so changing a member's type changes the
// number of bytes written. Together the fields cover all 131 bytes, which is why Write can pass an
// uninitialised buffer.
void MeasHeader::ToBytes(uint8_t (&out)[kSize]) const {
    using plat::store_le;
    store_le(out + kOffItemId, itemId);
    store_le(out + kOffTimeStamp, timeStamp);
    store_le(out + kOffStartTime, startTime);
    store_le(out + kOffSettingsWord, settingsWord);
    out[kOffAvgCountByte] = avgCountByte;
    store_le(out + kOffTriggerOffset, triggerOffset);
    out[kOffHasCellParams] = hasCellParams;
    out[kOffHasSensor1] = hasSensor1;
    out[kOffHasSensor2] = hasSensor2;
    store_le(out + kOffFaultWord32, faultWord32);
    store_le(out + kOffFaultWord36, faultWord36);
    out[kOffFaultByte40] = faultByte40;
    store_le(out + kOffSpeed, speed);
    store_le(out + kOffSpeedUnit, speedUnit);
    store_le(out + kOffValueCount, valueCount);
    store_le(out + kOffDataSize, dataSize);
    store_le(out + kOffStatus, status);
    store_le(out + kOffAux1, auxValue1);
    store_le(out + kOffAux2, auxValue2);
    store_le(out + kOffSpectrumValue, spectrumValue);
    out[kOffStartFlag] = startFlag;
    store_le(out + kOffWord82, recordWord82);
    out[kOffWaveFinished] = waveFinished;
    store_le(out + kOffAvgCount, avgCount);
    store_le(out + kOffMcaValue, mcaValue);
    store_le(out + kOffHwWord, hwWord);
    store_le(out + kOffElapsed, elapsedSeconds);
    out[kOffFlags] = flags;
    store_le(out + kOffConverted, convertedSetting);
    out[kOffByte108] = recordByte108;
    // A plain byte array, copied as it is without byte-order conversion.
    std::memcpy(out + kOffField109, recordField109.data(), recordField109.size());
    store_le(out + kOffWord125, recordWord125);
    store_le(out + kOffWord127, recordWord127);
}

// The type given to each load_le must match the member that ToBytes stores at that offset. Values
// are taken over without a range check, so counts and sizes are whatever the bytes say.
void MeasHeader::FromBytes(const uint8_t (&in)[kSize]) {
    using plat::load_le;
    itemId = load_le<uint32_t>(in + kOffItemId);
    timeStamp = load_le<plat::FileTime>(in + kOffTimeStamp);
    startTime = load_le<plat::FileTime>(in + kOffStartTime);
    settingsWord = load_le<uint32_t>(in + kOffSettingsWord);
    avgCountByte = in[kOffAvgCountByte];
    triggerOffset = load_le<int32_t>(in + kOffTriggerOffset);
    hasCellParams = in[kOffHasCellParams];
    hasSensor1 = in[kOffHasSensor1];
    hasSensor2 = in[kOffHasSensor2];
    faultWord32 = load_le<uint32_t>(in + kOffFaultWord32);
    faultWord36 = load_le<uint32_t>(in + kOffFaultWord36);
    faultByte40 = in[kOffFaultByte40];
    speed = load_le<double>(in + kOffSpeed);
    speedUnit = load_le<uint32_t>(in + kOffSpeedUnit);
    valueCount = load_le<uint32_t>(in + kOffValueCount);
    dataSize = load_le<uint32_t>(in + kOffDataSize);
    status = load_le<MeasStatus>(in + kOffStatus);
    auxValue1 = load_le<float>(in + kOffAux1);
    auxValue2 = load_le<float>(in + kOffAux2);
    spectrumValue = load_le<double>(in + kOffSpectrumValue);
    startFlag = in[kOffStartFlag];
    recordWord82 = load_le<uint32_t>(in + kOffWord82);
    waveFinished = in[kOffWaveFinished];
    avgCount = load_le<uint32_t>(in + kOffAvgCount);
    mcaValue = load_le<float>(in + kOffMcaValue);
    hwWord = load_le<uint32_t>(in + kOffHwWord);
    elapsedSeconds = load_le<uint32_t>(in + kOffElapsed);
    flags = in[kOffFlags];
    convertedSetting = load_le<float>(in + kOffConverted);
    recordByte108 = in[kOffByte108];
    std::memcpy(recordField109.data(), in + kOffField109, recordField109.size());
    recordWord125 = load_le<uint16_t>(in + kOffWord125);
    recordWord127 = load_le<uint32_t>(in + kOffWord127);
}

bool MeasHeader::Write(Stream& stream) const {
    uint8_t bytes[kSize];
    ToBytes(bytes);
    return stream.Write(bytes, kSize);
}

bool MeasHeader::Read(Stream& stream) {
    uint8_t bytes[kSize];
    // The bytes go into a local buffer first, so a failed read returns before any member is
    // touched.
    if (!stream.Read(bytes, kSize)) return false;
    FromBytes(bytes);
    return true;
}

} // namespace k2200
