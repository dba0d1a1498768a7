#pragma once
// Time integration and differentiation of one spectral line held as amplitude
// and phase (degrees) at an angular frequency.
#include <complex>
#include <cstdint>

namespace k2200 {

// The phase of a line integrated order times (-1, -2 differentiate): the one
// place that turns a phase for an integration, so every kind turns alike.
// againstRotation is the reading's MeasHeader::IsPhaseAgainstRotation, passed
// as it is: angles counted against the rotation read a lag as positive, so an
// integral (a lag of 90 degrees) adds order x 90 there and subtracts it with
// the rotation. Orders outside -2..2 turn nothing. The result is wrapped into
// (-180, 180]; a phase without value (or not finite) is kept as it is.
double integrate_phase(double degrees, int32_t order, bool againstRotation);

// order 1 integrates once, 2 twice, -1 and -2 differentiate; 0 changes nothing.
// The phase is turned by integrate_phase; the amplitude is divided by
// omega^order. A phase or amplitude without value is kept as it is.
// An angular frequency without value, not above the smallest normal double, or
// NaN makes both outputs "no value" and gives false. An order outside -2..2
// gives false, leaves the amplitude and only wraps the phase.
bool integrate_phasor(double& amplitude, double& phase, double omega, int32_t order,
                      bool againstRotation);

// The angle in degrees wrapped into (-180, 180].
double wrap_phase_degrees(double degrees);

// An angle in degrees brought into (-180, 180]: a value inside passes as it is,
// one outside is reduced modulo 360 and shifted by 360 when still outside. A
// missing value ("no value") passes unchanged.
double normalize_angle(double degrees);

// The phasor (A cos p, A sin p) of an amplitude and a phase in degrees; both
// parts "no value" when either input is missing.
std::complex<double> phasor_from_polar(double amplitude, double phaseDegrees);

} // namespace k2200
