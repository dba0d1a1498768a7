/*
 * Checks single bounds, ordered lists of bounds and the message for a failed one. A bound answers
 * 0 for a pass or its own code from 1 to 4. check_limits returns the code of the first bound that
 * fails and can also hand back that bound, whose value goes into the message. Two tests change
 * state shared by the whole program, the animation limits and the message texts, and restore it
 * before they end.
 */
#include "core/params/Extreme.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/params/BalancerLimits.h"
#include "core/params/LimitLists.h"
#include "core/params/LimitValue.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Unit.h"

namespace {

using namespace k2200;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Extremes, EachKindAtBelowAndAboveItsBound) {
    const StrongMin<double> strongMin(10.0);
    const WeakMin<double> weakMin(10.0);
    const StrongMax<double> strongMax(10.0);
    const WeakMax<double> weakMax(10.0);
    // Strong bounds refuse the bound itself and weak ones accept it, which is why only the strong
    // kinds have a nonzero code in the "at" column.
    const struct {
        const Extreme<double>* bound;
        const char* name;
        int code, below, at, above;
    } cases[] = {
        {&strongMin, "StrongMin", 1, 1, 1, 0},
        {&weakMin, "WeakMin", 2, 2, 0, 0},
        {&strongMax, "StrongMax", 3, 0, 3, 3},
        {&weakMax, "WeakMax", 4, 0, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bound->Check(9.99), c.below) << c.name;
        EXPECT_EQ(c.bound->Check(10.0), c.at) << c.name;
        EXPECT_EQ(c.bound->Check(10.01), c.above) << c.name;
        // Every ordered comparison with NaN is false, so a check has to ask whether the value is
        // inside and negate that; asking whether it is outside would let NaN pass.
        EXPECT_EQ(c.bound->Check(kNaN), c.code) << c.name;  // NaN fails with the kind's code
        EXPECT_EQ(c.bound->GetBound(), 10.0) << c.name;
    }
    EXPECT_EQ(StrongMin<int>(3).Check(3), 1);
    EXPECT_EQ(WeakMax<int>(3).Check(3), 0);
}

TEST(LimitLists, Builders) {
    EXPECT_EQ(check_limits(limits_positive(), 0.0), kLimitMustBeGreater);
    EXPECT_EQ(check_limits(limits_positive(), 1e-9), kLimitPassed);

    const LimitList angle = limits_angle();
    EXPECT_EQ(check_limits(angle, -360.0), kLimitPassed);
    EXPECT_EQ(check_limits(angle, 360.0), kLimitPassed);
    EXPECT_EQ(check_limits(angle, -360.1), kLimitMustBeGreaterOrEq);
    EXPECT_EQ(check_limits(angle, 360.1), kLimitMustBeLessOrEq);

    EXPECT_EQ(check_limits(limits_frequency_cap(kHz), 4999.0), kLimitPassed);
    EXPECT_EQ(check_limits(limits_frequency_cap(kHz), 5000.0), kLimitMustBeLess);
    // The cap is one frequency expressed in the unit asked for: 5000 Hz times 60 is 300000 RPM.
    // The cap itself is refused in both units.
    EXPECT_EQ(check_limits(limits_frequency_cap(kRPM), 299999.0), kLimitPassed);
    EXPECT_EQ(check_limits(limits_frequency_cap(kRPM), 300000.0), kLimitMustBeLess);
    EXPECT_EQ(check_limits(limits_mass_cap(kKg), 999.0), kLimitPassed);
    EXPECT_EQ(check_limits(limits_mass_cap(kKg), 1000.0), kLimitMustBeLess);
    // A unit that is not a mass cannot be converted, so building the list throws and no list comes
    // back.
    EXPECT_THROW(limits_mass_cap(kHz), std::runtime_error);

    // failed points into the list: the list must outlive the check.
    const Extreme<double>* failed = nullptr;
    const LimitList grams = limits_mass_cap(kGram);
    EXPECT_EQ(check_limits(grams, kNaN, &failed), kLimitMustBeGreater);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->GetBound(), 0.0);
    // An empty list passes anything, even NaN. A pass also sets failed to null, so the pointer
    // from the check before does not linger.
    EXPECT_EQ(check_limits(LimitList{}, kNaN, &failed), kLimitPassed);
    EXPECT_EQ(failed, nullptr);
}

TEST(LimitLists, AnimationBoundsAreReadWhenTheListIsBuilt) {
    // s refers to the shared limits themselves, while saved is a copy. Without writing it back at
    // the end, later lists would be built with 5 and 6.
    WaveAnimationLimits& s = wave_animation_limits();
    const WaveAnimationLimits saved = s;
    EXPECT_EQ(check_limits(limits_symmetric(), -1000.0), kLimitPassed);
    EXPECT_EQ(check_limits(limits_symmetric(), 1000.5), kLimitMustBeLessOrEq);
    EXPECT_EQ(check_limits(limits_range(), -0.5), kLimitMustBeGreaterOrEq);

    // This list keeps the bounds it was built with. After the limits change to 5 and 6, 100 still
    // passes here but fails in a newly built list.
    const LimitList before = limits_range();
    s.low = 5.0;
    s.high = 6.0;
    EXPECT_EQ(check_limits(before, 100.0), kLimitPassed);
    EXPECT_EQ(check_limits(limits_range(), 100.0), kLimitMustBeLessOrEq);
    s = saved;
}

TEST(LimitLists, BalancerDefaults) {
    EXPECT_EQ(kBalancerLimits.maxSpeed, 5000.0);
    EXPECT_EQ(kBalancerLimits.maxMass, 1000000.0);
    // The f suffix matters: 0.0099f and the double 0.0099 are different values, and the comparison
    // is exact.
    EXPECT_EQ(kBalancerLimits.ratioMin, 0.0099f);
    EXPECT_EQ(kBalancerLimits.angleMin, -360.0);
}

TEST(LimitLists, FailureMessages) {
    // The code picks the wording, and the bound is printed with at most three decimals and no
    // trailing zeros: 0.12345 becomes 0.123 and 5000.0 becomes 5000. A code outside 1 to 4 gives
    // the general text without the bound.
    const struct {
        int code;
        double bound;
        const char* text;
    } cases[] = {
        {1, 0.0, "Mass: must be greater than 0"},
        {2, -360.0, "Mass: must be greater or equal to -360"},
        {3, 5000.0, "Mass: must be less than 5000"},
        {4, 0.12345, "Mass: must be less or equal to 0.123"},
        {0, 1.0, "Mass: invalid value"},
        {7, 1.0, "Mass: invalid value"},
    };
    for (const auto& c : cases) EXPECT_EQ(limit_failure_message("Mass", c.code, c.bound), c.text);

    // The wording is read from the shared texts at the time of the call, so the change shows at
    // once. The reset below keeps it from reaching other tests.
    texts::Messages.MustBeLess = "muss kleiner sein als";
    EXPECT_EQ(limit_failure_message("Masse", 3, 10.0), "Masse: muss kleiner sein als 10");
    texts::Messages.ResetToDefaults();
}

TEST(LimitLists, TheFirstFailingBoundDecides) {
    // Position in the list decides, not how tight a bound is. 10.0 fails both minimums and reports
    // the 10 that stands first; 80.5 is below 90 and fails only the weak maximum. NaN fails all
    // four and so reports the first.
    const LimitList list = {std::make_shared<StrongMin<double>>(10.0),
                            std::make_shared<WeakMin<double>>(20.0),
                            std::make_shared<StrongMax<double>>(90.0),
                            std::make_shared<WeakMax<double>>(80.0)};
    const struct {
        double x;
        int code;
        double bound;
    } cases[] = {
        {10.0, kLimitMustBeGreater, 10.0},
        {19.9, kLimitMustBeGreaterOrEq, 20.0},
        {80.5, kLimitMustBeLessOrEq, 80.0},  // the weak max comes first
        {kNaN, kLimitMustBeGreater, 10.0},
    };
    for (const auto& c : cases) {
        const Extreme<double>* failed = nullptr;
        EXPECT_EQ(check_limits(list, c.x, &failed), c.code) << c.x;
        ASSERT_NE(failed, nullptr) << c.x;
        EXPECT_EQ(failed->GetBound(), c.bound) << c.x;
    }
    // Taken together the four bounds admit 20 to 80, both ends included, because the tighter bound
    // on either side is the weak one.
    EXPECT_EQ(check_limits(list, 20.0), kLimitPassed);
    EXPECT_EQ(check_limits(list, 80.0), kLimitPassed);
}

TEST(LimitValues, CarryTagAndValue) {
    // Make returns the limit through a base pointer, so a reader has to cast to the exact value
    // type. Asking for double where a float is held gives null, not a converted number.
    const auto limit = LimitValueTempl<float>::Make(2, 12.5f);
    const auto* typed = dynamic_cast<const LimitValueTempl<float>*>(limit.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetTag(), 2);
    EXPECT_EQ(typed->GetValue(), 12.5f);
    EXPECT_EQ(dynamic_cast<const LimitValueTempl<double>*>(limit.get()), nullptr);
    const LimitValueTempl<uint16_t> copy = LimitValueTempl<uint16_t>(1, 7);
    EXPECT_EQ(copy.GetTag(), 1);
    EXPECT_EQ(copy.GetValue(), 7);
}

} // namespace
