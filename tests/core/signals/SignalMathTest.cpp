/*
 * Checks the numeric routines that work on plain sample vectors: extremes, scaling, conversion
 * between complex forms, decibels and integration of spectra. Most tests run small tables of
 * inputs with results that can be worked out by hand. Much of the attention goes to the edges:
 * empty input, inputs of unequal length, output written over the input, and values too small to
 * divide by or take a logarithm of.
 */
#include "core/signals/SignalMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using namespace k2200;
using V = std::vector<double>;

constexpr double kTwoPi = 6.283185307179586;

TEST(SignalMath, Extremes) {
    struct Case {
        V in;
        double maxAbs, min, max;
    };
    // The row with only negative values would expose a maximum that starts its search at 0.
    const Case cases[] = {
        {{-5, 3}, 5, -5, 3},
        {{1, 2}, 2, 1, 2},
        {{-1, -7, -2}, 7, -7, -1},
        {{0.5}, 0.5, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(max_abs(c.in), c.maxAbs);
        EXPECT_EQ(max_abs(c.in.data(), c.in.size()), c.maxAbs);
        double lo = 0, hi = 0, top = 0;
        ASSERT_TRUE(min_max(c.in, lo, hi));
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
        ASSERT_TRUE(max_value(c.in, top));
        EXPECT_EQ(top, c.max);
    }
    // No samples: no extremes, and a largest absolute value of 0.
    double lo = 4, hi = 4;
    EXPECT_EQ(max_abs(V{}), 0.0);
    // The failed call must leave lo at 4, so a caller has to test the result before using the
    // limits.
    EXPECT_FALSE(min_max(V{}, lo, hi));
    EXPECT_EQ(lo, 4);
}

TEST(SignalMath, ScaleOffset) {
    const V in = {1, -2, 4};
    struct Case {
        double factor, offset;
        V out;
    };
    // The factor is applied before the offset: 1 * 2 + 1 = 3, not (1 + 1) * 2 = 4.
    const Case cases[] = {
        {2, 0, {2, -4, 8}},
        {2, 1, {3, -3, 9}},
        {1, 0.5, {1.5, -1.5, 4.5}},
        {1, 0, {1, -2, 4}},
        {0, 3, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        V out = {9, 9, 9, 9, 9};  // resized to the input
        scale_offset(in, c.factor, c.offset, out);
        EXPECT_EQ(out, c.out) << c.factor << " " << c.offset;
        V same = in;  // output is the input
        scale_offset(same, c.factor, c.offset, same);
        EXPECT_EQ(same, c.out) << c.factor << " " << c.offset;
    }
    V v = {1, 2};
    add_const(v, 1.0);
    // Works on the sums left by add_const: (1 + 1) * 3 = 6 and (2 + 1) * 3 = 9.
    mul_const(v, 3.0);
    EXPECT_EQ(v, (V{6, 9}));
    V copy;
    copy_samples(v, copy);
    EXPECT_EQ(copy, v);
    copy_samples(copy, copy);
    EXPECT_EQ(copy, v);
}

TEST(SignalMath, ComplexForms) {
    V amp, ph;
    magnitude({3, 0, -1}, {4, 1, 0}, amp);
    phase_degrees({3, 0, -1}, {4, 1, 0}, ph);
    EXPECT_EQ(amp, (V{5, 1, 1}));
    EXPECT_DOUBLE_EQ(ph[0], 53.13010235415598);
    EXPECT_EQ(ph[1], 90.0);  // re = 0, im = 1
    EXPECT_EQ(ph[2], 180.0);

    // Inputs of different lengths: only the common part.
    magnitude({3, 3, 3}, {4}, amp);
    EXPECT_EQ(amp, (V{5}));
    V re, im;
    // Angles go in as radians here, whereas phase_degrees returns degrees. Two angles for three
    // magnitudes give two results.
    polar_to_cart({5, 2, 9}, {std::atan2(4.0, 3.0), 0}, re, im);
    ASSERT_EQ(re.size(), 2u);
    ASSERT_EQ(im.size(), 2u);
    EXPECT_NEAR(re[0], 3, 1e-12);
    EXPECT_NEAR(im[0], 4, 1e-12);
    EXPECT_EQ(re[1], 2);
    EXPECT_EQ(im[1], 0);
}

TEST(SignalMath, DbReciprocalNegate) {
    // 20 * log10(100) = 40. Zero, negative values and 1e-19 have no usable level and become
    // DBL_MAX, while 1e-18 is still converted, to -360.
    V v = {1, 0, 100, 1e-19, -1, 1e-18};
    to_db(v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], DBL_MAX);
    EXPECT_EQ(v[2], 40.0);
    EXPECT_EQ(v[3], DBL_MAX);
    EXPECT_EQ(v[4], DBL_MAX);
    EXPECT_NEAR(v[5], -360.0, 1e-9);

    // Zero, tiny and negative values all give 0 and no huge or negative quotient.
    V r = {0, 2, 1e-19, -4, 0.5};
    reciprocal(r);
    EXPECT_EQ(r, (V{0, 0.5, 0, 0, 2}));

    V n = {1, -2, 0};
    negate(n);
    // -0.0 equals 0.0 in this comparison, so the sign of the zero is not tested.
    EXPECT_EQ(n, (V{-1, 2, -0.0}));
}

TEST(SignalMath, IntegrateSpectrum) {
    // Lines at 0, 2 and 4 Hz.
    struct Case {
        int32_t order;
        V want;
    };
    const double w1 = kTwoPi * 2, w2 = kTwoPi * 4;
    // Positive orders divide by omega and negative ones multiply. At 0 Hz a division is skipped,
    // so the 1 stays, while a multiplication gives 0. Orders 0 and 3 leave the data as it is.
    const Case cases[] = {
        {1, {1, 1 / w1, 1 / w2}},
        {2, {1, 1 / (w1 * w1), 1 / (w2 * w2)}},
        {-1, {0, w1, w2}},
        {-2, {0, w1 * w1, w2 * w2}},
        {0, {1, 1, 1}},
        {3, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        V v = {1, 1, 1};
        integrate_spectrum(v.data(), v.size(), 2.0, c.order, 0.0);
        for (size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.want[i]) << c.order << " " << i;
    }
    // A start below zero: the magnitude of omega divides.
    V v = {1};
    integrate_spectrum(v.data(), 1, 1.0, 1, -2.0);
    EXPECT_DOUBLE_EQ(v[0], 1 / (kTwoPi * 2));
    // Through an abscissa.
    V w = {8, 8};
    // The abscissa puts the two samples at 1 and 2 Hz, so the divisors are 2 pi and 4 pi.
    integrate_view_channel(w, *SignalAbscissa::Make(1.0, 1.0), 1);
    EXPECT_DOUBLE_EQ(w[0], 8 / kTwoPi);
    EXPECT_DOUBLE_EQ(w[1], 8 / (2 * kTwoPi));
}

TEST(SignalMath, SmallHelpers) {
    const std::complex<double> a(1, 2), b(1, 2), c(1, 3);
    EXPECT_TRUE(complex_equal(a, &b));
    EXPECT_FALSE(complex_equal(a, &c));
    EXPECT_FALSE(complex_equal(a, nullptr));
    static_assert(square(3.0) == 9.0);
    EXPECT_EQ(square(-1.5), 2.25);
}

} // namespace
