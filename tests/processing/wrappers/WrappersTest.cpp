/*
 * Runs small hand-computed signals through the wrappers for transforms, filters, vector sums and
 * maxima, extreme detection and phase counting. Several tests first call a wrapper before it is
 * set up, or with a size it cannot take, and expect false rather than a result. The filters, the
 * detector and the phase accumulator keep state between calls, so the expected values there depend
 * on the calls made before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "processing/wrappers/ComplexFftSetup.h"
#include "processing/wrappers/FirState.h"
#include "processing/wrappers/IirState.h"
#include "processing/wrappers/IppSetup.h"
#include "processing/wrappers/MedianFilter.h"
#include "processing/wrappers/MinMaxDetector.h"
#include "processing/wrappers/PhaseAccumulator.h"
#include "processing/wrappers/VectorHelpers.h"

using namespace SignalAnalysis;

namespace {

TEST(IppSpec, DcTermIsTheMean) {
    const std::vector<double> five = {1, 4, -2, 8, 3};
    IppDftR dft(5);
    ASSERT_TRUE(dft.IsReady());
    // The spectrum is stored as real and imaginary pairs: 5 points give 3 pairs, hence 6 doubles,
    // and 8 points give 5 pairs, hence 10.
    std::vector<double> out(6);
    ASSERT_TRUE(dft.Forward(five.data(), out.data()));
    EXPECT_NEAR(out[0], 14.0 / 5, 1e-15);
    EXPECT_EQ(out[1], 0.0);

    const std::vector<double> eight = {1, 2, 3, 4, 5, 6, 7, 9};
    // This one takes the order, not the length: 2 to the power 3 is 8 points.
    IppFftR fft(3);
    ASSERT_EQ(fft.Size(), 8);
    std::vector<double> out8(10);
    IppSpec& base = fft;  // through the base, as the owners hold it
    ASSERT_TRUE(base.Forward(eight.data(), out8.data()));
    EXPECT_NEAR(out8[0], 37.0 / 8, 1e-15);

    IppDftR none(0);
    EXPECT_FALSE(none.IsReady());
    EXPECT_FALSE(none.Forward(five.data(), out.data()));
}

TEST(ComplexFftSpec, PrepareReplacesTheSetUp) {
    ComplexFftSpec spec;
    std::vector<double> re = {1, 0, 0, 0}, im(4, 0.0), oRe(4), oIm(4);
    EXPECT_FALSE(spec.Forward(re.data(), im.data(), oRe.data(), oIm.data()));
    ASSERT_TRUE(spec.Prepare(2));
    ASSERT_TRUE(spec.Forward(re.data(), im.data(), oRe.data(), oIm.data()));
    for (double v : oRe) EXPECT_DOUBLE_EQ(v, 0.25);  // an impulse: flat, divided by N
    // Only the forward direction divides by N, so the inverse adds the four values of 0.25 back to
    // 1.
    ASSERT_TRUE(spec.Inverse(oRe.data(), oIm.data(), re.data(), im.data()));
    EXPECT_DOUBLE_EQ(re[0], 1.0);
    // A failed Prepare also drops the earlier set-up, which the order of -1 shows.
    EXPECT_FALSE(spec.Prepare(40));
    EXPECT_EQ(spec.Order(), -1);
}

TEST(FirState, DelayLinePersistsBetweenCalls) {
    const double taps[2] = {1.0, 1.0};  // x[n] + x[n-1]
    FirState fir;
    double v[2] = {1, 2};
    EXPECT_FALSE(fir.FilterInPlace(v, 2));
    ASSERT_TRUE(fir.Init(taps, 2));
    ASSERT_TRUE(fir.FilterInPlace(v, 2));
    EXPECT_EQ(v[1], 3.0);
    double w[1] = {5}, out[1];
    // The delay line holds the input 2, not the 3 that the in-place call wrote over it.
    ASSERT_TRUE(fir.Filter(w, out, 1));
    EXPECT_EQ(out[0], 7.0);  // 5 + the 2 of the previous call
    ASSERT_TRUE(fir.Init(taps, 2));
    ASSERT_TRUE(fir.Filter(w, out, 1));
    EXPECT_EQ(out[0], 5.0);  // Init restarts the delay line
    fir.Free();
    EXPECT_FALSE(fir.Filter(w, out, 1));
    EXPECT_FALSE(fir.Init(taps, 0));
}

TEST(IirState, OneSampleAndBlocksAreOneStream) {
    // y[n] = x[n] + 0.5 y[n-1].
    const double sos[6] = {1, 0, 0, 1, -0.5, 0};
    IirState iir;
    double y = 0;
    EXPECT_FALSE(iir.FilterOne(1.0, y));
    ASSERT_TRUE(iir.InitBiquad(sos, 1));
    ASSERT_TRUE(iir.FilterOne(1.0, y));
    EXPECT_EQ(y, 1.0);
    // Zeros as input leave only the decay of the 1 filtered before: 0.5, then 0.25.
    double block[2] = {0, 0};
    ASSERT_TRUE(iir.FilterInPlace(block, 2));
    EXPECT_EQ(block[0], 0.5);
    EXPECT_EQ(block[1], 0.25);
    // Zero sections are refused, and the filter that was ready until now is no longer usable.
    EXPECT_FALSE(iir.InitBiquad(sos, 0));
    EXPECT_FALSE(iir.IsReady());
}

TEST(MedianFilterWrapper, MaskAndShare) {
    MedianFilter med(3, 20);
    EXPECT_EQ(med.HalfWidth(), 3);
    EXPECT_EQ(med.WindowLength(), 7);
    // The share is cut to a whole number: 60 / 50 = 1.2 gives 1.
    EXPECT_EQ(med.SpanShare(), 1);  // 3 x 20 / 50
    const double in[5] = {1, 9, 2, 8, 3};
    double out[5];
    ASSERT_TRUE(med.Filter(in, out, 5));
    // Sorted, the mask reads 1 1 2 3 3 8 9, and its fourth value is the median.
    EXPECT_EQ(out[2], 3.0);  // the mask at the middle holds 1 1 9 2 8 3 3 (ends repeated)
}

TEST(VectorHelpers, MaximaAndDotProduct) {
    const double v[4] = {3, 7, 7, 1};
    double max = 0;
    int32_t index = -1;
    MaxValueIndex(v, 4, max, index);
    EXPECT_EQ(max, 7);
    // Of equal maxima the first index wins: 7 stands at 1 and 2.
    EXPECT_EQ(index, 1);
    MaxValue(v, 1, max);
    EXPECT_EQ(max, 3);
    double sum = 0;
    DotProduct(v, v, 4, sum);
    EXPECT_EQ(sum, 9 + 49 + 49 + 1);
    // Past four values, in index order.
    std::vector<double> many(11);
    std::iota(many.begin(), many.end(), 1.0);
    MaxValueIndex(many.data(), 11, max, index);
    EXPECT_EQ(index, 10);
    DotProduct(many.data(), many.data(), 11, sum);
    EXPECT_EQ(sum, 506);
}

TEST(MinMaxDetector, ExtremesInTheOrderTheyCame) {
    struct Case {
        std::vector<double> in;
        double first, second;
    };
    const Case cases[] = {{{5, 1, 9, 4}, 1, 9}, {{9, 1, 5, 4}, 9, 1}, {{2, 2, 2, 2}, 2, 2}};
    for (const Case& c : cases) {
        MinMaxDetector det;
        // A window is twice the number given to Init, here 4 samples. Process returns true on the
        // last of them, and only then are the two extremes read.
        det.Init(2);
        for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(det.Process(c.in[i]));
        EXPECT_TRUE(det.Process(c.in[3]));
        EXPECT_EQ(det.First(), c.first);
        EXPECT_EQ(det.Second(), c.second);
    }
    // The next window starts afresh.
    MinMaxDetector det;
    det.Init(1);
    det.Process(100);
    EXPECT_TRUE(det.Process(-100));
    det.Process(1);
    EXPECT_TRUE(det.Process(2));
    // Extremes left over from the first window would show here as 100 or -100.
    EXPECT_EQ(det.First(), 1);
    EXPECT_EQ(det.Second(), 2);
}

TEST(PhaseAccumulator, WrapsOnceAtTwoPi) {
    PhaseAccumulator acc;
    acc.SetFrequency(8.0, 1.0);  // an eighth of a turn per step
    int wraps = 0;
    for (int i = 0; i < 16; ++i) wraps += acc.Advance() ? 1 : 0;
    // Sixteen steps of an eighth make two full turns. The phase is then compared with a tolerance
    // because the steps add up rounding errors.
    EXPECT_EQ(wraps, 2);
    EXPECT_NEAR(acc.Phase(), 0.0, 1e-12);
    acc.Reset();
    EXPECT_EQ(acc.Phase(), 0.0);
}

} // namespace
