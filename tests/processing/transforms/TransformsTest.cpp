/*
 * Checks window functions, complex and real Fourier transforms, level conversions and the sample
 * buffer. The transforms follow a sign convention held in the settings: with
 * DeviceModelKnown(true) a forward transform negates its imaginary parts and an inverse negates
 * those of its input first. Cases about it therefore compute a plain reference with the flag off,
 * then switch it on and compare. Windows and transforms also keep their arrays or set-ups between
 * calls, so several cases reuse one object and check what survives a change of length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/transforms/Levels.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/SampleBuffer.h"
#include "processing/transforms/WindowVector.h"
#include "tests/processing/SettingsScope.h"

using namespace SignalAnalysis;

namespace {

constexpr double kPi = std::numbers::pi;

// Despite its name this is a sine plus a cosine whose phase grows with the square of the index. It
// depends only on its arguments, so two calls with the same ones give equal data.
std::vector<double> ramp(int n, double a, double b) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = std::sin(a * i) + b * std::cos(0.37 * i * i);
    return v;
}

// ---- windows --------------------------------------------------------------------

TEST(WindowVector, ApplyOnlyAtItsLength) {
    WindowVector w;
    const std::vector<double> src = {1, 2, 3, 4, 5};
    std::vector<double> dst(5, -1.0);
    // A window of length 0 is the rectangular one, and Apply then copies at any length.
    w.Apply(src.data(), dst.data(), 5);  // empty: a copy
    EXPECT_EQ(dst, src);
    w.SetHanning(5);
    ASSERT_EQ(w.Length(), 5);
    w.Apply(src.data(), dst.data(), 5);
    // The Hanning form here is 1 - cos, which peaks at 2 and not at 1: the middle sample 3 becomes
    // 6, and both ends become 0.
    EXPECT_NEAR(dst[2], 6.0, 1e-15);
    EXPECT_NEAR(dst[0], 0.0, 1e-15);
    std::vector<double> untouched(4, 7.0);
    w.Apply(src.data(), untouched.data(), 4);  // another length: nothing
    EXPECT_EQ(untouched, std::vector<double>(4, 7.0));
    std::vector<double> inPlace = src;
    w.ApplyInPlace(inPlace.data(), 5);
    EXPECT_EQ(inPlace, dst);
    // A wrong length leaves the data as it is in place too; windowing twice would otherwise square
    // the coefficients.
    w.ApplyInPlace(inPlace.data(), 3);
    EXPECT_EQ(inPlace, dst);
}

TEST(WindowVector, ReusesItsArrayBelowItsCapacity) {
    WindowVector w;
    w.SetFlatTop(100);
    const double* array = w.Coefficients();
    // The smaller window reuses the array, so a pointer from Coefficients stays valid but its
    // contents change. The gate includes both ends: start 10 and length 5 give ones at 10 to 15,
    // six points.
    w.SetGate(40, 10, 5);
    EXPECT_EQ(w.Coefficients(), array);
    EXPECT_EQ(w.Length(), 40);
    EXPECT_EQ(w.Capacity(), 100);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(w.Coefficients()[i], (i >= 10 && i <= 15) ? 1.0 : 0.0) << i;
    // A length above the capacity makes the array grow; with factor 0.5 from point 0, point 2
    // holds 0.5 squared.
    w.SetExponential(200, 0, 0.5);
    EXPECT_EQ(w.Capacity(), 200);
    EXPECT_EQ(w.Coefficients()[2], 0.25);
    // A refused size leaves no window behind, not the previous one.
    EXPECT_FALSE(w.Resize(-1));
    EXPECT_EQ(w.Length(), 0);  // acts as rectangular
    w.Release();
    EXPECT_EQ(w.Capacity(), 0);
}

TEST(WindowVector, FromSettings) {
    k2200::SpecWindowSettings s;
    s.kind = k2200::WinRectangular;
    WindowVector w;
    w.SetHanning(8);
    // Choosing the rectangular kind must drop the Hanning coefficients set just before.
    w.Set(s, 8, 0.001, 0);
    EXPECT_EQ(w.Length(), 0);
    s.kind = k2200::WinTransient;
    s.shift = 0;
    s.length = 1;
    // The gate begins at sample 10, and a length of 1 comes to one sample at a step of 0.001, so
    // 11 is the last point that is 1.
    w.Set(s, 20, 0.001, 10);
    ASSERT_EQ(w.Length(), 20);
    EXPECT_EQ(w.Coefficients()[11], 1.0);
    EXPECT_EQ(w.Coefficients()[12], 0.0);
}

// A record of whole periods: the periodic window keeps its mean of 1, and
// hanning gives a line on the grid its amplitude, at any length; the form of
// Set (count - 1 in the denominator) loses 1 / count of it.
TEST(WindowVector, PeriodicKeepsTheMeanOfOne) {
    k2200::SpecWindowSettings s;
    for (const k2200::SpecWindows kind : {k2200::WinHanning, k2200::WinFlatTop}) {
        s.kind = kind;
        for (const int n : {16, 64, 256}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", " << n << " points");
            WindowVector w;
            w.SetPeriodic(s, n);
            ASSERT_EQ(w.Length(), n);
            double sum = 0.0, line = 0.0;
            for (int i = 0; i < n; ++i) {
                // Dividing by n and not n - 1 makes the point after the last equal to the first,
                // so the cosine terms cancel over the record and leave the mean of 1.
                const double x = 2 * kPi * i / n;
                const double want = kind == k2200::WinHanning ? 1 - std::cos(x)
                                                               : 1 - 1.93 * std::cos(x) + 1.29 * std::cos(2 * x) -
                                                                     0.388 * std::cos(3 * x) + 0.0322 * std::cos(4 * x);
                EXPECT_NEAR(w.Coefficients()[i], want, 1e-12) << i;
                sum += w.Coefficients()[i];
                // Two cycles of a cosine of amplitude 1: its line 2 (hanning
                // spreads no further than the next lines).
                line += w.Coefficients()[i] * std::cos(2 * x) * std::cos(2 * x) * 2 / n;
            }
            EXPECT_NEAR(sum / n, 1.0, 1e-12);
            // The flat-top window is left out because its cos(4x) term also meets the squared
            // cosine: the sum would be 1 + 0.0322 / 2 = 1.0161.
            if (kind == k2200::WinHanning) EXPECT_NEAR(line, 1.0, 1e-12);
        }
    }
    s.kind = k2200::WinRectangular;
    WindowVector w;
    w.SetPeriodic(s, 64);
    EXPECT_EQ(w.Length(), 0);
    s.kind = k2200::WinHanning;
    // No points also give an empty window, so an old one cannot linger.
    w.SetPeriodic(s, 0);
    EXPECT_EQ(w.Length(), 0);
}

// ---- transforms -------------------------------------------------------------------

TEST(ComplexFft, PreparesByOrderAndKeepsTheSize) {
    ComplexFft fft;
    fft.Prepare(1000);
    EXPECT_EQ(fft.Points(), 512);
    EXPECT_EQ(fft.Size(), 1000);
    // 1023 has the same order as 1000, since 512 is the largest power of two in both, so nothing
    // is prepared again and Size keeps the earlier 1000. Points, not Size, tells how many lines
    // are transformed.
    fft.Prepare(1023);
    EXPECT_EQ(fft.Points(), 512);
    EXPECT_EQ(fft.Size(), 1000);
    fft.Prepare(1024);
    EXPECT_EQ(fft.Points(), 1024);
    EXPECT_EQ(fft.Size(), 1024);
}

// A new object has order 0 and no set-up: one point still gets one.
TEST(ComplexFft, OnePointOnAFreshObject) {
    ComplexFft fft;
    const double re = 3, im = -2;
    double oRe = 0, oIm = 0;
    // The transform of a single point is the point itself, which makes a missing set-up visible as
    // outputs left at 0.
    fft.Forward(&re, &im, &oRe, &oIm, 1);
    EXPECT_EQ(fft.Points(), 1);
    EXPECT_EQ(oRe, 3);
    EXPECT_EQ(oIm, -2);
}

// With a length that is not a power of two only the transformed points are
// written, also when the phase sign is applied.
TEST(ComplexFft, PhaseSignTouchesOnlyTheTransformedPoints) {
    testsupport::SettingsScope settings;
    const int n = 1000;
    const auto re = ramp(n, 0.1, 0.5), im = ramp(n, 0.23, -0.2);
    ComplexFft fft;
    // 77 marks elements that must stay unwritten: of the 1000 points only the first 512 are
    // transformed.
    std::vector<double> plainRe(n, 77.0), plainIm(n, 77.0), conjRe(n, 77.0), conjIm(n, 77.0);
    settings.DeviceModelKnown(false);
    fft.Forward(re.data(), im.data(), plainRe.data(), plainIm.data(), n);
    settings.DeviceModelKnown(true);
    fft.Forward(re.data(), im.data(), conjRe.data(), conjIm.data(), n);
    for (int k = 0; k < 512; ++k) {
        // Exact equality is right here because both runs do the same arithmetic and differ only in
        // a final change of sign.
        EXPECT_EQ(conjRe[k], plainRe[k]) << k;
        EXPECT_EQ(conjIm[k], -plainIm[k]) << k;
    }
    for (int k = 512; k < n; ++k) {
        EXPECT_EQ(conjIm[k], 77.0) << k;
        EXPECT_EQ(plainIm[k], 77.0) << k;
    }
}

// The inverse conjugates its input without writing it: the same result as
// the plain inverse of the conjugate.
TEST(ComplexFft, InverseConjugatesWithoutWritingItsInput) {
    testsupport::SettingsScope settings;
    const int n = 256;
    const std::vector<double> re = ramp(n, 0.3, 1.0), im = ramp(n, 0.05, 0.3);
    std::vector<double> negIm(im);
    for (double& v : negIm) v = -v;
    ComplexFft fft;
    std::vector<double> wantRe(n), wantIm(n), gotRe(n), gotIm(n);
    settings.DeviceModelKnown(false);
    // The reference gets the conjugated input by hand with the convention off, so it must match
    // the run that conjugates internally.
    ASSERT_TRUE(fft.Inverse(re.data(), negIm.data(), wantRe.data(), wantIm.data(), n));
    settings.DeviceModelKnown(true);
    const std::vector<double> imBefore = im;
    ASSERT_TRUE(fft.Inverse(re.data(), im.data(), gotRe.data(), gotIm.data(), n));
    // The input belongs to the caller, so the conjugation has to happen elsewhere than in this
    // array.
    EXPECT_EQ(im, imBefore);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(gotRe[k], wantRe[k], 1e-12) << k;
        EXPECT_NEAR(gotIm[k], wantIm[k], 1e-12) << k;
    }
    std::vector<double> r = re, i = im;
    // In place the input is replaced by the result, hence the copies; the values must agree with
    // the separate-output form.
    ASSERT_TRUE(fft.InverseInPlace(r.data(), i.data(), n));
    for (int k = 0; k < n; ++k) EXPECT_NEAR(i[k], wantIm[k], 1e-12) << k;

    // Forward then inverse, both under the convention, gives the input back.
    std::vector<double> fRe(n), fIm(n);
    fft.Forward(re.data(), im.data(), fRe.data(), fIm.data(), n);
    // The sign applied on the way out is undone on the way back, and the pair carries the 1 / n
    // scaling once. Changing the setting between the two calls would break the round trip.
    ASSERT_TRUE(fft.InverseInPlace(fRe.data(), fIm.data(), n));
    for (int k = 0; k < n; ++k) EXPECT_NEAR(fIm[k], im[k], 1e-12) << k;
    // A length of 0 is reported as a failure.
    EXPECT_FALSE(fft.Inverse(re.data(), im.data(), gotRe.data(), gotIm.data(), 0));
}

TEST(RealFft, ChoosesTheTransformByLength) {
    RealFft fft;
    fft.Prepare(1000);
    // A length that is not a power of two gets the general DFT over all its points, unlike
    // ComplexFft, which cuts the length down to a power of two.
    EXPECT_NE(dynamic_cast<const IppDftR*>(fft.Spec()), nullptr);
    fft.Prepare(1024);
    ASSERT_NE(dynamic_cast<const IppFftR*>(fft.Spec()), nullptr);
    EXPECT_EQ(fft.Spec()->Size(), 1024);
    fft.Release();
    // After Release a pointer obtained from Spec must no longer be used.
    EXPECT_EQ(fft.Spec(), nullptr);
    EXPECT_EQ(fft.Size(), 0);
    double x = 1, y[2];
    EXPECT_FALSE(fft.Forward(&x, y, 0));
}

TEST(RealFft, SineOfAmplitudeAGivesHalfAAndThePhaseSignCoversEveryLine) {
    testsupport::SettingsScope settings;
    for (int n : {1000, 1001, 1024}) {
        const double a = 2.0;
        const int k = 50;
        // The output holds n / 2 + 1 pairs of real and imaginary part: 501 for both 1000 and 1001
        // points, 513 for 1024.
        std::vector<double> x(n), plain(2 * (n / 2 + 1)), conj(plain.size());
        for (int j = 0; j < n; ++j) x[j] = a * std::sin(2 * kPi * k * j / n) + 0.01 * std::cos(0.9 * kPi * j);
        RealFft fft;
        settings.DeviceModelKnown(false);
        ASSERT_TRUE(fft.Forward(x.data(), plain.data(), n));
        EXPECT_NEAR(std::hypot(plain[2 * k], plain[2 * k + 1]), a / 2, 1e-3) << n;
        EXPECT_NEAR(plain[2 * k + 1], -a / 2, 1e-3) << n;  // a sine: -i A/2
        settings.DeviceModelKnown(true);
        ASSERT_TRUE(fft.Forward(x.data(), conj.data(), n));
        for (size_t i = 0; i < plain.size(); i += 2) {
            EXPECT_EQ(conj[i], plain[i]) << n << " " << i;
            // For even lengths the first and last pairs have an imaginary part of 0, and EXPECT_EQ
            // treats 0 and -0 as equal. For 1001 the last pair is an ordinary line, so its sign
            // must be changed as well.
            EXPECT_EQ(conj[i + 1], -plain[i + 1]) << n << " " << i;  // the last pair of 1001 too
        }
    }
}

// ---- levels and buffers -------------------------------------------------------------

TEST(Levels, FlooredDecibelsAndLogarithms) {
    std::vector<double> v = {-1, 0, 1};
    // When the smallest value is not above 0, the whole array is shifted to make it 0.0001: -1, 0
    // and 1 become 0.0001, 1.0001 and 2.0001. Levels of the other elements therefore change a
    // little too.
    ToDbFloored(v.data(), 3, 1.0);
    EXPECT_NEAR(v[0], -80.0, 1e-9);
    EXPECT_NEAR(v[1], 20 * std::log10(1.0001), 1e-12);
    EXPECT_NEAR(v[2], 6.0210, 1e-4);
    std::vector<double> positive = {0.5, 2};
    ToDbFloored(positive.data(), 2, 2.0);  // no shift when all are above 0
    EXPECT_NEAR(positive[0], 20 * std::log10(0.25), 1e-12);
    std::vector<double> l = {0, 10};
    // Here the floor is 0.000001 and it moves the 10 as well, to 10.000001.
    Log10Floored(l.data(), 2);
    EXPECT_NEAR(l[0], -6.0, 1e-12);
    EXPECT_NEAR(l[1], std::log10(10.000001), 1e-12);
    EXPECT_NEAR(ToDb(10, 1), 20.0, 1e-12);
    double out[2];
    const double in[2] = {100, 1000};
    Log10Array(in, out, 2);
    EXPECT_EQ(out[1], 3.0);
    // The last argument is the reference: 100 / 10 is a ratio of 10, or 20 dB.
    ToDbArray(in, out, 2, 10);
    EXPECT_NEAR(out[0], 20.0, 1e-12);
    EXPECT_EQ(Square(-3), 9);
}

TEST(Levels, InterpolatePeakEnergy) {
    const double v[5] = {1, 3, 4, 2, 0};
    // The shift is (right squared - left squared) / (2 x peak squared). With neighbours 3 and 2
    // around 4 the index moves by -5 / 32 to 1.84375, towards the larger neighbour.
    EXPECT_NEAR(InterpolatePeakEnergy(v, 2, 5), 2 + (4.0 - 9.0) / 32.0, 1e-15);
    // Index 1 holds 3 but its right neighbour is 4, so the index comes back unchanged.
    EXPECT_EQ(InterpolatePeakEnergy(v, 1, 5), 1.0);   // not a peak
    EXPECT_EQ(InterpolatePeakEnergy(v, 5, 5), 5.0);   // outside
    EXPECT_EQ(InterpolatePeakEnergy(v, -1, 5), -1.0);
    const double edge[2] = {5, 1};
    EXPECT_NEAR(InterpolatePeakEnergy(edge, 0, 2), 1.0 / 50.0, 1e-15);  // left of the array counts 0
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(InterpolatePeakEnergy(zero, 1, 3), 1.0);  // no 0/0
}

TEST(SampleBuffer, FillsUntilFull) {
    SampleBuffer b;
    ASSERT_TRUE(b.Reset(5));
    const double x[4] = {1, 2, 3, 4};
    EXPECT_EQ(b.Append(x, 3), 3);
    EXPECT_FALSE(b.IsFull());
    // Only what fits is taken: two of the four values fill the places left, and the return value
    // tells the caller how many were used.
    EXPECT_EQ(b.Append(x, 4), 2);
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(b.Data()[4], 2);
    EXPECT_EQ(b.Append(x, 4), 0);
    b.Clear();
    EXPECT_EQ(b.Fill(), 0);
    ASSERT_TRUE(b.ResetComplex(2));
    // In complex mode capacity and counts are in pairs while Data is indexed in single values, so
    // one pair fills Data()[0] and Data()[1].
    EXPECT_EQ(b.Append(x, 1), 1);  // one pair
    EXPECT_EQ(b.Data()[1], 2);
    // The count asked for exceeds the array, but only the one pair that still fits is read from
    // it.
    EXPECT_EQ(b.Append(x, 5), 1);
    EXPECT_EQ(b.Data()[3], 2);
    // A failed Reset gives up the former capacity as well.
    EXPECT_FALSE(b.Reset(-1));
    EXPECT_EQ(b.Capacity(), 0);
}

} // namespace
