#include "processing/support/DcScaling.h"

#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"

bool GetDcScaling(const k2200::Unit* target, const k2200::Unit& source, double sensitivity, double zero,
                  double& factor, double& offset) {
    factor = 1;
    offset = 0;
    double f = 1, o = 0;
    int32_t order = 0;
    // Without a target the input keeps its own unit (also one without a quantity).
    if (target && !(k2200::get_conversion_ex(source, *target, f, o, order) && order == 0)) return false;
    if (sensitivity == 0) return false;
    factor = f / sensitivity;
    offset = o - factor * zero;
    return true;
}
