/*
 * Builds ordered lists of bounds, tests values against them and words the failures. A list copies
 * its numbers when it is built, from constants, unit conversions or the shared animation settings.
 * The check code and bound that check_limits reports are what limit_failure_message needs for its
 * text.
 */
#include "core/params/LimitLists.h"

#include "core/params/BalancerLimits.h"
#include "core/params/NumberFormat.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CoreTexts.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

// The template argument picks the relation, and with it the code a failure returns.
template <template <class> class Bound>
std::shared_ptr<const Extreme<double>> bound(double value) {
    return std::make_shared<const Bound<double>>(value);
}

} // namespace

// One instance serves the whole program and is returned by reference so that callers can change
// it; lists already built keep their old numbers.
WaveAnimationLimits& wave_animation_limits() {
    static WaveAnimationLimits limits;
    return limits;
}

LimitList limits_positive() { return {bound<StrongMin>(0.0)}; }

LimitList limits_angle() { return {bound<WeakMin>(-360.0), bound<WeakMax>(360.0)}; }

LimitList limits_frequency_cap(const Unit& unit) {
    // The cap is converted once into the caller's unit, so the list expects values in that unit:
    // in kHz, 5000 Hz becomes 5.
    const double m = recalc_value(kBalancerLimits.maxSpeed, &kHz, &unit);
    return {bound<StrongMin>(0.0), bound<StrongMax>(m)};
}

LimitList limits_mass_cap(const Unit& unit) {
    const double m = recalc_value(kBalancerLimits.maxMass, &kGram, &unit);
    return {bound<StrongMin>(0.0), bound<StrongMax>(m)};
}

LimitList limits_symmetric() {
    const double a = wave_animation_limits().amplitude;
    return {bound<WeakMin>(-a), bound<WeakMax>(a)};
}

LimitList limits_range() {
    const WaveAnimationLimits& s = wave_animation_limits();
    return {bound<WeakMin>(s.low), bound<WeakMax>(s.high)};
}

int check_limits(const LimitList& limits, double x, const Extreme<double>** failed) {
    if (failed) *failed = nullptr;
    for (const auto& limit : limits) {
        if (!limit) continue;
        // Against limits_angle, -400 stops at the first bound with code 2; 400 passes that one and
        // gets code 4 from the second.
        const int code = limit->Check(x);
        if (code != kLimitPassed) {
            // The raw pointer carries no ownership: it is valid only while the list or another
            // holder keeps the bound alive.
            if (failed) *failed = limit.get();
            return code;
        }
    }
    return kLimitPassed;
}

std::string limit_relation_text(int code) {
    const CoreTexts& t = core_texts();
    switch (code) {
    case kLimitMustBeGreater: return t.MustBeGreater.Get();
    case kLimitMustBeGreaterOrEq: return t.MustBeGreaterOrEq.Get();
    case kLimitMustBeLess: return t.MustBeLess.Get();
    case kLimitMustBeLessOrEq: return t.MustBeLessOrEq.Get();
    default: return t.InvalidValue.Get();
    }
}

std::string format_limit_bound(double bound) { return NumberFormat{3, true, true, true}.FormatBound(bound); }

std::string limit_failure_message(const std::string& caption, int code, double bound) {
    // Relies on the four codes being consecutive; any other code, 0 included, gets a text without
    // a bound.
    if (code >= kLimitMustBeGreater && code <= kLimitMustBeLessOrEq)
        return format("%s: %s %s", caption.c_str(), limit_relation_text(code).c_str(),
                      format_limit_bound(bound).c_str());
    return format("%s: %s", caption.c_str(), limit_relation_text(code).c_str());
}

} // namespace k2200
