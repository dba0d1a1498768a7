/*
 * Derives sizes, counts and durations of raw blocks from a handful of stored fields, and stores
 * the whole setup as one block with nested ones. The size methods build on each other: frame size
 * and block length give the data size, the head is added to that, and the samples per block give
 * the block's duration. Read starts from the process-wide default setup, and Write must keep the
 * same field order as Read.
 */
#include "core/recordings/SignalSourceSetup.h"

#include <cmath>

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/time/FileTime.h"

namespace k2200 {

namespace {

// Returns 64 bits so that the products built on it are not computed in 32; a negative length from
// a damaged header counts as 0.
int64_t positive_or_zero(int32_t value) { return value > 0 ? value : 0; }

// Built at start-up, so its start time is the time the program started.
[[maybe_unused]] const SignalSourceSetup& g_defaultSetup = default_signal_source_setup();

} // namespace

const SignalSourceSetup& default_signal_source_setup() {
    static const SignalSourceSetup setup;
    return setup;
}

SignalSourceSetup::SignalSourceSetup() {
    // The bias is needed just as an output argument here; the next line drops it, so a new setup
    // carries local time with a bias of 0.
    get_local_filetime_and_bias(startTime, bias);
    bias = 0;
}

// With one AC channel a frame has 25 bytes, so 1024 frames give 25600 bytes, and GetBlockSize adds
// the 16-byte head for 25616.
int64_t SignalSourceSetup::GetBlockDataSize() const { return int64_t{GetFrameSize()} * positive_or_zero(blockLength); }

int64_t SignalSourceSetup::GetBlockSize() const { return GetBlockDataSize() + positive_or_zero(headLength); }

int64_t SignalSourceSetup::GetSamplesPerBlock() const { return positive_or_zero(blockLength) * kSamplesPerFrame; }

uint64_t SignalSourceSetup::GetBlockDuration() const {
    // Catches a division by zero, and also a negative Fs, which the unsigned cast would turn into
    // a huge divisor.
    if (settings.fs <= 0) return 0;
    // 1024 frames are 8192 samples; at 65536 Hz that is 1250000 ticks, or 0.125 s. The product
    // stays below 2^58 for every 32-bit block length.
    return static_cast<uint64_t>(GetSamplesPerBlock()) * 10'000'000u / static_cast<uint64_t>(settings.fs);
}

// no program calls this: recordings are timed by GetBlockDuration
uint64_t SignalSourceSetup::GetBlocksForSeconds(uint32_t seconds) const {
    const auto samples = static_cast<uint64_t>(GetSamplesPerBlock());
    if (settings.fs <= 0 || samples == 0) return 0;
    return uint64_t{seconds} * static_cast<uint64_t>(settings.fs) / samples;
}

uint32_t SignalSourceSetup::GetPreviewValueCount() const {
    // All three arguments have the same type, so swapping DC and AC would compile and give a wrong
    // count: the order is tacho, DC, AC.
    return preview_value_count(HasTacho(), GetDcCount(), GetAcCount());
}

uint32_t SignalSourceSetup::GetBlockLength() const {
    // The 106 bytes are the length (4), settings (34), four integers (16), start time (8), AC
    // codes (16), AC gains (16), two factors (8) and bias (4).
    uint32_t length = kFixedBlockSize + TachoSettings::SerializedSize();
    for (const Sensor& s : sensors) length += s.SerializedSize();
    for (const ChannelSettings& c : dcChannels) length += c.SerializedSize();
    return length;
}

bool SignalSourceSetup::Write(Stream& stream) {
    // Must come before GetBlockLength, because refreshing a sensor can change the size announced
    // in Open.
    for (Sensor& s : sensors) s.ApplySourceSettings();
    BlockWriter w;
    if (!w.Open(stream, GetBlockLength()) || !settings.Write(stream) || !w.WriteI32(formatCode) ||
        !w.WriteI32(blockLength) || !w.WriteI32(headLength) || !w.WriteI32(tachoDelay) ||
        !w.WriteI64(startTime) || !w.WriteArray(acCodes.data(), 4))
        return false;
    for (const Sensor& s : sensors)
        if (!s.Write(stream)) return false;
    for (const ChannelSettings& c : dcChannels)
        if (!c.Write(stream)) return false;
    return tacho.Write(stream) && w.WriteArray(acGains.data(), 4) && w.WriteF32(boardFactor1) &&
           w.WriteF32(boardFactor2) && w.WriteI32(bias) && w.Close();
}

bool SignalSourceSetup::Read(Stream& stream) {
    *this = default_signal_source_setup();
    BlockReader r;
    if (!r.Open(stream) || !r.ReadNested(settings) || !r.ReadI32(formatCode) || !r.ReadI32(blockLength) ||
        !r.ReadI32(headLength) || !r.ReadI32(tachoDelay) || !r.ReadI64(startTime) ||
        !r.ReadArray(acCodes.data(), 4))
        return false;
    for (Sensor& s : sensors)
        if (!r.ReadNested(s)) return false;
    for (ChannelSettings& c : dcChannels)
        if (!r.ReadNested(c)) return false;
    return r.ReadNested(tacho) && r.ReadArray(acGains.data(), 4) && r.ReadF32(boardFactor1) &&
           r.ReadF32(boardFactor2) && r.ReadI32(bias) && r.Close();
}

bool SignalSourceSetup::operator==(const SignalSourceSetup& o) const {
    return settings == o.settings && acCodes == o.acCodes && sensors == o.sensors && acGains == o.acGains &&
           dcChannels == o.dcChannels && tacho == o.tacho && formatCode == o.formatCode &&
           blockLength == o.blockLength && headLength == o.headLength && tachoDelay == o.tachoDelay &&
           startTime == o.startTime && boardFactor1 == o.boardFactor1 && boardFactor2 == o.boardFactor2 &&
           bias == o.bias;
}

uint32_t preview_value_count(uint32_t tacho, uint32_t dc, uint32_t ac) { return tacho + 2 * ac + dc; }

// kept for the stored format: the size of one preview entry of a recording
uint32_t preview_entry_size(uint32_t tacho, uint32_t dc, uint32_t ac) {
    return 4 * preview_value_count(tacho, dc, ac);
}

// no program calls this: one of the recording set-up's time helpers
uint64_t ticks_for_count(uint32_t rate, uint64_t count) {
    if (rate == 0) return 0;
    constexpr uint64_t kTicks = 10'000'000u;
    // Splitting off whole seconds keeps the products small: 98304 samples at 65536 Hz give
    // 10000000 + 32768 x 10000000 / 65536 = 15000000 ticks.
    return count / rate * kTicks + count % rate * kTicks / rate;
}

// no program calls this: one of the recording set-up's time helpers
uint64_t minutes_to_ticks(float minutes) {
    // Single precision, as the length is kept.
    const float seconds = minutes * 60.0f;
    uint64_t whole = 0;
    // Tested before the cast, since converting a float beyond the integer's range is undefined.
    // NaN fails both tests and leaves 0.
    if (seconds >= 4294967296.0f) {
        whole = 4294967295u;
    } else if (seconds > 0.0f) {
        whole = static_cast<uint64_t>(seconds);
    }
    return whole * 10'000'000u;
}

} // namespace k2200
