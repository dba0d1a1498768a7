/*
 * Checks conversions between units, from plain factors and offsets up to phasors with a frequency
 * and a detection type. The lower level finds factor, offset and integration order for a pair of
 * units; the value and phasor functions apply them, in returning, output-argument, in-place and
 * throwing forms. A missing value is DBL_MAX and mostly passes through as a success. The failure
 * cases matter most to callers, because some failures hand the input back, some leave a variable
 * untouched and others set the outputs to DBL_MAX.
 */
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/numeric/NumericHelpers.h"
#include "core/units/UnitConversion.h"

namespace k2200 {
namespace {

// The tolerance is relative for expected values above 1 and absolute below: 9806.65 may differ by
// about 1e-8, but 0.001 by 1e-12.
void ExpectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
}

// Makes a unit that carries its own text, given as bytes in the stated code page.
Unit User(const char* text, uint32_t codePage) {
    Unit u;
    u.SetUserNarrow(text, codePage);
    return u;
}

// A converted value is value * factor + offset, so 100 °C become 100 * 1.8 + 32 = 212 °F.
struct ConversionCase {
    const char* name;
    Unit from, to;
    double factor, offset;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, FactorAndOffset) {
    const ConversionCase& c = GetParam();
    double factor = 0, offset = 0;
    ASSERT_TRUE(get_conversion(c.from, c.to, factor, offset));
    ExpectClose(factor, c.factor);
    ExpectClose(offset, c.offset);
    // The extended form agrees and reports no integration.
    int32_t order = 7;
    // The order starts at 7, so the 0 expected next must have been written by the call.
    ASSERT_TRUE(get_conversion_ex(c.from, c.to, factor, offset, order));
    EXPECT_EQ(order, 0);
    ExpectClose(factor, c.factor);
}

// The offset belongs to the target unit: for °F to °C it is -32 / 1.8 = -160 / 9. Two user units
// with the same text convert one to one even when their code pages differ. The names become part
// of the test names, which is why they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(
        ConversionCase{"CtoF", kDegC, kDegF, 1.8, 32.0},
        ConversionCase{"FtoC", kDegF, kDegC, 1.0 / 1.8, -160.0 / 9.0},
        ConversionCase{"KtoC", kKelvin, kDegC, 1.0, -273.15},
        ConversionCase{"MmPerSToIps", kMmPerS, kIps, 0.03937007874015748, 0.0},
        ConversionCase{"IpsToMmPerS", kIps, kMmPerS, 25.4, 0.0},
        ConversionCase{"GToMPerS2", kG, kMPerS2, 9.80665, 0.0},
        ConversionCase{"MPerS2ToG", kMPerS2, kG, 0.10197162129779283, 0.0},
        ConversionCase{"MilToUm", kMil, kUm, 25.4, 0.0},
        ConversionCase{"BarToKPa", kBar, kKPa, 100.0, 0.0},
        ConversionCase{"HzToRpm", kHz, kRPM, 60.0, 0.0},
        ConversionCase{"CpmToHz", kCPM, kHz, 1.0 / 60.0, 0.0},
        ConversionCase{"KgToLb", kKg, kLb, 2.204622621848776, 0.0},
        ConversionCase{"HourToMinute", kHour, kMinute, 60.0, 0.0},
        ConversionCase{"MVToV", kMV, kVolt, 0.001, 0.0},
        ConversionCase{"MmToUm", kMm, kUm, 1000.0, 0.0},
        ConversionCase{"SameUser", User("rpm", 0), User("rpm", 65001), 1.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionFails, DifferentClassesNoneAndUserTexts) {
    // Both outputs start at 5 to show that a failed call resets them to factor 1 and offset 0.
    double factor = 5, offset = 5;
    EXPECT_FALSE(get_conversion(kMPerS, kMeter, factor, offset));
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(offset, 0.0);
    // A unit without quantity does not convert even to itself.
    EXPECT_FALSE(get_conversion(kNoUnit, kNoUnit, factor, offset));
    EXPECT_FALSE(get_conversion(kInvalidUnit, kInvalidUnit, factor, offset));
    EXPECT_FALSE(get_conversion(User("a", 0), User("b", 0), factor, offset));
    // A user text is not matched against the built-in units, even when it spells one of them.
    EXPECT_FALSE(get_conversion(User("Hz", 0), kHz, factor, offset));
    int32_t order;
    EXPECT_FALSE(get_conversion_ex(kMPerS, kHz, factor, offset, order));
    EXPECT_FALSE(get_conversion_ex(User("m", 0), kMeter, factor, offset, order));
    // A failed lookup also gives 1.0, so this result alone cannot be told from a real one-to-one
    // conversion. Callers who need to know must use the form that returns a bool.
    EXPECT_EQ(get_conversion_factor(kMPerS, kHz), 1.0);
}

// The order is how often the source must be integrated over time to reach the target; negative
// orders differentiate. The factor holds the unit scale only, without any power of the frequency.
struct OrderCase {
    Unit from, to;
    int32_t order;
    double factor;
};

TEST(ConversionEx, TimeIntegrationOrders) {
    // From g to mm/s, for example, is one integration, and the factor is 9.80665 * 1000 = 9806.65.
    // The frequency still has to be applied by the caller.
    const OrderCase cases[] = {
        {kMPerS, kUm, 1, 1e6},
        {kMPerS2, kMeter, 2, 1.0},
        {kMeter, kMPerS2, -2, 1.0},
        {kG, kMmPerS, 1, 9806.65},
        {kIps, kMil, 1, 1000.0},
        {kMm, kMPerS, -1, 1e-3},
        {kMPerS2, kMmPerS, 1, 1000.0},
        {kMPerS, kMPerS2, -1, 1.0},
    };
    for (const OrderCase& c : cases) {
        double factor = 0, offset = 9;
        int32_t order = 9;
        ASSERT_TRUE(get_conversion_ex(c.from, c.to, factor, offset, order)) << c.from.ToText();
        EXPECT_EQ(order, c.order) << c.from.ToText() << " -> " << c.to.ToText();
        ExpectClose(factor, c.factor);
        EXPECT_EQ(offset, 0.0);
        EXPECT_EQ(integration_order(c.from, c.to), c.order);
        ExpectClose(get_conversion_factor(c.from, c.to), c.factor);
        double pure = 3;
        // Where an integration is needed there is no pure factor: the call fails and leaves its
        // output alone, unlike get_conversion, which resets its outputs.
        EXPECT_FALSE(get_pure_factor(c.from, c.to, pure));
        EXPECT_EQ(pure, 3.0);
    }
    EXPECT_EQ(integration_order(kMPerS, kHz), 0);
    EXPECT_EQ(integration_order(&kMPerS, nullptr), 0);
    // A target without quantity is not "the derivative" of a unit without one.
    EXPECT_EQ(integration_order(kMPerS2, kNoUnit), 0);
}

TEST(Compatibility, ClassesIntegralsAndUserTexts) {
    // The first flag permits integration from the first unit to the second, the second flag
    // differentiation. Units of the same class need neither, and unrelated classes fail even with
    // both set.
    EXPECT_TRUE(units_compatible(kMPerS, kMeter, true, false));
    EXPECT_FALSE(units_compatible(kMPerS, kMeter, false, true));
    EXPECT_TRUE(units_compatible(kMPerS, kMPerS2, false, true));
    EXPECT_TRUE(units_compatible(kMPerS2, kMil, true, false));
    EXPECT_TRUE(units_compatible(kMeter, kG, false, true));
    EXPECT_TRUE(units_compatible(kIps, kMmPerS, false, false));
    EXPECT_FALSE(units_compatible(kIps, kHz, true, true));
    EXPECT_FALSE(units_compatible(kNoUnit, kNoUnit, true, true));
    EXPECT_FALSE(units_compatible(&kMeter, nullptr, true, true));
    EXPECT_TRUE(units_compatible(User("x", 0), User("x", 65001), false, false));
    EXPECT_FALSE(units_compatible(User("x", 0), User("y", 0), true, true));
    EXPECT_FALSE(units_compatible(User("m", 0), kMeter, true, true));
}

TEST(ScalePerStep, FallsBackToHertz) {
    double out = 0;
    int32_t order = 5;
    // The input is a number of steps per source unit. With 2 steps per m/s one step is 0.5 m/s, or
    // 500 mm/s.
    EXPECT_TRUE(scale_per_step(kMPerS, kMmPerS, 2.0, out, order));
    EXPECT_DOUBLE_EQ(out, 500.0);
    EXPECT_EQ(order, 0);
    // Seconds do not convert to RPM: the source is read as Hz.
    EXPECT_TRUE(scale_per_step(kSecond, kRPM, 4.0, out, order));
    // Read as Hz, 4 steps per unit give 60 / 4 = 15 RPM per step. If that second attempt fails as
    // well, the output becomes 1.
    EXPECT_DOUBLE_EQ(out, 15.0);
    EXPECT_FALSE(scale_per_step(kSecond, kMeter, 4.0, out, order));
    EXPECT_EQ(out, 1.0);

    double factor = 0, offset = 0;
    // The raw value 10 stands for 0 °C here. The factor is 1.8 / 2 = 0.9 and the offset 32 - 10 *
    // 0.9 = 23, so raw 10 gives 9 + 23 = 32 °F.
    EXPECT_TRUE(scale_and_shift_per_step(kDegC, kDegF, 2.0, 10.0, factor, offset));
    EXPECT_DOUBLE_EQ(factor, 0.9);
    EXPECT_NEAR(offset, 32.0 - 9.0, 1e-12);
    EXPECT_TRUE(scale_and_shift_per_step(kMPerS, kMeter, 1.0, 0.0, factor, offset) == false);
    // The fallback to Hz covers the shifted form too: 60 / 2 = 30, and the zero point 1 becomes an
    // offset of -1 * 30.
    EXPECT_TRUE(scale_and_shift_per_step(kSecond, kRPM, 2.0, 1.0, factor, offset));
    EXPECT_DOUBLE_EQ(factor, 30.0);
    EXPECT_DOUBLE_EQ(offset, -30.0);
}

TEST(RecalcValue, ConvertsOrThrows) {
    EXPECT_DOUBLE_EQ(recalc_value(100.0, &kDegC, &kDegF), 212.0);
    // A missing value is returned before the units matter; °C to m would otherwise fail.
    EXPECT_EQ(recalc_value(DBL_MAX, &kDegC, &kMeter), DBL_MAX);
    EXPECT_EQ(recalc_value(3.0, &kMeter, &kMeter), 3.0);
    // The first pair could be reached by integration, but a plain value has no frequency to
    // integrate with, so it throws like unrelated units or a null pointer.
    for (auto [from, to] : {std::pair{&kMPerS, &kMeter}, std::pair{&kMPerS, &kHz},
                            std::pair<const Unit*, const Unit*>{nullptr, &kMeter}}) {
        try {
            recalc_value(1.0, from, to);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error while recalculating value.");
        }
    }
}

TEST(RecalcValue, TryAndInPlaceForms) {
    double out = 0;
    // The two kinds of failure differ: a null unit hands the input back in the output, while units
    // that do not convert, as in the last call of this block, set it to DBL_MAX.
    EXPECT_FALSE(try_recalc_value(4.0, nullptr, &kMeter, out));
    EXPECT_EQ(out, 4.0);
    // FLT_MAX counts as missing as well and comes out as DBL_MAX. The call succeeds although m and
    // Hz do not convert.
    EXPECT_TRUE(try_recalc_value(double(FLT_MAX), &kMeter, &kHz, out));
    EXPECT_EQ(out, DBL_MAX);
    EXPECT_TRUE(try_recalc_value(2.0, &kMeter, &kMm, out));
    EXPECT_DOUBLE_EQ(out, 2000.0);
    // Unit and detection factors multiply: 1 m peak is 1000 mm peak, or 2000 mm peak to peak.
    EXPECT_TRUE(try_recalc_value(1.0, &kMeter, &kMm, out, kDetectPeak, kDetectPeakToPeak));
    EXPECT_DOUBLE_EQ(out, 2000.0);
    EXPECT_TRUE(try_recalc_value(2.0, &kMeter, &kMeter, out, kDetectRms, kDetectPeak));
    EXPECT_DOUBLE_EQ(out, 2.0 * detect_factor(kDetectRms, kDetectPeak));
    EXPECT_FALSE(try_recalc_value(2.0, &kMPerS, &kMeter, out));
    EXPECT_EQ(out, DBL_MAX);

    double v = 2.0;
    EXPECT_TRUE(recalc_value_in_place(v, &kKg, &kGram));
    EXPECT_DOUBLE_EQ(v, 2000.0);
    // A failed in-place call keeps the old value, so ignoring the result leaves a number still in
    // the source unit.
    EXPECT_FALSE(recalc_value_in_place(v, &kMPerS, &kMeter));
    EXPECT_DOUBLE_EQ(v, 2000.0);
    EXPECT_FALSE(recalc_value_in_place(v, &kGram, nullptr));
    v = DBL_MAX;
    EXPECT_TRUE(recalc_value_in_place(v, &kMPerS, &kMeter));
    EXPECT_EQ(v, DBL_MAX);
}

TEST(RecalcValue, DetectionOnly) {
    double out = 0;
    EXPECT_TRUE(convert_detection(1.0, out, kDetectPeak, kDetectPeakToPeak));
    EXPECT_DOUBLE_EQ(out, 2.0);
    // Without a target detection type the call fails but still copies the input to the output.
    EXPECT_FALSE(convert_detection(1.0, out, kDetectPeak, std::nullopt));
    EXPECT_EQ(out, 1.0);
    EXPECT_TRUE(convert_detection(DBL_MAX, out, kDetectPeak, kDetectPeakToPeak));
    EXPECT_EQ(out, DBL_MAX);
    double v = 3.0;
    EXPECT_TRUE(convert_detection_in_place(v, kDetectPeakToPeak, kDetectPeak));
    EXPECT_DOUBLE_EQ(v, 1.5);
}

// 2 pi x 159.15494309189535 = 1000 rad/s.
constexpr double kF1000 = 159.15494309189535;

TEST(RecalcPhasor, IntegratesAccelerationToVelocity) {
    double a, p, f;
    EXPECT_TRUE(recalc_phasor(10.0, 0.0, kF1000, a, p, f, &kMPerS2, &kMmPerS, &kHz, &kHz, kDetectRms,
                              kDetectRms, true));
    // 10 m/s² / 1000 rad/s = 0.01 m/s = 10 mm/s.
    EXPECT_NEAR(a, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(p, 90.0);
    EXPECT_DOUBLE_EQ(f, kF1000);
    // Without the convention flag the phase turns the other way.
    EXPECT_TRUE(recalc_phasor(10.0, 0.0, kF1000, a, p, f, &kMPerS2, &kMmPerS, &kHz, &kHz, kDetectRms,
                              kDetectRms, false));
    EXPECT_DOUBLE_EQ(p, -90.0);
    // Twice, to displacement in µm, with the line frequency given in RPM.
    EXPECT_TRUE(recalc_phasor(1.0, 0.0, kF1000 * 60.0, a, p, f, &kMPerS2, &kUm, &kRPM, &kHz,
                              kDetectPeak, kDetectPeakToPeak, true));
    // The frequency is brought from RPM to Hz before it is used. Then 1 m/s² / 1000² = 1e-6 m = 1
    // µm peak, which is 2 µm peak to peak.
    EXPECT_NEAR(a, 1e6 / 1e6 * 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(p, 180.0);
    EXPECT_NEAR(f, kF1000, 1e-9);
    // Differentiating velocity to acceleration multiplies.
    EXPECT_TRUE(recalc_phasor(1.0, 30.0, kF1000, a, p, f, &kMPerS, &kMPerS2, &kHz, &kHz, kDetectRms,
                              kDetectRms, true));
    EXPECT_NEAR(a, 1000.0, 1e-9);
    // Differentiating turns the phase against the direction of an integral: 30 - 90 = -60.
    EXPECT_DOUBLE_EQ(p, -60.0);
}

TEST(RecalcPhasor, PlainConversionsAndFailures) {
    double a, p, f;
    // Missing argument: outputs are the inputs.
    EXPECT_FALSE(recalc_phasor(1.0, 2.0, 3.0, a, p, f, &kMeter, &kMm, &kHz, &kHz, std::nullopt,
                               kDetectRms, true));
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(p, 2.0);
    EXPECT_EQ(f, 3.0);
    // Nothing to change.
    EXPECT_TRUE(recalc_phasor(1.0, 2.0, 3.0, a, p, f, &kMeter, &kMeter, &kHz, &kHz, kDetectRms,
                              kDetectRms, true));
    // Same unit, frequency and detection change; the amplitude offset is never applied.
    EXPECT_TRUE(recalc_phasor(1.0, 2.0, 3.0, a, p, f, &kMeter, &kMeter, &kHz, &kRPM, kDetectPeak,
                              kDetectPeakToPeak, true));
    // Only the detection type changes the amplitude here, from peak to peak-to-peak, while 3 Hz
    // become 180 RPM.
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(f, 180.0);
    EXPECT_TRUE(recalc_phasor(10.0, 5.0, 3.0, a, p, f, &kDegC, &kDegF, &kHz, &kHz, kDetectRms,
                              kDetectRms, true));
    // 10 * 1.8 = 18 and not 50, because an oscillation amplitude is a difference and has no zero
    // point to shift.
    EXPECT_DOUBLE_EQ(a, 18.0);
    EXPECT_DOUBLE_EQ(p, 5.0);
    // Frequency units that do not convert, amplitude units that do not convert.
    EXPECT_FALSE(recalc_phasor(1.0, 2.0, 3.0, a, p, f, &kMeter, &kMm, &kHz, &kSecond, kDetectRms,
                               kDetectRms, true));
    // With all arguments present, a failed conversion marks the outputs as missing instead of
    // returning the inputs.
    EXPECT_EQ(a, DBL_MAX);
    EXPECT_EQ(f, DBL_MAX);
    EXPECT_FALSE(recalc_phasor(1.0, 2.0, 3.0, a, p, f, &kMeter, &kHz, &kHz, &kHz, kDetectRms,
                               kDetectRms, true));
    EXPECT_EQ(p, DBL_MAX);
    // Integration needs a valid positive frequency.
    for (double bad : {0.0, -5.0, DBL_MAX}) {
        EXPECT_FALSE(recalc_phasor(1.0, 2.0, bad, a, p, f, &kMPerS, &kMeter, &kHz, &kHz, kDetectRms,
                                   kDetectRms, true));
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(p, DBL_MAX);
        EXPECT_EQ(f, DBL_MAX);
    }
    // An amplitude without value passes through.
    EXPECT_TRUE(recalc_phasor(DBL_MAX, 0.0, kF1000, a, p, f, &kMPerS, &kMeter, &kHz, &kHz,
                              kDetectRms, kDetectPeak, true));
    EXPECT_EQ(a, DBL_MAX);
    // The phase is still turned by the integration although there is no amplitude to scale.
    EXPECT_DOUBLE_EQ(p, 90.0);
}

// This form takes its units by value or reference instead of by pointer. It differs from
// recalc_phasor in two rules: the detection types do not rescale the amplitude, and a valid speed
// is required as soon as anything differs.
TEST(ConvertPhasor, SpeedUnitsIntegrationAndCarriedDetection) {
    double a, p, s;
    // Nothing differs: inputs as they are, even without a speed.
    EXPECT_TRUE(convert_phasor(3.0, 40.0, DBL_MAX, a, p, s, kMmPerS, kMmPerS, kRPM, kRPM, kDetectRms, kDetectRms,
                               true));
    EXPECT_EQ(a, 3.0);
    EXPECT_EQ(p, 40.0);
    EXPECT_EQ(s, DBL_MAX);
    // Speed in RPM to Hz; velocity to displacement at 2 pi f, f the speed in Hz.
    EXPECT_TRUE(convert_phasor(10.0, 0.0, kF1000 * 60.0, a, p, s, kMPerS, kMm, kRPM, kHz, kDetectRms,
                               kDetectRms, true));
    EXPECT_NEAR(s, kF1000, 1e-9);
    EXPECT_NEAR(a, 10.0, 1e-9);  // 10 m/s / 1000 rad/s = 0.01 m = 10 mm
    EXPECT_DOUBLE_EQ(p, 90.0);
    EXPECT_TRUE(convert_phasor(10.0, 0.0, kF1000, a, p, s, kMPerS, kMm, kHz, kHz, kDetectRms, kDetectRms,
                               false));
    EXPECT_DOUBLE_EQ(p, -90.0);
    // Detection types differ: carried, the amplitude is not rescaled (it
    // would be by recalc_phasor).
    EXPECT_TRUE(convert_phasor(2.0, 10.0, 25.0, a, p, s, kMPerS, kMmPerS, kHz, kHz, kDetectPeak,
                               kDetectPeakToPeak, true));
    // 2 m/s are 2000 mm/s; applying the change from peak to peak-to-peak as well would give 4000.
    EXPECT_DOUBLE_EQ(a, 2000.0);
    EXPECT_DOUBLE_EQ(p, 10.0);
    EXPECT_TRUE(convert_phasor(2.0, 10.0, 25.0, a, p, s, kMmPerS, kMmPerS, kHz, kHz, kDetectPeak, kDetectRms,
                               true));
    EXPECT_DOUBLE_EQ(a, 2.0);
}

TEST(ConvertPhasor, MissingOrNonPositiveSpeedAndUnconvertibleUnitsFail) {
    double a, p, s;
    // A missing or non-positive speed makes all three outputs missing, not just the speed.
    for (double bad : {0.0, -3.0, DBL_MAX, double(NAN)}) {
        // Fails even where no integration would be needed.
        EXPECT_FALSE(convert_phasor(1.0, 2.0, bad, a, p, s, kMPerS, kMmPerS, kHz, kHz, kDetectRms, kDetectRms,
                                    true));
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(p, DBL_MAX);
        EXPECT_EQ(s, DBL_MAX);
    }
    EXPECT_FALSE(convert_phasor(1.0, 2.0, 3.0, a, p, s, kMPerS, kHz, kHz, kHz, kDetectRms, kDetectRms, true));
    EXPECT_EQ(a, DBL_MAX);
    EXPECT_FALSE(convert_phasor(1.0, 2.0, 3.0, a, p, s, kMPerS, kMPerS, kHz, kSecond, kDetectRms, kDetectRms,
                                true));
    EXPECT_EQ(s, DBL_MAX);
}

TEST(RecalcPhasor, RecordAndInPlaceFormsAgree) {
    // The record form reads its inputs from the fields and puts the results into separate out
    // fields, so the inputs remain. The in-place form overwrites its arguments; both must give the
    // same numbers.
    PhasorRecalc line;
    line.amplitude = 10.0;
    line.phase = 170.0;
    line.frequency = kF1000;
    line.from = &kMPerS2;
    line.to = &kMmPerS;
    line.fromFrequencyUnit = &kHz;
    line.toFrequencyUnit = &kHz;
    line.fromDetect = kDetectRms;
    line.toDetect = kDetectRms;
    line.phaseConvention = true;
    EXPECT_TRUE(recalc_phasor(line));
    double a = 10.0, p = 170.0, f = kF1000;
    EXPECT_TRUE(recalc_phasor_in_place(a, p, f, &kMPerS2, &kMmPerS, &kHz, &kHz, kDetectRms, kDetectRms,
                                       true));
    EXPECT_DOUBLE_EQ(a, line.outAmplitude);
    EXPECT_DOUBLE_EQ(p, line.outPhase);
    // 170 + 90 = 260, which wraps to -100.
    EXPECT_DOUBLE_EQ(p, -100.0);
    EXPECT_DOUBLE_EQ(f, line.outFrequency);
}

TEST(RecalcAmplitude, ConvertsOrThrows) {
    EXPECT_NEAR(recalc_amplitude(10.0, kF1000, &kMPerS2, &kMmPerS), 10.0, 1e-9);
    // Both units are velocities, so nothing is integrated and the 50 Hz do not affect the result.
    EXPECT_DOUBLE_EQ(recalc_amplitude(1.0, 50.0, &kIps, &kMmPerS), 25.4);
    try {
        // Going from acceleration to velocity divides by the frequency, so a frequency of 0 has to
        // end in the exception.
        recalc_amplitude(1.0, 0.0, &kMPerS2, &kMmPerS);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error while recalculating amplitude.");
    }
    EXPECT_THROW(recalc_amplitude(1.0, 50.0, nullptr, &kMmPerS), std::runtime_error);
}

TEST(AutoPrefix, PicksTheLargestPrefixNotAboveTheValue) {
    // As the results show, these numbers run from the smallest prefix to the largest: 6 is micro
    // and 3 is kilo. The second argument limits the significant digits, so 1234.5 becomes 1.23
    // with prefix 3.
    const uint32_t small[] = {6, 5, 4, 3};
    auto [v, p] = auto_prefix(0.000123, 3, small);
    EXPECT_DOUBLE_EQ(v, 123.0);
    EXPECT_EQ(p, 6u);
    std::tie(v, p) = auto_prefix(1234.5, 3, small);
    EXPECT_DOUBLE_EQ(v, 1.23);
    EXPECT_EQ(p, 3u);
    std::tie(v, p) = auto_prefix(-1234.5, 3, small);
    EXPECT_DOUBLE_EQ(v, -1.23);
    EXPECT_EQ(p, 3u);
    std::tie(v, p) = auto_prefix(0.0, 3, small);
    // Zero lies below every prefix and takes the first one of the list. A value too small for the
    // list does the same: 5e-9 becomes 0.005 with prefix 6.
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(p, 6u);
    std::tie(v, p) = auto_prefix(5e-9, 3, small);
    EXPECT_NEAR(v, 5e-3, 1e-15);
    EXPECT_EQ(p, 6u);
    std::tie(v, p) = auto_prefix(42.0, 3, {});
    EXPECT_EQ(v, 42.0);
    // An empty list leaves the value as it is and reports that no prefix was chosen.
    EXPECT_EQ(p, kNoPrefix);
}

TEST(UnitConversionRecord, PreparedFactorsAndTexts) {
    const UnitConversion c(kDegC, kDegF, true);
    EXPECT_DOUBLE_EQ(c.Convert(100.0), 212.0);
    EXPECT_EQ(c.FromText(), "°C");
    EXPECT_EQ(c.ToText(), "°F");
    // The last argument decides what units that do not convert lead to: false keeps factor 1 and
    // offset 0, which lets values through unchanged, and true makes the constructor throw.
    const UnitConversion loose(kMeter, kHz, false);
    EXPECT_EQ(loose.factor, 1.0);
    EXPECT_EQ(loose.offset, 0.0);
    try {
        UnitConversion strict(kMeter, kHz, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unit conversion error");
    }
}

} // namespace
} // namespace k2200
