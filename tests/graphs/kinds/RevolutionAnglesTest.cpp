// Samples wrapped around the circle of the time graph's circular face: one
// turn per revolution from the speed, the record, or the tacho pulses.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "graphs/kinds/RevolutionAngles.h"

using namespace k2200;

namespace {

constexpr double kPi = std::numbers::pi;

double StepAt(const std::vector<double>& a, int i) { return a[size_t(i)] - a[size_t(i) + 1]; }

TEST(RevolutionAnglesTest, StepFromTheSpeedOrTheRecord) {
    std::vector<double> a;
    // 10 Hz sampled every millisecond: 100 samples a turn.
    ComputeRevolutionAngles(400, 10, 0.001, nullptr, a);
    ASSERT_EQ(a.size(), 400u);
    EXPECT_DOUBLE_EQ(a[0], kPi / 2);
    EXPECT_NEAR(a[100], kPi / 2 - 2 * kPi, 1e-9);
    // No speed and no pulse: the record once around.
    ComputeRevolutionAngles(400, 0, 0.001, nullptr, a);
    EXPECT_NEAR(StepAt(a, 10), 2 * kPi / 400, 1e-12);
    ComputeRevolutionAngles(0, 0, 0.001, nullptr, a);
    EXPECT_TRUE(a.empty());
}

TEST(RevolutionAnglesTest, TachoPulsesMakeEachRevolutionOneTurn) {
    std::vector<std::uint8_t> tacho(1000, 0);
    tacho[100] = tacho[300] = 1;
    std::vector<double> a;
    // The speed is overruled by two pulses.
    ComputeRevolutionAngles(1000, 10, 0.001, tacho.data(), a);
    for (int i : {0, 99, 150, 298, 299, 300, 600, 998}) EXPECT_NEAR(StepAt(a, i), 2 * kPi / 200, 1e-12) << i;
    EXPECT_NEAR(a[100] - a[300], 2 * kPi, 1e-9);

    // A third pulse: the stretch 300..399 is its own turn, and the step
    // after the last pulse stays.
    tacho[400] = 1;
    ComputeRevolutionAngles(1000, 0, 0.001, tacho.data(), a);
    EXPECT_NEAR(StepAt(a, 299), 2 * kPi / 200, 1e-12);
    EXPECT_NEAR(StepAt(a, 300), 2 * kPi / 100, 1e-12);
    EXPECT_NEAR(StepAt(a, 700), 2 * kPi / 100, 1e-12);
    EXPECT_NEAR(a[300] - a[400], 2 * kPi, 1e-9);

    // One pulse alone changes nothing: the record once around.
    std::vector<std::uint8_t> one(500, 0);
    one[42] = 1;
    ComputeRevolutionAngles(500, 0, 0.001, one.data(), a);
    EXPECT_NEAR(StepAt(a, 42), 2 * kPi / 500, 1e-12);
}

} // namespace
