/*
 * Checks the octave filters against stored reference data and values worked out by hand: first the
 * designs through their frequency response, then the levels of a running set, then the free
 * functions for centres, weightings and totals. A set stays tied to the buffer given to Init, so
 * the tests refill that buffer and call Process, which takes no arguments. HasNewLevels then tells
 * whether that call completed a record, and CopyLevels fetches the result.
 */
#include "processing/octave/OctaveFilterSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/ReferenceData.h"

using namespace SignalAnalysis;

namespace {

// Multiplies the responses of five second-order sections at the frequency f. A section is six
// numbers, three of the numerator and then three of the denominator, so the five take 5 x 6 = 30
// doubles. z1 is the delay of one sample, exp(-j 2 pi f / fs). Dividing by the full denominator
// means sos[3] need not be 1.
double response(const double* sos, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / fs);
    std::complex<double> h = 1.0;
    for (int s = 0; s < 5; ++s, sos += 6)
        h *= (sos[0] + sos[1] * z1 + sos[2] * z1 * z1) / (sos[3] + sos[4] * z1 + sos[5] * z1 * z1);
    return std::abs(h);
}

} // namespace

TEST(OctaveFilterSet, BandFiltersMatchTheButterworthDesigns) {
    const testsupport::ReferenceData ref("octave/octave.txt");
    const auto& grid = ref["grid"];
    for (int bands : {1, 3, 12, 24})
        for (int p = 0; p < bands; ++p) {
            double sos[30];
            ASSERT_TRUE(OctaveFilterSet::BandSections(bands, p, sos));
            const auto& want = ref["resp_" + std::to_string(bands) + "_" + std::to_string(p)];
            // The relative part of the tolerance governs in the pass band. The absolute 1e-9 takes
            // over deep in the stop band, where the wanted response is close to 0.
            for (size_t i = 0; i < grid.size(); ++i)
                ASSERT_NEAR(response(sos, grid[i], 65536), want[i], 1e-9 + 1e-7 * want[i]) << bands << " " << p;
        }
    double sos[30];
    // Six bands per octave is not a supported division, and this is reported by the return value.
    EXPECT_FALSE(OctaveFilterSet::BandSections(6, 0, sos));
    // The one-octave band: -3 dB at 11327.1 and 22600.6 Hz, 1 at 16000 Hz.
    ASSERT_TRUE(OctaveFilterSet::BandSections(1, 0, sos));
    EXPECT_NEAR(response(sos, 16000, 65536), 1.0, 1e-6);
    // The edges lie evenly about the centre on a logarithmic scale: sqrt(11327.1 x 22600.6) is
    // 16000 to within 0.1 Hz.
    EXPECT_NEAR(response(sos, 11327.1, 65536), std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(response(sos, 22600.6, 65536), std::sqrt(0.5), 1e-4);
}

TEST(OctaveFilterSet, LevelsMatchTheReferenceAnalysis) {
    const testsupport::ReferenceData ref("octave/octave.txt");
    const int n = 8192;
    // Two records of one unbroken signal: t runs on across the boundary, so the second record
    // continues the phase of the first.
    std::vector<double> x(2 * n);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / 65536.0;
        x[i] = std::sin(2 * std::numbers::pi * 16000.0 * t) + 0.5 * std::sin(2 * std::numbers::pi * 4000.0 * t + 0.3) +
               0.25 * std::sin(2 * std::numbers::pi * 2519.8 * t + 1.1);
    }
    std::vector<double> block(4096);
    OctaveFilterSet set;
    ASSERT_TRUE(set.Init(block.data(), 4096, {3, 3, 65536}));
    EXPECT_EQ(set.RecordLength(), 4096);
    // Twelve bands are four octaves of three bands; the first setting, 3, gives the octaves below
    // the top one.
    EXPECT_EQ(set.BandCount(), 12);
    // Records of 8192: two blocks of 4096 each go through a set whose record
    // is one block, so feed the reference's records through a set of 8192.
    std::vector<double> big(n);
    OctaveFilterSet whole;
    ASSERT_TRUE(whole.Init(big.data(), n, {3, 3, 65536}));
    for (int r = 0; r < 2; ++r) {
        // Overwrites the contents without resizing, so the pointer handed to Init stays valid.
        std::copy_n(x.begin() + r * n, n, big.begin());
        whole.Process();
        ASSERT_TRUE(whole.HasNewLevels());
        std::vector<double> levels(12);
        whole.CopyLevels(levels.data(), 12);
        const auto& want = ref["levels_" + std::to_string(r + 1)];
        for (int b = 0; b < 12; ++b) EXPECT_NEAR(levels[b], want[b], 1e-9 + 1e-9 * want[b]) << r << " " << b;
        // The RMS is checked on the second record because the first still contains the filters'
        // start-up. Bands ascend, three to an octave: 16000 Hz is index 10, and 4000 Hz is 2 x 3
        // bands lower at index 4.
        if (r == 1) {
            // Sines at band centres read their RMS in their band.
            EXPECT_NEAR(levels[10], std::sqrt(0.5), 0.02);       // 16000 Hz
            EXPECT_NEAR(levels[4], 0.5 * std::sqrt(0.5), 0.02);  // 4000 Hz, two octaves down
        }
    }
}

TEST(OctaveFilterSet, RecordsLongerThanABlock) {
    std::vector<double> block(4096, 0.5);
    OctaveFilterSet set;
    ASSERT_TRUE(set.Init(block.data(), 4096, {15, 1, 65536}));
    // 2^15 = 32768 samples, more than one block holds, so a record is gathered from 32768 / 4096 =
    // 8 calls. Fifteen halvings leave one sample for the lowest octave.
    EXPECT_EQ(set.RecordLength(), 32768);
    EXPECT_EQ(set.GetLowestOctaveLength(), 1);
    for (int k = 1; k <= 16; ++k) {
        set.Process();
        // The flag belongs to the latest call: it is true at k = 8 and 16 and false again on the
        // call after. Fill drops back to 0 at the same calls.
        EXPECT_EQ(set.HasNewLevels(), k % 8 == 0) << k;
        EXPECT_EQ(set.Fill(), (k % 8) * 4096);
    }
}

TEST(OctaveFilterSet, ShortBlocksThatDoNotDivideTheRecordStayInside) {
    // 2^10 = 1024 samples per record from blocks of 300: each full record is
    // analysed at once and the rest of the block starts the next one.
    std::vector<double> block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = std::sin(0.3 * static_cast<double>(i));
    OctaveFilterSet set;
    ASSERT_TRUE(set.Init(block.data(), 300, {10, 3, 65536}));
    ASSERT_EQ(set.RecordLength(), 1024);
    int records = 0;
    for (int k = 1; k <= 12; ++k) {
        set.Process();
        // Adds 0 or 1, which is enough because a block of 300 cannot complete two records of 1024.
        records += set.HasNewLevels();
        // At k = 4, 1200 samples have come in: one record is complete and 176 samples wait for the
        // next.
        EXPECT_EQ(set.Fill(), (300 * k) % 1024) << k;
    }
    // Integer division: 3600 / 1024 gives 3 full records, completed at calls 4, 7 and 11.
    EXPECT_EQ(records, 300 * 12 / 1024);
}

TEST(OctaveFilterSet, SetUpAndSharingTests) {
    std::vector<double> block(1024);
    OctaveFilterSet set;
    EXPECT_FALSE(set.Init(block.data(), 1024, {2, 6, 65536}));
    // A refused Init leaves the set empty, and the same object can be set up again afterwards.
    EXPECT_EQ(set.BandCount(), 0);
    EXPECT_EQ(set.RecordLength(), 0);
    ASSERT_TRUE(set.Init(block.data(), 1024, {0, 12, 65536}));
    // 2^0 is shorter than the block, so the block length becomes the record length.
    EXPECT_EQ(set.RecordLength(), 1024);
    EXPECT_EQ(set.BandCount(), 12);
    // A match needs the same block length and settings; a change of the rate or the length alone
    // is enough to fail.
    EXPECT_TRUE(set.IsSetUpFor(block.data(), 1024, {0, 12, 65536}));
    EXPECT_FALSE(set.IsSetUpFor(block.data(), 1024, {0, 12, 32768}));
    EXPECT_FALSE(set.IsSetUpFor(block.data(), 512, {0, 12, 65536}));
    // One place short of the 12 bands. The -1 could not be a level, so finding it again shows that
    // nothing was written.
    std::vector<double> out(11, -1.0);
    set.CopyLevels(out.data(), 11);  // wrong count: nothing
    EXPECT_EQ(out[0], -1.0);

    // Rate and expected settling time: the time doubles as the rate halves, from 1 s at 65536 Hz,
    // but is held at 10 s where doubling would give 16.
    const int rates[][2] = {{65536, 1}, {32768, 2}, {16384, 4}, {8192, 8}, {4096, 10}, {2048, 10}};
    for (const auto& r : rates) {
        ASSERT_TRUE(set.Init(block.data(), 1024, {0, 1, r[0]}));
        EXPECT_EQ(set.GetSettlingSeconds(), static_cast<float>(r[1])) << r[0];
    }
    ASSERT_TRUE(set.Init(block.data(), 1024, {0, 1, 0}));
    EXPECT_EQ(set.GetSettlingSeconds(), 1.0f);
}

TEST(OctaveBands, CentresWeightingsTotals) {
    double out[6];
    OctaveBandCentres(32768, 3, out, 6);
    // The lower octave is exactly half the upper one, whose centres are rounded values: 6349.6 / 2
    // = 3174.8. Exact third-octave steps from 4000 would give 3174.802, far outside the 1e-9
    // allowed.
    const double want[] = {3174.8, 4000.0, 5039.675, 6349.6, 8000.0, 10079.35};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-9) << i;
    double w[10];
    OctaveWeighting(1, 65536, 1, w, 10);  // centres 31.25 ... 16000, 1000 at index 5
    EXPECT_NEAR(w[5], 1.0000229, 1e-6);
    OctaveWeighting(0, 65536, 1, w, 10);
    for (double v : w) EXPECT_EQ(v, 1.0);
    // C weighting is flat at 1 kHz, D about +0 dB at 1 kHz, B near 1.
    OctaveWeighting(3, 65536, 1, w, 10);
    EXPECT_NEAR(20 * std::log10(w[5]), 0.0, 0.01);
    OctaveWeighting(2, 65536, 1, w, 10);
    EXPECT_NEAR(20 * std::log10(w[5]), 0.0, 0.05);
    OctaveWeighting(4, 65536, 1, w, 10);
    EXPECT_NEAR(20 * std::log10(w[5]), 0.0, 0.05);
    double total = 0, weighted = -1;
    const double levels[] = {3, 4};
    OctaveTotals(levels, nullptr, 2, total, weighted);
    EXPECT_EQ(total, 5.0);
    // Without weights the weighted total is set to 0, replacing the -1 it came in with.
    EXPECT_EQ(weighted, 0.0);
    const double weights[] = {2, 0.5};
    OctaveTotals(levels, weights, 2, total, weighted);
    // Weights apply to the levels before squaring: (3 x 2)^2 + (4 x 0.5)^2 = 36 + 4 = 40.
    EXPECT_DOUBLE_EQ(weighted, std::sqrt(40.0));
}
