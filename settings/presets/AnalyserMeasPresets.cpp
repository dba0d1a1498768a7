/*
 * Builds, stores, edits and applies the list of ready-made measurements, which the caller owns and
 * passes in. The default entries come from helpers that all start with make_entry, which sets the
 * parameter member before its fields are filled. WritePresets and ReadPresets share one layout: a
 * header block without fields, then one block per entry with its name and nested parameters, up to
 * the end of the stream. ApplyPreset adjusts units on a copy, so the list keeps its own.
 */
#include "settings/presets/AnalyserMeasPresets.h"

#include <algorithm>

#include "core/cells/CellMembers.h"
#include "core/numeric/SamplingTables.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"
#include "core/units/UnitTable.h"

using k2200::DataCellTypeParam;
using k2200::DataType;
using k2200::DetectTypes;
using k2200::Unit;

namespace {

constexpr Unit kMmPerSecond = k2200::member_unit(k2200::kUnitMeterPerSecond, 5);
constexpr Unit kGUnit = k2200::member_unit(k2200::kUnitG, k2200::kNoPrefix);

// The member is chosen from the type here because the helpers below dereference Member without a
// null test. Each must therefore ask for the member that belongs to the type it passes in.
AnalyserMeasPreset make_entry(const char* name, DataType type, int32_t subtype) {
    AnalyserMeasPreset entry;
    entry.name = name;
    entry.params.type = type;
    entry.params.sourcetype = type;
    entry.params.params = k2200::default_member(type);
    entry.params.subtype = static_cast<k2200::QR7_Subtype>(subtype);
    return entry;
}

// One second of signal at the sampling frequency the table pairs with fmax.
int32_t one_second_samples(float fmax) { return static_cast<int32_t>(k2200::fs_for_fmax(fmax)); }

// The lowpass limit also decides the sample count, so entries with the same upper limit measure
// equally long whatever their highpass.
AnalyserMeasPreset wideband(const char* name, int32_t subtype, DetectTypes detect, float highpass, float lowpass,
                            Unit unit) {
    AnalyserMeasPreset entry = make_entry(name, DataType::Wideband, subtype);
    auto& p = *entry.params.Member<k2200::WidebandParams>();
    p.detect = detect;
    p.fmin = highpass;
    p.fmax = lowpass;
    p.samples = one_second_samples(lowpass);
    p.unit = unit;
    return entry;
}

// The sample count is a separate argument because the time entries differ in length: two of the
// defaults take half of the full-range count.
AnalyserMeasPreset time_entry(const char* name, int32_t subtype, float highpass, float lowpass, int32_t samples,
                              Unit unit) {
    AnalyserMeasPreset entry = make_entry(name, DataType::Time, subtype);
    auto& p = *entry.params.Member<k2200::TimeParams>();
    p.fmin = highpass;
    p.fmax = lowpass;
    p.samples = samples;
    p.unit = unit;
    return entry;
}

// The line count is fixed, so the range sets the resolution: 1600 / 1600 = 1 per line for "ISO
// SPEC", 25600 / 1600 = 16 for "OVERALL SPEC".
AnalyserMeasPreset spectrum(const char* name, int32_t subtype, float fmin, float range, uint32_t averages,
                            Unit unit) {
    AnalyserMeasPreset entry = make_entry(name, DataType::Spec, subtype);
    auto& p = *entry.params.Member<k2200::SpecParams>();
    p.fmin = fmin;
    p.fmax = range;
    p.lines = 1600;
    p.window = k2200::SpecWindowSettings{};
    p.unit = unit;
    p.avgtype = k2200::SpecAveragingTypesEx::Linear;
    p.avgnum = averages;
    return entry;
}

} // namespace

// Entries stand in subtype order, so in a fresh list the index is the subtype less one: "ISO RMS",
// subtype 2, is at index 1.
AnalyserMeasPresetList BuildDefaultPresets() {
    const DetectTypes rms = DetectTypes::Rms, peak = static_cast<DetectTypes>(1);
    const float full = 25600.0f;
    const int32_t fullSamples = one_second_samples(full);
    return {
        make_entry("SPEED", DataType::Speed, kPresetSpeed),
        wideband("ISO RMS", kPresetIsoRms, rms, 10, 1000, kMmPerSecond),
        wideband("BEARING RMS", kPresetBearingRms, rms, 5000, full, kGUnit),
        wideband("LBEARING RMS", kPresetLBearingRms, rms, 500, full, kGUnit),
        wideband("OVERALL RMS", kPresetOverallRms, rms, 0, full, kGUnit),
        wideband("ISO 0P", kPresetIso0P, peak, 10, 1000, kMmPerSecond),
        wideband("BEARING 0P", kPresetBearing0P, peak, 5000, full, kGUnit),
        wideband("LBEARING 0P", kPresetLBearing0P, peak, 500, full, kGUnit),
        wideband("OVERALL 0P", kPresetOverall0P, peak, 0, full, kGUnit),
        // Stored under this name; shown by its subtype's text like the others.
        time_entry("SUBTYPE_ISO_TIME", kPresetIsoTime, 10, 1000, one_second_samples(1000), kMmPerSecond),
        time_entry("BEARING TIME", kPresetBearingTime, 5000, full, fullSamples / 2, kGUnit),
        time_entry("LBEARING TIME", kPresetLBearingTime, 500, full, fullSamples / 2, kGUnit),
        time_entry("OVERALL TIME", kPresetOverallTime, 0, full, fullSamples, kGUnit),
        spectrum("ISO SPEC", kPresetIsoSpec, 10, 1600, 4, kMmPerSecond),
        spectrum("OVERALL SPEC", kPresetOverallSpec, 0, full, 16, kGUnit),
    };
}

// Replaces the whole list, entries added by the user included.
void ResetPresetsToDefaults(AnalyserMeasPresetList& list) { list = BuildDefaultPresets(); }

k2200::ResultCode ReadPresets(AnalyserMeasPresetList& list, k2200::Stream& in) {
    {
        k2200::BlockReader header;
        // Failure must not look like success: if the stream itself still reports RC_OK, RC_READ is
        // answered instead.
        if (!header.Open(in) || !header.Close()) return in.lastResult != k2200::RC_OK ? in.lastResult : k2200::RC_READ;
    }
    // No entry count is stored; the stream's end finishes the list. A stream with only the header
    // gives RC_OK and adds nothing.
    while (in.Tell() < in.Size()) {
        // A new entry each round means that a block holding only a name keeps the default
        // parameters, not those of the entry before.
        AnalyserMeasPreset entry;
        k2200::BlockReader block;
        // ReadString bounds the name by the bytes left in the block.
        const bool ok = block.Open(in) && block.ReadString(entry.name) &&
                        (!block.HasMore() || block.ReadNested(entry.params)) && block.Close();
        if (!ok) return in.lastResult != k2200::RC_OK ? in.lastResult : k2200::RC_READ;
        // Reached only after the block has closed properly, so a partly read entry never enters
        // the list.
        list.push_back(std::move(entry));
    }
    return k2200::RC_OK;
}

k2200::ResultCode WritePresets(const AnalyserMeasPresetList& list, k2200::Stream& out) {
    const auto failed = [&out] { return out.lastResult != k2200::RC_OK ? out.lastResult : k2200::RC_WRITE; };
    {
        k2200::BlockWriter header;
        if (!header.Open(out, 4) || !header.Close()) return failed();
    }
    for (const AnalyserMeasPreset& entry : list) {
        // Write refreshes the block's legacy fields: work on a copy.
        DataCellTypeParam params = entry.params;
        k2200::BlockWriter block;
        // The block's length is given before its contents, so it is summed first, from the same
        // copy that is then written. The 4 matches the length given for the header block, which
        // has no contents.
        const uint32_t length = 4 + k2200::stored_size_string(entry.name) + params.GetSerializedSize();
        if (!block.Open(out, length) || !block.WriteString(entry.name) || !params.Write(out) || !block.Close())
            return failed();
    }
    return k2200::RC_OK;
}

// An index outside the list throws std::out_of_range. The reference lasts only until the list is
// changed or reallocated.
const AnalyserMeasPreset& GetPreset(const AnalyserMeasPresetList& list, size_t index) { return list.at(index); }

// Clamping turns index 9 in a list of three into 3, the end position. The entry may itself be an
// element of this list, which vector::insert permits.
void InsertPreset(AnalyserMeasPresetList& list, const AnalyserMeasPreset& entry, size_t index) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), entry);
}

// An index outside the list leaves it untouched.
void ErasePreset(AnalyserMeasPresetList& list, size_t index) {
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

DataCellTypeParam ApplyPreset(const AnalyserMeasPreset& entry, const Unit& speedUnit, bool imperial) {
    DataCellTypeParam params = entry.params;
    if (IsUserPreset(entry)) return params;
    // Points into the local copy, so the assignments below do not reach the preset. It is null
    // when the parameters have no unit, and they are then returned as copied.
    Unit* unit = params.GetUnit();
    if (!unit) return params;
    if (unit->QuantityClass() == k2200::kQuantityFrequency) *unit = speedUnit;
    // With imperial set, "ISO RMS" changes from its velocity unit to ips, while "BEARING RMS", in
    // g, matches neither test and keeps its unit.
    if (imperial && unit->QuantityClass() == k2200::kQuantityVelocity) *unit = k2200::member_unit(k2200::kUnitIps, k2200::kNoPrefix);
    return params;
}
