#pragma once
// The condition values one condition measurement produces per reading: the
// machine speed, three timed values and the values of six measuring points,
// with the highest live semaphore state among the points. Its block form
// (2244 bytes, size words included) is also its image in the condition
// buffer's data file and on the wire to the service.
//
// Points 2, 3 and 4 form a group: an unused point of the group takes time,
// status and severity from the last used one when the record is evaluated.
// Point 1 has limits of its own; the others share one severity.
#include <array>
#include <cstdint>

#include "core/records/VexelPointValues.h"
#include "platform/Time.h"

namespace k2200 {

class Stream;

struct VexelTimedValue {
    static constexpr uint32_t kBlockSize = 28;
    uint32_t size = kBlockSize;
    double value = DBL_MAX;  // no value
    uint32_t status = 8192;  // "Not available"
    int32_t id = 0;
    plat::FileTime time = 0;

    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    // Whether a reading gave it: a number, or a state other than "not
    // available" (machine stopped, overload). Its time is not looked at.
    bool Measured() const;
    // Every field but size; doubles equal or both NaN.
    bool operator==(const VexelTimedValue& o) const;
};

struct VexelNodeValues {
    static constexpr uint32_t kBlockSize = 2244;
    static constexpr size_t kPointCount = 6;
    // The live status marks of the condition processor.
    static constexpr uint32_t kMarkMachineStopped = 0x1000000;
    static constexpr uint32_t kMarkOverload = 0x800000;

    uint32_t size = kBlockSize;
    VexelTimedValue speed;
    std::array<VexelTimedValue, 3> values;
    std::array<VexelPointValues, kPointCount> points;
    int32_t max_semaphore = 0;

    bool WriteBlock(Stream& stream) const;
    // Starts from the defaults with point ids, severities and max semaphore
    // 0; fields behind a block's end keep them. False on a stream error
    // (fields read so far stay).
    bool ReadBlock(Stream& stream);

    // Percent and states of every point, the timed values' times from point
    // 0's live time, max semaphore, then the group rule of points 2-4.
    void Evaluate();
    void ForOutput();
    VexelNodeValues OutputCopy() const;
    // Whether a reading stands behind the record: one of its measured
    // quantities (velocity, acceleration, processed acceleration) was
    // measured. A point before its first reading, or one not measured at
    // all, holds none.
    bool HoldsReading() const;
    // A parent's record takes a child's: the larger values with all status
    // bits, a speed only while all children agree on it (else no value with
    // the later of the two times). Only children that hold a reading take
    // part: one without leaves the parent as it is, and a parent without one
    // yet becomes the child's.
    void MergeMax(const VexelNodeValues& other);
    void SetIds(int32_t id);
    void SetSeverities(const VexelSeverity& common, const VexelSeverity& point1);
    // Replaces every status word of the timed values and the points' live values.
    void MarkStatus(uint32_t bits);

    bool operator==(const VexelNodeValues& o) const;
};

}  // namespace k2200
