#include "core/numeric/WholeMultiple.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

WholeMultipleRange small_range() { return {4, 64}; }

// Puts the default range back whatever a test does.
struct RangeSourceGuard {
    ~RangeSourceGuard() { set_whole_multiple_range_source(nullptr); }
};

TEST(WholeMultiple, WholeProductsAboveThree) {
    const struct {
        uint32_t i;
        float x;
        bool whole;
    } cases[] = {
        {8, 0.5f, true},    {6, 0.5f, false},  {4, 1.0f, true},   {3, 1.0f, false},
        {7, 0.5f, false},   {6, 2.0f / 3, true}, {10, 0.4f, true}, {3, 1.5f, false},
        {4, 1.5f, true},
        {1000, 0.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_whole_multiple(c.i, c.x), c.whole) << c.i << " x " << c.x;
}

TEST(WholeMultiple, FindWithinTheCountRange) {
    EXPECT_EQ(find_whole_multiple(0.5f), 8u);
    EXPECT_EQ(find_whole_multiple(2.0f / 3), 6u);
    EXPECT_EQ(find_whole_multiple(1.0f), 4u);
    EXPECT_EQ(find_whole_multiple(2.5f), 4u);
    // Nothing whole: the maximum count.
    EXPECT_EQ(find_whole_multiple(0.0f), 100000u);
    EXPECT_EQ(find_whole_multiple(std::numeric_limits<float>::quiet_NaN()), 100000u);
    EXPECT_EQ(find_whole_multiple(0.01f, {4, 50}), 50u);
}

TEST(WholeMultiple, OfferedCounts) {
    const WholeMultipleRange defaults;
    EXPECT_EQ(whole_multiple_list(2.0f / 3, defaults), (std::vector<uint32_t>{6, 12, 30, 60, 600}));
    std::vector<uint32_t> powers;
    for (uint32_t n = 8; n <= 65536; n *= 2) powers.push_back(n);
    EXPECT_EQ(whole_multiple_list(0.5f, defaults), powers);
    EXPECT_EQ(whole_multiple_list(0.0f, defaults), (std::vector<uint32_t>{100000}));
    // The conditions' maximum cuts the list, or leaves nothing when the base is above it.
    EXPECT_EQ(whole_multiple_list(2.0f / 3, WholeMultipleRange{4, 100}), (std::vector<uint32_t>{6, 12, 30, 60}));
    EXPECT_TRUE(whole_multiple_list(0.0f, WholeMultipleRange{4, 99999}).empty());

    // Any conditions record with a resolutionMax.
    struct Conditions {
        uint32_t resolutionMin = 4;
        uint32_t resolutionMax = 20;
    } conditions;
    EXPECT_EQ(whole_multiple_list(0.5f, conditions), (std::vector<uint32_t>{8, 16}));
}

TEST(WholeMultiple, FirstWholeMultiple) {
    EXPECT_EQ(first_whole_multiple(0.37f, 1), 1);
    EXPECT_EQ(first_whole_multiple(0.37f, 0), 1);
    EXPECT_EQ(first_whole_multiple(0.37f, -5), 1);
    EXPECT_EQ(first_whole_multiple(0.25f, 100), 4);
    EXPECT_EQ(first_whole_multiple(0.25f, 4), 1);  // 4 is not below the count
    EXPECT_EQ(first_whole_multiple(3.0f, 10), 1);  // no "above 3" condition here
    EXPECT_EQ(first_whole_multiple(0.1f, 100), 10);
}

TEST(WholeMultiple, ReplaceableRangeAndItsEdges) {
    RangeSourceGuard guard;
    set_whole_multiple_range_source(&small_range);
    EXPECT_EQ(find_whole_multiple(0.01f), 64u);
    EXPECT_EQ(whole_multiple_list(0.5f, small_range()), (std::vector<uint32_t>{8, 16, 32, 64}));

    // A range at the top of the 32-bit counts neither wraps nor loops forever.
    set_whole_multiple_range_source([] { return WholeMultipleRange{4294967290u, 4294967295u}; });
    EXPECT_EQ(find_whole_multiple(0.0f), 4294967295u);
    EXPECT_EQ(whole_multiple_list(0.0f, whole_multiple_range()), (std::vector<uint32_t>{4294967295u}));
    set_whole_multiple_range_source([] { return WholeMultipleRange{2147483648u, 4294967295u}; });
    EXPECT_EQ(whole_multiple_list(0.5f, whole_multiple_range()), (std::vector<uint32_t>{2147483648u}));

    // A maximum of 0 leaves no tolerance and no list.
    set_whole_multiple_range_source([] { return WholeMultipleRange{0, 0}; });
    EXPECT_FALSE(is_whole_multiple(9, 0.5f));
    EXPECT_TRUE(whole_multiple_list(0.5f, whole_multiple_range()).empty());

    set_whole_multiple_range_source(nullptr);
    EXPECT_EQ(whole_multiple_range().resolutionMax, 100000u);
}

} // namespace
