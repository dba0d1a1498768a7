/*
 * Runs the balancing calculation on made-up readings and compares the stored system, corrections
 * and residuals with the same complex arithmetic done here. A project is built by calc_project,
 * Start hands it to the algorithm, Recorder waits for the finish message, and StopAndWait comes
 * before any result is read. The later tests cover refused starts, a zero trial mass, a stop
 * during the refinement and an exception inside it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <future>
#include <thread>

#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "tests/modules/balancing/AdvBalancerTestData.h"
#include "tests/support/WaitBound.h"

using namespace k2200;

namespace {

constexpr double kDeg = 0.017453292519943295;

// Takes the angle in degrees, as the readings and weights hold it; std::polar wants radians.
Complex polar(double m, double a) { return std::polar(m, a * kDeg); }

// Records the two messages; finished fulfils a promise the test waits on.
struct Recorder {
    // Atomic because the messages may arrive on another thread than the one that checks the
    // counts.
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::promise<void> done;
    // The lambdas keep a pointer to this Recorder, so it must outlive the algorithm; the tests
    // declare it first, which destroys it last.
    AdvBalancerAlgorithm::Callbacks Callbacks() {
        return {[this] { ++started; }, [this] {
                    // Counted before the promise is set, so a test released by Wait already sees
                    // the new count. A second set_value would throw, so one Recorder serves one
                    // calculation.
                    ++finished;
                    done.set_value();
                }};
    }
    // A promise gives out its future once, so Wait can be called once per Recorder. A failed
    // ASSERT here leaves Wait only, not the calling test.
    void Wait() { ASSERT_EQ(done.get_future().wait_for(testsupport::WaitBound()), std::future_status::ready); }
};

// Builds a complete project whose runs and points all differ, so a mixed-up index changes the
// result. Run 1, point 1 reads 2 + 1 + 0.3 * 1 * 2 = 3.6 at 30 + 17 = 47 degrees.
AdvBalancerProject calc_project(uint32_t planes, uint32_t points, std::vector<uint8_t> remove,
                           std::vector<uint8_t> keep = {}) {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.removeTrial = std::move(remove);
    s.keepTrial = std::move(keep);
    for (uint32_t i = 0; i < points; ++i) s.channels.push_back(static_cast<int32_t>(i));
    p.SetSettings(s);
    // Run 0 is the state without trial weights and run k + 1 the trial of plane k, hence planes +
    // 1 runs.
    for (uint32_t r = 0; r <= planes; ++r)
        for (uint32_t i = 0; i < points; ++i) p.SetReading(r, i, adv_reading(2.0 + r + 0.3 * i * (r + 1), 30.0 * r + 17 * i));
    for (uint32_t k = 0; k < planes; ++k) p.SetTrialWeight(k, 10.0 + k, 45.0 * k);
    return p;
}

} // namespace

TEST(AdvBalancerAlgorithmTest, OnePlaneOnePoint) {
    AdvBalancerProject p = calc_project(1, 1, {1});
    Recorder rec;
    AdvBalancerAlgorithm alg(rec.Callbacks());
    // Run 0 is asked for, but the results land under run 1, the last trial run, as GetCalcRun
    // confirms.
    ASSERT_TRUE(alg.Start(p, 0));
    rec.Wait();
    alg.StopAndWait();
    EXPECT_EQ(rec.started, 1);
    EXPECT_EQ(alg.GetCalcRun(), 1u);
    const Complex v0 = polar(2.0, 0.0), v1 = polar(3.0, 30.0);
    // The effect of one unit of weight is the change of vibration over the trial weight; the
    // correction is the weight whose effect cancels v0. Here |v1 - v0| is about 1.615, so a is
    // about 0.1615 and x0 about 12.4 at 112 degrees.
    const Complex a = (v1 - v0) / polar(10.0, 0.0);
    const Complex x0 = -v0 / a;
    const AdvBalancerProject& out = alg.GetProject();
    const AdvBalancerPolar c = out.GetCorrection(1, 0, 0);
    EXPECT_NEAR(c.magnitude, std::abs(x0), 1e-9);
    double angle = std::arg(x0) / kDeg;
    // std::arg gives -180 to 180 degrees, while the stored angle is expected from 0 to 360.
    if (angle < 0) angle += 360;
    EXPECT_NEAR(c.angle, angle, 1e-9);
    // One point for one plane is solved exactly, so neither residuals nor a second, refined set of
    // corrections is stored.
    EXPECT_TRUE(out.GetResiduals(1, 0).empty());
    EXPECT_EQ(out.GetTolerance(1, 0, 3).entries.size(), 3u);
    EXPECT_TRUE(out.GetCorrections(1, 1).empty());
    EXPECT_NE(alg.GetLog().find("A:\n"), std::string::npos);
}

TEST(AdvBalancerAlgorithmTest, TargetsAndBaselines) {
    struct Case {
        std::vector<uint8_t> remove, keep;
        uint32_t baseline1, target;  // runs
    };
    // With both weights removed, run 2 is compared with run 0. If plane 1 keeps its weight for
    // good, run 1 becomes both the baseline of run 2 and the vibration to cancel. If it is only
    // kept during the trials, the baseline is run 1 but the target stays run 0.
    const Case cases[] = {
        {{1, 1}, {0, 0}, 0, 0},
        {{0, 1}, {0, 0}, 1, 1},
        {{1, 1}, {1, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        AdvBalancerProject p = calc_project(2, 3, c.remove, c.keep);
        Recorder rec;
        AdvBalancerAlgorithm alg(rec.Callbacks());
        ASSERT_TRUE(alg.Start(p, 1));
        rec.Wait();
        alg.StopAndWait();
        const ComplexSystem& s = alg.GetSystem();
        const auto v = [&](uint32_t r, uint32_t i) {
            const AdvBalancerReading x = p.GetReading(r, i);
            return polar(x.amplitude, x.phase);
        };
        for (uint32_t i = 0; i < 3; ++i) {
            // Column 1 belongs to the second plane, whose trial weight is 10 + 1 = 11 at 45
            // degrees. The first plane's baseline is run 0 in every case, so only this column
            // tells the cases apart.
            EXPECT_NEAR(std::abs(s.A(i, 1) - (v(2, i) - v(c.baseline1, i)) / polar(11.0, 45.0)), 0, 1e-12);
            // The right-hand side is the negated target vibration, since the weights have to
            // cancel it.
            EXPECT_NEAR(std::abs(s.b[i] + v(c.target, i)), 0, 1e-12);
        }
        const AdvBalancerProject& out = alg.GetProject();
        EXPECT_EQ(alg.GetCalcRun(), 2u);
        // Set 0 holds the least-squares result and set 1 the refined one; three points for two
        // planes leave a residual at each point.
        ASSERT_EQ(out.GetCorrections(2, 1).size(), 2u);
        ASSERT_EQ(out.GetResiduals(2, 0).size(), 3u);
        // The refinement never worsens the worst residual.
        double f0 = 0, f1 = 0;
        for (uint32_t i = 0; i < 3; ++i) {
            f0 = std::max(f0, out.GetResiduals(2, 0)[i].magnitude);
            f1 = std::max(f1, out.GetResiduals(2, 1)[i].magnitude);
        }
        EXPECT_LE(f1, f0);
    }
}

// Run 5 follows the trial runs 0 to 2, so its own readings are what the new weights must cancel.
// Point 2 reads 1 + 2 = 3 at 20 degrees, giving b[2] = -(3 at 20). Run 0 would give 2.6 at 34
// degrees there, and runs 3 and 4 would give 1 at 0.
TEST(AdvBalancerAlgorithmTest, CorrectionRunIsItsOwnTarget) {
    AdvBalancerProject p = calc_project(2, 3, {1, 1});
    for (uint32_t i = 0; i < 3; ++i) p.SetReading(5, i, adv_reading(1.0 + i, 10.0 * i));
    for (uint32_t r = 3; r < 5; ++r)
        for (uint32_t i = 0; i < 3; ++i) p.SetReading(r, i, adv_reading(1.0, 0.0));
    Recorder rec;
    AdvBalancerAlgorithm alg(rec.Callbacks());
    ASSERT_TRUE(alg.Start(p, 5));
    rec.Wait();
    alg.StopAndWait();
    EXPECT_EQ(alg.GetCalcRun(), 5u);
    EXPECT_NEAR(std::abs(alg.GetSystem().b[2] + polar(3.0, 20.0)), 0, 1e-12);
    EXPECT_EQ(alg.GetProject().GetCorrections(5, 0).size(), 2u);
}

// Start checks the project before it calculates and returns false on an error, leaving nothing
// running. The findings are written to the caller's project, which is why q is asked for the
// flags.
TEST(AdvBalancerAlgorithmTest, RefusedWithFindings) {
    AdvBalancerProject p = calc_project(1, 2, {1});
    p.SetReading(1, 1, AdvBalancerReading());
    AdvBalancerAlgorithm alg;
    EXPECT_FALSE(alg.Start(p, 1));
    EXPECT_FALSE(alg.IsRunning());
    AdvBalancerProject q = calc_project(1, 2, {1});
    q.SetReading(1, 0, adv_reading(2.0, 0.0));  // the same as run 0: no effect
    q.SetReading(1, 1, adv_reading(2.3, 17.0));
    EXPECT_FALSE(alg.Start(q, 1));
    EXPECT_NE(q.GetErrorFlags() & kAdvTrialEffectLow, 0u);
}

// A zero trial weight is no reason to refuse the start, but the effect per unit of weight cannot
// be formed from it. Both planes and both result sets then hold NaN, and the refinement makes no
// evaluation at all.
TEST(AdvBalancerAlgorithmTest, ZeroTrialMassGivesInvalidCorrections) {
    AdvBalancerProject p = calc_project(2, 3, {1, 1});
    Recorder rec;
    AdvBalancerAlgorithm alg(rec.Callbacks());
    p.SetTrialWeight(1, 0.0, 0.0);
    ASSERT_TRUE(alg.Start(p, 2));
    rec.Wait();
    alg.StopAndWait();
    const AdvBalancerProject& out = alg.GetProject();
    ASSERT_EQ(out.GetCorrections(2, 0).size(), 2u);
    EXPECT_TRUE(std::isnan(out.GetCorrection(2, 0, 0).magnitude));
    EXPECT_TRUE(std::isnan(out.GetCorrection(2, 1, 1).magnitude));
    EXPECT_EQ(alg.LastRefinementEvaluations(), 0u);
    EXPECT_FALSE(out.CorrectionComplete(2));
}

TEST(AdvBalancerAlgorithmTest, StopMidRefinementStoresAndPostsNothing) {
    AdvBalancerProject p = calc_project(2, 3, {1, 1});
    std::atomic<bool> inSearch{false};
    std::atomic<int> finished{0};
    std::atomic<AdvBalancerAlgorithm*> self{nullptr};
    // The first tick of the search holds the refinement until the stop is
    // asked, so the stop lands inside it however the threads are scheduled.
    AdvBalancerAlgorithm alg({{}, [&] { ++finished; }}, [&] {
        // Set before the loop, because the test thread asks for the stop only after it has seen
        // this flag.
        inSearch = true;
        while (!self.load()->StopRequested()) std::this_thread::yield();
        return 0u;
    });
    // The clock lambda needs the algorithm's address, which exists only after construction; it
    // must be stored before Start, or the lambda would dereference null.
    self = &alg;
    ASSERT_TRUE(alg.Start(p, 2));
    while (!inSearch) std::this_thread::yield();
    // The request ends the loop in the clock lambda, and the wait then covers the end of the
    // calculation, so the checks below see its final state.
    alg.StopAndWait();
    EXPECT_FALSE(alg.IsRunning());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(alg.GetProject().GetCorrections(2, 0).empty());
}

TEST(AdvBalancerAlgorithmTest, AThrowSetsTheFailureWordAndStillFinishes) {
    AdvBalancerProject p = calc_project(2, 3, {1, 1});
    Recorder rec;
    // The refinement's clock fails: the calculation ends through its catch.
    AdvBalancerAlgorithm alg(rec.Callbacks(), []() -> uint32_t { throw std::runtime_error("clock gone"); });
    // Start still succeeds, as the clock is first asked in the refinement. Were the finish message
    // lost with the exception, Wait would run into its time limit.
    ASSERT_TRUE(alg.Start(p, 2));
    rec.Wait();
    alg.StopAndWait();
    EXPECT_EQ(rec.started, 1);
    EXPECT_EQ(rec.finished, 1);
    EXPECT_NE(alg.GetProject().GetErrorFlags() & kAdvCalculationFailed, 0u);
}

// PredictResiduals applies given weights, one per plane, to the system of the last calculation and
// returns one residual per point. The target is run 0, whose only point reads 2.0 at 0 degrees.
TEST(AdvBalancerAlgorithmTest, PredictResiduals) {
    AdvBalancerProject p = calc_project(1, 1, {1});
    Recorder rec;
    AdvBalancerAlgorithm alg(rec.Callbacks());
    ASSERT_TRUE(alg.Start(p, 1));
    rec.Wait();
    alg.StopAndWait();
    // No weight: the residual is the vibration itself, -b.
    const AdvPolarList r = alg.PredictResiduals({AdvBalancerPolar(0.0, 0.0)});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].magnitude, 2.0, 1e-12);
    EXPECT_NEAR(r[0].angle, 0.0, 1e-12);
    // The least-squares weight leaves nothing.
    const AdvBalancerPolar c = alg.GetProject().GetCorrection(1, 0, 0);
    EXPECT_NEAR(alg.PredictResiduals({c})[0].magnitude, 0.0, 1e-9);
}
