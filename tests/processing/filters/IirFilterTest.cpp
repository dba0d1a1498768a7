/*
 * Loads the committed recursive filter designs through IirFilter and measures what they do, both
 * as computed frequency responses and on real sample blocks. An Init call turns cut-off and
 * sampling frequency into a design key, loads the nearest record and scales its output gain; only
 * after it succeeds do Filter and FilterTo work. The fixture points the settings at the
 * coefficient directory, from which the filter takes its file paths. The DC blocker, which needs
 * no file, is tested at the end.
 */
#include "processing/filters/IirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <numbers>
#include <vector>

#include "processing/filters/CoefficientFile.h"
#include "processing/filters/DcBlocker.h"
#include "settings/paths/AppPaths.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

constexpr double kPi = std::numbers::pi;

// |H| of a filter's design at frequency f for sampling frequency fs.
double response(const IirFilter& filter, double f, double fs) {
    // One sample of delay at frequency f, the z^-1 of the transfer function.
    const std::complex<double> zi = std::polar(1.0, -2 * kPi * f / fs);
    std::complex<double> h = filter.InputGain() * filter.OutputGain();
    // Thirty taps, six per section: three numerator coefficients, then three denominator
    // coefficients.
    const double* t = filter.Taps();
    for (int s = 0; s < 5; ++s, t += 6)
        h *= (t[0] + t[1] * zi + t[2] * zi * zi) / (t[3] + t[4] * zi + t[5] * zi * zi);
    return std::abs(h);
}

class IirFilterFiles : public ::testing::Test {
protected:
    // Runs before each test body, so the first Init call already finds the coefficient files.
    IirFilterFiles() { settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR); }
    testsupport::AppLogCapture log_;
    testsupport::SettingsScope settings_;
};

TEST_F(IirFilterFiles, KeyFromCutOffAndSamplingFrequency) {
    IirFilter f;
    // The arguments are the ISO flag, sampling frequency, cut-off, kind of filter, and the gains
    // for single and double integration.
    ASSERT_TRUE(f.InitHighPass(false, 32768, 1.0, IirFilter::HighPass, 1, 1));
    EXPECT_EQ(f.DesignKey(), 2.0);  // 65536 x 1 / 32768
    EXPECT_TRUE(f.IsReady());
    // Between two rungs of the ladder the nearer one.
    ASSERT_TRUE(f.InitHighPass(false, 65536, 1000.0, IirFilter::HighPass, 1, 1));
    // Keys lie twelve to the octave, so log2(key) x 12 is a whole number. For 1000 it is 119.59,
    // which goes to 120, the key 1024.
    EXPECT_NEAR(std::log2(f.DesignKey()) * 12, std::round(std::log2(1000.0) * 12), 1e-9);
    // Far above all designs: the last.
    ASSERT_TRUE(f.InitHighPass(true, 1000, 900.0, IirFilter::HighPass, 1, 1));
    EXPECT_EQ(f.DesignKey(), 8192.0);
    // Loaded directly, a key above the last record is refused, while the Init call above settled
    // for the last one. The failure also ends the ready state left by that call.
    EXPECT_FALSE(f.LoadFile(AppPaths::HpCoefFile(false), 60000));
    EXPECT_FALSE(f.IsReady());
}

TEST_F(IirFilterFiles, IntegrationScalesTheOutputGain) {
    IirDesign file;
    // The same record read without the filter gives the unscaled output gain as a reference.
    ASSERT_TRUE(ReadIirDesign(AppPaths::IhpCoefFile(false), 2.0, true, file));
    IirFilter f;
    ASSERT_TRUE(f.InitHighPass(false, 32768, 1.0, IirFilter::SingleIntegration, 3.0, 5.0));
    EXPECT_DOUBLE_EQ(f.OutputGain(), file.outputGain * 6.0);  // 3 x 65536 / 32768
    EXPECT_EQ(f.IntegrationGain(), 3.0);
    // The new gain is applied to the gain from the file, not to the current one: 1.5 x 2 = 3,
    // where compounding would give 18. The second argument belongs to double integration and has
    // no effect here.
    f.SetIntegrationGain(1.5, 99);
    EXPECT_DOUBLE_EQ(f.OutputGain(), file.outputGain * 3.0);
    EXPECT_EQ(f.IntegrationGain(), 1.5);

    // The path for double integration takes no ISO flag, so the filter initialised with the flag
    // set is compared with the one common file.
    ASSERT_TRUE(ReadIirDesign(AppPaths::IihpCoefFile(), 2.0, true, file));
    ASSERT_TRUE(f.InitHighPass(true, 32768, 1.0, IirFilter::DoubleIntegration, 3.0, 5.0));
    EXPECT_DOUBLE_EQ(f.OutputGain(), file.outputGain * 20.0);  // 5 x 2^2

    // A missing file fails, and the rescaling still happens.
    settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR "/missing");
    EXPECT_FALSE(f.InitHighPass(false, 32768, 1.0, IirFilter::SingleIntegration, 3.0, 5.0));
    // The gain now reported is the one for single integration, 3.0, although the filter held the
    // double integration gain of 5.0 before the failed call.
    EXPECT_EQ(f.IntegrationGain(), 3.0);
    EXPECT_FALSE(f.IsReady());
    double x[2] = {1, 2};
    // Without a loaded design Filter reports failure instead of passing the samples through.
    EXPECT_FALSE(f.Filter(x, 2));
}

TEST_F(IirFilterFiles, LowPassRefusesCutOffsAtOrAboveFsOver2_5) {
    IirFilter f;
    // 1000 / 2.5 = 400 is itself refused; 399 is taken.
    EXPECT_FALSE(f.InitLowPass(false, 1000, 400));
    EXPECT_FALSE(f.InitLowPass(false, 1000, 0));
    EXPECT_FALSE(f.InitLowPass(false, 1000, -5));
    ASSERT_TRUE(f.InitLowPass(false, 1000, 399));
    EXPECT_NEAR(response(f, 0.0, 1000), 1.0, 1e-9);
    // A band's upper limit of fs/2.56 and the highest taken, just below
    // fs/2.5, keep their corner within 1 %.
    for (bool iso : {false, true})
        for (double fc : {1000 / 2.56, 399.0}) {
            ASSERT_TRUE(f.InitLowPass(iso, 1000, fc));
            // The key asked for is 25600 at 390.625 Hz and about 26149 at 399 Hz. The record found
            // has to lie within 1 % of it.
            EXPECT_NEAR(f.DesignKey() / (65536 * fc / 1000), 1.0, 0.01) << fc << " " << iso;
        }
}

// The committed designs keep the figures the design script states.
TEST_F(IirFilterFiles, CommittedDesignsMeetTheirFigures) {
    // At this rate 65536 x fc / fs equals fc, so a design key is also its corner frequency in Hz
    // and can be passed to response() directly.
    const double fs = 65536;
    for (double fc : {0.5, 10.0, 100.0, 1000.0, 5000.0}) {
        for (bool iso : {false, true}) {
            IirFilter f;
            ASSERT_TRUE(f.InitHighPass(iso, fs, fc, IirFilter::HighPass, 1, 1));
            const double key = f.DesignKey();
            // Measured at the key and not at fc, because the record loaded may lie a little beside
            // the cut-off asked for.
            EXPECT_NEAR(response(f, key, fs), std::sqrt(0.5), 1e-6) << fc << " " << iso;
            EXPECT_NEAR(response(f, fs / 2, fs), 1.0, 1e-9) << fc;
            // A decade below the corner, each pole takes off a factor of ten: 1e-4 for four poles,
            // 1e-10 for ten, with a tenth added as margin.
            EXPECT_LT(response(f, key / 10, fs), iso ? 1.1e-4 : 1.1e-10) << fc;  // 4 or 10 poles

            // Velocity and displacement read within 0.05 % of a / (2 pi f)
            // and a / (2 pi f)^2 over the band; below the corner the
            // integrating sets fall off as a 9-pole (ISO: 4-pole) high-pass.
            ASSERT_TRUE(f.InitHighPass(iso, fs, fc, IirFilter::SingleIntegration, 1, 1));
            // Multiplying by 2 pi x undoes the ideal integration and leaves a flat 1. The sweep
            // starts at three times the corner, where the high-pass itself hardly lowers the
            // level, and goes up in steps of 7 %.
            for (double x = 3 * key; x <= fs / 2.56; x *= 1.07)
                EXPECT_NEAR(response(f, x, fs) * 2 * kPi * x, 1.0, 5e-4) << fc << " " << iso << " at " << x;
            EXPECT_NEAR(response(f, key, fs) * 2 * kPi * key, std::sqrt(0.5), 1e-3) << fc << " " << iso;
            EXPECT_LT(response(f, key / 10, fs) * 2 * kPi * key / 10, iso ? 1.1e-4 : 1.1e-9) << fc;

            // Double integration has one set for both settings of the ISO flag, so it is measured
            // once.
            if (!iso) {
                ASSERT_TRUE(f.InitHighPass(iso, fs, fc, IirFilter::DoubleIntegration, 1, 1));
                for (double x = 3 * key; x <= fs / 2.56; x *= 1.07)
                    EXPECT_NEAR(response(f, x, fs) * std::pow(2 * kPi * x, 2), 1.0, 5e-4) << fc << " at " << x;
                EXPECT_NEAR(response(f, key, fs) * std::pow(2 * kPi * key, 2), std::sqrt(0.5), 1e-3) << fc;
            }
            if (fc >= 10) {
                ASSERT_TRUE(f.InitLowPass(iso, fs, fc));
                EXPECT_NEAR(response(f, 0, fs), 1.0, 1e-9) << fc;
                // The key is read anew, since f now holds the low-pass design and the earlier key
                // belongs to the high-pass.
                EXPECT_NEAR(response(f, f.DesignKey(), fs), std::sqrt(0.5), 1e-6) << fc << " " << iso;
            }
        }
    }
    // The integrating filters at another rate: seconds stay seconds.
    IirFilter f;
    ASSERT_TRUE(f.InitHighPass(false, 32768, 5.0, IirFilter::SingleIntegration, 1, 1));
    // At half the design rate a sample lasts twice as long, so the output gain carries a factor of
    // 2. Without it this product would read 0.5.
    EXPECT_NEAR(response(f, 200, 32768) * 2 * kPi * 200, 1.0, 5e-4);
}

TEST_F(IirFilterFiles, FiltersBlocksAsOneStream) {
    IirFilter f;
    ASSERT_TRUE(f.InitHighPass(false, 65536, 100, IirFilter::HighPass, 1, 1));
    // One second of signal, which holds whole numbers of cycles of both 2000 Hz and 10 Hz.
    const int n = 65536;
    std::vector<double> pass(n), stop(n);
    for (int i = 0; i < n; ++i) {
        pass[i] = std::sin(2 * kPi * 2000.0 * i / 65536);
        stop[i] = 1.0 + std::sin(2 * kPi * 10.0 * i / 65536);
    }
    std::vector<double> out(n);
    // The first half goes through FilterTo into another array, the second through Filter in place.
    // Both must share one filter history, or a new transient would start at the join.
    ASSERT_TRUE(f.FilterTo(pass.data(), out.data(), n / 2));
    std::copy(pass.begin() + n / 2, pass.end(), out.begin() + n / 2);
    ASSERT_TRUE(f.Filter(out.data() + n / 2, n / 2));
    double peak = 0;
    // Only the second half is measured: the filter's own start has died away by then, and a break
    // at the join would still show.
    for (int i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 1.0, 1e-3);
    ASSERT_TRUE(f.InitHighPass(false, 65536, 100, IirFilter::HighPass, 1, 1));
    ASSERT_TRUE(f.Filter(stop.data(), n));
    peak = 0;
    for (int i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(stop[i]));
    // The constant and the 10 Hz tone both lie at least a decade below the 100 Hz corner, so
    // hardly anything may remain.
    EXPECT_LT(peak, 1e-6);
}

// With all taps zero, each section becomes 1 / 1 and passes its input on. The gains alone remain:
// 1 x 2 x 3 = 6.
TEST(IirFilter, SetCoefficientsTakesZeroLeadingCoefficientsAsOne) {
    double taps[30] = {};
    IirFilter f;
    EXPECT_TRUE(f.SetCoefficients(taps, 2.0, 3.0));
    EXPECT_EQ(f.Taps()[0], 1.0);
    EXPECT_EQ(f.Taps()[3], 1.0);
    double x[2] = {1, -1};
    ASSERT_TRUE(f.Filter(x, 2));
    EXPECT_EQ(x[0], 6.0);
    EXPECT_EQ(x[1], -6.0);
}

TEST(DcBlocker, SectionByRateAndDcRemoved) {
    // Index 4 is the feedback coefficient after the leading denominator term. It is minus the
    // pole, which the loop below compares with exp(-2 pi 0.1 / fs).
    EXPECT_EQ(DcBlocker::SectionFor(32768)[4], -0.9999808254239848);
    EXPECT_EQ(DcBlocker::SectionFor(65536)[4], -0.9999904126660344);
    EXPECT_EQ(DcBlocker::SectionFor(196608)[4], -0.9999968042117985);
    for (int fs : {32768, 65536, 196608})
        EXPECT_NEAR(-DcBlocker::SectionFor(fs)[4], std::exp(-2 * kPi * 0.1 / fs), 2e-15) << fs;

    std::vector<double> data(32768, 5.0);
    DcBlocker b;
    EXPECT_FALSE(b.FilterBound());
    b.Bind(data.data(), static_cast<int>(data.size()), 32768);
    // Each round is one second of the constant 5. Filtering overwrites the block, so it is
    // refilled in place, which keeps the bound pointer valid, while the filter state runs on from
    // round to round.
    for (int round = 0; round < 200; ++round) {
        std::fill(data.begin(), data.end(), 5.0);
        ASSERT_TRUE(b.FilterBound());
    }
    EXPECT_LT(std::fabs(data.back()), 0.01);  // after 200 s at a 0.1 Hz corner
    b.Free();
    // After Free even a direct call with good data fails.
    EXPECT_FALSE(b.Filter(data.data(), 4));
}

} // namespace
