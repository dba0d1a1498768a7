/*
 * Checks how a value and its unit are compared, converted and printed, and how durations are
 * formatted. The conversions come in two forms: a plain one within a quantity, and one that takes
 * a diameter to pass between circumferential speed and rotation. Failures are told apart by the
 * exact exception text.
 */
#include <cmath>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/units/DurationText.h"
#include "core/units/ValueWithUnit.h"

namespace k2200 {
namespace {

constexpr double kPi = 3.141592653589793;

// An exception of another type is not caught here and fails the test through the framework.
void ExpectRuntimeError(const std::function<void()>& f, const char* text) {
    try {
        f();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(ValueWithUnit, BasicsAndEquality) {
    ValueWithUnit v;
    EXPECT_EQ(v.Value(), 0.0);
    EXPECT_TRUE(v.Unit().IsNone());
    EXPECT_FALSE(v.HasUnit());
    // Without a unit a value is never above a limit, although 5 exceeds 0; with one, the
    // comparison is strict.
    EXPECT_FALSE(ValueWithUnit(5.0, kNoUnit).IsAbove(0.0));
    EXPECT_TRUE(ValueWithUnit(5.0, kMeter).IsAbove(4.0));
    EXPECT_FALSE(ValueWithUnit(5.0, kMeter).IsAbove(5.0));
    // NaN differs from itself under plain ==, so the equality has to treat two NaN values as the
    // same.
    EXPECT_EQ(ValueWithUnit(NAN, kMeter), ValueWithUnit(NAN, kMeter));
    EXPECT_NE(ValueWithUnit(1.0, kMeter), ValueWithUnit(1.0, kMm));
    EXPECT_NE(ValueWithUnit(1.0, kMeter), ValueWithUnit(2.0, kMeter));
    EXPECT_TRUE(ValueWithUnit(1.0, kRPM).IsFrequency());
    EXPECT_TRUE(ValueWithUnit(1.0, kFpm).IsVelocity());
    v.Set(3.0, kHz);
    v.SetValue(4.0);
    EXPECT_EQ(v, ValueWithUnit(4.0, kHz));
}

TEST(ValueWithUnit, ConvertTo) {
    const ValueWithUnit c(100.0, kDegC);
    EXPECT_DOUBLE_EQ(c.ConvertTo(kDegF).Value(), 212.0);
    EXPECT_EQ(c.ConvertTo(kDegF).Unit(), kDegF);
    EXPECT_EQ(c.ConvertTo(kDegC), c);
    ExpectRuntimeError([&] { c.ConvertTo(kMeter); }, "unit conversion error");
}

TEST(ValueWithUnit, ConvertThroughDiameter) {
    const ValueWithUnit diameter(1.0, kMeter);
    const ValueWithUnit speed(1.0, kMPerS);
    // Frequency is speed / (pi * diameter). For 1000 mm/s and 500 mm that is 1 / (0.5 * pi) =
    // 0.637 turns per second, or about 38.2 RPM.
    EXPECT_NEAR(speed.ConvertTo(kHz, diameter).Value(), 1.0 / kPi, 1e-15);
    // Circumferential speed in another unit, diameter in mm, target in RPM.
    EXPECT_NEAR(ValueWithUnit(1000.0, kMmPerS).ConvertTo(kRPM, ValueWithUnit(500.0, kMm)).Value(),
                60.0 / (0.5 * kPi), 1e-12);
    // A rotation into a circumferential speed.
    const ValueWithUnit rotation(60.0, kRPM);
    // 60 RPM is one turn per second; a 2 m diameter gives 6.283 m/s, so 6283.2 mm/s.
    const ValueWithUnit v = rotation.ConvertTo(kMmPerS, ValueWithUnit(2.0, kMeter));
    EXPECT_NEAR(v.Value(), kPi * 2.0 * 1000.0, 1e-9);
    EXPECT_EQ(v.Unit(), kMmPerS);
    // A plain conversion needs no diameter.
    EXPECT_DOUBLE_EQ(rotation.ConvertTo(kHz, ValueWithUnit()).Value(), 1.0);

    ExpectRuntimeError([&] { speed.ConvertTo(kHz, ValueWithUnit(0.0, kMeter)); }, "undefined diameter");
    ExpectRuntimeError([&] { speed.ConvertTo(kHz, ValueWithUnit(1.0, kNoUnit)); }, "undefined diameter");
    ExpectRuntimeError([&] { ValueWithUnit(1.0, kDegC).ConvertTo(kHz, diameter); }, "unit conversion error");
    // A diameter in seconds is a failed conversion to length, not an undefined diameter.
    ExpectRuntimeError([&] { speed.ConvertTo(kHz, ValueWithUnit(1.0, kSecond)); }, "unit conversion error");
}

TEST(ValueWithUnit, Text) {
    EXPECT_EQ(ValueWithUnit(2.5, kMPerS2).ToText(3, true, true, true), "2.5 m/s²");
    EXPECT_EQ(ValueWithUnit(0.5, kUm).ToText(3, false, true, true), "0.500 µm");
}

TEST(DurationText, PrefixFromNanoToNone) {
    EXPECT_EQ(format_duration(DurationText{0.0025, 3}), "2.5\t ms");
    EXPECT_EQ(format_duration(DurationText{12.345, 3}), "12.3\t s");
    EXPECT_EQ(format_duration(DurationText{0.000123456, 3}), "123\t µs");
    // 999.6 µs rounds to 1000 at three digits, so the text moves up to 1 ms. Below nano there is
    // no further step: 2e-11 s stays 0.02 ns.
    EXPECT_EQ(format_duration(DurationText{0.0009996, 3}), "1\t ms");
    EXPECT_EQ(format_duration(DurationText{2e-11, 3}), "0.02\t ns");
}

} // namespace
} // namespace k2200
