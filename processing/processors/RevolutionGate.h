#pragma once
// Records over whole revolutions: once the trigger is open a record starts on
// a revolution mark and ends on the wanted-th mark after it. The gate counts
// the marks and the wait for the first one; the processor keeps the samples.
#include <cstdint>

#include "processing/triggers/TriggerGate.h"

namespace SignalAnalysis {

struct RevolutionGate {
    enum class Step {
        Skip,       // the sample belongs to no record
        Add,        // the sample belongs to the record
        AddAndEnd,  // the record's last sample: it is complete
        Wait,       // no record yet: waiting for the first mark
        WaitedLong  // the same, and the wait passed the limit (counted afresh)
    };

    // Counters from the start.
    void Restart() {
        counted = 0;
        wait = 0;
    }
    // The step of one sample with its mark; recording: the record holds
    // samples already.
    Step Next(TriggerGate& trigger, uint8_t mark, bool recording) {
        if (trigger.IsOpen()) {
            if (recording) return mark == 1 && ++counted >= wanted ? Step::AddAndEnd : Step::Add;
            if (mark == 1) {
                Restart();
                return Step::Add;
            }
            if (++wait > waitLimit) {
                wait = 0;
                return Step::WaitedLong;
            }
            return Step::Wait;
        }
        if (trigger.Update(mark)) {
            Restart();
            if (mark == 1) return Step::Add;
        }
        return Step::Skip;
    }

    uint32_t wanted = 1;     // revolutions of a record
    uint32_t counted = 0;    // marks since the record started
    uint32_t wait = 0;       // samples waited for the first mark
    uint32_t waitLimit = 0;  // samples of one revolution at the lowest speed
};

} // namespace SignalAnalysis
