#pragma once
// Whether the machine of a group of data buffers runs, from the latest
// readings of those buffers that carry a threshold: the state (a MeasStatus
// value) is 0 as soon as the first member by address with a threshold holds a
// complete, error-free reading not flagged "machine not running"; 0x20000
// when every such member is so flagged or none has a threshold; 0x2000 or
// 0x400000 when the first one's reading is missing, incomplete or in error.
// A member whose threshold is exactly 0 makes the machine always run.
//
// Each member is read under its own lock, one at a time; the group's own
// fields are not locked (set-up and the block's thread write them).
#include <cstddef>
#include <cstdint>
#include <set>

#include "processing/support/FftLinesBuffer.h"

namespace SignalAnalysis {

class TresholdGroup {
public:
    // With recomputeOnEveryRequest every GetState computes again; otherwise a
    // state stays until Invalidate or Add.
    TresholdGroup(int32_t machineId, bool recomputeOnEveryRequest)
        : machineId_(machineId), keepResult_(!recomputeOnEveryRequest) {}

    // The same buffer twice stays one member; the group does not own it.
    void Add(SpectrumBuffer* buffer);
    void Invalidate() {
        if (!alwaysRunning_) upToDate_ = false;
    }
    int32_t GetMachineId() const { return machineId_; }
    uint32_t GetState();
    size_t MemberCount() const { return members_.size(); }

private:
    int32_t machineId_;
    std::set<SpectrumBuffer*> members_;
    bool keepResult_;
    bool upToDate_ = true;
    bool alwaysRunning_ = false;
    uint32_t state_ = 0;
};

} // namespace SignalAnalysis
