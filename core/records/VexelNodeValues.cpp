/*
 * Stores a reading's condition values as nested blocks, evaluates them and folds a child's record
 * into its parent's. The limits must be set before Evaluate, which turns the points' numbers into
 * percent in place and so may run only once on the same absolute values. Merging needs records
 * that still hold their no-value marks. The output clean-up comes last, on a copy where the record
 * is still needed, because it replaces those marks by 0.0.
 */
#include "core/records/VexelNodeValues.h"

#include <algorithm>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool VexelTimedValue::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kBlockSize) && w.WriteF64(value) && w.WriteU32(status) && w.WriteI32(id) &&
           w.WriteU64(time) && w.Close();
}

bool VexelTimedValue::Read(Stream& stream) {
    *this = VexelTimedValue();
    BlockReader r;
    uint64_t t = 0;
    const bool ok = r.Open(stream) && r.ReadF64(value) && r.ReadU32(status) && r.ReadI32(id) && r.ReadU64(t) &&
                    r.Close();
    time = t;
    return ok;
}

// The default, status 8192 with DBL_MAX, is not measured. A stopped machine's 0x1000000 with
// DBL_MAX is, since the missing number is then itself a result.
bool VexelTimedValue::Measured() const { return (status & MS_NOT_AVAILABLE) == 0 || value != DBL_MAX; }

bool VexelTimedValue::operator==(const VexelTimedValue& o) const {
    return equal_or_both_nan(value, o.value) && status == o.status && id == o.id && time == o.time;
}

bool VexelNodeValues::WriteBlock(Stream& stream) const {
    BlockWriter w;
    if (!w.Open(stream, kBlockSize) || !speed.Write(stream)) return false;
    for (const VexelTimedValue& v : values)
        if (!v.Write(stream)) return false;
    for (const VexelPointValues& p : points)
        if (!p.WriteBlock(stream)) return false;
    return w.WriteI32(max_semaphore) && w.Close();
}

bool VexelNodeValues::ReadBlock(Stream& stream) {
    *this = VexelNodeValues();
    for (VexelPointValues& p : points) {
        p.point_id = 0;
        p.severity.severitytype = SeverityType::Absolute;
        p.severity.warning = p.severity.danger = p.severity.ref100 = p.severity.multiplier = 0.0;
    }
    BlockReader r;
    if (!r.Open(stream)) return false;
    for (VexelTimedValue* v : {&speed, &values[0], &values[1], &values[2]}) {
        // The nested Read gets the stream and not r, so the end of the outer block has to be
        // noticed here; a shorter block leaves the remaining parts at their defaults.
        if (!r.HasMore()) break;
        if (!v->Read(stream)) return false;
    }
    for (VexelPointValues& p : points) {
        if (!r.HasMore()) break;
        if (!p.ReadBlock(stream)) return false;
    }
    return r.ReadI32(max_semaphore) && r.Close();
}

void VexelNodeValues::Evaluate() {
    const plat::FileTime time = points[0].live.time;
    speed.time = time;
    for (VexelTimedValue& v : values) v.time = time;
    max_semaphore = 0;
    // Only the live state counts: an average or the fast change may stand at 3 while the maximum
    // stays lower. Unused points take part too.
    for (VexelPointValues& p : points) {
        p.Evaluate();
        if (p.live.semaphore_status > max_semaphore) max_semaphore = p.live.semaphore_status;
    }
    // With points 2 and 4 used, the loop ends on 4 and point 3 copies from it. The points are
    // already evaluated, so the copied severity is in percent and must not be converted again.
    const VexelPointValues* reference = nullptr;
    for (size_t i = 2; i <= 4; ++i)
        if (points[i].used) reference = &points[i];
    if (!reference) return;
    for (size_t i = 2; i <= 4; ++i) {
        VexelPointValues& p = points[i];
        if (p.used) continue;
        p.live.time = reference->live.time;
        p.live.status = reference->live.status;
        p.severity = reference->severity;
    }
}

void VexelNodeValues::ForOutput() {
    for (VexelPointValues& p : points) p.ForOutput();
}

VexelNodeValues VexelNodeValues::OutputCopy() const {
    VexelNodeValues copy = *this;
    copy.ForOutput();
    return copy;
}

bool VexelNodeValues::HoldsReading() const {
    return std::any_of(values.begin(), values.end(), [](const VexelTimedValue& v) { return v.Measured(); });
}

void VexelNodeValues::MergeMax(const VexelNodeValues& other) {
    // A point not measured yet (or never: "stop_meas") says nothing of the
    // machine: its defaults would clear the common speed and put "not
    // available" into every status of the measured ones.
    if (!other.HoldsReading()) return;
    if (!HoldsReading()) {
        *this = other;
        return;
    }
    // A NaN on either side also counts as disagreement. Once the value is DBL_MAX, a further child
    // with a number differs again, so the speed stays empty.
    if (!(speed.value == other.speed.value)) {
        // No common speed, but still one of these readings: a published
        // value without a time would be filed in 1601.
        const plat::FileTime time = std::max(speed.time, other.speed.time);
        speed = VexelTimedValue();
        speed.time = time;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        VexelTimedValue& mine = values[i];
        const VexelTimedValue& theirs = other.values[i];
        // Joined before the assignment below, which brings the child's status, time and id along
        // with its value.
        const uint32_t status = mine.status | theirs.status;
        if (!is_invalid_value(theirs.value) && (is_invalid_value(mine.value) || mine.value < theirs.value))
            mine = theirs;
        mine.status = status;
    }
    for (size_t i = 0; i < points.size(); ++i) points[i].MergeMax(other.points[i]);
    if (other.max_semaphore > max_semaphore) max_semaphore = other.max_semaphore;
}

void VexelNodeValues::SetIds(int32_t id) {
    speed.id = id;
    for (VexelTimedValue& v : values) v.id = id;
    for (VexelPointValues& p : points) p.point_id = id;
}

void VexelNodeValues::SetSeverities(const VexelSeverity& common, const VexelSeverity& point1) {
    for (size_t i = 0; i < points.size(); ++i) points[i].severity = i == 1 ? point1 : common;
}

// Earlier bits are lost, "not available" included, so a record without numbers counts as a reading
// afterwards unless bits contains that one.
void VexelNodeValues::MarkStatus(uint32_t bits) {
    speed.status = bits;
    for (VexelTimedValue& v : values) v.status = bits;
    for (VexelPointValues& p : points) p.live.status = bits;
}

bool VexelNodeValues::operator==(const VexelNodeValues& o) const {
    return speed == o.speed && values == o.values && points == o.points && max_semaphore == o.max_semaphore;
}

}  // namespace k2200
