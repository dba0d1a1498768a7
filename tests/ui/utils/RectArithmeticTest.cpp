#include "ui/utils/RectArithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace plat;

TEST(RectArithmetic, NormalizeAngleIntoOneTurn)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {{725, 5}, {-30, 330}, {0, 0}, {360, 0}, {-360, 0}, {359.5f, 359.5f}, {-1e-6f, 0}};
    for (const Case& c : cases) {
        const float r = utils::NormalizeAngle(c.in);
        EXPECT_NEAR(r, c.out, 1e-4) << c.in;
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 360.0f);
    }
    EXPECT_EQ(utils::NormalizeAngle(FLT_MAX), FLT_MAX);
}

TEST(RectArithmetic, BoundsOverlapsAndInsides)
{
    EXPECT_EQ(utils::BoundingRect({}), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(utils::BoundingRect({{7, 9}}), (Rect{7, 9, 7, 9}));
    EXPECT_EQ(utils::BoundingRect({{7, 9}, {-3, 20}, {5, -1}}), (Rect{-3, -1, 7, 20}));

    struct Case {
        Rect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true}, // sharing an edge
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true}, // sharing a corner
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::RectsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(utils::RectsOverlap(c.b, c.a), c.overlap);
        EXPECT_EQ(utils::RectsOverlap(c.a.left, c.a.top, c.a.right, c.a.bottom, c.b.left, c.b.top, c.b.right,
                                      c.b.bottom),
                  c.overlap);
    }
    EXPECT_FALSE(utils::OverlapsAny({0, 0, 5, 5}, {}));
    EXPECT_TRUE(utils::OverlapsAny({0, 0, 5, 5}, {{20, 20, 30, 30}, {5, 5, 6, 6}}));
    EXPECT_FALSE(utils::OverlapsAny({0, 0, 5, 5}, {{20, 20, 30, 30}, {6, 6, 7, 7}}));

    EXPECT_TRUE(utils::RectInside({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(utils::RectInside({2, 2, 8, 8}, {0, 0, 10, 10}));
    EXPECT_FALSE(utils::RectInside({2, 2, 11, 8}, {0, 0, 10, 10}));
    EXPECT_FALSE(utils::RectInside({-1, 2, 8, 8}, {0, 0, 10, 10}));
}

TEST(RectArithmetic, PointsFarAndSnapped)
{
    EXPECT_FALSE(utils::IsFar({0, 0}, {3, -3}, 3));
    EXPECT_TRUE(utils::IsFar({0, 0}, {4, 0}, 3));
    EXPECT_TRUE(utils::IsFar({0, 0}, {0, -4}, 3));

    Point a{10, 10}, b{15, 5};
    utils::SnapPoint(a, b); // 5 apart on both axes: a snaps to b
    EXPECT_EQ(a, (Point{15, 5}));
    EXPECT_EQ(b, (Point{15, 5}));
    a = {10, 10};
    b = {16, 10};
    utils::SnapPoint(a, b); // too far: b follows a
    EXPECT_EQ(a, (Point{10, 10}));
    EXPECT_EQ(b, (Point{10, 10}));
}

TEST(RectArithmetic, CentresHalvesAndPlacedRectangles)
{
    const Rect r{10, 20, 31, 41};
    EXPECT_EQ(utils::CenterX(r), 20);
    EXPECT_EQ(utils::CenterY(r), 30);
    EXPECT_EQ(utils::CenterPoint(r), (Point{20, 30}));
    EXPECT_EQ(utils::CenterX({-7, 0, 0, 0}), -4); // -7 + 7/2
    EXPECT_EQ(utils::CenterPoint({-7, 0, 0, 0}), (Point{-3, 0})); // (-7 + 0)/2 cut towards zero
    EXPECT_EQ(utils::RightMiddle(r), (Point{31, 30}));
    EXPECT_EQ(utils::UpperHalf(r), (Rect{10, 20, 31, 30}));
    EXPECT_EQ(utils::LowerHalf(r), (Rect{10, 30, 31, 41}));
    const auto [top, rest] = utils::SplitTop(r, 5);
    EXPECT_EQ(top, (Rect{10, 20, 31, 25}));
    EXPECT_EQ(rest, (Rect{10, 25, 31, 41}));
    EXPECT_EQ(utils::RectAround({5, 5}, 3), (Rect{2, 2, 8, 8}));
    EXPECT_EQ(utils::RectFromPairAndValue({4, 9}, 30), (Rect{4, 9, 9, 30}));
    EXPECT_EQ(utils::RectCenteredAt({50, 50}, {21, 11}), (Rect{40, 45, 61, 56}));
    EXPECT_EQ(utils::RectLeftMiddleAt({50, 50}, {21, 11}), (Rect{50, 45, 71, 56}));
    EXPECT_EQ(utils::CenterRectIn({0, 0, 100, 50}, {20, 10}), (Rect{40, 20, 60, 30}));
    Rect moved{0, 0, 20, 10};
    utils::MoveRectCenterTo(moved, {100, 100});
    EXPECT_EQ(moved, (Rect{90, 95, 110, 105}));
}

TEST(RectArithmetic, SquaresAndFits)
{
    EXPECT_EQ(utils::SquareInside({0, 0, 100, 40}), (Rect{30, 0, 70, 40}));
    EXPECT_EQ(utils::SquareAround({0, 0, 100, 40}), (Rect{0, -30, 100, 70}));
    EXPECT_EQ(utils::SquareInside({0, 0, 40, 100}), (Rect{0, 30, 40, 70}));
    EXPECT_EQ(utils::SquareAround({0, 0, 40, 100}), (Rect{-30, 0, 70, 100}));

    struct Case {
        int w, h;
        Rect container;
        bool enlarge, corner;
        Rect expected;
    };
    const Case cases[] = {
        {200, 100, {0, 0, 100, 100}, false, false, {0, 25, 100, 75}},
        {200, 100, {0, 0, 100, 100}, false, true, {0, 50, 100, 100}},
        {100, 200, {0, 0, 100, 100}, true, false, {25, 0, 75, 100}},
        {20, 10, {0, 0, 100, 100}, false, false, {40, 45, 60, 55}},  // small content keeps its size
        {20, 10, {0, 0, 100, 100}, true, false, {0, 25, 100, 75}},   // or grows when allowed
        {20, 10, {0, 0, 100, 100}, false, true, {80, 90, 100, 100}},
        {0, 10, {0, 0, 100, 100}, true, false, {50, 50, 50, 50}},    // no area: nothing to divide by
        {10, 0, {0, 0, 100, 100}, true, true, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        Rect out{1, 2, 3, 4};
        utils::FitRect(c.w, c.h, c.container, out, c.enlarge, c.corner);
        EXPECT_EQ(out, c.expected) << c.w << "x" << c.h << " enlarge " << c.enlarge << " corner " << c.corner;
    }
}
