/*
 * Checks the conversion between complex numbers and polar form in degrees, and an integer power
 * that wraps on overflow. Angles are expected from 0 up to but not including 360, with 0 for the
 * origin.
 */
#include "core/numeric/PolarForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace k2200;

TEST(PolarForm, AnglesAtTheQuadrantBoundaries) {
    struct Case {
        double re, im, angle;
    } cases[] = {
        {1, 0, 0},     {0, 1, 90},  {-1, 0, 180}, {0, -1, 270}, {1, 1, 45},
        {-1, 1, 135},  {-1, -1, 225}, {1, -1, 315}, {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(complex_angle_deg({c.re, c.im}), c.angle, 1e-12) << c.re << "," << c.im;
    EXPECT_EQ(complex_magnitude({0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(complex_magnitude({3, -4}), 5.0);
}

TEST(PolarForm, AngleStaysBelow360) {
    // A tiny negative angle must not come out as 360.
    const double a = complex_angle_deg({1.0, -1e-300});
    // Adding 360 to an angle of about -6e-299 degrees rounds to exactly 360.0 in a double, so a
    // plain shift of negative angles would break the upper limit.
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 360.0);
    EXPECT_TRUE(std::isnan(complex_angle_deg({std::nan(""), 1.0})));
}

TEST(PolarForm, FromPolar) {
    const std::complex<double> v = complex_from_polar_deg(2.0, 90.0);
    EXPECT_NEAR(v.real(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(v.imag(), 2.0);
    const std::complex<double> w = complex_from_polar_deg(1.5, 225.0);
    EXPECT_NEAR(complex_magnitude(w), 1.5, 1e-15);
    EXPECT_NEAR(complex_angle_deg(w), 225.0, 1e-12);
}

TEST(PolarForm, IntPower) {
    EXPECT_EQ(int_power(3, 4), 81);
    EXPECT_EQ(int_power(5, 0), 1);
    // A negative exponent gives 1, just as 0 does, not a truncated fraction.
    EXPECT_EQ(int_power(5, -2), 1);
    EXPECT_EQ(int_power(-2, 3), -8);
    // Overflow wraps as 32-bit arithmetic: 2^31 and 2^32.
    EXPECT_EQ(int_power(2, 31), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(int_power(2, 32), 0);
    // 3^21 is 10460353203; less two times 2^32 it leaves 1870418611.
    EXPECT_EQ(int_power(3, 21), int32_t(uint32_t(10460353203ull)));
    EXPECT_EQ(int_power(1, std::numeric_limits<int32_t>::max()), 1);
}

} // namespace
