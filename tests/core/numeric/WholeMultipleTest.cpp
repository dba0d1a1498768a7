#include "core/numeric/WholeMultiple.h"

#include "core/params/ParamsConditions.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

// Sets the global count range for one test and puts the old one back.
class CountRange {
public:
    CountRange(uint32_t min, uint32_t max)
        : min_(params_conditions().resolutionMin), max_(params_conditions().resolutionMax) {
        params_conditions().resolutionMin = min;
        params_conditions().resolutionMax = max;
    }
    ~CountRange() {
        params_conditions().resolutionMin = min_;
        params_conditions().resolutionMax = max_;
    }

private:
    uint32_t min_;
    uint32_t max_;
};

ParamsConditions with_max(uint32_t max) {
    ParamsConditions c;
    c.resolutionMax = max;
    return c;
}

TEST(WholeMultiple, WholeProductsAboveThree) {
    const struct {
        uint32_t i;
        float x;
        bool whole;
    } cases[] = {
        {8, 0.5f, true},  {6, 0.5f, false},  {4, 1.0f, true},        {3, 1.0f, false},
        {7, 0.5f, false}, {6, 2.0f / 3, true}, {10, 0.4f, true},     {3, 1.5f, false},
        {4, 1.5f, true},  {1000, 0.0f, false}, {100001, 0.00001f, false},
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
    CountRange range(4, 50);
    EXPECT_EQ(find_whole_multiple(0.01f), 50u);
}

TEST(WholeMultiple, OfferedCounts) {
    const ParamsConditions defaults;
    EXPECT_EQ(whole_multiple_list(2.0f / 3, defaults), (std::vector<uint32_t>{6, 12, 30, 60, 600}));
    std::vector<uint32_t> powers;
    for (uint32_t n = 8; n <= 65536; n *= 2) powers.push_back(n);
    EXPECT_EQ(whole_multiple_list(0.5f, defaults), powers);
    // No whole product in the range: the maximum alone.
    EXPECT_EQ(whole_multiple_list(0.0f, defaults), (std::vector<uint32_t>{100000}));
    // The conditions' maximum cuts the list, or leaves nothing when the base is above it.
    EXPECT_EQ(whole_multiple_list(2.0f / 3, with_max(100)), (std::vector<uint32_t>{6, 12, 30, 60}));
    EXPECT_EQ(whole_multiple_list(0.5f, with_max(20)), (std::vector<uint32_t>{8, 16}));
    EXPECT_TRUE(whole_multiple_list(0.0f, with_max(99999)).empty());
}

TEST(WholeMultiple, FirstWholeMultiple) {
    const struct {
        float x;
        int32_t count;
        int32_t first;
    } cases[] = {
        {0.37f, 1, 1}, {0.37f, 0, 1}, {0.37f, -5, 1},
        {0.25f, 100, 4},
        {0.25f, 4, 1},  // 4 is not below the count
        {3.0f, 10, 1},  // no "above 3" condition here
        {0.1f, 100, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(first_whole_multiple(c.x, c.count), c.first) << c.x << " " << c.count;
}

TEST(WholeMultiple, EdgesOfTheCountRange) {
    {
        // A range at the top of the 32-bit counts neither wraps nor loops forever.
        CountRange range(4294967290u, 4294967295u);
        EXPECT_EQ(find_whole_multiple(0.0f), 4294967295u);
        EXPECT_EQ(whole_multiple_list(0.0f, params_conditions()), (std::vector<uint32_t>{4294967295u}));
    }
    {
        CountRange range(2147483648u, 4294967295u);
        EXPECT_EQ(whole_multiple_list(0.5f, params_conditions()), (std::vector<uint32_t>{2147483648u}));
    }
    {
        // A maximum of 0 leaves no tolerance and no list.
        CountRange range(0, 0);
        EXPECT_FALSE(is_whole_multiple(9, 0.5f));
        EXPECT_TRUE(whole_multiple_list(0.5f, params_conditions()).empty());
    }
    EXPECT_EQ(params_conditions().resolutionMax, 100000u);
}

} // namespace
