#pragma once
// How long a recording runs and what starts it. A record-type data cell
// carries one beside its signal-source settings; a recording's header keeps
// two (as configured and as recorded). Stored as a 29-byte block. A plain
// value.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/ParamEnums.h"

namespace k2200 {

class BlockReader;
class Param;
class Stream;
struct ParamCheckContext;
struct RecordParamsConditions;
struct SignalSourceSettings;

struct RecordSettings {
    static constexpr uint32_t kSerializedSize = 29;
    // The limit of the pretrigger that the cell checks use, minutes.
    static constexpr float kPretriggerLimit = 10.0f;
    static constexpr float kDefaultTriggerLevel = 1.0f;
    static constexpr uint8_t kChannels = 4;

    // Block: length 29, length (float), trigger mode, trigger level (float),
    // trigger channel (byte), pretrigger (float), length unit, pretrigger unit.
    // Reading starts from the defaults; fields behind the block's end keep them.
    // False on a stream or framing error (20 for data that ends inside it).
    bool Read(Stream& stream);
    // The same inside an enclosing block: when that block has no bytes left the
    // defaults stay and the read succeeds.
    bool ReadIn(BlockReader& enclosing);
    bool Write(Stream& stream) const;
    static constexpr uint32_t GetBlockLength() { return kSerializedSize; }

    // All seven fields; floats compare as floats.
    bool operator==(const RecordSettings& other) const = default;

    // Length not negative (112); trigger mode 0..2 (113); pretrigger not
    // negative and not above pretriggerLimit minutes (116); in amplitude mode a
    // trigger level other than 0 (114) and a channel below 4 (115). Every step
    // runs, so one call collects every issue; with auto-correction bad values
    // become their defaults. True when valid or corrected.
    bool Check(ParamCheckContext& ctx, float pretriggerLimit);

    // The parameters that edit a recorder's settings: these and the source
    // settings of the same recorder, under the conditions of one board group.
    // The parameters point into both records, which must outlive the list; the
    // group and start rows are taken as they are now (a list built before a
    // change of group or start keeps its rows).
    std::vector<std::shared_ptr<Param>> BuildParamList(SignalSourceSettings& source,
                                                       const RecordParamsConditions& conditions);

    // The length as 100-ns ticks (single precision, truncated; 0 for NaN,
    // saturated beyond the 64-bit range).
    int64_t GetLengthTicks() const;

    float length = 0.0f;          // minutes; 0 runs until stopped
    QR7_RecorderTrigger triggerMode = QR7_RecorderTrigger::Freerun;
    float triggerLevel = kDefaultTriggerLevel;  // in the trigger channel's unit
    uint8_t triggerChannel = 0;   // AC channel 0..3
    float pretrigger = 0.0f;      // minutes
    int32_t lengthUnit = 0;       // VariableTimeUnit the length is shown in
    int32_t pretriggerUnit = 0;   // VariableTimeUnit the pretrigger is shown in
};

} // namespace k2200
