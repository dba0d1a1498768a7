#include "processing/report/VexelAnalyzerInput.h"

#include "core/records/MeasHeader.h"

namespace SignalAnalysis {

namespace {
// Readings whose live value must not be shown (status bits 23 and 24).
constexpr uint32_t kHiddenStatus = (1u << 23) | (1u << 24);
}  // namespace

double VexelRecord::Value() const { return valid && k2200::is_valid_value(live) ? live : 0.0; }

void VexelValues::Merge(const VexelValues& other) {
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t status = records[i].status | other.records[i].status;
        const VexelRecord& o = other.records[i];
        VexelRecord& r = records[i];
        const bool otherValid = o.valid && k2200::is_valid_value(o.live);
        const bool thisNone = !r.valid || !k2200::is_valid_value(r.live);
        if (o.used && (!r.used || (otherValid && (thisNone || r.live < o.live)))) r = o;
        r.status = status;
    }
}

void VexelValues::PrepareForDisplay() {
    for (auto& r : records) {
        if (r.live == 0.0) r.live = 0.000123;
        if (!r.valid || !k2200::is_valid_value(r.live) || (r.status & kHiddenStatus) != 0) r.live = 0.0;
    }
}

void VexelAnalyzerInput::AddPoint(uint32_t id, const std::string& path, int32_t direction,
                                  const VexelValues& values) {
    VexelPointInfo& info = pointInfo[id];
    info.direction = direction;
    info.name = path;
    machineValues.Merge(values);
    points[id].Merge(values);
}

void VexelAnalyzerInput::Prepare() {
    machineValues.PrepareForDisplay();
    for (auto& [id, values] : points) values.PrepareForDisplay();
}

}  // namespace SignalAnalysis
