#pragma once
// What the user asks of one signal source: the sampling frequency and which
// inputs of one group of four channels are in use (four AC, four DC, one
// tacho). Carried by record-type data cells and by recording headers; stored
// as a 34-byte block. A plain value.
#include <array>
#include <cstdint>
#include <span>

#include "core/params/RecordSpace.h"

namespace k2200 {

class Stream;
struct ParamCheckContext;

// The sampling frequencies a source may run at, in Hz (196608, not 131072, is
// the largest).
inline constexpr std::array<int32_t, 13> kSourceFsList = {32,   64,   128,   256,   512,   1024, 2048,
                                                          4096, 8192, 16384, 32768, 65536, 196608};
bool is_source_fs(int32_t fs);

struct SignalSourceSettings {
    static constexpr uint32_t kSerializedSize = 34;
    static constexpr int32_t kDefaultFs = 65536;
    static constexpr uint32_t kAcSlots = 4;
    static constexpr uint32_t kDcSlots = 4;
    static constexpr uint32_t kTachoSlots = 1;

    // Block: length 34, Fs, board option, the three slot counts, AC enabled (4
    // bytes), DC enabled (4 bytes), tacho enabled, group. Reading starts from
    // the defaults; enabled bytes and the board option read as 1 for any stored
    // value above 1. False on a stream or framing error (the stream keeps the
    // code: 20 for data that ends inside the block).
    bool Read(Stream& stream);
    // Sets the slot counts to 4, 4 and 1 in the record first, then writes.
    bool Write(Stream& stream);
    static constexpr uint32_t GetBlockLength() { return kSerializedSize; }

    // Every stored field.
    bool operator==(const SignalSourceSettings& other) const = default;

    // Fs must be listed; with auto-correction it becomes the default. Issue
    // (1, 106) otherwise.
    bool CheckFs(ParamCheckContext& ctx);

    bool HasAnyChannel() const;
    uint32_t GetAcCount() const;
    uint32_t GetDcCount() const;
    bool HasTacho() const { return tachoEnabled != 0; }
    // An estimate of the bytes per second a recording of these settings
    // writes: samples, preview entries and record headers.
    int64_t GetRecordBytesPerSecond() const;
    // freeBytes (at most the largest signed count) and the recording time
    // they hold at GetRecordBytesPerSecond, in 100-ns ticks (saturated).
    RecordSpace GetRecordSpace(uint64_t freeBytes) const;

    int32_t fs = kDefaultFs;         // Hz
    bool boardOption = true;         // passed to the measurement board
    uint32_t acSlots = kAcSlots;
    uint32_t dcSlots = kDcSlots;
    uint32_t tachoSlots = kTachoSlots;
    // Flags that the recorder's parameter list edits directly.
    std::array<bool, 4> acEnabled = {true, false, false, false};
    std::array<bool, 4> dcEnabled = {false, false, false, false};
    bool tachoEnabled = false;
    uint32_t group = 0;              // which group of four channels
};

} // namespace k2200
