#pragma once
// The no-value rule of the plot drawings: a value is tested before it is
// mapped, so that a no-value mark scaled by a unit factor never becomes a
// finite pixel (a spike), and the mapped pixel is tested too (a logarithm of
// zero or less maps to the missing mark).
#include <cfloat>
#include <cmath>

#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"

namespace k2200 {

// The records' no-value marks (FLT_MAX, DBL_MAX and above), infinities, NaN.
inline bool IsMissingPlotValue(double v) { return !std::isfinite(v) || !is_valid_value(v); }

// The pixel of v through map; false for a missing value or a missing result.
inline bool MapToPixel(const Transform& map, double v, int& pixel) {
    if (IsMissingPlotValue(v)) return false;
    const double p = map.Apply(v);
    if (!std::isfinite(p) || p >= DBL_MAX) return false;
    pixel = round_clamped(p);
    return true;
}

} // namespace k2200
