/*
 * Checks the phasor integration behind the unit changes, then the project's own plausibility
 * checks and its reaction to new settings, all without starting a calculation. Each test fills a
 * small project with readings, calls one check or SetSettings, and reads the flags or converted
 * values back from the project.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "tests/modules/balancing/AdvBalancerTestData.h"

using namespace k2200;

namespace {

// The remove list may be left empty: SetSettings brings it to one entry per plane, which
// StructureChanges relies on when it writes entry 1.
AdvBalancerProject checks_project(uint32_t planes, uint32_t points, std::vector<uint8_t> remove = {}) {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.removeTrial = std::move(remove);
    p.SetSettings(s);
    return p;
}

} // namespace

// Each integration divides the amplitude by w and turns the phase by 90 degrees, forward with true
// and backward with false, and the phase is wrapped into -180 to 180. So 170 + 90 = 260 becomes
// -100. An order of -2 differentiates twice: the amplitude grows by w * w and 170 + 180 = 350
// becomes -10.
TEST(IntegratePhasorBalancer, TableFromTheBalancer) {
    const double w = 2 * std::numbers::pi * 25;
    double a = 10, p = 30;
    EXPECT_TRUE(integrate_phasor(a, p, w, 1, true));
    EXPECT_DOUBLE_EQ(a, 10 / (50 * std::numbers::pi));
    EXPECT_DOUBLE_EQ(p, 120);
    a = 10, p = 30;
    integrate_phasor(a, p, w, 1, false);
    EXPECT_DOUBLE_EQ(p, -60);
    a = 10, p = 170;
    integrate_phasor(a, p, w, 1, true);
    EXPECT_DOUBLE_EQ(p, -100);
    a = 10, p = 170;
    integrate_phasor(a, p, w, -2, false);
    EXPECT_NEAR(p, -10, 1e-12);
    EXPECT_DOUBLE_EQ(a, 10 * w * w);
    a = 10, p = 30;
    // At zero speed order 0 has nothing to divide and succeeds; order 1 would divide by zero, so
    // it returns false and marks both values invalid.
    EXPECT_TRUE(integrate_phasor(a, p, 0.0, 0, true));
    EXPECT_FALSE(integrate_phasor(a, p, 0.0, 1, true));
    EXPECT_TRUE(is_invalid_value(a) && is_invalid_value(p));
}

TEST(AdvBalancerChecks, SpeedWindow) {
    struct Case {
        double ref, other;
        uint32_t flags;
    };
    // The first point's speed is the reference and 5 % either way is allowed: 104.9 passes against
    // 100, 105.1 does not. A reference of 0.005 is too slow to compare with, so it raises the
    // speed error alone, however far off the other point is.
    for (const Case& c : {Case{100, 104.9, 0}, Case{100, 95.1, 0}, Case{100, 105.1, kAdvSpeedChange},
                          Case{100, 94.9, kAdvSpeedChange}, Case{0.005, 1000, kAdvSpeedError}}) {
        AdvBalancerProject p = checks_project(1, 3);
        p.SetReading(0, 0, adv_reading(1, 0, c.ref));
        // A point without a speed in the middle must be passed over, not counted as a change.
        p.SetReading(0, 1, adv_reading(1, 0, invalid_value()));
        p.SetReading(0, 2, adv_reading(1, 0, c.other));
        p.CheckSpeed(0);
        EXPECT_EQ(p.GetErrorFlags(), c.flags) << c.other;
    }
}

// Point 1 lacks a phase, point 2 has zero amplitude and point 3 was never set. With true the
// missing point is tolerated; with false it adds the undefined flag.
TEST(AdvBalancerChecks, Readings) {
    AdvBalancerProject p = checks_project(1, 4);
    p.SetReading(0, 0, adv_reading(1, 0, 10));
    p.SetReading(0, 1, adv_reading(1, invalid_value(), 10));
    p.SetReading(0, 2, adv_reading(0, 0, 10));
    p.CheckReadings(0, true);
    EXPECT_EQ(p.GetErrorFlags(), kAdvPhaseUndefined | kAdvAmplitudeError);
    p.CheckReadings(0, false);  // point 3 has no reading
    EXPECT_EQ(p.GetErrorFlags(), kAdvPhaseUndefined | kAdvAmplitudeError | kAdvUndefinedValues);
}

TEST(AdvBalancerChecks, TrialEffectThresholds) {
    struct Case {
        double change;
        uint32_t errors, warnings;
    };
    // Both runs share one phase, so the effect is just the relative change in amplitude: 2.0 to
    // 2.01 is an error, 2.0 to 2.2 a warning, and 2.0 to 2.5 raises nothing.
    for (const Case& c : {Case{0.005, kAdvTrialEffectLow, 0}, Case{0.10, 0, kAdvTrialEffectLow}, Case{0.25, 0, 0}}) {
        AdvBalancerProject p = checks_project(1, 2);
        for (uint32_t i = 0; i < 2; ++i) {
            p.SetReading(0, i, adv_reading(2.0, 40.0, 10));
            p.SetReading(1, i, adv_reading(2.0 * (1 + c.change), 40.0, 10));
        }
        p.SetTrialWeight(0, 1.0, 0.0);
        p.CheckTrialEffect(1);
        EXPECT_EQ(p.GetErrorFlags(), c.errors) << c.change;
        EXPECT_EQ(p.GetWarningFlags(), c.warnings) << c.change;
    }
}

TEST(AdvBalancerChecks, TrialReferenceFollowsWeightsLeftOn) {
    // Plane 2 keeps its weight: trial run 3 is measured against run 2; trial
    // run 2 against run 0. The reference with the same vibration as the run
    // shows as a low effect.
    AdvBalancerProject p = checks_project(3, 1, {1, 0, 1});
    // Run 3 equals run 2 (9 and 9) but is far from run 0 (1), so the low effect shows up only if
    // run 2 is the reference.
    p.SetReading(0, 0, adv_reading(1, 0, 10));
    p.SetReading(1, 0, adv_reading(5, 0, 10));
    p.SetReading(2, 0, adv_reading(9, 0, 10));
    p.SetReading(3, 0, adv_reading(9, 0, 10));
    for (uint32_t k = 0; k < 3; ++k) p.SetTrialWeight(k, 1, 0);
    p.CheckTrialEffect(3);
    EXPECT_EQ(p.GetErrorFlags(), kAdvTrialEffectLow);
    // Drops the finding of run 3, so the next check speaks for run 2 alone.
    p.ClearFlags();
    p.CheckTrialEffect(2);
    EXPECT_EQ(p.GetErrorFlags(), 0u);
    p.CheckTrialEffect(1);
    EXPECT_EQ(p.GetErrorFlags(), 0u);
    // With neither readings nor a trial weight there is no effect to judge, and the trial counts
    // as undefined.
    AdvBalancerProject q = checks_project(1, 1);
    q.CheckTrialEffect(1);
    EXPECT_EQ(q.GetErrorFlags(), kAdvTrialUndefined);
}

TEST(AdvBalancerSettingsChange, StructureChanges) {
    AdvBalancerProject p = checks_project(3, 3);
    for (uint32_t r = 0; r < 5; ++r) p.SetReading(r, 0, adv_reading(1, 0, 10));
    AdvBalancerSettings s = p.GetSettings();
    s.removeTrial[1] = 0;
    AdvBalancerProject q = p;
    q.SetSettings(s);
    // Whether plane 2 keeps its weight affects the runs after its own trial, run 2. Runs 0 to 2
    // stay and runs 3 and 4 are dropped.
    EXPECT_EQ(q.RunCount(), 3u);
    s = p.GetSettings();
    s.pointCount = 4;
    p.SetSettings(s);
    // Another number of points fits none of the stored runs, so all of them go.
    EXPECT_EQ(p.RunCount(), 0u);
    EXPECT_EQ(p.PointCount(), 4u);
}

TEST(AdvBalancerSettingsChange, UnitsConvert) {
    AdvBalancerProject p = checks_project(1, 2);
    p.SetReading(0, 0, adv_reading(10, 30, 25));
    p.SetReading(0, 1, adv_reading(20, 30, 25));
    p.SetTrialWeight(0, 5, 0);
    AdvBalancerSettings s = p.GetSettings();
    s.massUnit = kKg;
    s.speedUnit = kRPM;
    s.vibrationUnit = kUm;
    // SetSettings reports through these whether the vibration, speed and mass units were accepted
    // and whether the amplitudes were converted.
    bool v = false, sp = false, m = false, a = false;
    p.SetSettings(s, &v, &sp, &m, &a);
    EXPECT_TRUE(v && sp && m && a);
    EXPECT_DOUBLE_EQ(p.GetTrialWeight(0).magnitude, 0.005);
    EXPECT_DOUBLE_EQ(p.GetReading(0, 0).speed, 1500);
    // 10 mm/s at 25 Hz: 10 / (2 pi 25) mm = that x 1000 um, phase turned by -90.
    EXPECT_NEAR(p.GetReading(0, 0).amplitude, 10 / (2 * std::numbers::pi * 25) * 1000, 1e-9);
    EXPECT_DOUBLE_EQ(p.GetReading(0, 0).phase, -60);
    EXPECT_EQ(p.GetSettings().vibrationUnit, kUm);
}

TEST(AdvBalancerSettingsChange, MissingSpeedKeepsVibrationUnit) {
    AdvBalancerProject p = checks_project(1, 2);
    p.SetReading(0, 0, adv_reading(10, 30, 25));
    // Going from mm/s to um divides by the angular speed, which point 1 lacks. The whole change is
    // then given up, so no run ends up with points in two different units.
    p.SetReading(0, 1, adv_reading(20, 30, invalid_value()));
    const AdvBalancerProject before = p;
    AdvBalancerSettings s = p.GetSettings();
    s.vibrationUnit = kUm;
    // Starts as true so that the false expected below must have been written by the call.
    bool v = false, sp = false, m = false, a = true;
    p.SetSettings(s, &v, &sp, &m, &a);
    EXPECT_TRUE(v);
    EXPECT_FALSE(a);
    EXPECT_TRUE(p == before);
    // An incompatible unit is refused outright.
    s.vibrationUnit = kGram;
    p.SetSettings(s, &v, &sp, &m, &a);
    EXPECT_FALSE(v);
    EXPECT_EQ(p.GetSettings().vibrationUnit, kMmPerS);
}
