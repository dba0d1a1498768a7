#pragma once
// The analyser's ready-made measurements ("Basic measurements"): named copies
// of a complete measurement parameter block, kept in the file
// "meas_templates" of the template folder. Subtypes 1-15 mark the built-in
// entries (shown by their subtype's name, whatever the stored name says);
// entries the user adds carry the subtype of the measurement they were made
// from, 0 for an ordinary one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "platform/ResultCodes.h"

namespace k2200 {
class Stream;
}

struct AnalyserMeasPreset {
    int32_t tag = 0;             // not stored
    std::string name;            // UTF-8
    k2200::DataCellTypeParam params = k2200::DataCellTypeParam::Default();

    int32_t Subtype() const { return static_cast<int32_t>(params.subtype); }
};

// The built-in subtypes; 0 is an ordinary measurement.
enum PresetSubtype : int32_t {
    kPresetGeneral = 0, kPresetSpeed = 1,
    kPresetIsoRms = 2, kPresetBearingRms = 3, kPresetLBearingRms = 4, kPresetOverallRms = 5,
    kPresetIso0P = 6, kPresetBearing0P = 7, kPresetLBearing0P = 8, kPresetOverall0P = 9,
    kPresetIsoTime = 10, kPresetBearingTime = 11, kPresetLBearingTime = 12, kPresetOverallTime = 13,
    kPresetIsoSpec = 14, kPresetOverallSpec = 15,
};

using AnalyserMeasPresetList = std::vector<AnalyserMeasPreset>;

// The fifteen entries the list holds when nothing was stored.
AnalyserMeasPresetList BuildDefaultPresets();
void ResetPresetsToDefaults(AnalyserMeasPresetList& list);

// Appends the entries stored in the stream. A damaged entry ends reading and
// the entries before it stay. RC_OK when the header and every entry read;
// otherwise the stream's code (a name or block that claims more bytes than
// are left gives 20).
k2200::ResultCode ReadPresets(AnalyserMeasPresetList& list, k2200::Stream& in);
// The header block, then one block per entry; stops at the first failure and
// answers its code.
k2200::ResultCode WritePresets(const AnalyserMeasPresetList& list, k2200::Stream& out);

inline size_t GetPresetCount(const AnalyserMeasPresetList& list) { return list.size(); }
// index < count.
const AnalyserMeasPreset& GetPreset(const AnalyserMeasPresetList& list, size_t index);
// A copy before index; an index at or beyond the count appends.
void InsertPreset(AnalyserMeasPresetList& list, const AnalyserMeasPreset& entry, size_t index);
// index < count; later entries move up.
void ErasePreset(AnalyserMeasPresetList& list, size_t index);
inline bool IsUserPreset(const AnalyserMeasPreset& entry) { return entry.Subtype() == kPresetGeneral; }

// The entry's parameters for a new measurement: user entries unchanged; a
// built-in entry's frequency unit becomes the instrument's speed unit, and
// its velocity unit "ips" in imperial units.
k2200::DataCellTypeParam ApplyPreset(const AnalyserMeasPreset& entry, const k2200::Unit& speedUnit, bool imperial);
