#pragma once
// The OPC UA variables of a published measurement and the values one reading
// gives them, by class: single values (with limit and percent), amplitude and
// phase, the fault-source record and the order analysis. Pure rules: the
// publisher creates and writes the nodes.
#include <cstdint>
#include <string>
#include <vector>

#include "server/data/ServerMeas.h"

namespace k2200::service {

// One variable: its suffix and whether it hangs under the alternative name.
struct MeasVariable {
    std::string suffix;
    bool alternative = false;
};

struct MeasWrite {
    std::string suffix;
    bool alternative = false;
    double value = 0.0;
    uint32_t status = 0;
};

// The order-analysis names: index 0 is the half order ("-ampl_05").
std::string OrdANodeAmplSuffix(int n);
std::string OrdANodePhaseSuffix(int n);
std::string OrdANodeAmplName(int n);
std::string OrdANodePhaseName(int n);

// The variables of a measurement, in creation order (none for other classes).
std::vector<MeasVariable> MeasVariables(MeasClass c, bool hasLimit, bool hasAlternative);

// The reading of a measurement as its class's update sees it.
struct MeasReading {
    MeasClass measClass = MeasClass::Generic;
    int32_t dataType = 0;
    double limit = 0.0;          // k2200::invalid_value(): none
    bool hasAlternative = false;
    uint32_t status = 0;         // the header's status word
    std::vector<uint8_t> payload;
};

// The writes of one reading, in order; empty when the class writes nothing
// (the old behaviour's not-available statuses, an order payload of the wrong size).
std::vector<MeasWrite> MeasUpdateWrites(const MeasReading& reading, bool oldBehaviour);

// DBL_MAX, NaN, infinities and subnormal values become 0.
double SanitiseValue(double v);

} // namespace k2200::service
