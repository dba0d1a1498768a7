#pragma once
// The ISO zone borders A/B, B/C and C/D of a measurement for a machine class,
// in the measurement's unit and detection type.
#include <vector>

#include "core/limits/LimitsInput.h"
#include "core/records/IsoMachineClass.h"

namespace k2200 {

class IsoZoneBorders {
public:
    // Valid only for a valid class and an overall velocity value in RMS, true
    // 0-peak or true peak-to-peak from exactly 10 to exactly 1000 Hz whose
    // unit mm/s converts into without integration. A null class is none.
    void Compute(const LimitsInput& measurement, const IsoMachineClass* machineClass);

    bool IsValid() const { return valid_; }
    // The three borders ascending when valid; empty otherwise.
    std::vector<double> GetBorders() const;

private:
    bool valid_ = false;
    double borders_[3] = {};
};

} // namespace k2200
