/*
 * Checks a processor that reads the caller's buffer on each Process call: a test refills the same
 * vector with the next block and calls Process again. Filter state, level window and history chunk
 * carry over between calls, so the blocks must form one continuous signal. The same result object
 * is passed in each time, which also shows the fields a call leaves untouched.
 */
#include "engine/stethoscope/UltrasoundProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/processing/SettingsScope.h"

namespace {

constexpr double kFs = 196608.0;

class UltrasoundProcessorTest : public ::testing::Test {
protected:
    // The filter files are looked up through the settings, so the directory is set before a test
    // constructs its processor.
    UltrasoundProcessorTest() { settings.CoefficientsDir(K2200_COEFFICIENTS_DIR); }
    // Block k of a sine of the given frequency and amplitude, continuing in time.
    void Fill(std::vector<double>& block, int k, double hz, double amplitude) {
        const size_t n = block.size();
        for (size_t i = 0; i < n; ++i) {
            // Block 1 of 6144 samples starts at 6144 / 196608 = 0.03125 s. Restarting the time at
            // each block could put jumps at the edges, whose energy might leak into the band.
            const double t = static_cast<double>(k * n + i) / kFs;
            block[i] = amplitude * std::sin(2 * std::numbers::pi * hz * t);
        }
    }
    testsupport::SettingsScope settings;
};

TEST_F(UltrasoundProcessorTest, WindowIsAQuarterSecondOfBlocks) {
    struct Case {
        int32_t n;
        int32_t window;
    };
    // A quarter second is 49152 samples: 49152 / 24576 = 2 and 49152 / 6144 = 8, while a block of
    // 98304 gives 0 by whole-number division.
    for (const Case c : {Case{24576, 2}, Case{6144, 8}, Case{98304, 0}, Case{49152, 1}}) {
        std::vector<double> input(static_cast<size_t>(c.n));
        EXPECT_EQ(UltrasoundProcessor(input.data(), c.n, kFs).Window(), c.window) << c.n;
    }
}

TEST_F(UltrasoundProcessorTest, LevelIsSetAtTheEndOfEveryWindow) {
    const int32_t n = 6144;  // W = 8
    std::vector<double> input(n);
    UltrasoundProcessor processor(input.data(), n, kFs);
    UltrasoundResult result;
    std::vector<double> levels;
    // Three windows of eight blocks. The amplitude changes at block 8, so the third window holds
    // only the steady louder tone and its crest factor is that of a pure sine.
    for (int k = 0; k < 24; ++k) {
        // An in-band tone, louder in the second window.
        Fill(input, k, 40000.0, k < 8 ? 1.0 : 2.0);
        processor.Process(result);
        levels.push_back(result.level);
    }
    for (int k = 0; k < 7; ++k) EXPECT_EQ(levels[k], 0.0) << k;
    // The first window ends with the 8th block, the next ones with every 8th.
    EXPECT_NEAR(levels[7], 1.0, 0.1);
    for (int k = 8; k < 15; ++k) EXPECT_EQ(levels[k], levels[7]) << k;
    EXPECT_NEAR(levels[15], 2.0, 0.2);
    for (int k = 16; k < 23; ++k) EXPECT_EQ(levels[k], levels[15]) << k;
    EXPECT_NEAR(levels[23], 2.0, 0.2);
    // A steady sine: peak over the quadratic mean of the block RMS values.
    EXPECT_NEAR(result.crestFactor, std::sqrt(2.0), 0.05);
}

TEST_F(UltrasoundProcessorTest, OutOfBandSignalsAreRemoved) {
    const int32_t n = 6144;
    std::vector<double> input(n);
    UltrasoundProcessor processor(input.data(), n, kFs);
    UltrasoundResult result;
    // Two full windows, so the level read at the end comes from the second one, away from the
    // filter's start on the first blocks.
    for (int k = 0; k < 16; ++k) {
        Fill(input, k, 1000.0, 1.0);
        processor.Process(result);
    }
    EXPECT_LT(result.level, 0.01);
}

TEST_F(UltrasoundProcessorTest, WithoutAWindowEveryBlockSetsTheResult) {
    // These sizes give windows of 0 and 1 block.
    for (const int32_t n : {98304, 49152}) {
        std::vector<double> input(static_cast<size_t>(n));
        UltrasoundProcessor processor(input.data(), n, kFs);
        UltrasoundResult result;
        Fill(input, 0, 40000.0, 1.0);
        processor.Process(result);
        const double first = result.level;
        EXPECT_GT(first, 0.5) << n;
        // The tripled amplitude tells a fresh result from one kept from the first block.
        Fill(input, 1, 40000.0, 3.0);
        processor.Process(result);
        EXPECT_NEAR(result.level, 3.0, 0.3) << n;
    }
}

TEST_F(UltrasoundProcessorTest, HistoriesArePublishedInChunksOfAtLeast65536) {
    struct Case {
        int32_t n;
        int publishedAfter;
        size_t samples;
    };
    // Two blocks of 24576 make 49152, short of 65536, and the third makes 73728. With 6144, ten
    // blocks make 61440 and the eleventh 67584.
    for (const Case c : {Case{24576, 3, 73728}, Case{6144, 11, 67584}, Case{98304, 1, 98304}}) {
        SCOPED_TRACE(c.n);
        std::vector<double> input(static_cast<size_t>(c.n));
        UltrasoundProcessor processor(input.data(), c.n, kFs);
        UltrasoundResult result;
        for (int k = 1; k <= c.publishedAfter; ++k) {
            Fill(input, k - 1, 37000.0, 0.5);
            processor.Process(result);
            if (k < c.publishedAfter) {
                EXPECT_TRUE(result.bandHistory.empty()) << k;
                EXPECT_TRUE(result.productHistory.empty()) << k;
            }
        }
        ASSERT_EQ(result.bandHistory.size(), c.samples);
        ASSERT_EQ(result.productHistory.size(), c.samples);
        // The product is the band times a 35 kHz sine whose phase runs on across blocks.
        for (size_t i = 0; i < c.samples; i += 997) {
            // The index runs from the first sample of the first block. A block of 6144 holds
            // 1093.75 carrier periods, so a phase restarted at a block edge would fail here.
            const double carrier = std::sin(2 * std::numbers::pi * 35000.0 * static_cast<double>(i) / kFs);
            EXPECT_NEAR(result.productHistory[i], carrier * result.bandHistory[i], 1e-6) << i;
        }
        // The played block is the last product block.
        for (int32_t i = 0; i < c.n; i += 1001)
            EXPECT_EQ(processor.Product()[i], result.productHistory[c.samples - c.n + static_cast<size_t>(i)]);
        // The next chunk starts empty.
        Fill(input, c.publishedAfter, 37000.0, 0.5);
        processor.Process(result);
        // A published chunk stays in the result until the next one is full. Had the collected
        // samples not been dropped, this extra block would have published a longer history. Chunks
        // of one block are published on each call and show nothing here.
        if (c.publishedAfter > 1) {
            EXPECT_EQ(result.bandHistory.size(), c.samples);
        }
    }
}

TEST_F(UltrasoundProcessorTest, SilenceHasNoCrestFactor) {
    const int32_t n = 98304;
    std::vector<double> input(n, 0.0);
    UltrasoundProcessor processor(input.data(), n, kFs);
    UltrasoundResult result;
    processor.Process(result);
    EXPECT_EQ(result.level, 0.0);
    // A zero level leaves no ratio to compute, so DBL_MAX marks the missing value.
    EXPECT_EQ(result.crestFactor, DBL_MAX);
}

TEST_F(UltrasoundProcessorTest, WithoutFilterFilesTheBandIsSilent) {
    testsupport::TempDir empty;
    settings.CoefficientsDir(empty.Path().string());
    // A block this long sets the level and publishes its history in a single call.
    const int32_t n = 98304;
    std::vector<double> input(n);
    Fill(input, 0, 40000.0, 1.0);
    UltrasoundProcessor processor(input.data(), n, kFs);
    UltrasoundResult result;
    processor.Process(result);
    EXPECT_EQ(result.level, 0.0);
    // No input block at all is silent as well.
    UltrasoundProcessor none(nullptr, n, kFs);
    // Even with a null input the history gets a full block of samples, so its length does not
    // depend on there being data.
    none.Process(result);
    EXPECT_EQ(result.bandHistory.size(), static_cast<size_t>(n));
}

} // namespace
