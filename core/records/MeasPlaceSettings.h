#pragma once
// The body of a measuring-place item: the sensors and input channels mounted at
// the place and the settings its measurements share. One record covers four
// channels; a place with more holds a chain of records, each owning the next.
// A plain value type: deep-copied, compared field by field, stored as one
// block inside the item block.
//
// Block (little-endian): length (129 + S + C + F + Q + P + V + N + B), sensor
// count (4), four sensor blocks, channel count (4), four channel blocks, tacho
// count (1), the tacho block, the 55-byte options block, four 6-byte machine
// class blocks, four bearing blocks, value1, word1, the speed-source block,
// flagA, flagB, word2, word3, the quantity block, word4, the count of chained
// records (0 or 1) and the next record's own block, the count of bump-test
// records (0 or 1) and its block.
#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cells/BumpTestInRouteSettings.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/BearingParams.h"
#include "core/records/IsoMachineClass.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "core/units/ValueWithUnit.h"

namespace k2200 {

class BlockReader;
class BlockWriter;
class Stream;

struct PlaceOptions {
    static constexpr uint32_t kSerializedSize = 55;

    bool operator==(const PlaceOptions& other) const;
    bool operator!=(const PlaceOptions& other) const { return !(*this == other); }

    // Reading starts from the defaults; fields behind the block's end keep them.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    uint32_t size = 0;  // not stored
    uint32_t placeOpt1 = 1;
    uint32_t placeOpt2 = 0;
    uint32_t placeOpt3 = 0;
    float placeOpt4 = 1.0f;
    uint8_t placeOpt5 = 0;
    uint32_t placeOpt6 = 3;
    float placeOpt7 = 1.0f;
    float placeOpt8 = 1.0f;
    uint32_t placeOpt9 = 0;
    float placeOpt10 = 1.0f;
    uint8_t placeOpt11 = 0;
    float placeOpt12 = 1.0f;
    uint32_t placeOpt13 = 0;
    float placeOpt14 = FLT_MAX;
    uint8_t placeOpt15 = 0;
};

class MeasPlaceSettings {
public:
    static constexpr unsigned kChannelsPerRecord = 4;
    // The fixed part of the block (length, counts, options, classes, plain
    // fields and the two record counts).
    static constexpr uint32_t kFixedSize = 129;

    MeasPlaceSettings() = default;
    // Deep copies: the speed source through its clone, the chain record by
    // record, the bump-test record as a new copy.
    MeasPlaceSettings(const MeasPlaceSettings& other);
    MeasPlaceSettings(MeasPlaceSettings&& other) noexcept = default;
    MeasPlaceSettings& operator=(MeasPlaceSettings other) noexcept;
    // Frees the chain one record after the other, never by recursion.
    ~MeasPlaceSettings();
    void swap(MeasPlaceSettings& other) noexcept;

    // ---- channels ----
    // The slot of channel c (record c / 4 of the chain, slot c mod 4); null
    // when the chain is shorter.
    Sensor* GetSensor(unsigned c);
    ChannelSettings* GetChannel(unsigned c);
    // Record n of the chain (this one is 0); null when the chain is shorter.
    MeasPlaceSettings* GetRecord(unsigned n);
    const MeasPlaceSettings* GetRecord(unsigned n) const;
    // The records of the chain, this one first.
    std::vector<MeasPlaceSettings*> GetChain();
    std::vector<const MeasPlaceSettings*> GetChain() const;
    // Makes the chain exactly n records long (0 and 1 keep only this record):
    // missing records are appended as default records, records beyond n freed.
    void SetRecordCount(unsigned n);
    static unsigned ChannelCapacity(unsigned records) { return kChannelsPerRecord * records; }

    // ---- comparison ----
    // Every stored field in order, the chain and the bump-test record included.
    bool operator==(const MeasPlaceSettings& other) const;
    bool operator!=(const MeasPlaceSettings& other) const { return !(*this == other); }

    // ---- stored form ----
    // Reads the block, starting from the default record. A record count other
    // than 0 or 1 is damage (20). The chain is read with an explicit stack, so
    // a long chain in a damaged block costs memory bounded by its bytes, not
    // stack depth. False with the stream's result code; the record may then
    // be partly read.
    bool Read(Stream& stream);
    // Writes the block with counts 4, 4 and 1. False with the stream's result
    // code (20 when the written length differs from the announced one).
    bool Write(Stream& stream) const;
    // The whole block length, the chain included.
    uint32_t GetSerializedSize() const;

    uint32_t size = 0;  // not stored
    uint32_t sensorCount = kChannelsPerRecord;
    std::array<Sensor, kChannelsPerRecord> sensors;
    uint32_t channelCount = kChannelsPerRecord;
    std::array<ChannelSettings, kChannelsPerRecord> channels;
    uint32_t tachoCount = 1;
    TachoSettings tacho;
    PlaceOptions pointOptions;
    std::array<IsoMachineClass, kChannelsPerRecord> isoClass;
    std::array<BearingParams, kChannelsPerRecord> bearings;
    double value1 = 0.0;
    uint32_t word1 = 0;
    std::unique_ptr<SpeedSourceParam> speedSource;
    bool flagA = true;
    uint8_t flagB = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 10;
    ValueWithUnit quantity;
    uint32_t word4 = 0;
    std::unique_ptr<MeasPlaceSettings> next;
    std::unique_ptr<BumpTestInRouteSettings> bumpTest;

private:
    // This record's block length without the chained records' blocks.
    uint32_t OwnSize() const;
    // The fields of this record up to word4, and the part after the chain.
    bool ReadHead(BlockReader& block);
    bool ReadTail(BlockReader& block);
    bool WriteHead(BlockWriter& block) const;
    bool WriteTail(BlockWriter& block) const;
    // This record's own fields (not the chain) equal.
    bool OwnFieldsEqual(const MeasPlaceSettings& other) const;
    // This record's own fields, the chain left out.
    void CopyOwnFields(const MeasPlaceSettings& other);
};

inline void swap(MeasPlaceSettings& a, MeasPlaceSettings& b) noexcept { a.swap(b); }

} // namespace k2200
