/*
 * Walks the value tree to one machine, copies the condition values of its points and keeps the
 * worst of them per quantity for the machine as a whole. FromTree finds the machine node and
 * AddMachine feeds its point nodes through FromNode and AddPoint, which merges the same raw values
 * into the machine's and the point's records. Prepare then rewrites the live values to their
 * display form, so it has to follow the last merge.
 */
#include "processing/report/VexelAnalyzerInput.h"

#include "core/buffers/ResultBuffers.h"
#include "core/buffers/VexelValueNode.h"
#include "core/cells/CellMembers.h"
#include "core/records/MeasHeader.h"
#include "core/records/VexelNodeValues.h"

namespace SignalAnalysis {

namespace {
// Readings whose live value must not be shown (status bits 23 and 24).
constexpr uint32_t kHiddenStatus = (1u << 23) | (1u << 24);
}  // namespace

double VexelRecord::Value() const { return valid && k2200::is_valid_value(live) ? live : 0.0; }

void VexelValues::Merge(const VexelValues& other) {
    for (size_t i = 0; i < records.size(); ++i) {
        // Combined before the assignment below, which would overwrite this record's status.
        const uint32_t status = records[i].status | other.records[i].status;
        const VexelRecord& o = other.records[i];
        VexelRecord& r = records[i];
        const bool otherValid = o.valid && k2200::is_valid_value(o.live);
        const bool thisNone = !r.valid || !k2200::is_valid_value(r.live);
        // The record is taken over whole, so the point id and the limits stay with the live value
        // they belong to. With live values 3 and 5, both valid, the record of 5 wins; on a tie the
        // earlier one stays.
        if (o.used && (!r.used || (otherValid && (thisNone || r.live < o.live)))) r = o;
        r.status = status;
    }
}

void VexelValues::PrepareForDisplay() {
    for (auto& r : records) {
        // A measured zero has to be lifted before the next line writes its own zeros, or hidden
        // and missing values would look measured. For the same reason this runs once: a second
        // pass would lift the 0 of a record whose valid flag is set but which held no valid value.
        if (r.live == 0.0) r.live = 0.000123;
        // Merged status bits count here too: one point with bit 23 or 24 blanks the machine's
        // value for that quantity, whichever record won.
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

VexelValues VexelValues::FromNode(const k2200::VexelNodeValues& node) {
    VexelValues values;
    for (size_t i = 0; i < values.records.size(); ++i) {
        const k2200::VexelPointValues& p = node.points[i];
        VexelRecord& r = values.records[i];
        r.live = p.live.live;
        r.status = p.live.status;
        r.valid = p.live.valid;
        r.pointId = static_cast<uint32_t>(p.point_id);
        r.warning = p.severity.warning;
        r.danger = p.severity.danger;
        r.used = p.used;
    }
    return values;
}

VexelAnalyzerInput VexelAnalyzerInput::FromTree(const k2200::VexelValueNode* root, uint32_t machineId) {
    VexelAnalyzerInput input;
    for (k2200::VexelValueNode::Iterator it(root, "", false); it.Current(); it.Next()) {
        if (static_cast<uint32_t>(it.Current()->Id()) == machineId) {
            input.AddMachine(it.Current());
            break;
        }
    }
    return input;
}

void VexelAnalyzerInput::AddMachine(const k2200::VexelValueNode* machine) {
    if (!machine) return;
    // Paths below the machine: its own name is not part of them.
    for (k2200::VexelValueNode::Iterator it(machine, "", false); it.Current(); it.Next()) {
        const auto* point = dynamic_cast<const k2200::VexelValuePointNode*>(it.Current());
        if (!point) continue;
        // Stays undefined when the point has no buffer or its cell has no such parameters.
        int32_t direction = kDirectionNotDefined;
        if (const k2200::DataBufferVexel* buffer = point->Buffer())
            if (const k2200::VexelPointParams* p = buffer->CellParams().GetVexelPointParams())
                direction = static_cast<int32_t>(p->direction);
        AddPoint(static_cast<uint32_t>(point->Id()), it.Path(), direction, VexelValues::FromNode(point->Values()));
    }
    machineName = machine->Name();
    Prepare();
}

void VexelAnalyzerInput::Prepare() {
    machineValues.PrepareForDisplay();
    for (auto& [id, values] : points) values.PrepareForDisplay();
}

}  // namespace SignalAnalysis
