#pragma once
// The complete description of one signal source's raw data: its settings, the
// geometry of the raw blocks, the start time, the four AC sensors, the four DC
// channels, the tacho input and the calibration values the measurement board
// reports. Every source fills one, every recording stores one in its header.
//
// Raw data is a sequence of blocks of GetBlockSize() bytes: block-length
// frames and a 16-byte head (at the block's end or start). A frame is 24 bytes
// per enabled AC channel (eight 24-bit samples) and one tacho byte holding the
// tacho input at the frame's eight sample instants, bit 7 first. The head
// starts with "QR7"; its byte 15 is the XOR of bytes 0-14.
//
// Geometry from a damaged header: an Fs or block length of 0 or below gives
// durations and counts of 0, never a division by zero; sizes are computed in
// 64 bits.
#include <array>
#include <cstdint>

#include "core/recordings/SignalSourceSettings.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "platform/Time.h"

namespace k2200 {

class Stream;

struct SignalSourceSetup {
    static constexpr int32_t kFormatCode = 2;
    static constexpr int32_t kDefaultBlockLength = 1024;
    static constexpr int32_t kHeadLength = 16;
    static constexpr uint32_t kSamplesPerFrame = 8;
    static constexpr uint32_t kAcFrameBytes = 24;
    // The fixed part of the block: everything but the nine nested blocks of
    // variable length (sensors, channels, tacho).
    static constexpr uint32_t kFixedBlockSize = 106;
    // The board's decoding scale per code, before gain and sensitivity.
    static constexpr double kCodeScale = 0.0016450881958007813;

    // The defaults, with the current local time as the start time (and a bias
    // of 0).
    SignalSourceSetup();

    int32_t GetFs() const { return settings.fs; }
    uint32_t GetAcCount() const { return settings.GetAcCount(); }
    uint32_t GetDcCount() const { return settings.GetDcCount(); }
    uint32_t HasTacho() const { return settings.HasTacho() ? 1 : 0; }
    // Entry i of 0..3 (0 for the tacho); false for any other index.
    bool IsAcEnabled(uint32_t i) const { return i < 4 && settings.acEnabled[i] != 0; }
    bool IsDcEnabled(uint32_t i) const { return i < 4 && settings.dcEnabled[i] != 0; }
    bool IsTachoEnabled(uint32_t i) const { return i == 0 && settings.HasTacho(); }

    // AC count x 24 + 1 (the tacho byte alone without AC channels).
    uint32_t GetFrameSize() const { return GetAcCount() * kAcFrameBytes + 1; }
    int64_t GetBlockDataSize() const;
    // Frames and head.
    int64_t GetBlockSize() const;
    int64_t GetSamplesPerBlock() const;
    // One block's duration in 100-ns ticks.
    uint64_t GetBlockDuration() const;
    // Whole blocks in the given number of seconds.
    uint64_t GetBlocksForSeconds(uint32_t seconds) const;
    // Values in one preview entry: tacho + 2 x AC count + DC count.
    uint32_t GetPreviewValueCount() const;
    uint32_t GetPreviewEntrySize() const { return 4 * GetPreviewValueCount(); }

    // Block: length (106 + the nested blocks), the settings block, format code,
    // block length, head length, tacho delay, start time, AC channel codes,
    // four sensor blocks, four channel blocks, the tacho block, AC gains, board
    // factors 1 and 2, bias. Sensors taken from the source are refreshed in
    // place before they are written.
    bool Write(Stream& stream);
    // Starts from the global default setup; fields behind the block's end keep
    // it (older writers), trailing bytes of newer writers are skipped.
    bool Read(Stream& stream);
    uint32_t GetBlockLength() const;

    // Every stored field; floats compare as floats (NaN is unequal to itself).
    bool operator==(const SignalSourceSetup& other) const;
    bool operator!=(const SignalSourceSetup& other) const { return !(*this == other); }

    SignalSourceSettings settings;
    int32_t formatCode = kFormatCode;
    int32_t blockLength = kDefaultBlockLength;   // frames per raw block
    int32_t headLength = kHeadLength;            // bytes of each block's head
    int32_t tachoDelay = 0;                      // samples
    plat::FileTime startTime = 0;                // local time of the first sample
    std::array<int32_t, 4> acCodes = {0, 1, 2, 3};
    std::array<Sensor, 4> sensors;
    std::array<ChannelSettings, 4> dcChannels;
    TachoSettings tacho;
    std::array<float, 4> acGains = {1.0f, 1.0f, 1.0f, 1.0f};
    float boardFactor1 = 1.0f;
    float boardFactor2 = 1.0f;
    int32_t bias = 0;                            // minutes, of the start time
};

// The setup built when the program starts; every read starts from a copy.
const SignalSourceSetup& default_signal_source_setup();

// tacho + 2 x ac + dc values in one preview entry; 4 bytes each.
uint32_t preview_value_count(uint32_t tacho, uint32_t dc, uint32_t ac);
uint32_t preview_entry_size(uint32_t tacho, uint32_t dc, uint32_t ac);
// count samples at rate as 100-ns ticks; 0 for rate 0. Exact, without
// overflow of the intermediate product.
uint64_t ticks_for_count(uint32_t rate, uint64_t count);
// minutes x 60 truncated to whole seconds (0 for a negative or NaN value,
// saturated at 2^32 - 1), as 100-ns ticks computed in 64 bits.
uint64_t minutes_to_ticks(float minutes);

} // namespace k2200
