/*
 * Checks spectrum reduction and change detection in k2200 against stored reference data and small
 * hand-built inputs. The reference test loads cases from a CSV file, feeds each case's raw lines
 * through ReduceSpectrum and compares the result entry by entry. The other tests build their
 * inputs in place, so each expected value can be worked out by hand. A reduced spectrum is one
 * list in three consecutive parts, single lines, then bands, then octaves, and lineEnd and
 * octaveStart are the indices where the second and third parts begin.
 */
#include "online/regulator/RegulatorChange.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/ReferenceData.h"

namespace {

using k2200::AmplPhaseChange;
using k2200::AmplPhaseList;
using k2200::BandHistogram;
using k2200::ReducedSpectrum;
using k2200::SpectrumChange;
using k2200::SpectrumReduceInput;

// One reference spectrum, gathered from several CSV rows. The scalars describe the whole case,
// while values and peaks run in parallel with one entry per row.
struct ReferenceCase {
    uint32_t lines = 0;
    double spacing = 0, minimum = 0, enbw = 1;
    bool demod = false, ignore10 = false;
    uint32_t lineEnd = 0, octaveStart = 0;
    std::vector<double> values;
    std::vector<int> peaks;
};

// Groups the rows by the name in their first field. Each row overwrites the scalars, so the last
// row of a case decides them, and appends one value and one peak flag, so rows must stand in index
// order. A file that can't be opened gives an empty map, which the caller's count of 5 catches.
std::map<std::string, ReferenceCase> read_reference() {
    std::ifstream in(testsupport::TestDataDir() + "/online/reduced_lines.csv");
    std::map<std::string, ReferenceCase> cases;
    std::string line;
    // Drops the header row, whose text would make the number conversions throw if it had 12
    // fields.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, ';');) f.push_back(part);
        // Blank or incomplete rows are skipped here, before any field is indexed.
        if (f.size() != 12) continue;
        ReferenceCase& c = cases[f[0]];
        c.lines = std::stoul(f[1]);
        c.spacing = std::stod(f[2]);
        c.minimum = std::stod(f[3]);
        c.demod = f[4] == "1";
        c.ignore10 = f[5] == "1";
        c.enbw = std::stod(f[6]);
        c.lineEnd = std::stoul(f[7]);
        c.octaveStart = std::stoul(f[8]);
        c.values.push_back(std::stod(f[10]));
        c.peaks.push_back(std::stoi(f[11]));
    }
    return cases;
}

// Reads numbers until the end or the first text that is not a number. A missing file gives an
// empty vector, so callers need to check the length.
std::vector<double> read_lines(const std::string& name) {
    std::ifstream in(testsupport::TestDataDir() + "/online/lines_" + name + ".txt");
    std::vector<double> out;
    for (double x; in >> x;) out.push_back(x);
    return out;
}

TEST(RegulatorChange, ReducedSpectraMatchTheNumpyReference) {
    const auto cases = read_reference();
    ASSERT_EQ(cases.size(), 5u);
    for (const auto& [name, ref] : cases) {
        SCOPED_TRACE(name);
        const std::vector<double> lines = read_lines(name);
        ASSERT_EQ(lines.size(), ref.lines);
        // The input takes a bare pointer to the samples, so the vector has to outlive the calls
        // below.
        SpectrumReduceInput in{lines.data(), ref.lines, ref.spacing, ref.minimum, ref.demod, ref.ignore10, ref.enbw};
        ReducedSpectrum out;
        BandHistogram histogram;
        EXPECT_TRUE(k2200::ReduceSpectrum(in, out, histogram));
        EXPECT_TRUE(out.active);
        EXPECT_EQ(out.lineEnd, ref.lineEnd);
        EXPECT_EQ(out.octaveStart, ref.octaveStart);
        ASSERT_EQ(out.values.size(), ref.values.size());
        // One histogram entry stands for everything below the octaves, plus one for each octave
        // entry.
        EXPECT_EQ(histogram.bands.size(), out.values.size() - out.octaveStart + 1);
        for (size_t i = 0; i < ref.values.size(); ++i) {
            // The tolerance is absolute up to 1 and relative above it: a reference value of 1000
            // may differ by 1e-9.
            EXPECT_NEAR(out.values[i], ref.values[i], 1e-12 * std::max(1.0, ref.values[i])) << i;
            EXPECT_EQ(out.peaks[i] ? 1 : 0, ref.peaks[i]) << i;
        }
        // Reducing again into the same target reuses it and keeps the histogram.
        EXPECT_FALSE(k2200::ReduceSpectrum(in, out, histogram));
        EXPECT_EQ(out.values.size(), ref.values.size());
    }
}

TEST(RegulatorChange, LayoutAndFrequencies) {
    std::vector<double> lines(3201, 0.01);
    // The members left out keep their defaults. 3201 lines at 1 Hz cover 0 to 3200 Hz.
    SpectrumReduceInput in{lines.data(), 3201, 1.0, 0.5};
    ReducedSpectrum s;
    BandHistogram h;
    k2200::ReduceSpectrum(in, s, h);
    EXPECT_EQ(s.lineEnd, 11u);  // 0..10 Hz
    EXPECT_DOUBLE_EQ(s.bandWidth, 4.0);
    EXPECT_DOUBLE_EQ(s.BandFrequency(10), 10.0);
    EXPECT_DOUBLE_EQ(s.BandFrequency(11), 0.0);  // the bands start again at 0 Hz
    EXPECT_DOUBLE_EQ(s.BandFrequency(12), 4.0);
    EXPECT_DOUBLE_EQ(s.BandFrequency(s.octaveStart), 1600.0);
    EXPECT_DOUBLE_EQ(s.BandFrequency(s.octaveStart + 1), 3200.0);

    // Above 10 Hz spacing the line part is one line.
    std::vector<double> coarse(100, 0.01);
    SpectrumReduceInput c{coarse.data(), 100, 12.5, 0.5};
    k2200::ReduceSpectrum(c, s, h);
    EXPECT_EQ(s.lineEnd, 1u);
}

TEST(RegulatorChange, BadSpacingReducesNothing) {
    std::vector<double> lines(100, 1.0);
    // NaN fails every ordered comparison and infinity is greater than 0, so a plain test for df <=
    // 0 would catch neither.
    for (const double df : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        ReducedSpectrum s;
        // The target starts out filled, so the checks below prove that a rejected input clears an
        // old result.
        s.active = true;
        s.values = {1.0};
        s.peaks = {true};
        BandHistogram h;
        EXPECT_FALSE(k2200::ReduceSpectrum(SpectrumReduceInput{lines.data(), 100, df, 0.5}, s, h)) << df;
        EXPECT_FALSE(s.active);
        EXPECT_TRUE(s.values.empty());
    }
}

TEST(RegulatorChange, LargeLinesDoubleTheMinimum) {
    // Largest line 6 > 5 x 1: the minimum becomes 2, so a 1.5 line is no peak.
    std::vector<double> lines(41, 0.0);
    lines[2] = 1.5;
    lines[8] = 6.0;
    ReducedSpectrum s;
    BandHistogram h;
    k2200::ReduceSpectrum(SpectrumReduceInput{lines.data(), 41, 1.0, 1.0}, s, h);
    EXPECT_FALSE(s.peaks[2]);
    EXPECT_TRUE(s.peaks[8]);
}

TEST(RegulatorChange, LowestBandsFlagOnlyForDemodulation) {
    std::vector<double> lines(200, 0.0);
    lines[5] = 2.0;  // band 1 (2..6 Hz)
    for (const bool demod : {false, true}) {
        ReducedSpectrum s;
        BandHistogram h;
        // The band holds a level of 2 against a minimum of 1 in both runs, so only the
        // demodulation flag can alter the outcome.
        k2200::ReduceSpectrum(SpectrumReduceInput{lines.data(), 200, 1.0, 1.0, demod}, s, h);
        EXPECT_EQ(s.peaks[s.lineEnd + 1], demod) << demod;
    }
}

// A flag is lost when a neighbour is strictly larger. The edges differ: the entry at first ignores
// its left neighbour, while the entry at last still looks at its right one if the list has one.
TEST(RegulatorChange, MarkLocalMaxima) {
    struct Case {
        std::vector<double> values;
        uint32_t first, last;
        std::vector<bool> expected;
    } cases[] = {
        {{1, 3, 2, 2, 5}, 0, 4, {false, true, false, false, true}},
        {{1, 1, 1}, 0, 2, {true, true, true}},    // equal neighbours keep the flag
        {{3, 1, 2, 9}, 0, 2, {true, false, false, true}},  // last compared with its right neighbour in the list
        {{2, 5}, 0, 0, {false, true}},           // one entry: its right neighbour only
        {{5, 2}, 1, 1, {true, true}},            // the first entry has no left neighbour
    };
    for (const Case& c : cases) {
        // All flags start true, so the expected lists show which are cleared. Entries outside
        // first..last stay true, such as the 9 in the third case.
        std::vector<bool> flags(c.values.size(), true);
        k2200::MarkLocalMaxima(c.values.data(), static_cast<uint32_t>(c.values.size()), c.first, c.last, flags);
        EXPECT_EQ(flags, c.expected);
    }
}

// Builds a small spectrum with one line entry, so index 1 is the band at 0 Hz, index 2 the band at
// 4 Hz, and octaveStart the entry at 1600 Hz.
ReducedSpectrum spectrum_of(std::vector<double> values, std::vector<bool> peaks, uint32_t octaveStart) {
    ReducedSpectrum s;
    s.active = true;
    s.values = std::move(values);
    s.peaks = std::move(peaks);
    s.lineEnd = 1;
    s.lineSpacing = 1.0;
    s.bandWidth = 4.0;
    s.octaveStart = octaveStart;
    return s;
}

TEST(RegulatorChange, SpectrumChangeCountsBandsAndNewComponents) {
    const ReducedSpectrum ref = spectrum_of({1, 1, 1, 1}, {false, true, false, true}, 3);
    BandHistogram h;
    // Four values with octaves from index 3 need 4 - 3 + 1 = 2 entries. The histogram is shared by
    // the calls below, so its counts carry over from one to the next.
    h.bands.assign(2, 0);
    SpectrumChange change;

    // Grown peak where the reference had one: band histogram entry 0 (below the octaves).
    EXPECT_TRUE(k2200::FindSpectrumChange(ref, spectrum_of({1, 2, 1, 1}, {false, true, false, false}, 3), 0.5, 0.5,
                                          h, change));
    EXPECT_EQ(change.index, 1u);
    EXPECT_DOUBLE_EQ(change.frequency, 0.0);
    EXPECT_EQ(h.bands[0], 1u);
    // Grown peak where the reference had none: a new component.
    EXPECT_TRUE(k2200::FindSpectrumChange(ref, spectrum_of({1, 1, 3, 1}, {false, false, true, false}, 3), 0.5, 0.5,
                                          h, change));
    EXPECT_EQ(h.newComponents, 1u);
    // In the first octave: entry 1.
    EXPECT_TRUE(k2200::FindSpectrumChange(ref, spectrum_of({1, 1, 1, 3}, {false, false, false, true}, 3), 0.5, 0.5,
                                          h, change));
    EXPECT_EQ(h.bands[1], 1u);
    EXPECT_DOUBLE_EQ(change.frequency, 1600.0);
    // Below one threshold, without a peak, or of another length: nothing.
    EXPECT_FALSE(k2200::FindSpectrumChange(ref, spectrum_of({1, 1.2, 1, 1}, {false, true, false, false}, 3), 0.1, 0.5,
                                           h, change));
    EXPECT_FALSE(k2200::FindSpectrumChange(ref, spectrum_of({9, 1, 1, 1}, {false, false, false, false}, 3), 0, 0, h,
                                           change));
    EXPECT_FALSE(k2200::FindSpectrumChange(ref, spectrum_of({1, 5, 1}, {true, true, true}, 3), 0, 0, h, change));
}

TEST(RegulatorChange, AmplitudePhaseChanges) {
    // DBL_MAX marks an amplitude or phase as invalid.
    const double none = DBL_MAX;
    AmplPhaseList ref{true, {1.0, none, 1.0, 1.0, 1.0}, {0.0, 0.0, none, 0.0, none}};
    struct Case {
        double amplitude, phase;
        uint32_t line;  // the line under test; the others stay equal
        bool changed;
    } cases[] = {
        {1.0, 90.0, 0, true},    // same amplitude, phase turned: vector difference sqrt(2)
        {1.0, 1.0, 0, false},    // a small turn stays below the thresholds
        {0.5, 0.0, 1, true},     // reference amplitude invalid
        {1.0, 0.0, 2, true},     // reference phase invalid, test phase valid
        {1.0, none, 3, true},    // test phase invalid
        {0.05, 90.0, 0, false},  // below the minimum: skipped
    };
    for (const Case& c : cases) {
        AmplPhaseList cur{true, {1.0, 0.01, 1.0, 1.0, 1.0}, {0.0, 0.0, none, 0.0, none}};
        cur.amplitudes[c.line] = c.amplitude;
        cur.phases[c.line] = c.phase;
        AmplPhaseChange change;
        EXPECT_EQ(k2200::FindAmplPhaseChange(ref, cur, 0.3, 0.2, 0.1, change), c.changed) << c.line << " " << c.phase;
        if (c.changed) {
            EXPECT_EQ(change.index, c.line);
        }
    }
    // Both phases invalid: amplitudes compared.
    AmplPhaseList a{true, {1.0}, {none}}, b{true, {2.0}, {none}};
    AmplPhaseChange change;
    EXPECT_TRUE(k2200::FindAmplPhaseChange(a, b, 0.5, 0.5, 0.0, change));
    EXPECT_FALSE(k2200::FindAmplPhaseChange(a, b, 1.5, 0.5, 0.0, change));
    // Lists of different length are not compared, even with all thresholds at 0.
    EXPECT_FALSE(k2200::FindAmplPhaseChange(a, AmplPhaseList{true, {1.0, 2.0}, {none, none}}, 0, 0, 0, change));
}

// The change d is the length of the complex difference a - b, and r is d divided by the length of
// b. Both have to reach their thresholds, and a threshold of 0 is met even by d = 0.
TEST(RegulatorChange, ValueChange) {
    struct Case {
        k2200::ComplexValue a, b;
        double abs, rel;
        bool changed;
    } cases[] = {
        {{1, 0}, {1, 0}, 0, 0, true},          // both thresholds 0: even an identical value counts
        {{0, 0}, {0, 0}, 0, 0.5, true},        // 0/0 does not block the relative test
        {{0, 0}, {0, 0}, 0.1, 0, false},       // only the absolute threshold keeps it back
        {{2, 0}, {1, 0}, 0.5, 0.5, true},      // d 1, r 1
        {{1.2, 0}, {1, 0}, 0.1, 0.5, false},   // d 0.2 passes, r 0.2 does not
        {{0, 1}, {1, 0}, 1.5, 0, false},       // d sqrt(2) below 1.5
    };
    for (const Case& c : cases) EXPECT_EQ(k2200::IsValueChanged(c.a, c.b, c.abs, c.rel), c.changed);
    std::string explain;
    k2200::IsValueChanged({2, 0}, {1, 0}, 0.5, 0.5, &explain);
    // The text is compared exactly, so the padding before the first number is part of the expected
    // format.
    EXPECT_EQ(explain, "abs change:          1; rel change: 1; ");
}

} // namespace
