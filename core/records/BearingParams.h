#pragma once
// The bearing at a measuring point and the record of one bearing (also the
// record of the bearing database), from which the bearing defect frequencies
// follow as multiples of the shaft rotation frequency. Plain value types.
#include <cstdint>
#include <string>

namespace k2200 {

class Stream;

struct BearingRecord {
    // UTF-16 units of a stored name (64 with the terminator of older records).
    static constexpr size_t kNameUnits = 63;
    static constexpr uint32_t kFlagFactorsGiven = 0x1;
    // Block length with an empty name.
    static constexpr uint32_t kBaseBlockSize = 80;

    // type, name, the eight values (equal or both NaN), flags.
    bool operator==(const BearingRecord& other) const;
    bool operator!=(const BearingRecord& other) const { return !(*this == other); }

    // Block: length (80 + 2 n), type, name (byte count and n UTF-16 units, at
    // most 63), ballCount, ballDiameter, pitchDiameter, contactAngle, ftf, bsf,
    // bpfo, bpfi, flags. Reading starts from the default record; a longer name
    // keeps its first 63 units and the fields after it stay in place.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t SerializedSize() const;

    uint32_t size = 0;  // not stored
    uint32_t type = 0;
    uint32_t flags = 0;  // bit 0: the four factors are given directly
    std::string name;    // UTF-8; stored as UTF-16
    double ballCount = 1.0;
    double ballDiameter = 1.0;
    double pitchDiameter = 1.0;
    double contactAngle = 0.0;  // degrees
    double ftf = 0.0;
    double bsf = 0.0;
    double bpfo = 0.0;
    double bpfi = 0.0;
};

struct BearingParams {
    // Stored values of `kind`.
    enum : uint8_t {
        kKindDatabase = 0,  // a bearing chosen from the database: designation and whole record
        kKindGeometry = 1,  // a geometry typed by the user
        kKindNone = 2,
    };
    // Block length with an empty name.
    static constexpr uint32_t kBaseBlockSize = 6 + BearingRecord::kBaseBlockSize;

    // Defect factors: the given ones when flags bit 0 is set, else computed
    // from the geometry. A ball or pitch diameter that is not above 0, or a
    // geometry whose factor is not finite, gives the no-value sentinel
    // (invalid_value) for the computed factors.
    double GetBpfi() const;
    double GetBpfo() const;
    double GetBsf() const;
    double GetFtf() const;

    // kKindNone when all eight numbers of the record are 0 (a NaN is not 0),
    // else the stored kind: whether a bearing is set is decided by this.
    uint8_t GetKind() const;

    // An entry with a name is copied whole (kind 0); otherwise SetNone.
    void SetFromDatabase(const BearingRecord* entry);
    // With an entry: kind 1, the geometry of the entry, the given factors,
    // flags and type 0; the name stays. Without: SetNone.
    void SetGeometry(const BearingRecord* entry);
    // Kind 2 and the default record; the rotating ring stays.
    void SetNone();

    // kind, outerRingRotates, then the bearing record's fields.
    bool operator==(const BearingParams& other) const;
    bool operator!=(const BearingParams& other) const { return !(*this == other); }
    // The same kind; for kind 0 also the same name.
    bool SameSelection(const BearingParams& other) const;

    // Block: length (86 + 2 n), kind, outerRingRotates, the bearing record
    // block. Fields behind the block's end keep their values.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t SerializedSize() const { return 6 + bearing.SerializedSize(); }

    uint32_t size = 0;  // not stored
    uint8_t kind = kKindNone;
    uint8_t outerRingRotates = 0;  // 1: the outer ring rotates
    BearingRecord bearing;

private:
    // (ballDiameter / pitchDiameter) x cos(contactAngle); false when a
    // diameter is not above 0.
    bool Ratio(double& r) const;
};

} // namespace k2200
