#include "processing/support/DcScaling.h"

#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "settings/store/ModuleSettings.h"

namespace {
// factor and offset from the source unit to the target over the calibration;
// false when the units do not convert without integration or the
// sensitivity is 0.
bool scale_from(const k2200::Unit* target, const k2200::Unit& source, double sensitivity, double zero,
                double& factor, double& offset) {
    double f = 1, o = 0;
    int32_t order = 0;
    // Without a target the input keeps its own unit (also one without a quantity).
    if (target && !(k2200::get_conversion_ex(source, *target, f, o, order) && order == 0)) return false;
    if (sensitivity == 0) return false;
    factor = f / sensitivity;
    offset = o - factor * zero;
    return true;
}
} // namespace

bool GetDcScaling(const k2200::Unit* target, const k2200::Unit& source, double sensitivity, double zero,
                  double& factor, double& offset) {
    factor = 1;
    offset = 0;
    // A sensor unit the target does not convert from is read as the input's
    // own millivolts, else milliamperes.
    const bool ok = scale_from(target, source, sensitivity, zero, factor, offset) ||
                    scale_from(target, k2200::kMV, sensitivity, zero, factor, offset) ||
                    scale_from(target, k2200::kMA, sensitivity, zero, factor, offset);
    const InstrumentDcSettings& dc = ModuleSettings::Global().instrument;
    // In current mode the input reads the voltage over its resistor: the raw
    // millivolts divided by the resistance are the milliamperes the sensor's
    // calibration is given in.
    if (dc.dcInputInMilliamps) factor /= dc.dcInputResistor > 0 ? dc.dcInputResistor : 1.0;
    return ok;
}
