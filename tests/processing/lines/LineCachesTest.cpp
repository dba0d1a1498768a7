// The spectrum graph's conversion caches: computed once per source and
// conversion, recomputed on any change, order 0 without a copy.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "processing/lines/LineCaches.h"

namespace k2200 {
namespace {

// Update returns true when it had to take over a new source or conversion and false when the
// stored result still holds.
TEST(SpectrumCaches, AmplitudeRecomputesOnlyOnChange) {
    std::vector<double> v = {1.0, 2.0, 3.0, 4.0};
    SpectrumSourceKey key{v.data(), 4, 1, 2, 3};
    SpectrumAmplitudeCache cache;
    const AmplitudeConversion once{1, 10.0, 10.0};
    ASSERT_TRUE(cache.Update(key, once));
    EXPECT_FALSE(cache.Update(key, once));
    EXPECT_NEAR(cache.Data()[0], 1.0 / (2 * std::numbers::pi * 10.0), 1e-12);
    EXPECT_NEAR(cache.Data()[3], 4.0 / (2 * std::numbers::pi * 40.0), 1e-12);
    key.count = 3;
    EXPECT_TRUE(cache.Update(key, once)) << "the count changed";
    EXPECT_TRUE(cache.Update(key, {1, 10.0, 20.0})) << "one parameter changed";
    EXPECT_TRUE(cache.Update(key, {0, 10.0, 20.0}));
    EXPECT_EQ(cache.Data(), v.data()) << "order 0 shows the source itself";
    v[0] = 9.0;
    // Order 0 hands out the source pointer, so a value changed in place is visible without an
    // Update.
    EXPECT_EQ(cache.Data()[0], 9.0);
    EXPECT_FALSE(cache.Update(key, {0, 10.0, 20.0}));
    // Clearing the stored key forces the next Update to report a change although source and
    // conversion are the same.
    ResetSourceKey(cache.SourceKey());
    EXPECT_EQ(cache.SourceKey(), SpectrumSourceKey());
    EXPECT_TRUE(cache.Update(key, {0, 10.0, 20.0}));
}

TEST(SpectrumCaches, PhaseOffsetsFollowTheRotation) {
    std::vector<double> v = {0.0, 10.0};
    const SpectrumSourceKey key{v.data(), 2, 0, 0, 0};
    struct Case {
        int32_t order;
        bool against;
        double offset;
    };
    // The flag for the direction flips the sign, so order -2 without it and order 2 with it both
    // give +180.
    for (const Case c : {Case{1, true, 90.0}, Case{1, false, -90.0}, Case{-2, false, 180.0}, Case{2, true, 180.0}}) {
        SpectrumPhaseCache cache;
        ASSERT_TRUE(cache.Update(key, {c.order, c.against}));
        EXPECT_DOUBLE_EQ(cache.Data()[1], 10.0 + c.offset) << c.order << " " << c.against;
        EXPECT_FALSE(cache.Update(key, {c.order, c.against}));
        // A change of direction alone makes the stored phases invalid.
        EXPECT_TRUE(cache.Update(key, {c.order, !c.against}));
    }
}

} // namespace
} // namespace k2200
