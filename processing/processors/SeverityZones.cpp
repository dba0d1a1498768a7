/*
 * Converts three limits into the cell's unit and ranks a value's magnitude against them.
 */
#include "processing/processors/SeverityZones.h"

#include <cmath>

#include "core/units/UnitConversion.h"

namespace SignalAnalysis {

bool SeverityZones::Init(const std::array<double, 3>* limits, const k2200::Unit& limitUnit,
                         const k2200::Unit& cellUnit) {
    // Cleared first, so a failed Init leaves Classify answering zone 1.
    enabled_ = false;
    if (!limits) return false;
    double factor = 1.0, offset = 0.0;
    if (!k2200::get_conversion(limitUnit, cellUnit, factor, offset)) return false;
    for (size_t i = 0; i < 3; ++i) levels_[i] = (*limits)[i] * factor + offset;
    enabled_ = true;
    return true;
}

int SeverityZones::Classify(double value, double& level) const {
    level = 0.0;
    if (!enabled_) return 1;
    const double a = std::fabs(value);
    // Searching from the top relies on ascending levels: with 2, 4 and 6, -5 gives zone 3 and
    // level 4, while exactly 4 stays in zone 2.
    for (int i = 2; i >= 0; --i)
        if (a > levels_[size_t(i)]) {
            level = levels_[size_t(i)];
            return i + 2;
        }
    return 1;
}

} // namespace SignalAnalysis
