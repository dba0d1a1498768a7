/*
 * Converts the three velocity limits of a machine class from mm/s RMS into the unit and detection
 * type of a measurement. Compute has to succeed before GetBorders returns anything, since both
 * share valid_.
 */
#include "core/limits/IsoZoneBorders.h"

#include "core/limits/LimitsSetup.h"
#include "core/numeric/NumericHelpers.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

constexpr uint32_t kPrefixMilli = 5;

} // namespace

void IsoZoneBorders::Compute(const LimitsInput& m, const IsoMachineClass* machineClass) {
    // Cleared first, so that an early return after an earlier successful Compute leaves no usable
    // borders, even though borders_ may still hold old numbers.
    valid_ = false;
    if (!machineClass || !machineClass->IsValid()) return;
    if (!Ex::qualifies_for_iso10816(int32_t(m.type), uint32_t(m.detect), m.fmin, m.fmax, &m.unit)) return;
    double factor = 1.0;
    double offset = 0.0;
    if (!get_conversion(Unit(kUnitMeterPerSecond, kPrefixMilli), m.unit, factor, offset)) return;
    factor *= detect_factor_limits(kLimitDetectRms, m.detect);
    const double rms[3] = {machineClass->GetLimitAB(), machineClass->GetLimitBC(), machineClass->GetLimitCD()};
    for (int k = 0; k < 3; ++k) borders_[k] = rms[k] * factor + offset;
    valid_ = true;
}

std::vector<double> IsoZoneBorders::GetBorders() const {
    if (!valid_) return {};
    return {borders_[0], borders_[1], borders_[2]};
}

} // namespace k2200
