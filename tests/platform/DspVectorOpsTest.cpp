/*
 * Runs the array routines of plat::dsp over short inputs whose results can be worked out by hand.
 * They take raw pointers and a count; those that can refuse their input return a bool and pass
 * results back through references. Plain arithmetic is compared exactly, trigonometric results
 * mainly within a tolerance. The tests share nothing but kPi, so their order doesn't matter.
 */
#include "platform/dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace dsp = plat::dsp;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(DspVectorOps, MinMaxAndMax) {
    struct Case {
        std::vector<double> in;
        double min, max;
    };
    const Case cases[] = {
        {{3.0}, 3.0, 3.0},
        {{-5.0, 3.0}, -5.0, 3.0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 1.0, 9.0},                 // past the unrolled lanes
        {{9, 8, 7, 6, -1, 5, 4, 3, 2, 1, 0}, -1.0, 9.0},
        {{-2, -7, -3, -4, -9.5, -1}, -9.5, -1.0},               // all negative
        {{0, 0, 0, 0, 0, 0, 0, 1e300}, 0.0, 1e300},             // extreme in the tail lane
        {{-std::numeric_limits<double>::max(), 4}, -std::numeric_limits<double>::max(), 4.0},
    };
    for (const Case& c : cases) {
        // Starting at 0 exposes a routine that folds into the caller's values: {3.0} would give a
        // minimum of 0, and the all-negative row a maximum of 0 instead of -1.
        double lo = 0, hi = 0, top = 0;
        ASSERT_TRUE(dsp::min_max(c.in.data(), c.in.size(), lo, hi));
        EXPECT_EQ(lo, c.min) << c.in.size();
        EXPECT_EQ(hi, c.max) << c.in.size();
        ASSERT_TRUE(dsp::max(c.in.data(), c.in.size(), top));
        EXPECT_EQ(top, c.max) << c.in.size();
    }
}

TEST(DspVectorOps, EmptyVectorHasNoExtremes) {
    // Three different values, so that a write to one of the outputs shows. With a count of 0 the
    // calls return false and leave the outputs alone.
    double lo = 11, hi = 12, top = 13;
    EXPECT_FALSE(dsp::min_max(nullptr, 0, lo, hi));
    EXPECT_FALSE(dsp::max(nullptr, 0, top));
    EXPECT_EQ(lo, 11);
    EXPECT_EQ(hi, 12);
    EXPECT_EQ(top, 13);
}

TEST(DspVectorOps, ConstantsOutOfPlaceAndInPlace) {
    const std::vector<double> in = {1.5, -2.0, 0.0, 1e10, -3.25};
    std::vector<double> out(in.size()), inplace = in;
    dsp::add_const(in.data(), 2.5, out.data(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], in[i] + 2.5) << i;
    dsp::add_const_inplace(2.5, inplace.data(), inplace.size());
    EXPECT_EQ(inplace, out);

    inplace = in;
    dsp::mul_const(in.data(), -4.0, out.data(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], in[i] * -4.0) << i;
    dsp::mul_const_inplace(-4.0, inplace.data(), inplace.size());
    EXPECT_EQ(inplace, out);

    // An output that is the input.
    std::vector<double> same = in;
    dsp::mul_const(same.data(), 2.0, same.data(), same.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(same[i], in[i] * 2.0) << i;
}

TEST(DspVectorOps, CopyIncludingOverlap) {
    std::vector<double> v = {1, 2, 3, 4, 5};
    std::vector<double> out(5);
    dsp::copy(v.data(), out.data(), v.size());
    EXPECT_EQ(out, v);
    // A plain front-to-back loop would read back what it had just written and give 1, 1, 1, 1, 1.
    dsp::copy(v.data(), v.data() + 1, 4);  // overlapping move to the right
    EXPECT_EQ(v, (std::vector<double>{1, 1, 2, 3, 4}));
    // Nothing is compared after these two calls: they only have to return normally, for a copy
    // onto itself and for null pointers with a count of 0.
    dsp::copy(v.data(), v.data(), 5);
    dsp::copy(nullptr, nullptr, 0);
}

TEST(DspVectorOps, MagnitudeAndPhase) {
    struct Case {
        double re, im, mag, phase;
    };
    // The decimal point in -0.0 matters: an integer -0 is plain 0, which would turn the expected
    // phase from -pi to +pi.
    const Case cases[] = {
        {3, 4, 5, std::atan2(4.0, 3.0)},
        {0, 1, 1, kPi / 2},
        {0, -2, 2, -kPi / 2},
        {-1, 0, 1, kPi},      // on the negative real axis: +pi
        {-1, -0.0, 1, -kPi},  // below it: -pi
        {0, 0, 0, 0},
        {-3, -4, 5, std::atan2(-4.0, -3.0)},
    };
    std::vector<double> re, im;
    for (const Case& c : cases) {
        re.push_back(c.re);
        im.push_back(c.im);
    }
    std::vector<double> mag(re.size()), ph(re.size());
    dsp::magnitude(re.data(), im.data(), mag.data(), re.size());
    dsp::phase(re.data(), im.data(), ph.data(), re.size());
    for (size_t i = 0; i < re.size(); ++i) {
        EXPECT_DOUBLE_EQ(mag[i], cases[i].mag) << i;
        EXPECT_DOUBLE_EQ(ph[i], cases[i].phase) << i;
    }
}

TEST(DspVectorOps, PolarToCartesianAndBack) {
    const std::vector<double> mag = {5, 1, 2, 0, 7};
    // The angles lie between -pi and pi, the range phase() returns, so they can come back
    // unchanged; 2*pi would come back as about 0.
    const std::vector<double> ph = {std::atan2(4.0, 3.0), kPi / 2, kPi, 1.0, -2.5};
    std::vector<double> re(mag.size()), im(mag.size());
    dsp::polar_to_cart(mag.data(), ph.data(), re.data(), im.data(), mag.size());
    EXPECT_NEAR(re[0], 3.0, 1e-12);
    EXPECT_NEAR(im[0], 4.0, 1e-12);
    EXPECT_NEAR(re[1], 0.0, 1e-15);
    EXPECT_NEAR(im[1], 1.0, 1e-15);
    EXPECT_NEAR(re[2], -2.0, 1e-15);
    EXPECT_EQ(re[3], 0.0);
    std::vector<double> mag2(mag.size()), ph2(mag.size());
    dsp::magnitude(re.data(), im.data(), mag2.data(), mag.size());
    dsp::phase(re.data(), im.data(), ph2.data(), mag.size());
    // Index 3 is left out: at magnitude 0 both parts are 0, and the angle 1.0 can't be recovered
    // from them.
    for (size_t i : {0u, 1u, 2u, 4u}) {
        EXPECT_NEAR(mag2[i], mag[i], 1e-12) << i;
        EXPECT_NEAR(ph2[i], ph[i], 1e-12) << i;
    }

    // In place: the outputs are the input arrays.
    std::vector<double> a = mag, b = ph;
    // Both outputs depend on both inputs, so an element's magnitude and angle must be read before
    // either is overwritten.
    dsp::polar_to_cart(a.data(), b.data(), a.data(), b.data(), a.size());
    EXPECT_EQ(a, re);
    EXPECT_EQ(b, im);
}

TEST(DspVectorOps, MinAndFirstMaxIndex) {
    const std::vector<double> v = {2, 7, -3, 7, 1, -3};
    double lo = 0, hi = 0;
    // 99 is no index of v, so the check below fails if the index isn't written.
    size_t at = 99;
    ASSERT_TRUE(dsp::min(v.data(), v.size(), lo));
    EXPECT_EQ(lo, -3);
    ASSERT_TRUE(dsp::max_index(v.data(), v.size(), hi, at));
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(at, 1u);  // the first of the equal largest
    const double one = 4;
    ASSERT_TRUE(dsp::max_index(&one, 1, hi, at));
    EXPECT_EQ(at, 0u);
    EXPECT_FALSE(dsp::min(nullptr, 0, lo));
    EXPECT_FALSE(dsp::max_index(nullptr, 0, hi, at));
    EXPECT_EQ(at, 0u);
}

TEST(DspVectorOps, ElementWise) {
    const std::vector<double> a = {1.5, -2, 0, 3, -0.25};
    const std::vector<double> b = {2, 4, -1, 0.5, 8};
    const size_t n = a.size();
    std::vector<double> out(n);
    dsp::abs(a.data(), out.data(), n);
    EXPECT_EQ(out, (std::vector<double>{1.5, 2, 0, 3, 0.25}));
    dsp::square(a.data(), out.data(), n);
    EXPECT_EQ(out, (std::vector<double>{2.25, 4, 0, 9, 0.0625}));
    dsp::add(a.data(), b.data(), out.data(), n);
    EXPECT_EQ(out, (std::vector<double>{3.5, 2, -1, 3.5, 7.75}));
    dsp::mul(a.data(), b.data(), out.data(), n);
    EXPECT_EQ(out, (std::vector<double>{3, -8, -0.0, 1.5, -2}));
    std::vector<double> c = a;
    dsp::mul_inplace(b.data(), c.data(), n);
    EXPECT_EQ(c, out);
    // Sets just the first three elements; 1.5 and -2 are left from the multiplication above.
    dsp::set(-7, out.data(), 3);
    EXPECT_EQ(out, (std::vector<double>{-7, -7, -7, 1.5, -2}));
    EXPECT_EQ(dsp::sum(a.data(), n), 2.25);
    EXPECT_EQ(dsp::sum(a.data(), 0), 0.0);
    EXPECT_EQ(dsp::dot(a.data(), b.data(), n), 3 - 8 + 0 + 1.5 - 2);
    // In index order, as the plain loop rounds: 1e16 + 1 - 1e16 loses the 1.
    const std::vector<double> big = {1e16, 1, -1e16, 1};
    // Summing in two interleaved lanes would give (1e16 - 1e16) + (1 + 1) = 2, so the additions
    // can't be reordered for speed.
    EXPECT_EQ(dsp::sum(big.data(), big.size()), 1.0);

    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    // The count is in bytes here, in doubles for move() below. The shifts go opposite ways because
    // one fixed direction can't serve both: front to back spoils a move to the right, back to
    // front one to the left.
    dsp::move_bytes(bytes.data(), bytes.data() + 1, 4);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 2, 3, 4}));
    std::vector<double> m = {1, 2, 3, 4};
    dsp::move(m.data() + 1, m.data(), 3);
    EXPECT_EQ(m, (std::vector<double>{2, 3, 4, 4}));
}

TEST(DspVectorOps, InterleavedComplex) {
    // Real and imaginary parts alternate: z holds 3+4i, -1 and -2i. Counts are in pairs, so 3
    // covers six doubles.
    const std::vector<double> z = {3, 4, -1, 0, 0, -2};
    const std::vector<double> w = {1, 1, 2, -1, 0.5, 0.5};
    std::vector<double> out(3), pairs(6);
    dsp::magnitude_c(z.data(), out.data(), 3);
    EXPECT_EQ(out, (std::vector<double>{5, 1, 2}));
    dsp::phase_c(z.data(), out.data(), 3);
    EXPECT_DOUBLE_EQ(out[0], std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(out[1], kPi);
    EXPECT_DOUBLE_EQ(out[2], -kPi / 2);
    dsp::real_part(z.data(), out.data(), 3);
    EXPECT_EQ(out, (std::vector<double>{3, -1, 0}));
    dsp::imag_part(z.data(), out.data(), 3);
    EXPECT_EQ(out, (std::vector<double>{4, 0, -2}));
    dsp::conjugate(z.data(), pairs.data(), 3);
    EXPECT_EQ(pairs, (std::vector<double>{3, -4, -1, -0.0, 0, 2}));
    // First pair: (3+4i)(1+i) has real part 3 - 4 = -1 and imaginary part 3 + 4 = 7.
    dsp::mul_c(z.data(), w.data(), pairs.data(), 3);
    EXPECT_EQ(pairs, (std::vector<double>{-1, 7, -2, 1, 1, -1}));
    // The parts written over the pairs themselves.
    std::vector<double> same = z;
    // Result i comes from element 2*i, at or ahead of the place written, so a front-to-back loop
    // works in place.
    dsp::real_part(same.data(), same.data(), 3);
    EXPECT_EQ(std::vector<double>(same.begin(), same.begin() + 3), (std::vector<double>{3, -1, 0}));
}

TEST(DspVectorOps, TonesCarryTheirPhase) {
    const double freq = 0.0123, mag = 2.5;
    double phase = 1.0;
    std::vector<double> whole(1000);
    // freq is in cycles per sample, phase in radians. phase supplies the angle of sample 0 and
    // comes back as the angle for the sample after the last.
    ASSERT_TRUE(dsp::tone(whole.data(), whole.size(), mag, freq, phase));
    for (size_t i : {0u, 1u, 500u, 999u})
        EXPECT_NEAR(whole[i], mag * std::cos(2 * kPi * freq * double(i) + 1.0), 1e-12) << i;
    const double endPhase = phase;
    // 0.0123 * 1000 is 12.3 turns; the 12 whole ones drop out and about 0.3 * 2*pi + 1 = 2.885
    // remains.
    EXPECT_NEAR(endPhase, std::fmod(1.0 + 2 * kPi * freq * 1000, 2 * kPi), 1e-12);

    // In pieces: the same samples and the same phase at the end.
    phase = 1.0;
    std::vector<double> pieces(1000);
    size_t at = 0;
    // The lengths add up to 1000; the 0 checks that an empty piece succeeds too.
    for (size_t n : {1u, 300u, 0u, 199u, 500u}) {
        ASSERT_TRUE(dsp::tone(pieces.data() + at, n, mag, freq, phase));
        EXPECT_GE(phase, 0.0);
        EXPECT_LT(phase, 2 * kPi);
        at += n;
    }
    for (size_t i = 0; i < 1000; ++i) EXPECT_NEAR(pieces[i], whole[i], 1e-11) << i;
    EXPECT_NEAR(phase, endPhase, 1e-12);

    // Added onto what is there.
    std::vector<double> sum(1000, 1.0);
    phase = 1.0;
    ASSERT_TRUE(dsp::tone_add(sum.data(), sum.size(), mag, freq, phase));
    for (size_t i = 0; i < 1000; ++i) EXPECT_NEAR(sum[i], whole[i] + 1.0, 1e-12) << i;
    EXPECT_NEAR(phase, endPhase, 1e-12);

    std::vector<double> re(10), im(10);
    // At a quarter turn per sample, ten samples make 2.5 turns: -0.5 + 5*pi, less two whole turns,
    // is pi - 0.5. A negative start thus also ends between 0 and 2*pi.
    phase = -0.5;
    ASSERT_TRUE(dsp::tone_c(re.data(), im.data(), 10, 1.0, 0.25, phase));
    EXPECT_NEAR(re[1], std::cos(kPi / 2 - 0.5), 1e-15);
    EXPECT_NEAR(im[1], std::sin(kPi / 2 - 0.5), 1e-15);
    EXPECT_NEAR(phase, 2 * kPi - 0.5 + 10 * kPi / 2 - 6 * kPi, 1e-12);

    phase = std::nan("");
    EXPECT_FALSE(dsp::tone(re.data(), 10, 1.0, 0.1, phase));
    phase = 0;
    EXPECT_FALSE(dsp::tone(re.data(), 10, 1.0, std::numeric_limits<double>::infinity(), phase));
}

} // namespace
