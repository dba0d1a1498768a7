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

TEST(OrbitConverter, PointTable) {
    const double inf = INFINITY;
    const double any = NAN;  // a determinant the case does not fix
    struct Case {
        double a, b, vA, vB, x, y, tolerance, determinant;
    } cases[] = {
        {0, 90, 1, 2, -2, -1, 1e-12, -1},
        {90, 0, 1, 2, -1, -2, 1e-12, any},
        {45, 135, 1, 0, -M_SQRT1_2, -M_SQRT1_2, 1e-12, -1},
        {30, -30, 1, 1, 0, -2 / std::sqrt(3.0), 1e-12, any},
        {450, 0, 1, 2, -1, -2, 1e-12, any}, // beyond 360 degrees: used as it is
    };
    for (const Case& c : cases) {
        OrbitConverter o;
        ASSERT_TRUE(o.SetAngles(c.a, c.b)) << c.a << " " << c.b;
        double x = inf, y = inf;
        o.ConvertPoint(c.vA, c.vB, x, y);
        EXPECT_NEAR(x, c.x, c.tolerance) << c.a << " " << c.b;
        EXPECT_NEAR(y, c.y, c.tolerance) << c.a << " " << c.b;
        if (!std::isnan(c.determinant)) {
            EXPECT_NEAR(o.Determinant(), c.determinant, 1e-12) << c.a << " " << c.b;
        }
    }
}

// Probes on one line through the shaft give no x-y frame: equal angles, and
// angles a multiple of 180 degrees apart, whose sine of the difference comes
// out about 1e-16 instead of 0 (and 1e-7 for angles kept as floats). Both
// set-ups refuse them and nothing is bound; a pair just off the line passes.
TEST(OrbitConverter, ProbesOnOneLineAreRefused) {
    struct Case {
        double a, b;
        bool frame;
    };
    const Case cases[] = {
        {0, 180, false},   {45, 225, false},  {90, 270, false},  {30, 210, false},   {0, 360, false},
        {-90, 90, false},  {180, 0, false},   {-180, 180, false}, {360, -360, false}, {10, 10, false},
        {123.4, -56.6, false}, {double(30.1f), double(210.1f), false}, {double(359.9f), double(179.9f), false},
        {720, 0, false},   {0, 179, true},    {0, 181, true},    {0, 1, true},       {30.1f, 210.0f, true},
        {0, 90, true},     {30, -30, true},
    };
    const double a[2] = {1.0, 2.0}, b[2] = {3.0, -1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        EXPECT_EQ(OrbitConverter::GivesFrame(c.a, c.b), c.frame);
        OrbitConverter o;
        EXPECT_EQ(o.SetAngles(c.a, c.b), c.frame);
        EXPECT_EQ(o.Init(a, b, 2, c.a, c.b), c.frame);
        double xs[2] = {7, 7}, ys[2] = {7, 7};
        o.Convert(xs, ys, 2);
        if (c.frame) {
            EXPECT_EQ(o.Count(), 2u);
            // The probes read the displacement along their own direction, reversed.
            const double A = c.a * 0.017453292519943295, B = c.b * 0.017453292519943295;
            EXPECT_NEAR(-(xs[1] * std::sin(A) + ys[1] * std::cos(A)), a[1], 1e-9);
            EXPECT_NEAR(-(xs[1] * std::sin(B) + ys[1] * std::cos(B)), b[1], 1e-9);
        } else {
            EXPECT_EQ(o.Count(), 0u);
            EXPECT_EQ(xs[0], 7.0) << "nothing written";
            EXPECT_EQ(ys[1], 7.0) << "nothing written";
        }
    }
}

TEST(OrbitConverter, DegenerateAnglesAndLifecycle) {
    OrbitConverter o;
    double x = 0, y = 0;
    // A NaN angle passes the set-up; every output is NaN.
    ASSERT_TRUE(o.SetAngles(NAN, 90.0));
    o.ConvertPoint(1.0, 2.0, x, y);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));

    // Equal angles: refused; the point form then gives infinities or NaN.
    EXPECT_FALSE(o.SetAngles(10.0, 10.0));
    o.ConvertPoint(1.0, 2.0, x, y);
    EXPECT_FALSE(std::isfinite(x) && std::isfinite(y));

    // Count 0 binds an empty block; converting 0 values writes nothing.
    const double a[2] = {1.0, 0.0}, b[2] = {2.0, 1.0};
    EXPECT_TRUE(o.Init(a, b, 0, 0.0, 90.0));
    EXPECT_EQ(o.Count(), 0u);
    double xs[2] = {7, 7}, ys[2] = {7, 7};
    o.Convert(xs, ys, 0);
    EXPECT_EQ(xs[0], 7.0);

    // After Free the point form is unchanged and the block form writes nothing.
    ASSERT_TRUE(o.Init(a, b, 2, 0.0, 90.0));
    double px = 0, py = 0;
    o.ConvertPoint(1.0, 2.0, px, py);
    o.Free();
    double qx = 0, qy = 0;
    o.ConvertPoint(1.0, 2.0, qx, qy);
    EXPECT_EQ(px, qx);
    EXPECT_EQ(py, qy);
    o.Convert(xs, ys, 2);
    EXPECT_EQ(ys[1], 7.0);

    // New angles after a bound block drop the block.
    ASSERT_TRUE(o.Init(a, b, 2, 0.0, 90.0));
    ASSERT_TRUE(o.SetAngles(30.0, 120.0));
    o.Convert(xs, ys, 2);
    EXPECT_EQ(xs[1], 7.0);
}

} // namespace
