#pragma once
// Where the machine speed of a measurement comes from: a small polymorphic
// setting with nine kinds, stored in binary records as a speed-source block and
// in JSON documents as an object whose "type" names the kind.
//
//   kind  "type"                     fields (JSON keys)                     size
//   0     "common"                   -                                       0
//   1     "no speed"                 -                                       0
//   2     "dc"                       channel                                 4
//   3     "value"                    value                                   8
//   4     "ac signal"                channel                                 4
//   5     "spectrum"                 channel, minimum_speed, maximum_speed,  28
//                                    minimum_peak_rms
//   6     "spectrum with line freq"  channel, minimum_peak_rms,              24 / 28 + nested
//                                    line_freq_speed_source, line_freq_coef
//   7     "tacho"                    board                                   4
//   8     "server"                   id                                      4
//
// Speed-source block: length (4 alone for an absent setting, else size + 8),
// kind, the fields in table order. Kind 6 holds its nested setting as such a
// block.
//
// The nested setting of kind 6 is never itself of kind 6: such a setting is
// refused wherever it would enter (binary and JSON readers, the setter, the
// JSON writer), reads as absent and the refusal is logged, so no document can
// nest settings without bound.
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Json {
class Value;
}

namespace k2200 {

class BlockReader;
class BlockWriter;

enum SpeedSourceKind : int32_t {
    kSpeedSourceCommon = 0,
    kSpeedSourceNoSpeed = 1,
    kSpeedSourceDc = 2,
    kSpeedSourceValue = 3,
    kSpeedSourceAcSignal = 4,
    kSpeedSourceSpectrum = 5,
    kSpeedSourceSpectrumWithLineFreq = 6,
    kSpeedSourceTacho = 7,
    kSpeedSourceServer = 8,
};

// The fixed kind-to-name table, used in both directions.
const std::map<int32_t, std::string>& speed_source_kind_names();

class SpeedSourceParam {
public:
    virtual ~SpeedSourceParam() = default;

    virtual std::unique_ptr<SpeedSourceParam> Clone() const = 0;
    virtual int32_t GetKind() const = 0;
    // Bytes that Write writes.
    virtual uint32_t GetSize() const = 0;
    virtual bool Write(BlockWriter& writer) const = 0;
    // Fields beyond the block's end keep their values.
    virtual bool Read(BlockReader& reader) = 0;
    // Each field whose member is present and of a fitting type.
    virtual void FieldsFromJson(const Json::Value& json) = 0;
    virtual void FieldsToJson(Json::Value& json) const = 0;
    // Same class and kind and equal fields (numbers also when both are NaN).
    virtual bool IsEqual(const SpeedSourceParam& other) const = 0;

    // A new setting of the kind with its defaults; any kind but 1-8 gives "common".
    static std::unique_ptr<SpeedSourceParam> Create(uint32_t kind);
    // Both absent, or both present and equal.
    static bool Same(const SpeedSourceParam* a, const SpeedSourceParam* b);

    // Null for no setting; otherwise "type" with the kind's name, then the
    // kind's members. A kind missing from the table throws std::out_of_range
    // ("invalid map<K, T> key") and leaves json as it was. A json that is not
    // an object becomes one.
    static void ToJson(Json::Value& json, const std::shared_ptr<const SpeedSourceParam>& setting);
    static void ToJson(Json::Value& json, const SpeedSourceParam* setting);
    // False, setting untouched, for a value that is not an object. Otherwise
    // the setting is replaced by the one the object describes, or left absent
    // (false) when "type" is missing or names no kind.
    static bool FromJson(const Json::Value& json, std::unique_ptr<SpeedSourceParam>& setting);

    // The speed-source block inside an open block: absent when the enclosing
    // block has ended or the nested block has length 4.
    static bool ReadBlock(BlockReader& reader, std::unique_ptr<SpeedSourceParam>& setting);
    static bool WriteBlock(BlockWriter& writer, const SpeedSourceParam* setting);
    // The bytes WriteBlock writes.
    static uint32_t BlockSize(const SpeedSourceParam* setting);
};

// Kinds 0 and 1: no fields.
template <int32_t Kind>
class SpeedSourceNoFields : public SpeedSourceParam {
public:
    int32_t GetKind() const override { return Kind; }
    uint32_t GetSize() const override { return 0; }
    bool Write(BlockWriter&) const override { return true; }
    bool Read(BlockReader&) override { return true; }
    void FieldsFromJson(const Json::Value&) override {}
    void FieldsToJson(Json::Value&) const override {}
};

class SpeedSourceCommonParam : public SpeedSourceNoFields<kSpeedSourceCommon> {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    bool IsEqual(const SpeedSourceParam& other) const override;
};

class SpeedSourceNoSpeedParam : public SpeedSourceNoFields<kSpeedSourceNoSpeed> {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    bool IsEqual(const SpeedSourceParam& other) const override;
};

// Kinds 2, 4, 7 and 8: one unsigned field each.
class SpeedSourceDcParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceDc; }
    uint32_t GetSize() const override { return 4; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    uint32_t channel = 0;  // DC input channel
};

class SpeedSourceAcSignalParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceAcSignal; }
    uint32_t GetSize() const override { return 4; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    uint32_t channel = 0;  // AC input channel
};

class SpeedSourceTachoParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceTacho; }
    uint32_t GetSize() const override { return 4; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    uint32_t board = 0;  // tacho board (module address)
};

class SpeedSourceServerParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceServer; }
    uint32_t GetSize() const override { return 4; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    uint32_t id = 0;
};

class SpeedSourceValueParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceValue; }
    uint32_t GetSize() const override { return 8; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    double value = 0.0;
};

class SpeedSourceSpectrumParam : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceSpectrum; }
    uint32_t GetSize() const override { return 28; }
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    uint32_t channel = 0;
    double minimumSpeed = 0.0;
    double maximumSpeed = DBL_MAX;
    double minimumPeakRms = 0.0;
};

class SpeedSourceSpectrumWithLineFreqParam : public SpeedSourceParam {
public:
    SpeedSourceSpectrumWithLineFreqParam() = default;
    SpeedSourceSpectrumWithLineFreqParam(const SpeedSourceSpectrumWithLineFreqParam& other);
    SpeedSourceSpectrumWithLineFreqParam& operator=(const SpeedSourceSpectrumWithLineFreqParam& other);

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetKind() const override { return kSpeedSourceSpectrumWithLineFreq; }
    uint32_t GetSize() const override;
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FieldsFromJson(const Json::Value& json) override;
    void FieldsToJson(Json::Value& json) const override;
    bool IsEqual(const SpeedSourceParam& other) const override;

    const SpeedSourceParam* GetNested() const { return nested_.get(); }
    // Takes the setting as the line-frequency source; one of this same kind is
    // refused (logged) and leaves the nested setting absent. False then.
    bool SetNested(std::unique_ptr<SpeedSourceParam> nested);

    uint32_t channel = 0;
    double minimumPeakRms = 0.0;
    double lineFreqCoef = 0.0;

private:
    std::unique_ptr<SpeedSourceParam> nested_;
};

} // namespace k2200
