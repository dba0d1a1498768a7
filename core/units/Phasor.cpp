#include "core/units/Phasor.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/records/MeasHeader.h"

namespace k2200 {

double wrap_phase_degrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r <= -180.0) {
        r += 360.0;
    }
    return r;
}

double normalize_angle(double degrees) {
    if (is_invalid_value(degrees) || (degrees > -180.0 && degrees <= 180.0)) return degrees;
    return wrap_phase_degrees(degrees);
}

std::complex<double> phasor_from_polar(double amplitude, double phaseDegrees) {
    if (is_invalid_value(amplitude) || is_invalid_value(phaseDegrees)) return {invalid_value(), invalid_value()};
    const double radians = phaseDegrees * (std::numbers::pi / 180.0);
    return {amplitude * std::cos(radians), amplitude * std::sin(radians)};
}

double integrate_phase(double degrees, int32_t order, bool againstRotation) {
    if (is_invalid_value(degrees) || !std::isfinite(degrees)) return degrees;
    const double turn = order >= -2 && order <= 2 ? 90.0 * order : 0.0;
    return wrap_phase_degrees(degrees + (againstRotation ? turn : -turn));
}

bool integrate_phasor(double& amplitude, double& phase, double omega, int32_t order,
                      bool againstRotation) {
    if (order == 0) return true;
    // Written as "not above" so that NaN fails too instead of spreading into
    // the amplitude.
    if (!(omega > DBL_MIN) || is_invalid_value(omega)) {
        amplitude = DBL_MAX;
        phase = DBL_MAX;
        return false;
    }
    const bool known = order >= -2 && order <= 2;
    // An order without a rule turns nothing, but the phase still comes back
    // wrapped so that callers always see it in range.
    phase = integrate_phase(phase, order, againstRotation);
    if (!is_invalid_value(amplitude)) {
        switch (order) {
        case 1: amplitude /= omega; break;
        case 2: amplitude /= omega * omega; break;
        case -1: amplitude *= omega; break;
        case -2: amplitude *= omega * omega; break;
        default: break;
        }
    }
    return known;
}

} // namespace k2200
