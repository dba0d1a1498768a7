#include "processing/order/OrderResampler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "tests/processing/SettingsScope.h"

using namespace SignalAnalysis;

namespace {

// A shaft at a steady speed: x = A cos(2 pi q speed t), a pulse on the first
// sample of each revolution. Fed one sample per call; the results collected.
struct Shaft {
    double fs = 32768;
    double speed = 25;
    double amplitude = 1;
    double cycles = 3;  // per revolution
    std::vector<int> Run(OrderResampler& r, int samples, bool pulses = true, int from = 0) const {
        std::vector<int> results;
        for (int i = from; i < from + samples; ++i) {
            const double x = amplitude * std::cos(2 * std::numbers::pi * cycles * speed * i / fs);
            const char pulse = pulses && std::floor(i * speed / fs) != std::floor((i - 1) * speed / fs) ? 1 : 0;
            const int result = r.Add(&x, 1, &pulse, &pulse);
            if (result != OrderResampler::Continue) results.push_back(result);
            if (result == OrderResampler::RecordReady) return results;
        }
        return results;
    }
};

} // namespace

TEST(OrderResampler, RecordLengths) {
    OrderResampler r;
    r.Init(65536, 1000, 8, 1.0, 0, 1, false, nullptr);
    ASSERT_TRUE(r.SetLines(150));
    EXPECT_EQ(r.Lines(), 200);
    EXPECT_EQ(r.RecordLength(), 512);
    EXPECT_EQ(r.PointsPerRevolution(), 64);
    r.Init(65536, 1000, 10, 1.0, 0, 1, false, nullptr);
    ASSERT_TRUE(r.SetLines(100));
    EXPECT_EQ(r.RecordLength(), 320);
    EXPECT_EQ(r.Lines(), 125);
    EXPECT_EQ(r.PointsPerRevolution(), 32);
    EXPECT_FALSE(r.SetLines(7000000));
    EXPECT_DOUBLE_EQ(MinimumSpeed(1, 16, 65536), 1.0);
    EXPECT_DOUBLE_EQ(MinimumSpeed(0.1, 16, 65536), 0.25);
}

TEST(OrderResampler, SteadySpeedGivesTheOrderLine) {
    testsupport::SettingsScope settings;
    Shaft shaft;
    OrderResampler goertzel, fft;
    goertzel.Init(32768, 400, 8, 1.0, 0, 1, false, nullptr);
    fft.Init(32768, 400, 8, 1.0, 0, 1, true, nullptr);
    EXPECT_EQ(shaft.Run(goertzel, 20 * 1311), (std::vector<int>{OrderResampler::RecordReady}));
    EXPECT_EQ(shaft.Run(fft, 20 * 1311), (std::vector<int>{OrderResampler::RecordReady}));
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_GE(goertzel.SlotSamples(slot), 1310u);
        EXPECT_LE(goertzel.SlotSamples(slot), 1311u);
    }
    EXPECT_NEAR(goertzel.AverageSpeed(), 25.0, 0.02);
    EXPECT_EQ(goertzel.RecordLength(), 512);
    EXPECT_EQ(goertzel.LastLine(), 128);
    // q cycles per revolution lie on line q R, with the RMS of the cosine.
    EXPECT_NEAR(goertzel.LineMagnitude(24), 1 / std::sqrt(2.0), 1e-3);
    EXPECT_LT(goertzel.LineMagnitude(23), 1e-2);
    // Both ways to a line agree.
    for (int k : {0, 8, 23, 24, 25, 100, 128}) {
        EXPECT_NEAR(goertzel.LineReal(k), fft.LineReal(k), 1e-12) << k;
        EXPECT_NEAR(goertzel.LineImag(k), fft.LineImag(k), 1e-12) << k;
    }
    EXPECT_EQ(goertzel.LineMagnitude(129), DBL_MAX);
    EXPECT_EQ(goertzel.LineValue(129).imag(), DBL_MAX);

    // The phase convention: the conjugate while the device model is known.
    const auto plain = goertzel.LineValue(24);
    settings.DeviceModelKnown(true);
    EXPECT_DOUBLE_EQ(goertzel.LineValue(24).imag(), -plain.imag());
}

TEST(OrderResampler, FixedSpeedIgnoresThePulses) {
    Shaft shaft;
    OrderResampler r;
    r.Init(32768, 400, 4, 1.0, 25.0, 1, false, nullptr);
    EXPECT_TRUE(r.HasGivenSpeed());
    EXPECT_EQ(shaft.Run(r, 10 * 1311, false), (std::vector<int>{OrderResampler::RecordReady}));
    EXPECT_NEAR(r.AverageSpeed(), 25.0, 0.02);
    EXPECT_NEAR(r.LineMagnitude(12), 1 / std::sqrt(2.0), 1e-3);
}

TEST(OrderResampler, TooFastAndTooSlow) {
    OrderResampler r;
    r.Init(1000, 100, 4, 1.0, 0, 1, false, nullptr);  // at least 11 samples a revolution
    const double x = 0;
    const char on = 1, off = 0;
    EXPECT_EQ(r.Add(&x, 1, &on, &on), OrderResampler::Continue);
    for (int i = 0; i < 4; ++i) r.Add(&x, 1, &off, &off);
    // The first short revolution reports at once.
    EXPECT_EQ(r.Add(&x, 1, &on, &on), OrderResampler::SpeedTooHigh);
    // No boundary for longer than the slowest revolution.
    int result = OrderResampler::Continue;
    for (int i = 0; i <= r.MaxRevolutionSamples() && result == OrderResampler::Continue; ++i)
        result = r.Add(&x, 1, &off, &off);
    EXPECT_EQ(result, OrderResampler::SpeedTooLow);
}

TEST(OrderResampler, ARecordRefusedAsTooLongDoesNotBlockTheNext) {
    // Far more lines than records can hold: at 1000 Hz and an analysed range
    // of 100 kHz a revolution of 70000 samples asks for 7 million lines.
    OrderResampler r;
    r.Init(1000, 100000, 1, 1.0, 0, 0.01, false, nullptr);
    auto run = [&](double hz, int calls) {
        r.SetSpeed(hz);
        const double x = 1;
        const char none = 0;
        int last = OrderResampler::Continue;
        for (int i = 0; i < calls && last == OrderResampler::Continue; ++i) last = r.Add(&x, 1, &none, &none);
        return last;
    };
    EXPECT_EQ(run(100, 100), OrderResampler::RecordReady);
    const int lines = r.Lines();
    EXPECT_GT(lines, 0);
    EXPECT_EQ(run(1000.0 / 70000, 4 * 70000), OrderResampler::SpeedTooLow);
    EXPECT_EQ(r.Lines(), 0);
    EXPECT_EQ(run(100, 100), OrderResampler::RecordReady);
    EXPECT_EQ(r.Lines(), lines);
}

TEST(OrderResampler, HanningWindowOnTheRecord) {
    Shaft shaft;
    k2200::SpecWindowSettings hann;
    OrderResampler r;
    r.Init(32768, 400, 8, 2.0, 0, 1, false, &hann);
    ASSERT_EQ(shaft.Run(r, 20 * 1311), (std::vector<int>{OrderResampler::RecordReady}));
    // Hanning (peak 2, mean 1) on a scaled record: the line keeps 2 x RMS.
    EXPECT_NEAR(r.LineMagnitude(24), 2 / std::sqrt(2.0), 5e-3);
    EXPECT_EQ(r.Record().front(), 0.0);
}
