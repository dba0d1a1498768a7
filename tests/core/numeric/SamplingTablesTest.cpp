/*
 * Pins two tables that pair fmax with fs, and the lookups built on them. The instrument table runs
 * from 12.5/32 to 90000/196608, and the wide one doubles from 25/64 to 3276800/8388608. A lookup
 * takes the first row that reaches the request. Past the last row the functions differ: some stay
 * on that row, some also return false, and the instrument lookup by fs finds nothing.
 */
#include "core/numeric/SamplingTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace k2200;

TEST(SamplingTables, RowsAreExact) {
    const float fmax[] = {12.5f, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 90000};
    const uint32_t fs[] = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 196608};
    for (int i = 0; i < kFsTableRows; ++i) {
        EXPECT_EQ(kFsTable[i].fmax, fmax[i]) << i;
        EXPECT_EQ(kFsTable[i].fs, fs[i]) << i;
    }
    for (int k = 0; k < kFsTableWideRows; ++k) {
        // Doubling both columns keeps fs / fmax at 2.56 in the wide table: 25 << 17 is 3276800 and
        // 64 << 17 is 8388608.
        EXPECT_EQ(kFsTableWide[k].fmax, 25u << k) << k;
        EXPECT_EQ(kFsTableWide[k].fs, 64u << k) << k;
        EXPECT_TRUE(is_fs_fmax_pair_wide(kFsTableWide[k].fmax, kFsTableWide[k].fs)) << k;
    }
    EXPECT_EQ(kFsTableWide[kFsTableWideRows - 1].fmax, max_fmax_wide());
    EXPECT_EQ(kFsTableWide[kFsTableWideRows - 1].fs, max_fs_wide());
}

TEST(SamplingTables, InstrumentTableByFmax) {
    struct Case { float fmax; uint32_t fs; float rounded; };
    // Exactly 0 gives 0 for both results, while a negative fmax falls into the first row. A value
    // just over a row moves to the next, so 12.6 gives 25/64. The last row also takes whatever
    // lies beyond it.
    const Case cases[] = {
        {0.f, 0, 0.f},
        {-3.f, 32, 12.5f},
        {1.f, 32, 12.5f},
        {12.5f, 32, 12.5f},
        {12.6f, 64, 25.f},
        {1000.f, 4096, 1600.f},
        {25600.f, 65536, 25600.f},
        {25601.f, 196608, 90000.f},
        {1e9f, 196608, 90000.f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs_for_fmax(c.fmax), c.fs) << c.fmax;
        EXPECT_EQ(round_up_fmax(c.fmax), c.rounded) << c.fmax;
        // The outputs start with values that no row holds, so one left unwritten shows up.
        float f = -1.f;
        uint32_t s = 1;
        EXPECT_TRUE(fs_fmax_pair_for_fmax(&c.fmax, f, s)) << c.fmax;
        EXPECT_EQ(f, c.rounded) << c.fmax;
        EXPECT_EQ(s, c.fs) << c.fmax;
    }
    float f = -1.f;
    uint32_t s = 1;
    EXPECT_FALSE(fs_fmax_pair_for_fmax(nullptr, f, s));
    EXPECT_EQ(f, -1.f);
    EXPECT_EQ(s, 1u);
}

TEST(SamplingTables, InstrumentTableByFs) {
    struct Case { uint32_t fs; uint32_t fmax; bool found; float pairFmax; uint32_t pairFs; };
    // fmax_for_fs returns an integer, so 12.5 arrives as 12; the pair lookup keeps the fraction.
    // An fs of 0 finds the first row here, unlike an fmax of 0 above. One past the last fs gives 0
    // and no pair.
    const Case cases[] = {
        {0, 12, true, 12.5f, 32},
        {32, 12, true, 12.5f, 32},
        {33, 25, true, 25.f, 64},
        {65536, 25600, true, 25600.f, 65536},
        {65537, 90000, true, 90000.f, 196608},
        {196608, 90000, true, 90000.f, 196608},
        {196609, 0, false, 0.f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmax_for_fs(c.fs), c.fmax) << c.fs;
        float f = -1.f;
        uint32_t s = 1;
        EXPECT_EQ(fs_fmax_pair_for_fs(&c.fs, f, s), c.found) << c.fs;
        if (c.found) {
            EXPECT_EQ(f, c.pairFmax) << c.fs;
            EXPECT_EQ(s, c.pairFs) << c.fs;
        } else {
            EXPECT_EQ(f, -1.f) << c.fs;  // untouched
            EXPECT_EQ(s, 1u) << c.fs;
        }
    }
    float f = -1.f;
    uint32_t s = 1;
    EXPECT_FALSE(fs_fmax_pair_for_fs(nullptr, f, s));
}

TEST(SamplingTables, EffectiveFsAndOversampling) {
    EXPECT_EQ(effective_fs(1000.f, 400.f), 1000.f);
    // An fs of 0 means that the rate is looked up from fmax, and 400 gives 1024. A nonzero fs is
    // used as it stands.
    EXPECT_EQ(effective_fs(0.f, 400.f), 1024.f);
    EXPECT_EQ(effective_fs(0.f, 0.f), 0.f);
    // The resolved rates are compared, not the inputs: 0 with 400 becomes 1024 and matches the
    // explicit 1024, although the fmax values differ.
    EXPECT_TRUE(same_effective_fs(0.f, 400.f, 1024.f, 12.5f));
    EXPECT_FALSE(same_effective_fs(0.f, 400.f, 0.f, 800.f));

    struct Case { float fs, fmax; uint32_t factor; };
    // The factor is fs divided by the table's fs for that fmax, in whole numbers: 131072 / 65536 =
    // 2. A positive fs below the table's gives 0, as in 1000 / 1024, so a caller must not divide
    // by the result unchecked. A zero, negative or NaN fs, or an fmax of 0, gives 1.
    const Case cases[] = {
        {131072.f, 25600.f, 2},
        {100000.f, 25600.f, 1},
        {65536.f, 25600.f, 1},
        {0.f, 25600.f, 1},
        {131072.f, 0.f, 1},
        {4096.5f, 400.f, 4},   // Fs truncated before dividing
        {1000.f, 400.f, 0},
        {-5.f, 400.f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 400.f, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(oversampling_factor(c.fs, c.fmax), c.factor) << c.fs;
}

TEST(SamplingTables, IsPair) {
    EXPECT_TRUE(is_fs_fmax_pair(90000.f, 196608));
    EXPECT_FALSE(is_fs_fmax_pair(90000.f, 230400));  // 90000 * 2.56 is not its pair
    EXPECT_TRUE(is_fs_fmax_pair(12.5f, 32));
    EXPECT_TRUE(is_fs_fmax_pair(25600.f, 65536));
    // Outside the table rows, fmax * 256, truncated, has to equal fs * 100: 1000 gives 256000,
    // which matches 2560 but not 2561.
    EXPECT_TRUE(is_fs_fmax_pair(1000.f, 2560));
    EXPECT_FALSE(is_fs_fmax_pair(1000.f, 2561));
    EXPECT_TRUE(is_fs_fmax_pair(12.501f, 32));  // 3200.26 truncated
    EXPECT_FALSE(is_fs_fmax_pair(12.504f, 32)); // 3201.02 truncated
    EXPECT_FALSE(is_fs_fmax_pair_wide(25, 65));
    EXPECT_TRUE(is_fs_fmax_pair_wide(1000, 2560));
}

TEST(SamplingTables, WideTable) {
    struct Case { double fmax; uint32_t fs, up, down; bool inTable; };
    // Rounding down gives 0 below the first row, since no row lies under it. Above the last row
    // the values stay at that row, and only the false result tells that the request was not met.
    const Case cases[] = {
        {1, 64, 25, 0, true},
        {24.9, 64, 25, 0, true},
        {25, 64, 25, 25, true},
        {25.5, 128, 50, 25, true},
        {51200, 131072, 51200, 51200, true},
        {90000, 262144, 102400, 51200, true},
        {3276800, 8388608, 3276800, 3276800, true},
        {3276801, 8388608, 3276800, 3276800, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs_for_fmax_wide(c.fmax), c.fs) << c.fmax;
        EXPECT_EQ(round_up_fmax_wide(c.fmax), c.up) << c.fmax;
        EXPECT_EQ(round_down_fmax_wide(c.fmax), c.down) << c.fmax;
        uint32_t f = 0, s = 0;
        // The outputs are written even when the result is false, whereas the instrument lookups
        // leave them untouched.
        EXPECT_EQ(next_range_step(c.fmax, f, s), c.inTable) << c.fmax;
        EXPECT_EQ(f, c.up) << c.fmax;
        EXPECT_EQ(s, c.fs) << c.fmax;
    }
    struct FsCase { double fs; uint32_t fmax, fsOut; bool inTable; };
    const FsCase fsCases[] = {
        {0, 25, 64, true},
        {64, 25, 64, true},
        {65, 50, 128, true},
        {8388608, 3276800, 8388608, true},
        {8388609, 3276800, 8388608, false},
    };
    for (const auto& c : fsCases) {
        uint32_t f = 0, s = 0;
        EXPECT_EQ(range_step_for_fs(c.fs, f, s), c.inTable) << c.fs;
        EXPECT_EQ(f, c.fmax) << c.fs;
        EXPECT_EQ(s, c.fsOut) << c.fs;
    }
}

namespace {

TEST(SamplingTables, LinesToSamples) {
    struct Case {
        // The counts follow the wide table up to 819200 lines; one line more jumps to 8388608,
        // passing over the 4194304 row. The low 32 bits of 2^40 are all zero, so narrowing the
        // count before the lookup would give 64.
        int64_t lines;
        uint32_t samples;
    } cases[] = {{-5, 64},         {0, 64},           {25, 64},          {26, 128},     {1600, 4096},
                 {819200, 2097152}, {819201, 8388608}, {3276800, 8388608}, {int64_t(1) << 40, 8388608}};
    for (const Case& c : cases) EXPECT_EQ(k2200::lines_to_samples(c.lines), c.samples) << c.lines;
}

} // namespace
