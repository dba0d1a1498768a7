#pragma once
// STAND-IN, to be replaced by the recordings' own SignalSourceSettings and
// RecordSettings (core/recordings) once they are on the main branch. It holds
// only what the cell record needs of a recorder cell: the stored fields of
// the two records, their nested-block readers and their equality. Their
// checks here accept everything; the real records check themselves.
#include <array>
#include <cstdint>

namespace k2200 {

class Stream;
struct ParamCheckContext;

// The sampling frequencies a source may run at, in Hz.
inline constexpr std::array<int32_t, 13> kSourceFsList = {32,   64,   128,   256,   512,   1024, 2048,
                                                          4096, 8192, 16384, 32768, 65536, 196608};

struct SignalSourceSettings {
    static constexpr int32_t kDefaultFs = 65536;

    // Block: length 34, Fs, board option (byte), three slot counts, AC enabled
    // (4 bytes), DC enabled (4 bytes), tacho enabled, group.
    bool Read(Stream& stream);
    bool operator==(const SignalSourceSettings& other) const = default;
    bool CheckFs(ParamCheckContext&) { return true; }

    int32_t fs = kDefaultFs;
    bool boardOption = true;
    uint32_t acSlots = 4;
    uint32_t dcSlots = 4;
    uint32_t tachoSlots = 1;
    std::array<uint8_t, 4> acEnabled = {1, 0, 0, 0};
    std::array<uint8_t, 4> dcEnabled = {0, 0, 0, 0};
    uint8_t tachoEnabled = 0;
    uint32_t group = 0;
};

struct RecordSettings {
    static constexpr float kPretriggerLimit = 10.0f;

    // Block: length 29, length (float), trigger mode, trigger level (float),
    // trigger channel (byte), pretrigger (float), length unit, pretrigger unit.
    bool Read(Stream& stream);
    bool operator==(const RecordSettings& other) const = default;
    bool Check(ParamCheckContext&, float) { return true; }

    float length = 0.0f;
    int32_t triggerMode = 0;  // 2: a trigger channel is used
    float triggerLevel = 1.0f;
    uint8_t triggerChannel = 0;
    float pretrigger = 0.0f;
    int32_t lengthUnit = 0;
    int32_t pretriggerUnit = 0;
};

} // namespace k2200
