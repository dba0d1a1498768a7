// The statistics of a block and its detection values against numpy
// (tests/data/processing/overall.txt), the edges that have no value, and
// the block size from the rates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/records/MeasHeader.h"
#include "processing/processors/WidebandStats.h"
#include "tests/support/ReferenceData.h"

using SignalAnalysis::WidebandStats;

namespace {

// The reference values are compared with results computed with this factor, so it cannot change
// without new reference data.
constexpr double kC = -2.5;

// The block holds 1000 * 4096 / 25600 = 160 whole periods, so the sine adds nothing to the mean.
// That leaves a mean of 0.5 and an RMS of sqrt(2 + 0.25) = 1.5, up to rounding.
std::vector<double> Tone() {
    std::vector<double> x(4096);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 2.0 * std::sin(2 * M_PI * 1000.0 * double(i) / 25600.0) + 0.5;
    return x;
}

std::vector<double> Noise() {
    std::vector<double> x(4096);
    // The unsigned 32-bit product wraps modulo 2^32, which gives the same sequence on each run and
    // platform. Dividing by 2^32 puts the values in the range from -0.5 up to, but not including,
    // 0.5.
    uint32_t s = 12345;
    for (double& v : x) {
        s = 1664525u * s + 1013904223u;
        v = s / 4294967296.0 - 0.5;
    }
    return x;
}

void ExpectNear(double got, double want, const char* what, int i) {
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what << " " << i;
}

TEST(WidebandStats, DetectionValuesAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/overall.txt");
    for (const auto& [name, x] : {std::pair{"tone", Tone()}, std::pair{"noise", Noise()}}) {
        SCOPED_TRACE(name);
        WidebandStats bySample, atOnce;
        // With equal rates the capacity is this count, so the 4096 added samples fill the block
        // exactly and IsFull holds.
        const uint32_t n = 4096;
        bySample.Init(25600, 25600, &n);
        atOnce.Init(25600, 25600, &n);
        for (double v : x) bySample.Add(v);
        atOnce.AddAll(x.data(), uint32_t(x.size()));
        EXPECT_TRUE(bySample.IsFull());
        const auto& want = ref[std::string(name) + "_detections"];
        for (int type = 0; type < 8; ++type) {
            ExpectNear(bySample.Detection(type, kC), want[type], "by sample", type);
            ExpectNear(atOnce.Detection(type, kC), want[type], "at once", type);
        }
        // Types 0 to 7 have a value; the first number past them gives plain 0, not the invalid
        // marker.
        EXPECT_EQ(bySample.Detection(8, kC), 0.0);
        const auto& modes = ref[std::string(name) + "_dc_modes"];
        const double v = bySample.Detection(0, kC);
        ExpectNear(bySample.ApplyDcMode(2, v, kC), modes[0], "dc mode 2", 0);
        ExpectNear(bySample.ApplyDcMode(1, v, kC), modes[1], "dc mode 1", 1);
        EXPECT_EQ(bySample.ApplyDcMode(0, v, kC), v);
    }
}

TEST(WidebandStats, ZeroRmsGivesNoCrestFactorOrKurtosis) {
    // Sixteen zeros and no samples at all must behave alike: types 3 and 4 give the invalid
    // marker, while type 0 stays an ordinary 0.
    WidebandStats zero, empty;
    for (int i = 0; i < 16; ++i) zero.Add(0.0);
    for (const WidebandStats* s : {&zero, &empty}) {
        EXPECT_TRUE(k2200::is_invalid_value(s->Detection(3, 1.0)));
        EXPECT_TRUE(k2200::is_invalid_value(s->Detection(4, 1.0)));
        EXPECT_EQ(s->Detection(0, 1.0), 0.0);
    }
}

TEST(WidebandStats, DcModeOneOfAConstantIsZeroNeverNaN) {
    // Values whose squares round so that v^2 - m^2 comes out below zero.
    for (double level : {0.1, 1.0 / 3.0, 7.3, 1e-3, 123.456}) {
        WidebandStats s;
        for (int i = 0; i < 1000; ++i) s.Add(level);
        const double v = s.Detection(0, 1.7);
        const double r = s.ApplyDcMode(1, v, 1.7);
        EXPECT_FALSE(std::isnan(r)) << level;
        // The bound is wide because a square root magnifies rounding: a relative error of 1e-14 in
        // the squares leaves about 1e-7 in the result.
        EXPECT_NEAR(r, 0.0, 1e-6 * level) << level;
    }
}

TEST(WidebandStats, BlockSizeFromRatesAndSamples) {
    struct Case {
        double input, fs;
        bool hasSamples;
        uint32_t samples;
        uint32_t capacity, ratio;
    };
    // Capacity counts input values. In the third case 65536 / 16384 = 4, so 1000 samples need 4000
    // of them. A null sample pointer and a count of 0 both fall back to 4096 with ratio 1.
    const Case cases[] = {
        {65536, 25600, false, 0, 4096, 1},
        {65536, 25600, true, 0, 4096, 1},
        {65536, 16384, true, 1000, 4000, 4},
        {25600, 25600, true, 2048, 2048, 1},
        {8192, 25600, true, 2048, 2048, 1},  // a slower input still gives whole blocks
    };
    for (const Case& c : cases) {
        WidebandStats s;
        s.Init(c.input, c.fs, c.hasSamples ? &c.samples : nullptr);
        EXPECT_EQ(s.capacity, c.capacity) << c.input << " " << c.fs;
        EXPECT_EQ(s.ratio, c.ratio);
        EXPECT_EQ(s.count, 0u);
    }
}

} // namespace
