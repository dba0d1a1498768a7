/*
 * Checks the arithmetic of ProjectBalancer, from influence coefficients to the splitting of a
 * correction onto weights or positions. The tests fill a job with readings through shared helpers;
 * entering readings makes the job compute and append runs, and the assertions query the result.
 * Run 0 is the initial run, one trial run per plane follows, then the correction runs, and a
 * correction is read under the number of the run it was worked out from. Where a test writes into
 * an entry directly, nothing is recomputed until a later call does it.
 */
#include <cfloat>
#include <cmath>
#include <complex>
#include <algorithm>

#include <gtest/gtest.h>

#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/json/JsonFile.h"
#include "core/params/LimitLists.h"
#include "tests/core/balancer/BalancerJobs.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;
using namespace baltest;

constexpr double kNone = DBL_MAX;
constexpr double kDeg = 0.017453292519943295;

// The tolerance is relative above 1 and absolute below it: an influence of 288.46 may differ by
// 2.9e-7, a correction of 0.5 by 1e-9. A purely relative limit would shrink to nothing near zero.
void expect_close(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

std::complex<double> unit_sum(const std::vector<double>& degrees) {
    std::complex<double> sum;
    for (double a : degrees) sum += std::polar(1.0, a * kDeg);
    return sum;
}

std::vector<RunReadings> runs_of(const Json::Value& readings, double rpm) {
    std::vector<RunReadings> runs;
    for (const Json::Value& run : readings) {
        RunReadings r;
        for (const Json::Value& p : run) r.push_back({p[0].asDouble(), p[1].asDouble(), rpm});
        runs.push_back(r);
    }
    return runs;
}

// Influence coefficients and corrections against the reference computed with
// numpy (tests/data/balancer/cross_check.py).
TEST(BalancerCalc, CrossCheckWithTheReferenceSolver) {
    Json::Value data;
    std::string error;
    ASSERT_EQ(json_load_file(error, testsupport::TestDataPath("balancer/cross_check.json"), data, true), RC_OK)
        << error;
    // Without this floor an empty "jobs" array would skip the loop and the test would pass with
    // nothing compared.
    ASSERT_GE(data["jobs"].size(), 7u);
    for (const Json::Value& j : data["jobs"]) {
        const std::string name = j["name"].asString();
        const int planes = static_cast<int>(j["trial_masses"].size());
        ProjectBalancer job;
        job.GetSettings() = job_settings(planes == 1 ? kOnePlane : kTwoPlanes,
                                         static_cast<uint8_t>(j["keep_bits"].asUInt()));
        job.GetSettings().singlePlaneOption = j["plane1_switch"].asBool();
        std::vector<Mass> masses;
        for (const Json::Value& m : j["trial_masses"]) masses.push_back({m[0].asDouble(), m[1].asDouble()});
        const std::vector<RunReadings> runs = runs_of(j["readings"], j["speed_rpm"].asDouble());
        fill(job, runs, masses);
        ASSERT_EQ(job.LastCompleteRun(), static_cast<int>(runs.size()) - 1) << name;

        for (int t = 1; t <= planes; ++t)
            for (int s = 0; s < planes; ++s) {
                // Run t carries the trial mass of plane t, counted from 1; s is the plane where
                // the vibration was measured, counted from 0. Run 2, plane 0 thus holds the effect
                // of the second mass on the first plane.
                const BalancerRunEntry& e = *job.GetEntry(t, s);
                const Json::Value& ref = j["influence"][t - 1][s];
                const std::string what = name + " influence " + std::to_string(t) + std::to_string(s);
                EXPECT_EQ(e.flags, 0) << what;
                expect_close(e.influenceAmplitude, ref[0].asDouble(), what);
                expect_close(e.influencePhase, ref[1].asDouble(), what);
            }
        for (Json::ArrayIndex i = 0; i < j["corrections"].size(); ++i)
            for (int p = 0; p < planes; ++p) {
                // The first correction needs the influences of all planes, so it belongs to the
                // last trial run: run 1 with one plane, run 2 with two.
                const int r = planes + static_cast<int>(i);
                const Json::Value& ref = j["corrections"][i][p];
                const std::string what = name + " correction " + std::to_string(r) + "/" + std::to_string(p);
                double amount, angle;
                ASSERT_TRUE(job.GetCorrection(r, p, amount, angle)) << what;
                expect_close(amount, ref[0].asDouble(), what);
                expect_close(angle, ref[1].asDouble(), what);
            }
    }
}

// A complete one-plane job of the reference readings.
class OnePlaneJob : public ::testing::Test {
protected:
    void SetUp() override {
        job.GetSettings() = job_settings(kOnePlane);
        fill(job, one_plane_runs(), one_plane_masses());
        // Runs 0 to 3 are measured and complete; the job has appended an empty run 4, which some
        // tests use as the run without data.
        ASSERT_EQ(job.LastCompleteRun(), 3);
    }
    ProjectBalancer job;
};

// Taking mass away on the opposite side acts like adding it here, so the amount changes its sign
// and the angle turns by 180 degrees. The setting is changed without a recompute: GetCorrection
// applies the method when it is asked.
TEST_F(OnePlaneJob, RemovalMethodTurnsTheCorrection) {
    double amount, angle;
    ASSERT_TRUE(job.GetCorrection(2, 0, amount, angle));
    job.GetSettings().correctionMethod = kCorrectionRemove;
    double removed, removedAngle;
    ASSERT_TRUE(job.GetCorrection(2, 0, removed, removedAngle));
    EXPECT_DOUBLE_EQ(removed, -amount);
    EXPECT_NEAR(removedAngle, angle + 180.0, 1e-9);  // -86.86 turns to 93.14
}

TEST_F(OnePlaneJob, ZeroTrialMassMarksTheTrialRun) {
    job.SetTrialMass(0, 0.0, 0.0);
    set_reading(job, 1, 0, one_plane_runs()[1][0]);
    const BalancerRunEntry& e = *job.GetEntry(1, 0);
    // The influence is the change in vibration divided by the trial mass, so a zero mass leaves it
    // undefined. The run is marked and no further run is appended.
    EXPECT_TRUE(e.flags & kBalMarkTrialMass);
    EXPECT_FALSE(e.InfluenceValid());
    EXPECT_EQ(job.RunCount(), 2);
}

// The effect is the vector change against the initial run in percent of its largest amplitude. The
// trial readings keep the initial phase of 30 degrees, so the vectors differ by just the added
// amount: 0.02 of 4.2 is 0.48 % and is flagged, 0.2 is 4.8 % and gives a warning, 1.0 is 23.8 %
// and passes.
TEST_F(OnePlaneJob, TrialEffectMarks) {
    // The initial run's largest amplitude is 4.2 mm/s.
    const struct {
        double change;  // mm/s added in phase
        uint8_t flags, warnings;
    } cases[] = {{0.02, kBalMarkTrialEffect, 0}, {0.2, 0, kBalMarkTrialEffect}, {1.0, 0, 0}};
    for (const auto& c : cases) {
        job.SetTrialMass(0, 25.0, 0.0);
        set_reading(job, 1, 0, {4.2 + c.change, 30.0});
        double effect;
        ASSERT_TRUE(job.GetTrialEffect(1, 0, effect));
        EXPECT_NEAR(effect, c.change / 4.2 * 100.0, 1e-9);
        EXPECT_EQ(job.GetEntry(1, 0)->flags & kBalMarkTrialEffect, c.flags) << c.change;
        EXPECT_EQ(job.GetEntry(1, 0)->warnings, c.warnings) << c.change;
    }
    // A warning still gives a correction; promoted, it is gone.
    set_reading(job, 1, 0, {4.4, 30.0});
    EXPECT_TRUE(job.IsRunComplete(1));
    // Promoting moves the warning into the flags; the false result says that the run no longer
    // counts as complete.
    EXPECT_FALSE(job.PromoteWarning(1, 0));
    EXPECT_FALSE(job.IsRunComplete(1));

    // A reference run without vibration tells no effect (and divides by nothing).
    fill(job, one_plane_runs(), one_plane_masses());
    job.GetEntry(0, 0)->amplitude = 0.0;
    double effect = 0.0;
    EXPECT_FALSE(job.GetTrialEffect(1, 0, effect));
    EXPECT_EQ(effect, kNone);
}

// The initial reading of 50 Hz becomes the nominal speed. A deviation of 2.5 Hz still passes and
// 2.6 does not, in both directions. A speed near zero or a missing one gets kBalMarkSpeed instead
// of the tolerance mark.
TEST(BalancerCalc, SpeedChecks) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    job.GetSettings().speedUnit = kHz;
    const struct {
        double hz;
        uint8_t mark;
    } cases[] = {{50.0, 0}, {52.5, 0}, {47.5, 0}, {52.6, kBalMarkSpeedTolerance},
                 {47.4, kBalMarkSpeedTolerance}, {0.005, kBalMarkSpeed}, {kNone, kBalMarkSpeed}};
    fill(job, {{{4.0, 10.0, 50.0}}}, {});
    for (const auto& c : cases) {
        BalancerRunEntry& e = *job.GetEntry(0, 0);
        e.speed = c.hz;
        // The speed was written straight into the entry, so the checks are started by hand. They
        // replace the earlier marks: after 47.4 the case 0.005 expects kBalMarkSpeed alone.
        job.ComputeRun(0, false);
        EXPECT_EQ(job.GetEntry(0, 0)->flags, c.mark) << c.hz;
    }
}

// Two masses are solved from two equations, and the determinant is the difference of the crosswise
// products of the influences. Equal columns make both products the same, so it is 0.
TEST(BalancerCalc, IdenticalInfluenceColumnsAreSingular) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kTwoPlanes);
    // Both trial masses alike and both trial runs alike: the columns match.
    fill(job, {{{5.0, 40.0}, {3.2, -75.0}}, {{8.1, 110.0}, {4.4, -20.0}}, {{8.1, 110.0}, {4.4, -20.0}}},
         {{20.0, 0.0}, {20.0, 0.0}});
    EXPECT_EQ(job.GetEntry(2, 0)->flags, kBalMarkSingular);
    EXPECT_EQ(job.GetEntry(2, 1)->flags, kBalMarkSingular);
    EXPECT_EQ(job.GetEntry(2, 0)->massAmount, kNone);
    EXPECT_EQ(job.LastCompleteRun(), 1);
}

// The correction follows from the initial run alone: 4.2 mm/s divided by 288.458 mm/s per kg is
// 0.01456 kg, or 14.56 g, and the angle is 30 + 180 - 126.86 = 83.14 degrees.
TEST(BalancerCalc, EnteredInfluenceGivesTheCorrection) {
    // The influence of the one-plane reference job, typed in.
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    fill(job, {one_plane_runs()[0]}, one_plane_masses());
    ASSERT_TRUE(job.SetInfluence(0, 0, 0, 288.4581138422345, 126.85962288712248));
    EXPECT_EQ(job.GetEntry(0, 0)->massAmount, kNone);  // the trial mass is no longer known
    EXPECT_TRUE(job.IsInfluenceEntered(1, 0));
    // The trial run counts as done without a reading, so its correction is read under run 1 and an
    // empty run 2 follows.
    EXPECT_TRUE(job.IsTrialRunFromEnteredInfluence(1));
    double amount, angle;
    ASSERT_TRUE(job.GetCorrection(1, 0, amount, angle));
    EXPECT_NEAR(amount, 14.560172858570006, 1e-9);
    EXPECT_NEAR(angle, 83.14037711287753, 1e-9);
    EXPECT_EQ(job.RunCount(), 3);
}

// Works in g m, which equals kg mm. The permissible value is grade / (2 pi f) * rotor mass: 2.5 /
// 157.08 * 50 = 0.796 g m at 25 Hz. The grade of a residual unbalance turns this round: 0.381 / 50
// * 157.08 = 1.198 mm/s.
TEST_F(OnePlaneJob, UnbalanceAndGrade) {
    BalancerSettings& s = job.GetSettings();
    s.rotorMass = 50.0;
    s.radius1 = 100.0;
    s.qualityGrade = 2.5;

    double permissible;
    ASSERT_TRUE(job.GetPermissibleUnbalance(0, 0, permissible));
    EXPECT_NEAR(permissible, 2.5 / (2 * M_PI * 25.0) * 50.0, 1e-12);
    EXPECT_NEAR(job.GetPermissibleUnbalanceIn(0, 0), permissible, 1e-12);
    s.unbalanceUnit = kGmm;
    EXPECT_NEAR(job.GetPermissibleUnbalanceIn(0, 0), permissible * 1000.0, 1e-9);
    s.unbalanceUnit = kGm;

    // Run 2's correction (3.8134 g) at 100 mm on a 50 kg rotor at 25 Hz.
    double unbalance, grade;
    ASSERT_TRUE(job.GetResidualUnbalance(2, 0, unbalance, grade));
    const double gm = 3.8133786058159553e-3 * 100.0;
    EXPECT_NEAR(unbalance, gm, 1e-12);
    EXPECT_NEAR(grade, gm / 50.0 * 2 * M_PI * 25.0, 1e-12);
    ASSERT_TRUE(job.GetTotalResidualUnbalance(2, unbalance, grade));
    EXPECT_NEAR(unbalance, gm, 1e-12);

    double mass;
    ASSERT_TRUE(job.GetEightfoldResidualMass(0, mass));
    // Brought back to a mass at the radius: 8 * 0.796 / 100 = 0.0637 kg, so 63.7 g.
    EXPECT_NEAR(mass, 8.0 * permissible / 100.0 * 1000.0, 1e-9);  // g

    // Without a usable radius: no values, no division by zero.
    for (double radius : {0.0, -5.0, kNone}) {
        s.radius1 = radius;
        EXPECT_FALSE(job.GetEightfoldResidualMass(0, mass)) << radius;
        // This call still succeeds because the run has a correction; the figures that need the
        // radius come back as kNone. A caller has to check the values as well as the result.
        ASSERT_TRUE(job.GetResidualUnbalance(2, 0, unbalance, grade));
        EXPECT_EQ(unbalance, kNone);
        EXPECT_EQ(grade, kNone);
    }
    // Not a complete correction run.
    EXPECT_FALSE(job.GetResidualUnbalance(0, 0, unbalance, grade));
    EXPECT_FALSE(job.GetResidualUnbalance(4, 0, unbalance, grade));
}

TEST(BalancerCalc, KeptTrialMassAndTheInitialUnbalance) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane, 1);
    fill(job, one_plane_runs(), one_plane_masses());
    double amount, angle, kg;
    ASSERT_TRUE(job.GetCorrection(1, 0, amount, angle));
    EXPECT_NEAR(amount, 27.38699180540549, 1e-9);
    // As if the trial mass had come off: the correction of the initial run.
    ASSERT_TRUE(job.GetCorrectionKg(1, 0, kg));
    EXPECT_NEAR(kg, 14.560172858570006e-3, 1e-12);
    EXPECT_NEAR(job.GetEntry(1, 0)->massAmount, 27.38699180540549, 1e-9);  // unchanged

    // The total correction holds the kept trial mass too.
    BalancerSplit total;
    ASSERT_TRUE(job.GetTotalCorrection(0, total));
    // The sum starts with the kept trial mass, which is on the rotor but is not part of the
    // corrections added below.
    std::complex<double> sum = std::polar(25.0, 0.0);
    for (int r = 1; r <= 3; ++r) {
        ASSERT_TRUE(job.GetCorrection(r, 0, amount, angle));
        sum += std::polar(amount, angle * kDeg);
    }
    EXPECT_NEAR(total.amount, std::abs(sum), 1e-9);
    EXPECT_NEAR(total.angle, std::arg(sum) / kDeg, 1e-9);
    EXPECT_EQ(total.mode, kSplitNone);
}

TEST_F(OnePlaneJob, VibrationReductionAndPolarData) {
    double reduction, initial;
    ASSERT_TRUE(job.GetVibrationReduction(2, 0, reduction, initial));
    EXPECT_DOUBLE_EQ(initial, 4.2);
    EXPECT_DOUBLE_EQ(reduction, 100.0 - 1.1 * 100.0 / 4.2);
    EXPECT_FALSE(job.GetVibrationReduction(1, 0, reduction, initial));  // the trial run

    BalancerPolarData data;
    job.FillPolarData(data);
    ASSERT_EQ(data.PlaneCount(), 1u);
    ASSERT_EQ(data.planes[0].size(), 4u);  // the fifth run has no reading
    EXPECT_NEAR(data.planes[0][0].x, 4.2 * std::cos(30 * kDeg), 1e-12);
    EXPECT_NEAR(data.planes[0][0].y, 4.2 * std::sin(30 * kDeg), 1e-12);
    EXPECT_NEAR(data.GetMaxModulus(), 7.9, 1e-12);
    EXPECT_EQ(data.detection, 3u);
}

TEST(BalancerCalc, EqualWeightArrangements) {
    const struct {
        int32_t n;
        double amount, angle;
        double remainder;
    } cases[] = {{3, 0.0, 30.0, 0.0},  {3, 1.5, -100.0, 0.0}, {3, 3.0, 170.0, 0.0}, {3, 4.0, 45.0, 1.0},
                 {4, 2.5, 10.0, 0.0},  {2, 1.0, 90.0, 0.0},   {2, -2.0, 0.0, 0.0},  {6, 0.5, 0.0, -1.5},
                 {6, 3.0, 200.0, 0.0}, {5, 7.0, 0.0, 2.0}};
    for (const auto& c : cases) {
        BalancerSplit split;
        ASSERT_TRUE(ProjectBalancer::ArrangeEqualWeights(c.angle, c.amount, c.n, split)) << c.n << " " << c.amount;
        EXPECT_EQ(split.mode, kSplitEqualWeights);
        ASSERT_EQ(split.weightAngles.size(), size_t(c.n));
        EXPECT_TRUE(std::is_sorted(split.weightAngles.begin(), split.weightAngles.end()));
        EXPECT_NEAR(split.remainder, c.remainder, 1e-12);
        // The weights produce the amount less the remainder, at the angle.
        const std::complex<double> sum = unit_sum(split.weightAngles);
        const double produced = std::fabs(c.amount) - c.remainder;
        EXPECT_NEAR(std::abs(sum - std::polar(produced, c.angle * kDeg)), 0.0, 1e-9) << c.n << " " << c.amount;
    }
    // The Part's examples: N = 3 and A = 0 put the free weights at +-60 degrees
    // about the opposite direction.
    BalancerSplit split;
    ProjectBalancer::ArrangeEqualWeights(0.0, 0.0, 3, split);
    // One weight stays at 0 degrees and the pair sits at 180 - 60 and 180 + 60, the latter given
    // as -120. The sum is 1 - 0.5 - 0.5 = 0.
    EXPECT_NEAR(split.weightAngles[0], -120.0, 1e-9);
    EXPECT_NEAR(split.weightAngles[1], 0.0, 1e-9);
    EXPECT_NEAR(split.weightAngles[2], 120.0, 1e-9);

    // Counts that cannot be arranged, and values that are no angle.
    for (int32_t n : {-1, 0, 1, 100000}) {
        split = BalancerSplit();
        // The stale mode shows that a refused call resets the result instead of leaving old
        // content in it.
        split.mode = kSplitPositions;
        EXPECT_FALSE(ProjectBalancer::ArrangeEqualWeights(0.0, 1.0, n, split)) << n;
        EXPECT_EQ(split.mode, kSplitNone);
        EXPECT_TRUE(split.weightAngles.empty());
    }
    EXPECT_FALSE(ProjectBalancer::ArrangeEqualWeights(std::nan(""), 1.0, 3, split));
    EXPECT_FALSE(ProjectBalancer::ArrangeEqualWeights(0.0, kNone, 3, split));

    // The member form takes the count only with the equal-weights method.
    ProjectBalancer job;
    EXPECT_FALSE(job.ArrangeEqualWeights(0.0, 1.0, split));
    job.GetSettings().correctionMethod = kCorrectionEqualWeights;
    EXPECT_TRUE(job.ArrangeEqualWeights(0.0, 1.0, split));
    EXPECT_EQ(split.weightAngles.size(), 3u);
}

TEST(BalancerCalc, SplitsOntoDirectionsAndPositions) {
    // Two fixed directions: the two masses add up to the correction.
    BalancerSplit split;
    ASSERT_TRUE(ProjectBalancer::SplitOntoTwoAngles(50.0, 10.0, 0.0, 90.0, split));
    EXPECT_EQ(split.mode, kSplitTwoAngles);
    EXPECT_NEAR(std::abs(std::polar(split.mass1, 0.0) + std::polar(split.mass2, 90 * kDeg) -
                         std::polar(10.0, 50 * kDeg)),
                0.0, 1e-12);
    // These directions lie on one line with 0 degrees, so no pair of masses on them can produce
    // the component across that line.
    for (double second : {180.0, 0.0, 360.0, -180.0}) {
        split = BalancerSplit();
        EXPECT_FALSE(ProjectBalancer::SplitOntoTwoAngles(50.0, 10.0, 0.0, second, split)) << second;
        EXPECT_EQ(split.mode, kSplitNone);
    }

    // Eight positions, -10 degrees: between positions 8 and 1.
    ASSERT_TRUE(ProjectBalancer::SplitOntoNearestPositions(-10.0, 5.0, 8, split));
    EXPECT_EQ(split.mode, kSplitPositions);
    EXPECT_EQ(split.positionA, 8u);
    EXPECT_EQ(split.positionB, 1u);
    // Position k of 8 sits at (k - 1) * 45 degrees, so 350 falls between 315 and 360. Position 1
    // takes 5 * sin 35 / sin 45 = 4.06 and position 8 takes 5 * sin 10 / sin 45 = 1.23.
    EXPECT_NEAR(std::abs(std::polar(split.mass1, 315 * kDeg) + std::polar(split.mass2, 0.0) -
                         std::polar(5.0, -10 * kDeg)),
                0.0, 1e-12);
    // Just below a full turn the angle must stay in the last gap and not be rounded on to position
    // 1.
    ASSERT_TRUE(ProjectBalancer::SplitOntoNearestPositions(359.9999999999, 5.0, 8, split));
    EXPECT_EQ(split.positionA, 8u);
    ASSERT_TRUE(ProjectBalancer::SplitOntoNearestPositions(725.0, 5.0, 3, split));
    EXPECT_EQ(split.positionA, 1u);
    EXPECT_EQ(split.positionB, 2u);

    // Opposite or equal positions cannot carry a split.
    EXPECT_FALSE(ProjectBalancer::SplitBetweenPositions(30.0, 5.0, 4, 0, 2, split));
    EXPECT_EQ(split.mode, kSplitNone);
    EXPECT_FALSE(ProjectBalancer::SplitBetweenPositions(30.0, 5.0, 4, 1, 1, split));
    EXPECT_FALSE(ProjectBalancer::SplitOntoNearestPositions(std::nan(""), 5.0, 4, split));
    EXPECT_FALSE(ProjectBalancer::SplitOntoNearestPositions(30.0, 5.0, 0, split));
}

// The way to split depends on what is set for the plane: fixed positions come first, then two
// fixed angles, and with neither the mass stays whole. The angles set first are not withdrawn, so
// the later steps show that positions win over them.
TEST_F(OnePlaneJob, SplitCorrectionFollowsThePlanesPlacement) {
    double amount, angle;
    ASSERT_TRUE(job.GetCorrection(1, 0, amount, angle));
    BalancerSplit split;
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    EXPECT_EQ(split.mode, kSplitNone);
    EXPECT_EQ(split.amount, amount);

    job.SetFixedAngles(1, 0, 0.0, 120.0);
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    EXPECT_EQ(split.mode, kSplitTwoAngles);
    EXPECT_EQ(split.angle2, 120.0);

    job.GetSettings().plane1Positions = 6;
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    EXPECT_EQ(split.mode, kSplitPositions);  // 83.14 degrees: positions 2 and 3
    EXPECT_EQ(split.positionA, 2u);
    EXPECT_EQ(split.positionB, 3u);
    // Indices are stored from 0 and reported from 1. Once set, they replace the two positions
    // nearest to the correction.
    job.SetPositionIndices(1, 0, 0, 1);
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    EXPECT_EQ(split.positionA, 1u);
    EXPECT_EQ(split.positionB, 2u);
    // Opposite stored positions: the mass stays whole.
    job.SetPositionIndices(1, 0, 0, 3);
    // Indices 0 and 3 of 6 are 180 degrees apart. The static split fails on such a pair, but this
    // call succeeds with the undivided amount, so a caller has to look at the mode.
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    EXPECT_EQ(split.mode, kSplitNone);
    EXPECT_EQ(split.amount, amount);

    EXPECT_FALSE(job.SplitCorrection(4, 0, split));  // no correction yet
}

// Four evenly spread weights cancel out; moving the one at 270 to 0 leaves the vector 1 + i, which
// is 1.414 at 45 degrees. The arrangement worked out for the correction of run 1 becomes the
// weight set of run 2.
TEST(BalancerCalc, EqualWeightsCarryOverToTheNextRun) {
    ProjectBalancer job;
    BalancerSettings s = job_settings(kOnePlane);
    s.correctionMethod = kCorrectionEqualWeights;
    s.equalWeights = 4;
    job.GetSettings() = s;
    fill(job, {one_plane_runs()[0]}, {});
    job.SetWeightPositions(0, 0, {0.0, 90.0, 180.0, 270.0});
    job.AddRun();
    job.SetWeightPositions(1, 0, {0.0, 90.0, 180.0, 0.0});  // one weight moved: 1.414 g at 45 degrees
    job.AddRun();
    set_reading(job, 1, 0, one_plane_runs()[1][0]);
    ASSERT_TRUE(job.IsRunComplete(1));
    BalancerSplit split;
    ASSERT_TRUE(job.SplitCorrection(1, 0, split));
    ASSERT_EQ(split.mode, kSplitEqualWeights);
    ASSERT_EQ(job.RunCount(), 3);
    EXPECT_EQ(job.GetWeightPositions(2, 0), split.weightAngles);
    EXPECT_TRUE(job.HasWeightSet(2, 0));
}

TEST(BalancerCalc, Limits) {
    ProjectBalancer job;
    job.GetSettings().plane1Positions = 6;
    const IntLimitList positions = job.MakePositionLimits(false);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0]->Check(0), kLimitMustBeGreaterOrEq);
    EXPECT_EQ(positions[0]->Check(1), kLimitPassed);
    EXPECT_EQ(positions[1]->Check(6), kLimitPassed);
    EXPECT_EQ(positions[1]->Check(7), kLimitMustBeLessOrEq);
    job.GetSettings().plane2Positions = 1;
    // A single position counts as no fixed positions, so the upper bound drops to 0 and no
    // position number passes.
    EXPECT_EQ(job.MakePositionLimits(true)[1]->GetBound(), 0);

    job.GetSettings().speedUnit = kRPM;
    EXPECT_EQ(check_limits(ProjectBalancer::MakeSpeedLimits(job), 299999.0), kLimitPassed);
    EXPECT_EQ(check_limits(ProjectBalancer::MakeSpeedLimits(job), 300000.0), kLimitMustBeLess);
    job.GetSettings().massUnit = kKg;
    EXPECT_EQ(check_limits(ProjectBalancer::MakeMassLimits(job), 1000.0), kLimitMustBeLess);
    EXPECT_EQ(check_limits(ProjectBalancer::MakeAngleLimits(), -360.0), kLimitPassed);
    EXPECT_EQ(check_limits(ProjectBalancer::MakePositiveLimits(), 0.0), kLimitMustBeGreater);
}

// The result runs from 0 up to but not including 360: 725 gives 725 - 720 = 5. kNone passes
// through untouched, so a missing angle stays recognisable.
TEST(BalancerCalc, NormalizeAngle360) {
    const struct {
        double in, out;
    } cases[] = {{0.0, 0.0}, {359.5, 359.5}, {360.0, 0.0}, {-10.0, 350.0}, {725.0, 5.0}, {-720.0, 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeAngle360(c.in), c.out) << c.in;
    EXPECT_EQ(NormalizeAngle360(kNone), kNone);
}

} // namespace
