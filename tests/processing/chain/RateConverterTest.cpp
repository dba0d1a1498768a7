/*
 * Runs RateConverter, set up by Init and started by Run, with equal, halved, tripled and
 * unreachable rates. The output is checked against the input, a convolution written out in the
 * test and the tone expected at the new rate.
 */
#include "processing/chain/RateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "processing/filters/FirTables.h"

using namespace SignalAnalysis;

TEST(RateConverter, EqualRatesGiveTheInput) {
    const std::vector<double> in = {1, 2, 3, 4};
    RateConverter c;
    c.Init(8192, 8192, in);
    c.Run();
    EXPECT_EQ(c.GetOutput(), in);
}

TEST(RateConverter, HalvingFiltersAndKeepsEverySecondSample) {
    std::vector<double> in(1024);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.05 * static_cast<double>(i)) + (i % 7 == 0);
    RateConverter c;
    c.Init(65536, 32768, in);
    c.Run();
    const auto out = c.GetOutput();
    ASSERT_EQ(out.size(), 512u);
    // y[k] = sum of h[t] x[2k - t].
    for (size_t k = 0; k < out.size(); k += 37) {
        double y = 0;
        for (int t = 0; t < kLowPassFactor2Count; ++t) {
            const long i = 2 * static_cast<long>(k) - t;
            // Samples before the input's start count as zero, so at k = 0 the first tap alone
            // contributes.
            if (i >= 0) y += kLowPassFactor2Taps[t] * in[static_cast<size_t>(i)];
        }
        EXPECT_NEAR(out[k], y, 1e-12) << k;
    }
}

TEST(RateConverter, UpByThreeKeepsATone) {
    std::vector<double> in(2048);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::cos(2 * std::numbers::pi * 100.0 * i / 8192.0);
    RateConverter c;
    c.Init(8192, 24576, in);
    c.Run();
    const auto out = c.GetOutput();
    // Three outputs for each of the 2048 inputs.
    ASSERT_EQ(out.size(), 6144u);
    // After the filter's delay of 65 output samples the tone continues at the new rate.
    for (size_t k = 1000; k < out.size(); k += 101)
        EXPECT_NEAR(out[k], std::cos(2 * std::numbers::pi * 100.0 * (static_cast<double>(k) - 64.5) / 24576.0), 2e-3)
            << k;
    RateConverter none;
    // 10000 Hz cannot be made from 8192 Hz; the result is an empty output, not the unconverted
    // input.
    none.Init(8192, 10000, in);
    none.Run();
    EXPECT_TRUE(none.GetOutput().empty());
}
