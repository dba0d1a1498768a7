// Scale transforms: each kind forwards and backwards, the missing-value
// marker through every kind, chains applied innermost first, pixel rounding.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "core/scales/Transform.h"

using namespace k2200;

namespace {

TEST(Transform, KindsForwardAndBackward) {
    struct Case {
        const char* name;
        std::shared_ptr<Transform> t;
        double x, y;
        double back;  // Inverse(y)
    };
    // The linear kinds differ in where the offset enters: lin1 gives 2 * 3 + 1 = 7, lin2 gives 2 *
    // (3 + 1) = 8, and lin3 gives -4 * 2 + 10 = 2. Phase and sqr lose information, so going back
    // doesn't restore x: -90 returns as 270, and -3 returns as the positive root 3.
    const Case cases[] = {
        {"identity", std::make_shared<TransformIdentity>(), 3.5, 3.5, 3.5},
        {"lin1", std::make_shared<TransformLin1>(nullptr, 2.0, 1.0), 3.0, 7.0, 3.0},
        {"lin2", std::make_shared<TransformLin2>(nullptr, 2.0, 1.0), 3.0, 8.0, 3.0},
        {"lin3", std::make_shared<TransformLin3>(nullptr, -4.0, 10.0), 2.0, 2.0, 2.0},
        {"log1 at the reference", std::make_shared<TransformLog1>(nullptr, 20.0, 1e-6), 1e-6, 0.0, 1e-6},
        {"log1 ten times the reference", std::make_shared<TransformLog1>(nullptr, 20.0, 1e-6), 1e-5, 20.0, 1e-5},
        {"phase folds -90", std::make_shared<TransformPhase>(), -90.0, 270.0, 270.0},
        {"phase keeps 90", std::make_shared<TransformPhase>(), 90.0, 90.0, 90.0},
        {"phase folds -360", std::make_shared<TransformPhase>(), -360.0, 0.0, 0.0},
        {"sqr", std::make_shared<TransformSqr>(), -3.0, 9.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.t->Forward(c.x), c.y, 1e-12);
        EXPECT_NEAR(c.t->Apply(c.x), c.y, 1e-12);
        EXPECT_NEAR(c.t->Inverse(c.y), c.back, 1e-12 * std::max(1.0, std::fabs(c.back)));
        // The expectation is read from the case name: a name starting with "phase" means not
        // monotonic. Renaming a case can therefore change what is tested.
        EXPECT_EQ(c.t->IsMonotonic(), std::string(c.name).rfind("phase", 0) != 0);
    }
}

TEST(Transform, MissingValuePassesEveryKind) {
    const std::vector<std::shared_ptr<Transform>> kinds = {
        std::make_shared<TransformIdentity>(),         std::make_shared<TransformLin1>(nullptr, 2.0, 1.0),
        std::make_shared<TransformLin2>(nullptr, 2.0, 1.0), std::make_shared<TransformLin3>(nullptr, 3.0, -1.0),
        std::make_shared<TransformLog1>(nullptr, 20.0, 1e-6), std::make_shared<TransformPhase>(),
        std::make_shared<TransformSqr>()};
    // The marker must be caught before any arithmetic, since 2 * DBL_MAX is already infinity. The
    // comparison is exact because a marker that is slightly off would count as a value.
    for (const auto& t : kinds) {
        EXPECT_EQ(t->Forward(DBL_MAX), DBL_MAX);
        EXPECT_EQ(t->Inverse(DBL_MAX), DBL_MAX);
        EXPECT_EQ(t->ApplyInverse(DBL_MAX), DBL_MAX);
    }
}

TEST(Transform, LogOfZeroOrBelowIsMissing) {
    const TransformLog1 t(nullptr, 20.0, 1e-6);
    EXPECT_EQ(t.Forward(0.0), DBL_MAX);
    EXPECT_EQ(t.Forward(-1.0), DBL_MAX);
    // A negative square has no real root, and here the result is NaN, not the marker. NaN equals
    // nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(TransformSqr().Inverse(-4.0)));
}

TEST(Transform, ChainRunsInnermostFirstAndBack) {
    // Inner first gives 2 * (3 + 1) = 8, then 10 * 8 = 80; the other order would give 62. The
    // outer link keeps the address of the inner one, which must outlive it.
    const TransformLin2 inner(nullptr, 2.0, 1.0);
    const TransformLin1 outer(&inner, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(outer.Apply(3.0), 80.0);
    EXPECT_DOUBLE_EQ(outer.ApplyInverse(80.0), 3.0);
    EXPECT_DOUBLE_EQ(outer.Forward(3.0), 30.0) << "Forward is the link alone";
    EXPECT_EQ(outer.Inner(), &inner);
}

TEST(Transform, LineThroughTwoPoints) {
    const TransformLin3 line = TransformLin3::Through(nullptr, 0.0, 100.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(line.Apply(0.0), 100.0);
    EXPECT_DOUBLE_EQ(line.Apply(10.0), 0.0);
    EXPECT_DOUBLE_EQ(line.Apply(2.5), 75.0);
    // Both points share the value 5, so the slope would divide by zero. It is set to 0 instead,
    // and the first pixel becomes the constant.
    const TransformLin3 flat = TransformLin3::Through(nullptr, 5.0, 40.0, 5.0, 90.0);
    EXPECT_EQ(flat.a, 0.0);
    EXPECT_DOUBLE_EQ(flat.Apply(123.0), 40.0) << "equal values: every value maps to the first pixel";
}

TEST(Transform, PixelsRoundHalvesAwayAndClamp) {
    const TransformIdentity id;
    // Results are limited to -10000..10000. Halves go away from zero, so -2.5 gives -3, where
    // floor(x + 0.5) would give -2. NaN passes no limit comparison and needs its own result, 0.
    EXPECT_EQ(id.ApplyToPixel(20000.4), 10000);
    EXPECT_EQ(id.ApplyToPixel(-20000.4), -10000);
    EXPECT_EQ(id.ApplyToPixel(-2.5), -3);
    EXPECT_EQ(id.ApplyToPixel(2.5), 3);
    EXPECT_EQ(id.ApplyToPixel(2.4), 2);
    EXPECT_EQ(id.ApplyToPixel(std::nan("")), 0);
    const TransformLin3 px(nullptr, 1000.0, 0.4);
    EXPECT_EQ(px.ApplyToPixel(20.0), 10000);
}

} // namespace
