/*
 * Tests how spectra and single lines are computed from one record shared with an order resampler.
 * Registering returns a pointer whose contents Process fills in, and the tests read the same
 * pointer again after later calls. Process windows the record in place, so the fixture keeps an
 * untouched copy to compute the expected spectra from, and Fill has to restore the record before
 * another Process.
 */
#include "processing/order/OrdaPostProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/order/OrderResampler.h"
#include "processing/transforms/RealFft.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

k2200::SpecWindowSettings window(k2200::SpecWindows kind, float shift = 0, float length = 100) {
    k2200::SpecWindowSettings w;
    w.kind = kind;
    w.shift = shift;
    w.length = length;
    return w;
}

// Writes the test signal straight into the resampler's record, so no shaft or pulses have to be
// simulated. Fill takes its length from the record and therefore has to follow SetLines.
class PostProcessor : public ::testing::Test {
protected:
    PostProcessor() {
        resampler_.Init(32768, 400, 8, 1.0, 0, 1, false, nullptr);
        resampler_.SetLines(150);  // 512 points, last line 199
        Fill();
    }
    void Fill() {
        auto& r = resampler_.Record();
        const double n = static_cast<double>(r.size());
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = 3 * std::cos(2 * std::numbers::pi * 24 * i / n + 0.4) + std::sin(2 * std::numbers::pi * 40 * i / n);
        original_ = r;
    }
    // The window of a record of whole revolutions: the coefficients of one
    // point more, the last (the next record's first) left off.
    static std::vector<double> PeriodicWindow(const k2200::SpecWindowSettings& w, size_t n) {
        std::vector<double> c(n + 1);
        w.Fill(c.data(), static_cast<int>(c.size()), 0.0, 0);
        c.pop_back();
        return c;
    }
    // The spectrum of the original record under a window, x sqrt 2.
    std::vector<double> SpectrumOf(const k2200::SpecWindowSettings& w) const {
        std::vector<double> x = original_;
        const std::vector<double> c = PeriodicWindow(w, x.size());
        for (size_t i = 0; i < x.size(); ++i) x[i] *= c[i];
        // Room for n / 2 + 1 complex lines: 512 points give 257 lines, or 514 doubles.
        std::vector<double> s(x.size() + 2);
        RealFft f;
        f.Forward(x.data(), s.data(), static_cast<int>(x.size()));
        // Stops before the last two values, so the line at half the record length is left without
        // the factor.
        for (size_t i = 0; i < x.size(); ++i) s[i] *= std::sqrt(2.0);
        return s;
    }

    testsupport::AppLogCapture log_;
    testsupport::SettingsScope settings_;
    // Outlives the post processors, which hold its address: they are locals of the test bodies and
    // go before the fixture does.
    OrderResampler resampler_;
    std::vector<double> original_;
};

} // namespace

TEST_F(PostProcessor, SharingByWindow) {
    OrdaPostProcessor post("orda", &resampler_);
    EXPECT_TRUE(log_.Contains("orda: created"));
    const auto* a = post.RegisterSpectrum(window(k2200::WinHanning, 0, 100), true);
    const auto* b = post.RegisterSpectrum(window(k2200::WinHanning, 5, 300), false);
    // Shift and length do not shape a Hanning window, so differing values still share one
    // processor. The differing last argument does not separate them either.
    EXPECT_EQ(a, b);
    EXPECT_EQ(post.SpecProcessorCount(), 1u);
    EXPECT_TRUE(log_.Contains("orda: register spectrum winParam = 0"));
    EXPECT_TRUE(log_.Contains("spec processor found"));
    const auto* t1 = post.RegisterSpectrum(window(k2200::WinTransient, 0, 100), true);
    const auto* t2 = post.RegisterSpectrum(window(k2200::WinTransient, 0, 200), true);
    // A transient window does depend on its length, so 100 and 200 need a processor each, making
    // three with the Hanning one.
    EXPECT_NE(t1, t2);
    EXPECT_EQ(post.SpecProcessorCount(), 3u);
    const double* v1 = post.RegisterValue(window(k2200::WinHanning), 24);
    const double* v2 = post.RegisterValue(window(k2200::WinHanning, 1, 1), 24);
    const double* v3 = post.RegisterValue(window(k2200::WinHanning), 40);
    EXPECT_EQ(v1, v2);
    EXPECT_NE(v1, v3);
    EXPECT_EQ(post.ConnectorCount(), 2u);
    EXPECT_TRUE(log_.Contains("connector found"));
}

TEST_F(PostProcessor, OnlyTheNewestWindowsTheRecordInPlace) {
    OrdaPostProcessor post("orda", &resampler_);
    const auto* rect = post.RegisterSpectrum(window(k2200::WinRectangular), true);
    const auto* hann = post.RegisterSpectrum(window(k2200::WinHanning), true);
    const auto* flat = post.RegisterSpectrum(window(k2200::WinFlatTop), true);
    post.Process();
    ASSERT_EQ(hann->sampleCount, 512u);
    EXPECT_EQ(hann->lines, 200u);
    // The output points at the shared record itself, not at a private copy.
    EXPECT_EQ(hann->samples, resampler_.Record().data());
    // Each spectrum is that of the original record under its window.
    for (const auto& [out, w] : {std::pair{rect, window(k2200::WinRectangular)}, std::pair{hann, window(k2200::WinHanning)},
                                 std::pair{flat, window(k2200::WinFlatTop)}}) {
        const auto want = SpectrumOf(w);
        ASSERT_NE(out->spectrum, nullptr);
        // This holds only if the rectangular and Hanning spectra are taken before the flat top is
        // written over the record.
        for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(out->spectrum[i], want[i], 1e-12) << i;
    }
    // The shared record now carries the flat top, the newest window.
    const std::vector<double> c = PeriodicWindow(window(k2200::WinFlatTop), 512);
    EXPECT_NEAR(resampler_.Record()[100], original_[100] * c[100], 1e-12);
}

TEST_F(PostProcessor, GoertzelAndTransformAgree) {
    OrdaPostProcessor post("orda", &resampler_);
    const double* value = post.RegisterValue(window(k2200::WinHanning), 24);
    const double* beyond = post.RegisterValue(window(k2200::WinHanning), 200);
    post.Process();
    const double re = value[0], im = value[1];
    // A cosine of amplitude 3 on its line under hanning (mean 1 over the
    // record's period): RMS 3 / sqrt 2 exactly.
    EXPECT_NEAR(std::hypot(re, im), 3 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(beyond[0], DBL_MAX);
    EXPECT_EQ(beyond[1], DBL_MAX);
    // With a spectrum registered under the same window, the value may come from the transform. The
    // pointer obtained earlier stays in use and must show the same number.
    post.RegisterSpectrum(window(k2200::WinHanning), true);
    // Without this the second run would start from a record that may already carry the window.
    Fill();
    post.Process();
    EXPECT_NEAR(value[0], re, 1e-12);
    EXPECT_NEAR(value[1], im, 1e-12);
    // The conjugate while the device model is known, both ways.
    settings_.DeviceModelKnown(true);
    Fill();
    post.Process();
    EXPECT_NEAR(value[1], -im, 1e-12);
}

TEST_F(PostProcessor, NewRecordLengthAndTimedWindows) {
    OrdaPostProcessor post("orda", &resampler_);
    // An exponential window runs in time, while these samples are spaced by shaft angle. With no
    // sample period to convert by, the request is logged and still served.
    const auto* out = post.RegisterSpectrum(window(k2200::WinExponential, 0, 50), true);
    post.RegisterSpectrum(window(k2200::WinExponential, 0, 80), true);
    EXPECT_TRUE(log_.Contains("needs a sample period"));
    post.Process();
    // Applied as rectangular: the record's own spectrum.
    const auto want = SpectrumOf(window(k2200::WinRectangular));
    EXPECT_NEAR(out->spectrum[48], want[48], 1e-12);
    resampler_.SetLines(300);  // 1024 points
    Fill();
    post.Process();
    // Process noticed the new record length by itself; the spectrum was not registered again. The
    // usable lines follow as 1024 / 2.56 = 400.
    EXPECT_EQ(out->sampleCount, 1024u);
    EXPECT_EQ(out->lines, 400u);
    const auto want2 = SpectrumOf(window(k2200::WinRectangular));
    EXPECT_NEAR(out->spectrum[1024], want2[1024], 1e-12);
}
