// Orbit coordinates at known probe angles.
#include "settings/support/OrbitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(OrbitConverter, ProbesAtZeroAndNinetyDegrees) {
    OrbitConverter c;
    ASSERT_TRUE(c.SetAngles(0.0, 90.0));
    EXPECT_DOUBLE_EQ(c.Determinant(), -1.0);
    double x = 5, y = 5;
    c.ConvertPoint(1.0, 0.0, x, y);
    EXPECT_EQ(x, std::cos(90.0 * 0.017453292519943295));  // 6.1e-17, not 0
    EXPECT_GT(x, 0.0);
    EXPECT_LT(x, 1e-16);
    EXPECT_EQ(y, -1.0);
    c.ConvertPoint(0.0, 1.0, x, y);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, 0.0);
}

TEST(OrbitConverter, ProbesAtFortyFiveAndHundredThirtyFive) {
    OrbitConverter c;
    ASSERT_TRUE(c.SetAngles(45.0, 135.0));
    double x = 0, y = 0;
    c.ConvertPoint(1.0, 0.0, x, y);
    EXPECT_NEAR(x, -0.70711, 1e-5);
    EXPECT_NEAR(y, -0.70711, 1e-5);
}

TEST(OrbitConverter, BlocksMatchThePointForm) {
    const std::vector<double> a = {1.0, 0.0, -2.5, 3.25};
    const std::vector<double> b = {0.0, 1.0, 0.5, -1.0};
    OrbitConverter c;
    ASSERT_TRUE(c.Init(a.data(), b.data(), 4, 30.0, 120.0));
    std::vector<double> x(4, 99.0), y(4, 99.0);
    c.Convert(x.data(), y.data(), 4);
    for (size_t i = 0; i < 4; ++i) {
        double px, py;
        c.ConvertPoint(a[i], b[i], px, py);
        EXPECT_EQ(x[i], px);
        EXPECT_EQ(y[i], py);
        // The probes read the displacement along their own direction, reversed.
        const double A = 30.0 * 0.017453292519943295, B = 120.0 * 0.017453292519943295;
        EXPECT_NEAR(-(x[i] * std::sin(A) + y[i] * std::cos(A)), a[i], 1e-12);
        EXPECT_NEAR(-(x[i] * std::sin(B) + y[i] * std::cos(B)), b[i], 1e-12);
    }
    // The inputs stay as they were; a count beyond the bound one converts only those.
    EXPECT_EQ(a[2], -2.5);
    std::vector<double> x2(6, 7.0), y2(6, 7.0);
    c.Convert(x2.data(), y2.data(), 6);
    EXPECT_EQ(x2[3], x[3]);
    EXPECT_EQ(x2[4], 7.0);
}

TEST(OrbitConverter, RefusedSetUps) {
    OrbitConverter c;
    const double a[1] = {1.0}, b[1] = {2.0};
    EXPECT_FALSE(c.SetAngles(45.0, 45.0));
    EXPECT_FALSE(c.Init(a, b, 1, 45.0, 45.0));
    EXPECT_EQ(c.Count(), 0u);
    // Angles 180 degrees apart are not exactly singular in double precision.
    EXPECT_TRUE(c.SetAngles(0.0, 180.0));

    ASSERT_TRUE(c.SetAngles(0.0, 90.0));
    EXPECT_FALSE(c.Init(nullptr, b, 1, 10.0, 10.0));
    // A missing input leaves the angles as they were.
    EXPECT_DOUBLE_EQ(c.Determinant(), -1.0);

    // Without a bound block nothing is written.
    double x[1] = {3.0}, y[1] = {4.0};
    c.Convert(x, y, 1);
    EXPECT_EQ(x[0], 3.0);
    ASSERT_TRUE(c.Init(a, b, 1, 0.0, 90.0));
    c.Release();
    c.Convert(x, y, 1);
    EXPECT_EQ(y[0], 4.0);
}

} // namespace
