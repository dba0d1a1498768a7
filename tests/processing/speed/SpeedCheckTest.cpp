// The speed check: record length and band from the settings, the peak of a
// sine, the whole-spectrum search, Reset, and the settings that make no check.
#include "processing/speed/SpeedCheck.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

k2200::SpeedCheckSettings settings(double expected, uint32_t tolerance, double resolution) {
    k2200::SpeedCheckSettings s;
    s.on = 1;
    s.expectedSpeed = expected;
    s.tolerancePercent = tolerance;
    s.resolution = resolution;
    return s;
}

std::vector<double> sine(double f, double fs, int n, double amplitude = 1.0, double offset = 0.0) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = offset + amplitude * std::sin(2 * std::numbers::pi * f * i / fs);
    return x;
}

TEST(SpeedCheck, RecordLengthAndBandFromTheSettings) {
    struct Case {
        double fs, resolution, expected;
        uint32_t tolerance;
        int32_t n;
        double df, lower, upper;
    };
    const Case cases[] = {
        {65536, 0.5, 50, 5, 131072, 0.5, 47.5, 52.5},
        {32768, 0.3, 50, 5, 131072, 0.25, 47.5, 52.5},  // trunc(109226.67) = 109226
        {1024, 0.5, 25, 10, 2048, 0.5, 22.5, 27.5},
        {1024, 0.5, 0, 5, 2048, 0.5, 0, DBL_MAX},        // no expected speed: everything
        {1024, 0.5, -3, 5, 2048, 0.5, 0, DBL_MAX},
        {1000, 1.0, 50, 5, 1024, 1000.0 / 1024, 47.5, 52.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, " << c.resolution << " Hz");
        SpeedCheck check(settings(c.expected, c.tolerance, c.resolution), c.fs, 2);
        ASSERT_TRUE(check.IsValid());
        EXPECT_EQ(check.RecordLength(), c.n);
        EXPECT_DOUBLE_EQ(check.LineSpacing(), c.df);
        EXPECT_DOUBLE_EQ(check.LowerHz(), c.lower);
        EXPECT_DOUBLE_EQ(check.UpperHz(), c.upper);
        EXPECT_EQ(check.ChannelIndex(), 2);
    }
}

// The flat-top peak is placed by a parabola through its three lines: within
// a quarter of the 0.5 Hz line spacing.
constexpr double kPeakError = 0.125;

TEST(SpeedCheck, PeakOfASineInTheBandOncePerRecord) {
    const double fs = 1024;
    SpeedCheck check(settings(50, 5, 0.5), fs, 0);
    ASSERT_EQ(check.RecordLength(), 2048);
    // The sine plus a stronger line outside the band, which must not win.
    std::vector<double> x = sine(49.3, fs, 4096);
    const std::vector<double> strong = sine(100, fs, 4096, 5.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] += strong[i];
    // Blocks of 1000: the record is full in the third block, whose rest is
    // dropped; the speed stays until the next record is full.
    EXPECT_EQ(check.Process(x.data(), 1000), 0.0);
    EXPECT_EQ(check.Process(x.data() + 1000, 1000), 0.0);
    const double speed = check.Process(x.data() + 2000, 1000);
    EXPECT_NEAR(speed, 49.3, kPeakError);
    EXPECT_EQ(check.Speed(), speed);
    EXPECT_EQ(check.Process(x.data() + 3000, 1000), speed);  // 1000 of a new record
    check.Reset();
    EXPECT_EQ(check.Speed(), 0.0);
    EXPECT_EQ(check.Process(x.data(), 1096), 0.0);  // a reset waits for a whole record again
    EXPECT_EQ(check.Process(x.data() + 1096, 951), 0.0);
    EXPECT_NEAR(check.Process(x.data() + 2047, 1), 49.3, kPeakError);
    EXPECT_EQ(check.Process(nullptr, 5), check.Speed());
}

TEST(SpeedCheck, WholeSpectrumAndLinesThatAreNoPeak) {
    const double fs = 1024;
    // No expected speed: the largest line anywhere.
    SpeedCheck any(settings(0, 5, 0.5), fs, 0);
    std::vector<double> x = sine(123.4, fs, 2048, 2.0);
    EXPECT_NEAR(any.Process(x.data(), 2048), 123.4, kPeakError);
    // A DC offset puts the largest line on the first line of the FFT lines: 0.
    x = sine(123.4, fs, 2048, 1.0, 10.0);
    EXPECT_EQ(any.Process(x.data(), 2048), 0.0);
    // Nothing in the band but the rising flank of a line just above it: the
    // strongest line in the band is its last one, which is no peak: 0.
    SpeedCheck band(settings(50, 2, 0.5), fs, 0);
    x = sine(52, fs, 2048);
    EXPECT_EQ(band.Process(x.data(), 2048), 0.0);
    // A record of one point (a resolution beyond the sampling frequency)
    // has no three lines to make a peak.
    SpeedCheck tiny(settings(50, 5, 5000), fs, 0);
    ASSERT_TRUE(tiny.IsValid());
    EXPECT_EQ(tiny.RecordLength(), 1);
    EXPECT_EQ(tiny.Process(x.data(), 10), 0.0);
}

TEST(SpeedCheck, SettingsThatMakeNoRecordMakeNoCheck) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double fs, resolution;
    };
    const Case cases[] = {
        {"resolution 0", 65536, 0.0},
        {"negative resolution", 65536, -0.5},
        {"resolution NaN", 65536, nan},
        {"infinite resolution", 65536, inf},
        {"sampling frequency 0", 0, 0.5},
        {"negative sampling frequency", -65536, 0.5},
        {"sampling frequency NaN", nan, 0.5},
        {"infinite sampling frequency", inf, 0.5},
        {"2^24 + 1 points", 16777217, 1.0},
        {"far beyond 2^24 points", 196608, 1e-9},
        {"the least positive resolution", 65536, 4.9e-324},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AppLogCapture log;
        SpeedCheck check(settings(50, 5, c.resolution), c.fs, 1);
        EXPECT_FALSE(check.IsValid());
        EXPECT_EQ(check.RecordLength(), 0);
        std::vector<double> x = sine(50, 1024, 4096);
        EXPECT_EQ(check.Process(x.data(), 4096), 0.0);
        check.Reset();
        EXPECT_EQ(check.Speed(), 0.0);
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find("Speed check not made") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
    }
}

} // namespace
