/*
 * Supplies the code behind the member records: the choice of a default record for a data type, the
 * derived octave sampling figures, and the reading of spectra and condition points from JSON. The
 * JSON readers work key by key on an object that already holds values, so what was there before
 * acts as the default. VexelPointParams::FromJson resets itself first and then hands its nested
 * spectra to SpecParams::FromJson, which does not reset.
 */
#include "core/cells/CellMembers.h"

#include <iterator>

#include "core/cells/MemberReader.h"
#include "core/json/Json.h"

namespace k2200 {

// Passing this test does not promise a member with fields: 26 and 27 pass, yet default_member
// gives NoParams for them. The gap from 34 to 46 is rejected, as are 0 and negative values.
bool is_known_effective_type(DataType type) {
    const auto t = static_cast<int32_t>(type);
    return (t >= 1 && t <= 33) || (t >= 47 && t <= 56);
}

// Types that share a case get the same variant alternative, so the type cannot be recovered from
// the member alone. TolmTime and TolmDemodTime both give TolmTimeParams, although their stored
// fields differ, so the type has to be kept beside the member.
CellMember default_member(DataType type) {
    switch (type) {
        case DataType::Wideband: return WidebandParams{};
        case DataType::Time: return TimeParams{};
        case DataType::Orbit: return OrbitParams{};
        case DataType::Spec:
        case DataType::VfdBearingSpec: return SpecParams{};
        case DataType::Spec2: return Spec2Params{};
        case DataType::Speed: return SpeedParams{};
        case DataType::TolmTime:
        case DataType::TolmDemodTime: return TolmTimeParams{};
        case DataType::Tolm2: return Tolm2Params{};
        case DataType::Orders: return OrdersCellParams{};
        case DataType::Aps: return ApsParams{};
        case DataType::Fresp: return FrespParams{};
        case DataType::DemodWideband: return DemodWidebandParams{};
        case DataType::DemodSpec: return DemodSpecParams{};
        case DataType::DemodTime: return DemodTimeParams{};
        case DataType::Dc: return DcParams{};
        case DataType::CenterLine: return CenterLineParams{};
        case DataType::Smax: return SmaxParams{};
        case DataType::ComplexSmax: return ComplexSmaxParams{};
        case DataType::BinaryInput: return BinaryInputParams{};
        case DataType::OctaveSpectrum: return OctaveParams{};
        case DataType::SoundLevel: return SoundLevelParams{};
        case DataType::EqSoundLevel: return EqSoundLevelParams{};
        case DataType::Cepstrum: return CepstrumParams{};
        case DataType::Korim: return KorimParams{};
        case DataType::PhaseShift: return PhaseShiftParams{};
        case DataType::Record: return RecordParams{};
        case DataType::FilteredOrbit: return FilteredOrbitParams{};
        case DataType::OrderSpectrum: return OrderSpectrumParams{};
        case DataType::IRCamera:
        case DataType::Image: return EmptyParams{};
        case DataType::Mcsa: return McsaParams{};
        case DataType::TolmSpec:
        case DataType::TolmDemodSpec: return TolmSpecParams{};
        case DataType::TolmOverall:
        case DataType::TolmDemodOverall: return TolmOverallParams{};
        case DataType::VexelPoint: return VexelPointParams{};
        case DataType::VfdBearing: return VfdBearingParams{};
        case DataType::OrderTime: return OrderTimeParams{};
        case DataType::OrderAnalyzer: return OrderAnalyzerParams{};
        default: return NoParams{};
    }
}

// ---- octave members ----

namespace {

// The default covers Octave1 as well as values outside the enumeration, so the result is never 0.
uint32_t bands_per_octave(OctResolutions resolution) {
    switch (resolution) {
        case OctResolutions::Octave3: return 3;
        case OctResolutions::Octave12: return 12;
        case OctResolutions::Octave24: return 24;
        default: return 1;
    }
}

} // namespace

uint32_t OctaveFields::GetBandsPerOctave() const { return bands_per_octave(octresolution); }
uint32_t EqSoundLevelParams::GetBandsPerOctave() const { return bands_per_octave(octresolution); }

// The table is indexed by the stored range code and is not sorted by rate, so its order must stay
// in step with the codes and with kBands in GetNumBands.
int32_t OctaveParams::GetFs() const {
    static constexpr int32_t kFs[] = {65536, 4096, 8192, 16384, 32768, 2048, 1024, 512, 256};
    const auto range = static_cast<uint32_t>(octrange);
    // The unsigned index makes one comparison enough: a negative code would turn into a large
    // number and take the fallback too.
    return range < std::size(kFs) ? kFs[range] : 65536;
}

uint32_t OctaveParams::GetNumBands() const {
    static constexpr uint32_t kBands[] = {11, 11, 11, 11, 11, 10, 9, 8, 7};
    const auto range = static_cast<uint32_t>(octrange);
    return range < std::size(kBands) ? kBands[range] : 11;
}

// Each band beyond the first doubles the sample count. Range 0 has 11 bands, giving 8 << 10 = 8192
// samples; range 8 has 7 bands, giving 8 << 6 = 512.
int64_t OctaveParams::GetNumSamples() const { return int64_t{8} << (GetNumBands() - 1); }

// The cast keeps the division from being done in integers. Range 0 gives 8192 / 65536 = 0.125 s,
// which would otherwise be cut to 0; range 8 gives 512 / 256 = 2 s.
double OctaveParams::GetRecordDuration() const { return double(GetNumSamples()) / GetFs(); }

// ---- spectrum member as a block of its own ----

bool SpecParams::Read(Stream& stream) {
    *this = SpecParams();
    // The reset above discards everything the object held, including a unit preset by its owner
    // such as the g of acc_spec, so the spectrum's own defaults apply before the block is read.
    return cells_detail::read_member_block(stream, *this, DataType::Spec);
}

// ---- JSON ----

namespace {

// Each reader changes the field only when the key is present with a value of
// a fitting kind.
void read_float(const Json::Value& json, const char* key, float& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_float(*m, field);
}

void read_uint(const Json::Value& json, const char* key, uint32_t& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_uint(*m, field);
}

void read_int(const Json::Value& json, const char* key, int32_t& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_int(*m, field);
}

void read_bool(const Json::Value& json, const char* key, bool& field) {
    if (const Json::Value* m = json_find(json, key)) json_get_bool(*m, field);
}

// A channel or a percentage: a whole number 0-255; anything else leaves it.
bool get_byte(const Json::Value& value, uint8_t& field) {
    uint32_t v = 0;
    // The range is tested on the 32-bit value before narrowing; otherwise 256 would wrap to
    // channel 0.
    if (!json_get_uint(value, v) || v > 255) return false;
    field = static_cast<uint8_t>(v);
    return true;
}

void read_byte(const Json::Value& json, const char* key, uint8_t& field) {
    if (const Json::Value* m = json_find(json, key)) get_byte(*m, field);
}

template <class E>
void read_enum(const Json::Value& json, const char* key, E& field) {
    int32_t v = static_cast<int32_t>(field);
    if (const Json::Value* m = json_find(json, key); m && json_get_int(*m, v)) field = static_cast<E>(v);
}

void read_unit(const Json::Value& json, const char* key, Unit& field) {
    if (const Json::Value* m = json_find(json, key)) field.FromJson(*m);
}

void read_window(const Json::Value& json, const char* key, SpecWindowSettings& field) {
    if (const Json::Value* m = json_find(json, key)) field.FromJson(*m);
}

void read_severity(const Json::Value& json, const char* key, VexelSeverity& field) {
    if (const Json::Value* m = json_find(json, key)) field.FromJson(*m);
}

// The result of FromJson is dropped because it only tells whether "fs" was read, which does not
// matter for a nested spectrum.
void read_spectrum(const Json::Value& json, const char* key, SpecParams& field) {
    if (const Json::Value* m = json_find(json, key)) field.FromJson(*m);
}

// A number, or an array whose first two elements are the first and the
// second value.
void read_channel_pair(const Json::Value& json, const char* key, uint8_t& first, uint8_t& second) {
    // Each element is judged by itself: [2, 3] sets both, [2] leaves second as it was, and [300,
    // 3] sets only second.
    const Json::Value* m = json_find(json, key);
    if (!m) return;
    if (m->isArray()) {
        if (m->size() > 0) get_byte((*m)[0u], first);
        if (m->size() > 1) get_byte((*m)[1u], second);
    } else {
        get_byte(*m, first);
    }
}

// An object, or an array whose first two elements are the two windows.
void read_window_pair(const Json::Value& json, const char* key, SpecWindowSettings& first,
                      SpecWindowSettings& second) {
    const Json::Value* m = json_find(json, key);
    if (!m) return;
    if (m->isArray()) {
        if (m->size() > 0) first.FromJson((*m)[0u]);
        if (m->size() > 1) second.FromJson((*m)[1u]);
    } else {
        first.FromJson(*m);
    }
}

} // namespace

// Does not reset the object, so absent keys keep their present values; the acceleration spectrum
// of a condition point relies on this to stay in g.
bool SpecParams::FromJson(const Json::Value& value) {
    read_float(value, "fmin", fmin);
    read_float(value, "fmax", fmax);
    read_channel_pair(value, "channel", channel, channel2);
    // The numbered keys are read after the plain one so that they win. With "channel" as [0, 1]
    // and "channel1" as 4, channel ends as 4 and channel2 as 1. The windows below follow the same
    // order.
    read_byte(value, "channel1", channel);
    read_byte(value, "channel2", channel2);
    read_window_pair(value, "window", window, window2);
    read_window(value, "window1", window);
    read_window(value, "window2", window2);
    read_int(value, "lines", lines);
    read_byte(value, "overlap", overlap);
    read_unit(value, "unit", unit);
    read_enum(value, "avgtype", avgtype);
    read_bool(value, "truezoom", truezoom);
    read_uint(value, "avgnum", avgnum);
    read_float(value, "fcenter", fcenter);
    read_bool(value, "full", full);
    // Only "fs" decides the return value, so false does not mean that the other fields were left
    // unread.
    bool fsRead = false;
    if (const Json::Value* m = json_find(value, "fs")) fsRead = json_get_float(*m, fs);
    // The JSON has no key for this older count, so it goes back to its default instead of keeping
    // a value from earlier contents.
    avgnum_old = 1;
    return fsRead;
}

bool VexelPointParams::FromJson(const Json::Value& value) {
    *this = VexelPointParams();
    // The reset comes before this test, so a value that is not an object leaves the point at its
    // defaults, not at its former contents.
    if (!value.isObject()) return false;
    read_uint(value, "machine_id", machine_id);
    read_uint(value, "machine_part_id", machine_part_id);
    read_byte(value, "channel", channel);
    read_enum(value, "direction", direction);
    read_uint(value, "bearing_type", bearing_type);
    read_uint(value, "machine_type", machine_type);
    read_severity(value, "machine_severity", machine_severity);
    read_severity(value, "bearing_severity", bearing_severity);
    read_spectrum(value, "vel_spec", vel_spec);
    // acc_spec still has its preset g here, so a spectrum without a "unit" key stays in g, while
    // vel_spec falls back to the velocity unit.
    read_spectrum(value, "acc_spec", acc_spec);
    read_uint(value, "diagnostic_type", diagnostic_type);
    read_float(value, "vel_th", vel_th);
    read_float(value, "acc_th", acc_th);
    return true;
}

SpecParams VexelPointParams::MakeVexelSpec(uint8_t channel, float fmin, float fmax, const Unit& unit) {
    SpecParams spec;
    spec.channel = channel;
    spec.fmin = fmin;
    spec.fmax = fmax;
    spec.unit = unit;
    spec.lines = 25600;
    spec.fs = 65536.0f;
    spec.avgnum = 1;
    spec.avgtype = SpecAveragingTypesEx::Linear;
    return spec;
}

// Lines, rate, averaging, window and overlap of the source are not carried over. A source with
// full or truezoom set therefore gives a plain one-channel spectrum, since both flags start as
// false.
SpecParams VexelPointParams::MakeVexelSpec(const SpecParams& from) {
    return MakeVexelSpec(from.channel, from.fmin, from.fmax, from.unit);
}

} // namespace k2200
