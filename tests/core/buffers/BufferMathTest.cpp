/*
 * Compares the numeric helpers for probe geometry, polar coordinates, decibel levels and density
 * histograms with stored reference values. The numeric comparisons read flat arrays by name from
 * one shared data set and go through expect_value, while the density texts are compared with whole
 * files. Inputs and results are paired by position, so the order of the density cases has to match
 * the stored data.
 */
#include "core/buffers/BufferMath.h"
#include "core/buffers/ReadingMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/numeric/LogHistogram.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TestData.h"

namespace {

using k2200::LogHistogram;

const testsupport::ReferenceData& reference() {
    static const testsupport::ReferenceData data("buffers/buffers.txt");
    return data;
}

void expect_value(double expected, double actual, const std::string& what) {
    // DBL_MAX has to match exactly, since a tolerance scaled to it would be about 1.8e296. Other
    // values get 1e-12 absolute up to magnitude 1 and relative above it: 1000 allows 1e-9.
    if (expected == DBL_MAX) {
        EXPECT_EQ(actual, DBL_MAX) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
    }
}

TEST(ProbeGeometry, MatchesReferenceGeometry) {
    const auto& cases = reference()["probe_cases"];
    const auto& points = reference()["probe_points"];
    // The arrays hold pairs: case 1 takes entries 2 and 3 and finds its results under probe_xy_1.
    for (size_t c = 0; c < cases.size() / 2; ++c) {
        const k2200::ProbeGeometry frame(cases[2 * c], cases[2 * c + 1]);
        const auto& xy = reference()["probe_xy_" + std::to_string(c)];
        for (size_t p = 0; p < points.size() / 2; ++p) {
            double x = 0, y = 0;
            frame.Convert(points[2 * p], points[2 * p + 1], x, y);
            const std::string what = "case " + std::to_string(c) + " point " + std::to_string(p);
            expect_value(xy[2 * p], x, what + " x");
            expect_value(xy[2 * p + 1], y, what + " y");
        }
    }
}

TEST(ProbeGeometry, ParallelOrOutOfRangeProbesGiveNoFrame) {
    EXPECT_FALSE(k2200::ProbeGeometry(30, 30).IsUsable());
    EXPECT_FALSE(k2200::ProbeGeometry(0, 20).IsUsable());  // |sin 20| < 0.5
    EXPECT_FALSE(k2200::ProbeGeometry(361, 0).IsUsable());
    EXPECT_TRUE(k2200::ProbeGeometry(45, -45).IsUsable());
}

TEST(PolarToCartesian, MatchesReference) {
    const auto& cases = reference()["polar_cases"];
    const auto& xy = reference()["polar_xy"];
    for (size_t i = 0; i < cases.size() / 2; ++i) {
        double x = 0, y = 0;
        k2200::polar_to_cartesian(cases[2 * i], cases[2 * i + 1], x, y);
        expect_value(xy[2 * i], x, "x " + std::to_string(i));
        expect_value(xy[2 * i + 1], y, "y " + std::to_string(i));
    }
}

TEST(DbToLinear, MatchesReferenceAndKeepsInvalid) {
    const auto& cases = reference()["db_cases"];
    const auto& levels = reference()["db_levels"];
    for (size_t i = 0; i < levels.size(); ++i) {
        expect_value(levels[i], k2200::db_to_linear(cases[2 * i], cases[2 * i + 1]), "level " + std::to_string(i));
    }
    // Worked by hand: 94 / 20 = 4.7, 10^4.7 is about 50119, and times 2e-5 that gives 1.0024.
    EXPECT_NEAR(k2200::db_to_linear(94.0, 2e-5), 1.0024, 1e-4);
}

struct DensityCase {
    uint32_t interval, bands, done, zero;
    LogHistogram::Classes positive, negative;
};

// The last case uses both ends of the int range; the lower one is written as a subtraction because
// 2147483648 does not fit an int.
const DensityCase kDensityCases[] = {
    {10, 5, 7, 2, {{0, 3}, {1, 1}}, {}},
    {2, 5, 0, 0, {{-3, 4}, {12, 2}}, {{-1, 5}, {2, 1}}},
    {0, 3, 60, 1, {{40, 1}}, {}},
    {10, 1, 3, 0, {{2147483647, 1}}, {{-2147483647 - 1, 2}}},
};

LogHistogram make_histogram(const DensityCase& c) {
    LogHistogram h;
    h.base = c.interval;
    h.classesPerBase = c.bands;
    h.zeroCount = c.zero;
    h.positive = c.positive;
    h.negative = c.negative;
    return h;
}

// Binary mode keeps line ends as stored, so they are compared too. A file that cannot be opened
// reads as an empty string.
std::string read_text(const std::string& relative) {
    std::ifstream in(testsupport::TestDataPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DensityText, MatchesReferenceTexts) {
    for (size_t i = 0; i < std::size(kDensityCases); ++i) {
        std::ostringstream out;
        k2200::write_density_text(out, make_histogram(kDensityCases[i]), kDensityCases[i].done);
        EXPECT_EQ(out.str(), read_text("buffers/density_" + std::to_string(i) + ".txt")) << "case " << i;
    }
}

TEST(DensityText, EdgesAreDoublesAtTheClassRangeEnds) {
    const auto& edges = reference()["density_edges"];
    // Runs on across the cases, four edges for each: case 2 with k = 1.0 reads entry 10.
    size_t e = 0;
    for (const auto& c : kDensityCases) {
        const auto h = make_histogram(c);
        for (double k : {-2.0, 0.0, 1.0, 7.0}) expect_value(edges[e++], k2200::density_class_edge(h, k), "edge");
    }
    // The class after the largest index is one further class, not a wrapped index.
    const auto h = make_histogram(kDensityCases[3]);
    // A double holds 2147483648 exactly, where adding 1 in int would overflow.
    EXPECT_GT(k2200::density_class_edge(h, 2147483647.0 + 1.0), 0.0);
}

} // namespace
