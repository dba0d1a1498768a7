#pragma once
// Limit lists for single numeric settings, and the contract every consumer of
// a list follows: test the bounds in order, stop at the first that fails, and
// report "<caption>: <relation> <bound>".
#include <string>

#include "core/params/Extreme.h"

namespace k2200 {

class Unit;

// The waveform animation's settings that bound its entries. The animation
// screen changes them; a list reflects them when it is built.
struct WaveAnimationLimits {
    double amplitude = 1000.0;  // symmetric bound
    double low = 0.0;
    double high = 1000.0;
};
WaveAnimationLimits& wave_animation_limits();

// Above 0.
LimitList limits_positive();
// -360 to 360 inclusive.
LimitList limits_angle();
// Above 0 and below the balancer's maximum speed (5000 Hz) in the given unit.
// Units that do not convert from Hz throw std::runtime_error.
LimitList limits_frequency_cap(const Unit& unit);
// Above 0 and below the balancer's maximum mass (1000000 g) in the given unit.
LimitList limits_mass_cap(const Unit& unit);
// -a to a inclusive, a the animation's amplitude bound.
LimitList limits_symmetric();
// low to high inclusive, the animation's two bounds.
LimitList limits_range();

// The code of the first bound the value fails, 0 when all pass (an empty list
// passes everything). failed, when given, receives that bound (null on pass).
int check_limits(const LimitList& limits, double x, const Extreme<double>** failed = nullptr);

// The relation text of a check code in the active language; the "invalid
// value" text for a code outside 1-4.
std::string limit_relation_text(int code);
// A bound that a refusal names, with three significant digits: always a
// number (NumberFormat::FormatBound), never "inf" or "no value".
std::string format_limit_bound(double bound);
// "<caption>: <relation> <bound>" for codes 1-4, else "<caption>: invalid value".
std::string limit_failure_message(const std::string& caption, int code, double bound);

} // namespace k2200
