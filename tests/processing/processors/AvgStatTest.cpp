// The statistics averagers, plain and floating, as the DC processor uses them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "processing/processors/AvgStat.h"

using namespace SignalAnalysis;

namespace {

// Feeds values as the DC processor does (the plain forms are counted by
// their user) and returns what each Add gave.
std::vector<double> Feed(AvgStat<double>& a, const std::vector<double>& in) {
    std::vector<double> out;
    for (double v : in) {
        // A full block is closed only when the next value arrives, so the block's last result
        // still reaches out.
        if (a.done >= a.count) {
            a.done = 0;
            a.Reset();
        }
        // The count goes up before Add, so a block's first value is added with done at 1. Add
        // overwrites v with the running result, which is why v itself is stored.
        a.done += 1;
        a.Add(v);
        out.push_back(v);
    }
    return out;
}

TEST(AvgStat, SequencesByTypeAndKind) {
    struct Case {
        const char* name;
        uint32_t count;
        int32_t type, kind;
        bool floating;
        std::vector<double> in, out;
    };
    // Plain linear over 3 gives 2, (2+4)/2 = 3, (2+4+6)/3 = 4, then starts again at 8. Floating
    // linear over 2 drops the oldest value instead: (4+6)/2 = 5, (6+8)/2 = 7. An even median is
    // the mean of the middle two, so 1, 5, 7, 9 give 6.
    const Case cases[] = {
        {"linear", 3, 0, 1, false, {2, 4, 6, 8}, {2, 3, 4, 8}},
        {"floating linear", 2, 0, 1, true, {2, 4, 6, 8}, {2, 3, 5, 7}},
        {"median", 4, 3, 1, false, {1, 9, 5, 7}, {1, 5, 5, 6}},
        {"floating median", 3, 3, 1, true, {1, 9, 5, 7}, {1, 5, 5, 7}},
        {"maximum of negatives", 2, 1, 1, false, {-1, -3}, {-1, -1}},
        {"minimum", 3, 2, 1, false, {4, 2, 3}, {4, 2, 2}},
        {"floating maximum", 2, 1, 1, true, {5, 1, 2}, {5, 5, 2}},
        {"floating minimum", 2, 2, 1, true, {1, 5, 6}, {1, 1, 5}},
        {"quadratic kind 0", 2, 0, 0, false, {3, 4}, {3, std::sqrt(12.5)}},
        {"quadratic kind 6", 2, 0, 6, false, {3, 4}, {3, std::sqrt(12.5)}},
        {"quadratic kind 7 floating", 2, 0, 7, true, {3, 4, 0}, {3, std::sqrt(12.5), std::sqrt(8.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = CreateAvgStat(c.count, c.type, c.kind, c.floating);
        EXPECT_EQ(a->count, c.count);
        EXPECT_EQ(a->done, 0u);
        const std::vector<double> got = Feed(*a, c.in);
        ASSERT_EQ(got.size(), c.out.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.out[i]) << i;
    }
}

TEST(AvgStat, CountOfOneIsCompleteAtOnce) {
    // With 0 or 1, done starts level with count, so a caller testing done >= count sees a finished
    // average before any Add.
    for (uint32_t n : {0u, 1u}) {
        auto a = CreateAvgStat(n, 0, 1, false);
        EXPECT_EQ(a->done, n);
        EXPECT_GE(a->done, a->count);
    }
    // Null settings fall back to a count of one and the linear form.
    auto d = CreateAvgStat(nullptr, nullptr, nullptr, false);
    EXPECT_EQ(d->count, 1u);
    EXPECT_NE(dynamic_cast<AvgStatLin<double>*>(d.get()), nullptr);
}

TEST(AvgStat, FloatingResetKeepsTheWindow) {
    auto a = CreateAvgStat(2, 0, 1, true);
    Feed(*a, {2, 4});
    // The next result is (4+6)/2 = 5; an emptied window would give 6.
    a->Reset();
    EXPECT_EQ(a->done, 2u);
    double v = 6;
    a->Add(v);
    EXPECT_DOUBLE_EQ(v, 5.0);
}

TEST(AvgStat, MedianOfNothingIsZero) { EXPECT_EQ(median_of({}), 0.0); }

} // namespace
