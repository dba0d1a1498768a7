#pragma once
// The running speed of one machine from the velocity spectra of its Vexel
// points: in every member spectrum the strongest peak within a tolerance
// around the reading's nominal speed is sought, and the abscissa of the
// strongest of all is the machine speed. A member without a usable reading,
// or without a peak, lends its nominal speed while no speed was found yet.
//
// The group runs on the device's data-processing thread under the module's
// lock and has no lock of its own; each member's critical section is held
// while that member is read (never two at once).
#include <cstddef>
#include <cstdint>
#include <set>

#include "processing/support/FftLinesBuffer.h"

namespace SignalAnalysis {

class SpeedDetectionGroup {
public:
    // With detectOnEveryRequest every GetSpeed detects again; otherwise a
    // result stays until Invalidate or Add.
    SpeedDetectionGroup(uint32_t machineId, bool detectOnEveryRequest)
        : machineId_(machineId), keepResult_(!detectOnEveryRequest) {}

    // The same buffer twice stays one member. The group does not own it.
    void Add(SpectrumBuffer* buffer);
    void Invalidate() { upToDate_ = false; }
    uint32_t GetMachineId() const { return machineId_; }
    // Detects when the result is stale; 0 = no speed.
    double GetSpeed();
    void Detect();
    size_t MemberCount() const { return members_.size(); }

private:
    uint32_t machineId_;
    std::set<SpectrumBuffer*> members_;
    bool keepResult_;
    bool upToDate_ = true;
    double speed_ = 0.0;
};

} // namespace SignalAnalysis
