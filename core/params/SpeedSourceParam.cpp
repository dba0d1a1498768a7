/*
 * Turns speed-source settings into stored blocks and JSON objects and back, and gives the concrete
 * kinds their copying and comparing. On the way in, the kind comes first, as a number in a block
 * or a name under "type" in JSON; Create then makes the matching object, which reads its own
 * fields. On the way out, the shared code writes the kind and the object adds its fields. One kind
 * can hold another setting, but never one of its own kind, so the reading code goes at most one
 * level deep.
 */
#include "core/params/SpeedSourceParam.h"

#include <stdexcept>

#include "core/json/Json.h"
#include "core/log/Logger.h"
#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

// Returns b as a T, or null when it can't be compared field by field. The cast alone would also
// accept a class derived from T, so the kinds must match too; this keeps the field comparisons in
// the IsEqual methods from reading a wrong type.
template <class T>
const T* same_class(const SpeedSourceParam& a, const SpeedSourceParam& b) {
    const T* other = dynamic_cast<const T*>(&b);
    return other && a.GetKind() == b.GetKind() ? other : nullptr;
}

// A missing key leaves the field as it was, so a newly created object keeps its default for it.
void read_uint(const Json::Value& json, const char* key, uint32_t& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_uint(*m, field);
}

void read_double(const Json::Value& json, const char* key, double& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_double(*m, field);
}

void log_refused_nesting(const char* where) {
    app_log().Logf(0, "Speed source: %s: a line-frequency source of the kind \"%s\" is refused", where,
                   speed_source_kind_names().at(kSpeedSourceSpectrumWithLineFreq).c_str());
}

// The block reader of a speed-source block; a nested block of the nesting kind
// is skipped whole and read as absent.
bool read_block(BlockReader& reader, std::unique_ptr<SpeedSourceParam>& setting, bool nested) {
    // Clearing first means that an exhausted reader, a block without content and a refused kind
    // all end as "absent" with a true result. False is kept for streams that can't be read.
    setting.reset();
    if (!reader.HasMore()) return true;
    Stream& stream = *reader.GetStream();
    BlockReader block;
    if (!block.Open(stream)) return false;
    // The length counts its own four bytes, so 4 means that nothing follows, not even a kind.
    // WriteBlock stores a null setting this way.
    if (block.BlockLength() != 4) {
        uint32_t kind = 0;
        if (!block.ReadU32(kind)) return false;
        // Neither the fields nor a deeper block are read here. Closing the block below has to pass
        // over them, so that the caller can go on with the value stored after it.
        if (nested && kind == kSpeedSourceSpectrumWithLineFreq) {
            log_refused_nesting("stored block");
        } else {
            // Create gives an object for unknown numbers as well, so made needs no null test. It
            // is handed over only after its fields were read; if Read fails, setting stays empty
            // instead of half filled.
            std::unique_ptr<SpeedSourceParam> made = SpeedSourceParam::Create(kind);
            if (!made->Read(block)) return false;
            setting = std::move(made);
        }
    }
    return block.Close();
}

// The kind whose name the object's "type" is; -1 when none.
int32_t kind_of_type(const Json::Value& json) {
    std::string type;
    if (const Json::Value* m = json_find(json, "type"); !m || !json_get_string(*m, type)) return -1;
    // The map is keyed by number, so the name is searched for linearly. The comparison is exact,
    // including case and spaces. 0 is a valid result ("common"), which is why callers must test
    // for a negative value and not for zero.
    for (const auto& [kind, name] : speed_source_kind_names())
        if (name == type) return kind;
    return -1;
}

} // namespace

const std::map<int32_t, std::string>& speed_source_kind_names() {
    // These names are the "type" values in JSON, for writing and for reading. Renaming one makes
    // JSON saved with the old name unreadable, and a kind without an entry makes ToJson throw.
    static const std::map<int32_t, std::string> names{
        {kSpeedSourceCommon, "common"},
        {kSpeedSourceNoSpeed, "no speed"},
        {kSpeedSourceDc, "dc"},
        {kSpeedSourceValue, "value"},
        {kSpeedSourceAcSignal, "ac signal"},
        {kSpeedSourceSpectrum, "spectrum"},
        {kSpeedSourceSpectrumWithLineFreq, "spectrum with line freq"},
        {kSpeedSourceTacho, "tacho"},
        {kSpeedSourceServer, "server"},
    };
    return names;
}

std::unique_ptr<SpeedSourceParam> SpeedSourceParam::Create(uint32_t kind) {
    // Never returns null: a number without a case becomes the common setting. A new kind needs a
    // case here and a name in speed_source_kind_names.
    switch (kind) {
        case kSpeedSourceNoSpeed: return std::make_unique<SpeedSourceNoSpeedParam>();
        case kSpeedSourceDc: return std::make_unique<SpeedSourceDcParam>();
        case kSpeedSourceValue: return std::make_unique<SpeedSourceValueParam>();
        case kSpeedSourceAcSignal: return std::make_unique<SpeedSourceAcSignalParam>();
        case kSpeedSourceSpectrum: return std::make_unique<SpeedSourceSpectrumParam>();
        case kSpeedSourceSpectrumWithLineFreq: return std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
        case kSpeedSourceTacho: return std::make_unique<SpeedSourceTachoParam>();
        case kSpeedSourceServer: return std::make_unique<SpeedSourceServerParam>();
        default: return std::make_unique<SpeedSourceCommonParam>();
    }
}

bool SpeedSourceParam::Same(const SpeedSourceParam* a, const SpeedSourceParam* b) {
    // Two absent settings are the same; an absent and a present one are not.
    if (!a || !b) return !a && !b;
    return a->IsEqual(*b);
}

void SpeedSourceParam::ToJson(Json::Value& json, const std::shared_ptr<const SpeedSourceParam>& setting) {
    ToJson(json, setting.get());
}

void SpeedSourceParam::ToJson(Json::Value& json, const SpeedSourceParam* setting) {
    if (!setting) {
        // An absent setting becomes JSON null, which FromJson answers with false because it is not
        // an object.
        json = Json::Value();
        return;
    }
    const auto& names = speed_source_kind_names();
    const auto it = names.find(setting->GetKind());
    if (it == names.end()) throw std::out_of_range("invalid map<K, T> key");
    // An existing object is kept and only the setting's own keys are overwritten, so other members
    // in it survive.
    if (!json.isObject()) json = Json::Value(Json::objectValue);
    json["type"] = it->second;
    setting->FieldsToJson(json);
}

bool SpeedSourceParam::FromJson(const Json::Value& json, std::unique_ptr<SpeedSourceParam>& setting) {
    // The two failures differ: a value that is no object leaves setting untouched, while an object
    // with a missing or unknown "type" clears it. Once the kind is known the result is true, even
    // if fields are missing.
    if (!json.isObject()) return false;
    setting.reset();
    const int32_t kind = kind_of_type(json);
    if (kind < 0) return false;
    setting = Create(static_cast<uint32_t>(kind));
    setting->FieldsFromJson(json);
    return true;
}

bool SpeedSourceParam::ReadBlock(BlockReader& reader, std::unique_ptr<SpeedSourceParam>& setting) {
    return read_block(reader, setting, false);
}

bool SpeedSourceParam::WriteBlock(BlockWriter& writer, const SpeedSourceParam* setting) {
    if (!setting) return writer.WriteU32(4);
    BlockWriter block;
    // The size is passed to Open before any content is written, so GetSize of a kind must agree
    // with the bytes its Write produces. Change the two together.
    return block.Open(*writer.GetStream(), BlockSize(setting)) &&
           block.WriteU32(static_cast<uint32_t>(setting->GetKind())) && setting->Write(block) && block.Close();
}

uint32_t SpeedSourceParam::BlockSize(const SpeedSourceParam* setting) {
    // The 8 bytes are the length word and the kind word, 4 each. A null setting is the length word
    // alone, hence 4.
    return setting ? setting->GetSize() + 8 : 4;
}

// ---- kinds 0 and 1 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceCommonParam::Clone() const {
    return std::make_unique<SpeedSourceCommonParam>(*this);
}
bool SpeedSourceCommonParam::IsEqual(const SpeedSourceParam& other) const {
    return same_class<SpeedSourceCommonParam>(*this, other) != nullptr;
}
std::unique_ptr<SpeedSourceParam> SpeedSourceNoSpeedParam::Clone() const {
    return std::make_unique<SpeedSourceNoSpeedParam>(*this);
}
bool SpeedSourceNoSpeedParam::IsEqual(const SpeedSourceParam& other) const {
    return same_class<SpeedSourceNoSpeedParam>(*this, other) != nullptr;
}

// ---- kinds with one unsigned field ----

#define K2200_SPEED_SOURCE_UINT(Class, member, key)                                         \
    std::unique_ptr<SpeedSourceParam> Class::Clone() const {                                \
        return std::make_unique<Class>(*this);                                              \
    }                                                                                       \
    bool Class::Write(BlockWriter& writer) const { return writer.WriteU32(member); }        \
    bool Class::Read(BlockReader& reader) { return reader.ReadU32(member); }                \
    void Class::FieldsFromJson(const Json::Value& json) { read_uint(json, key, member); }   \
    void Class::FieldsToJson(Json::Value& json) const { json[key] = Json::Value(member); }  \
    bool Class::IsEqual(const SpeedSourceParam& other) const {                              \
        const Class* o = same_class<Class>(*this, other);                                   \
        return o && o->member == member;                                                    \
    }

// For these kinds the whole content is one 32-bit number, written right after the kind word. The
// third argument is the JSON key and belongs to the saved format, so it must stay even if the
// member is renamed.
K2200_SPEED_SOURCE_UINT(SpeedSourceDcParam, channel, "channel")
K2200_SPEED_SOURCE_UINT(SpeedSourceAcSignalParam, channel, "channel")
K2200_SPEED_SOURCE_UINT(SpeedSourceTachoParam, board, "board")
K2200_SPEED_SOURCE_UINT(SpeedSourceServerParam, id, "id")

#undef K2200_SPEED_SOURCE_UINT

// ---- kind 3 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceValueParam::Clone() const {
    return std::make_unique<SpeedSourceValueParam>(*this);
}
bool SpeedSourceValueParam::Write(BlockWriter& writer) const { return writer.WriteF64(value); }
bool SpeedSourceValueParam::Read(BlockReader& reader) { return reader.ReadF64(value); }
void SpeedSourceValueParam::FieldsFromJson(const Json::Value& json) { read_double(json, "value", value); }
void SpeedSourceValueParam::FieldsToJson(Json::Value& json) const { json["value"] = Json::Value(value); }
bool SpeedSourceValueParam::IsEqual(const SpeedSourceParam& other) const {
    const auto* o = same_class<SpeedSourceValueParam>(*this, other);
    // With a plain ==, a NaN value would make a setting differ from its own clone.
    return o && equal_or_both_nan(o->value, value);
}

// ---- kind 5 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumParam::Clone() const {
    return std::make_unique<SpeedSourceSpectrumParam>(*this);
}
bool SpeedSourceSpectrumParam::Write(BlockWriter& writer) const {
    return writer.WriteU32(channel) && writer.WriteF64(minimumSpeed) && writer.WriteF64(maximumSpeed) &&
           writer.WriteF64(minimumPeakRms);
}
bool SpeedSourceSpectrumParam::Read(BlockReader& reader) {
    // The order must match Write, since the values carry no tags in the block. A failure midway
    // leaves the earlier fields already overwritten; read_block then drops the object.
    return reader.ReadU32(channel) && reader.ReadF64(minimumSpeed) && reader.ReadF64(maximumSpeed) &&
           reader.ReadF64(minimumPeakRms);
}
void SpeedSourceSpectrumParam::FieldsFromJson(const Json::Value& json) {
    read_uint(json, "channel", channel);
    read_double(json, "minimum_speed", minimumSpeed);
    read_double(json, "maximum_speed", maximumSpeed);
    read_double(json, "minimum_peak_rms", minimumPeakRms);
}
void SpeedSourceSpectrumParam::FieldsToJson(Json::Value& json) const {
    json["channel"] = Json::Value(channel);
    json["minimum_speed"] = Json::Value(minimumSpeed);
    json["maximum_speed"] = Json::Value(maximumSpeed);
    json["minimum_peak_rms"] = Json::Value(minimumPeakRms);
}
bool SpeedSourceSpectrumParam::IsEqual(const SpeedSourceParam& other) const {
    const auto* o = same_class<SpeedSourceSpectrumParam>(*this, other);
    return o && o->channel == channel && equal_or_both_nan(o->minimumSpeed, minimumSpeed) &&
           equal_or_both_nan(o->maximumSpeed, maximumSpeed) &&
           equal_or_both_nan(o->minimumPeakRms, minimumPeakRms);
}

// ---- kind 6 ----

SpeedSourceSpectrumWithLineFreqParam::SpeedSourceSpectrumWithLineFreqParam(
    const SpeedSourceSpectrumWithLineFreqParam& other)
    : SpeedSourceParam(other), channel(other.channel), minimumPeakRms(other.minimumPeakRms),
      lineFreqCoef(other.lineFreqCoef), nested_(other.nested_ ? other.nested_->Clone() : nullptr) {}

SpeedSourceSpectrumWithLineFreqParam& SpeedSourceSpectrumWithLineFreqParam::operator=(
    const SpeedSourceSpectrumWithLineFreqParam& other) {
    if (this != &other) {
        // The nested setting is cloned before any member changes, so an exception during cloning
        // leaves this object as it was.
        std::unique_ptr<SpeedSourceParam> copy = other.nested_ ? other.nested_->Clone() : nullptr;
        channel = other.channel;
        minimumPeakRms = other.minimumPeakRms;
        lineFreqCoef = other.lineFreqCoef;
        nested_ = std::move(copy);
    }
    return *this;
}

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumWithLineFreqParam::Clone() const {
    return std::make_unique<SpeedSourceSpectrumWithLineFreqParam>(*this);
}

uint32_t SpeedSourceSpectrumWithLineFreqParam::GetSize() const {
    // Channel, minimumPeakRms, the nested block and lineFreqCoef, in stored order. Without a
    // nested setting this is 4 + 8 + 4 + 8 = 24, and BlockSize makes it 32.
    return 4 + 8 + BlockSize(nested_.get()) + 8;
}

// kept for the stored format: the nested setting of kind 6, which the program reads from its block
bool SpeedSourceSpectrumWithLineFreqParam::SetNested(std::unique_ptr<SpeedSourceParam> nested) {
    // A refused setting also removes the one held before, and the passed object is destroyed.
    // Passing null is the regular way to clear the nested setting and returns true.
    if (nested && nested->GetKind() == kSpeedSourceSpectrumWithLineFreq) {
        log_refused_nesting("setting");
        nested_.reset();
        return false;
    }
    nested_ = std::move(nested);
    return true;
}

bool SpeedSourceSpectrumWithLineFreqParam::Write(BlockWriter& writer) const {
    return writer.WriteU32(channel) && writer.WriteF64(minimumPeakRms) && WriteBlock(writer, nested_.get()) &&
           writer.WriteF64(lineFreqCoef);
}

bool SpeedSourceSpectrumWithLineFreqParam::Read(BlockReader& reader) {
    if (!reader.ReadU32(channel) || !reader.ReadF64(minimumPeakRms)) return false;
    // The nested block lies between the two numbers, so it must be consumed even when its kind is
    // refused; otherwise lineFreqCoef would be read from the wrong place.
    if (!read_block(reader, nested_, true)) return false;
    return reader.ReadF64(lineFreqCoef);
}

void SpeedSourceSpectrumWithLineFreqParam::FieldsFromJson(const Json::Value& json) {
    read_uint(json, "channel", channel);
    read_double(json, "minimum_peak_rms", minimumPeakRms);
    // If the key is missing or holds something other than an object, such as null, the current
    // nested setting stays.
    if (const Json::Value* m = json_find(json, "line_freq_speed_source"); m && m->isObject()) {
        if (kind_of_type(*m) == kSpeedSourceSpectrumWithLineFreq) {
            log_refused_nesting("JSON");
            nested_.reset();
        } else {
            // The result is ignored on purpose of the flow: an unknown "type" just leaves nested_
            // empty, and the remaining fields are still read.
            FromJson(*m, nested_);
        }
    }
    read_double(json, "line_freq_coef", lineFreqCoef);
}

void SpeedSourceSpectrumWithLineFreqParam::FieldsToJson(Json::Value& json) const {
    json["channel"] = Json::Value(channel);
    json["minimum_peak_rms"] = Json::Value(minimumPeakRms);
    Json::Value nested;
    if (nested_ && nested_->GetKind() == kSpeedSourceSpectrumWithLineFreq)
        log_refused_nesting("JSON writer");
    else
        ToJson(nested, nested_.get());
    // The key is written in every case; it holds null when there is no nested setting or its kind
    // was refused.
    json["line_freq_speed_source"] = nested;
    json["line_freq_coef"] = Json::Value(lineFreqCoef);
}

bool SpeedSourceSpectrumWithLineFreqParam::IsEqual(const SpeedSourceParam& other) const {
    const auto* o = same_class<SpeedSourceSpectrumWithLineFreqParam>(*this, other);
    if (!o || o->channel != channel || !equal_or_both_nan(o->minimumPeakRms, minimumPeakRms) ||
        !equal_or_both_nan(o->lineFreqCoef, lineFreqCoef))
        return false;
    // Reached only when the plain fields agree. Both nested settings must be absent, or both
    // present and equal by their own IsEqual.
    if (!nested_ || !o->nested_) return !nested_ && !o->nested_;
    return nested_->IsEqual(*o->nested_);
}

} // namespace k2200
