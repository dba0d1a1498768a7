/*
 * Checks the random direction generator, and the search on a small system of 3 equations and 2
 * unknowns. Clock and stop condition are passed in as functions, so a test controls whether Refine
 * ends by its step rule, the time limit or a stop. Refine changes the solution in place, while
 * Sample leaves it alone and records the worst residual of each point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "modules/balancing/AdvBalancerSearch.h"

using namespace k2200;

namespace {

// 3 points, 2 planes, a system with no exact solution.
ComplexSystem small_system() {
    ComplexSystem s;
    s.rows = 3;
    s.cols = 2;
    s.a = {{1, 0.5}, {0.2, 1}, {-0.3, 0.4}, {0.5, -1}, {1, 1}, {0.1, 0.2}};
    s.b = {{1, 0}, {0, 1}, {2, -1}};
    return s;
}

} // namespace

TEST(DirectionGenerator, SameSequenceAndCounting) {
    DirectionGeneratorRandom a(2), b(2);
    EXPECT_EQ(a.DrawAngle(), b.DrawAngle());
    // The first angle from the default-seeded twister through the canonical
    // 53-bit composition.
    std::mt19937 engine;
    const double u = std::generate_canonical<double, 53>(engine);
    DirectionGeneratorRandom c(1);
    EXPECT_EQ(c.DrawAngle(), u * 360.0);
    EXPECT_EQ(a.GetName(), "Direction Generator Random (10000 iterations)");
    a.Reset();
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(a.Next());
    EXPECT_FALSE(a.Next());
    for (const Complex& d : b.Generate()) EXPECT_NEAR(std::abs(d), 1.0, 1e-12);
}

TEST(DirectionSearchTest, ZeroStartIsKept) {
    const ComplexSystem s = small_system();
    DirectionSearch search(s, {});
    std::vector<Complex> x(2);
    // Refine does not move away from zero although b is not zero, so an improvement needs a
    // nonzero start.
    EXPECT_EQ(search.Refine(x), SearchEnd::StepRule);
    EXPECT_EQ(x[0], Complex());
    EXPECT_EQ(x[1], Complex());
}

TEST(DirectionSearchTest, RefinementNeverWorsens) {
    const ComplexSystem s = small_system();
    std::vector<Complex> x{{0.5, 0.1}, {0.3, -0.2}};
    std::vector<Complex> r(3);
    const double before = s.Residual(x, r);
    uint32_t now = 0;
    // The clock stands still, so the time limit cannot end the search. More than 10000 evaluations
    // means it goes past one full set of directions.
    DirectionSearch search(s, {}, [&] { return now; });
    EXPECT_EQ(search.Refine(x), SearchEnd::StepRule);
    EXPECT_LT(s.Residual(x, r), before);
    EXPECT_GT(search.Evaluations(), 10000u);
}

TEST(DirectionSearchTest, TimeLimitAndStop) {
    const ComplexSystem s = small_system();
    std::vector<Complex> x{{50, 0}, {0, 50}};
    uint32_t now = 0;
    // Each reading of the clock advances it by 100, so the limit is reached by the number of
    // calls, without real waiting.
    DirectionSearch timed(s, {}, [&] { return now += 100; });
    EXPECT_EQ(timed.Refine(x), SearchEnd::TimeLimit);
    DirectionSearch stopped(s, [] { return true; });
    EXPECT_EQ(stopped.Refine(x), SearchEnd::Stopped);
}

TEST(DirectionSearchTest, NanStepEndsAtOnce) {
    const ComplexSystem s = small_system();
    std::vector<Complex> x{{NAN, 0}, {0, 0}};
    uint32_t calls = 0;
    DirectionSearch search(s, {}, [&] { return ++calls; });
    EXPECT_EQ(search.Refine(x), SearchEnd::StepRule);
    EXPECT_LE(search.Evaluations(), 1u);
}

TEST(DirectionSearchTest, SamplingAtZeroPercentIsTheResidual) {
    const ComplexSystem s = small_system();
    const std::vector<Complex> x{{0.5, 0.1}, {0.3, -0.2}};
    std::vector<Complex> r(3);
    s.Residual(x, r);
    DirectionSearch search(s, {});
    std::vector<double> worst(3);
    // At 0 percent each of the 10000 samples equals x itself, so the worst value per point is just
    // the size of its residual.
    search.Sample(x, 0.0f, worst);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(worst[i], std::abs(r[i]));
    EXPECT_EQ(search.Evaluations(), 10000u);
    std::vector<double> wider(3);
    search.Sample(x, 20.0f, wider);
    for (int i = 0; i < 3; ++i) EXPECT_GE(wider[i], worst[i]);
}
