/*
 * Feeds synthetic records to a two-channel averager and to a cepstrum, then checks the spectra
 * read back, partly against stored reference data and partly against relations that follow from
 * the input alone. The excitation comes from a repeatable pseudo-random generator or a cosine, the
 * response from a small recursive filter, a scaled copy or a sum of cosines. The order of calls is
 * Init, then one Add or Compute per record, then the read functions, which fill arrays the caller
 * has sized.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/cepstrum/Cepstrum.h"
#include "processing/lines/CrossPowerAverager.h"
#include "tests/support/ReferenceData.h"

using namespace SignalAnalysis;

namespace {

// Starts from the same seed on every call, so the samples repeat from run to run. The stored
// reference results belong to exactly this sequence: another seed or constant makes those
// comparisons fail.
std::vector<double> sequence(size_t count) {
    uint32_t s = 12345;
    std::vector<double> out(count);
    for (auto& v : out) {
        // The generator relies on the product wrapping modulo 2^32, which unsigned arithmetic
        // guarantees; a signed or wider type would give other numbers.
        s = 1664525u * s + 1013904223u;
        // Dividing by 2^32 gives a value from 0 up to but not including 1, and the shift centres
        // it: -0.5 <= v < 0.5.
        v = s / 4294967296.0 - 0.5;
    }
    return out;
}

// Second-order recursive filter with two state values, starting from rest. Both coefficient lists
// need three entries; a[0] is not read, so the coefficients must be normalised to a[0] = 1. With b
// = {1, 0, 0}, a = {1, -0.5, 0} and the input 1, 0, 0 the output is 1, 0.5, 0.25.
std::vector<double> iir2(const std::vector<double>& b, const std::vector<double>& a, const std::vector<double>& x) {
    std::vector<double> y(x.size());
    double z0 = 0, z1 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        y[i] = b[0] * x[i] + z0;
        // Takes z1 from the previous sample, so it has to run before z1 is overwritten below.
        z0 = b[1] * x[i] - a[1] * y[i] + z1;
        z1 = b[2] * x[i] - a[2] * y[i];
    }
    return y;
}

// Output arrays for one read of the averager, one value per spectral line and zero at the start.
struct Frf {
    explicit Frf(int lines) : re(lines), im(lines), coherence(lines), magnitude(lines), phase(lines) {}
    std::vector<double> re, im, coherence, magnitude, phase;
};

k2200::SpecWindowSettings window(k2200::SpecWindows kind) {
    k2200::SpecWindowSettings w;
    w.kind = kind;
    return w;
}

} // namespace

// Sixteen records of noise and its filtered copy are averaged; the three estimators are compared
// with the reference and with each other.
TEST(CrossSpectrumAverager, ResponseOfAKnownFilter) {
    const testsupport::ReferenceData ref("lines/response.txt");
    const int n = 256, lines = 129;
    const auto x = sequence(16 * n);
    const auto y = iir2(ref["b"], ref["a"], x);
    const auto hann = window(k2200::WinHanning);
    const unsigned averages = 16;
    CrossSpectrumAverager avg;
    // Asks for 1000 lines although a record of 256 samples has only 256 / 2 + 1 = 129; Init
    // succeeds and holds the count to 129.
    ASSERT_TRUE(avg.Init(&averages, n, 1000, &hann, &hann, 1.0 / 256, 0));
    EXPECT_EQ(avg.Lines(), lines);
    // The records lie end to end, and the filter ran over the whole sequence, so each response
    // record after the first begins with the ringing of the one before. That part is not explained
    // by its own excitation record.
    for (int r = 0; r < 16; ++r) avg.Add(x.data() + r * n, y.data() + r * n);
    Frf h1(lines), h2(lines), hv(lines);
    EXPECT_EQ(avg.FrfH1(h1.re.data(), h1.im.data(), h1.coherence.data(), h1.magnitude.data(), h1.phase.data()), 16u);
    avg.FrfH2(h2.re.data(), h2.im.data(), h2.coherence.data(), h2.magnitude.data(), h2.phase.data());
    avg.FrfHv(hv.re.data(), hv.im.data(), hv.coherence.data(), hv.magnitude.data(), hv.phase.data());
    for (int i = 0; i < lines; ++i) {
        // Absolute for small values and relative for large ones: a reference of 3 allows 4e-9.
        const double tol = 1e-9 * (1 + ref["h1"][i]);
        ASSERT_NEAR(h1.magnitude[i], ref["h1"][i], tol) << i;
        ASSERT_NEAR(h2.magnitude[i], ref["h2"][i], 1e-9 * (1 + ref["h2"][i])) << i;
        ASSERT_NEAR(h1.coherence[i], ref["coherence"][i], 1e-9) << i;
        ASSERT_NEAR(h1.phase[i], ref["phase"][i], 1e-7) << i;
        // Hv is the geometric mean of the other two estimates; 2 and 8 would give 4.
        EXPECT_NEAR(hv.magnitude[i], std::sqrt(h1.magnitude[i] * h2.magnitude[i]), 1e-12 * (1 + hv.magnitude[i]));
        EXPECT_NEAR(std::hypot(h1.re[i], h1.im[i]), h1.magnitude[i], 1e-12);
        // Where the response is clearly measured, H1 is the filter's own response.
        if (h1.coherence[i] > 0.98) {
            EXPECT_NEAR(h1.magnitude[i], ref["freqz_mag"][i], 0.03) << i;
            // Phases are in degrees and wrap, so the difference is folded into -180 to 180 first:
            // 179 against -179 differs by 358, which becomes -2 and passes.
            EXPECT_NEAR(std::remainder(h1.phase[i] - ref["freqz_phase"][i], 360.0), 0.0, 3.0) << i;
        }
    }
    // The DC line carries nothing.
    EXPECT_EQ(h1.magnitude[0], 0.0);
    EXPECT_EQ(h1.coherence[0], 0.0);
}

TEST(CrossSpectrumAverager, IdenticalAndDoubledRecords) {
    const int n = 128, lines = 65;
    const auto x = sequence(4 * n);
    std::vector<double> twice(x.size());
    for (size_t i = 0; i < x.size(); ++i) twice[i] = 2 * x[i];
    const auto hann = window(k2200::WinHanning);
    const unsigned averages = 4;
    CrossSpectrumAverager same, doubled;
    ASSERT_TRUE(same.Init(&averages, n, lines, &hann, &hann, 1.0, 0));
    ASSERT_TRUE(doubled.Init(&averages, n, lines, &hann, &hann, 1.0, 0));
    for (int r = 0; r < 4; ++r) {
        same.Add(x.data() + r * n, x.data() + r * n);
        doubled.Add(x.data() + r * n, twice.data() + r * n);
    }
    Frf a(lines), b(lines);
    same.FrfH1(a.re.data(), a.im.data(), a.coherence.data(), a.magnitude.data(), a.phase.data());
    for (int i = 1; i < lines; ++i) {
        EXPECT_NEAR(a.coherence[i], 1.0, 1e-12);
        EXPECT_NEAR(a.magnitude[i], 1.0, 1e-12);
        EXPECT_NEAR(a.phase[i], 0.0, 1e-9);
    }
    same.FrfH2(a.re.data(), a.im.data(), a.coherence.data(), a.magnitude.data(), a.phase.data());
    for (int i = 1; i < lines; ++i) EXPECT_NEAR(a.magnitude[i], 1.0, 1e-12);
    doubled.FrfH1(b.re.data(), b.im.data(), b.coherence.data(), b.magnitude.data(), b.phase.data());
    for (int i = 1; i < lines; ++i) EXPECT_NEAR(b.magnitude[i], 2.0, 1e-12);
    doubled.FrfH2(b.re.data(), b.im.data(), b.coherence.data(), b.magnitude.data(), b.phase.data());
    for (int i = 1; i < lines; ++i) EXPECT_NEAR(b.magnitude[i], 2.0, 1e-12);
    // The response spectrum with the cross phase: twice the excitation's level.
    std::vector<double> ex(lines);
    doubled.ExcitationSpectrum(ex.data());
    doubled.ResponseWithCrossPhase(b.re.data(), b.im.data(), b.coherence.data(), b.magnitude.data(), b.phase.data());
    // The factor is 2 and not 4, which shows that these spectra are amplitudes, not powers.
    for (int i = 1; i < lines; ++i) EXPECT_NEAR(b.magnitude[i], 2 * ex[i], 1e-12);

    // A fifth reading starts a new cycle.
    same.Add(x.data(), x.data());
    EXPECT_EQ(same.Reading(), 1u);
}

TEST(CrossSpectrumAverager, ZeroExcitationLinesAndWindowChanges) {
    const int n = 64, lines = 33;
    std::vector<double> x(n, 0.0), y(n);
    for (int i = 0; i < n; ++i) y[i] = 3 * std::cos(2 * std::numbers::pi * 4 * i / n + 0.5) + std::cos(2 * std::numbers::pi * 9 * i / n);
    const auto rect = window(k2200::WinRectangular);
    // Not const, because its length is changed later. Init gets a pointer, and UpdateWindows sees
    // that change without being given the settings again, so this object must outlive its use by
    // the averager.
    auto response = window(k2200::WinExponential);
    const unsigned averages = 0;  // counts as 1
    CrossSpectrumAverager avg;
    ASSERT_TRUE(avg.Init(&averages, n, lines, &rect, &response, 1.0 / 64, 0));
    EXPECT_EQ(avg.Averages(), 1u);
    avg.Add(x.data(), y.data());
    Frf h(lines);
    avg.FrfH1(h.re.data(), h.im.data(), h.coherence.data(), h.magnitude.data(), h.phase.data());
    // A response without excitation gives zeros in every output.
    for (int i = 0; i < lines; ++i) {
        EXPECT_EQ(h.magnitude[i], 0.0);
        EXPECT_EQ(h.coherence[i], 0.0);
        EXPECT_EQ(h.phase[i], 0.0);
        EXPECT_EQ(h.re[i], 0.0);
        EXPECT_EQ(h.im[i], 0.0);
    }
    // PAS keeps no response level where nothing excites it; the plain
    // response spectrum with the cross phase does.
    avg.FrfPas(h.re.data(), h.im.data(), h.coherence.data(), h.magnitude.data(), h.phase.data());
    for (int i = 0; i < lines; ++i) {
        EXPECT_EQ(h.magnitude[i], 0.0) << i;
        EXPECT_EQ(h.re[i], 0.0) << i;
    }
    avg.ResponseWithCrossPhase(h.re.data(), h.im.data(), h.coherence.data(), h.magnitude.data(), h.phase.data());
    EXPECT_GT(h.magnitude[4], 0.05);
    for (int i = 0; i < n; ++i) x[i] = std::cos(2 * std::numbers::pi * 4 * i / n);
    // With a single average this record starts a new cycle, so the silent one no longer counts.
    avg.Add(x.data(), y.data());
    Frf pas(lines), cross(lines), hv(lines), h3(lines);
    avg.FrfPas(pas.re.data(), pas.im.data(), pas.coherence.data(), pas.magnitude.data(), pas.phase.data());
    avg.ResponseWithCrossPhase(cross.re.data(), cross.im.data(), cross.coherence.data(), cross.magnitude.data(),
                               cross.phase.data());
    avg.FrfHv(hv.re.data(), hv.im.data(), hv.coherence.data(), hv.magnitude.data(), hv.phase.data());
    avg.FrfH3(h3.re.data(), h3.im.data(), h3.coherence.data(), h3.magnitude.data(), h3.phase.data());
    EXPECT_GT(pas.magnitude[4], 0.05);
    EXPECT_EQ(pas.magnitude[4], cross.magnitude[4]) << "an excited line: both forms agree";
    // Compared exactly: H3 and Hv must deliver the same magnitudes, not merely close ones.
    for (int i = 0; i < lines; ++i) EXPECT_EQ(h3.magnitude[i], hv.magnitude[i]) << i;

    const unsigned four = 4;
    ASSERT_TRUE(avg.Init(&four, n, lines, &rect, &response, 1.0 / 64, 0));
    avg.Add(x.data(), y.data());
    avg.Add(x.data(), y.data());
    // Unchanged settings leave the two readings in place. Once the length differs, the next call
    // drops the count to 0, so that records weighted with different windows are not averaged
    // together.
    avg.UpdateWindows();
    EXPECT_EQ(avg.Reading(), 2u);
    response.length = 50.0f;
    avg.UpdateWindows();
    EXPECT_EQ(avg.Reading(), 0u);
    EXPECT_FALSE(avg.Init(nullptr, n, lines, &rect, &rect, 1.0, 0));
}

TEST(Cepstrum, MatchesTheReference) {
    const testsupport::ReferenceData ref("lines/response.txt");
    const auto x = sequence(512);
    const auto hann = window(k2200::WinHanning);
    const int32_t range = 100;  // 100 Hz: 256 points
    Cepstrum c;
    c.Init(&range, &hann, 1.0 / 256, 0, 1.0, 2);
    ASSERT_EQ(c.Size(), 256);
    // Larger than the result and filled with -1, so that a write past the 256 values shows up at
    // index 256 even though Magnitude is told there is room for 300.
    std::vector<double> out(300, -1.0);
    for (int r = 0; r < 2; ++r) {
        c.Compute(x.data() + 256 * r);
        c.Magnitude(out.data(), 300);
        const auto& want = ref["cep_" + std::to_string(r + 1)];
        for (int i = 0; i < 256; ++i) ASSERT_NEAR(out[i], want[i], 1e-9 * (1 + want[i])) << r << " " << i;
        // The first value is expected to repeat the second exactly.
        EXPECT_EQ(out[0], out[1]);
        EXPECT_EQ(out[256], -1.0);
    }
    Cepstrum none;
    none.Init(nullptr, &hann, 1.0, 0, 1.0, 1);
    EXPECT_EQ(none.Size(), 0);
    const int32_t beyond = 1000000;
    none.Init(&beyond, &hann, 1.0, 0, 1.0, 1);
    EXPECT_EQ(none.Size(), 0);
    // A cepstrum of size 0 must accept this call; the check is just that it returns.
    none.Compute(x.data());
}
