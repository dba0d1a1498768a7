#include "ui/utils/Placement.h"

#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

constexpr Color kWhite = RGB(255, 255, 255);

std::vector<int> row_heights(int top, int bottom, int count, int rows)
{
    utils::RowSplitter s(0, top, 50, bottom, count);
    std::vector<int> heights;
    int expectedTop = top;
    for (int i = 0; i < rows; ++i) {
        const Rect r = s.Next();
        EXPECT_EQ(r.top, expectedTop);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 50);
        expectedTop = r.bottom;
        heights.push_back(r.Height());
    }
    return heights;
}

Rect ink_box(const Bitmap& b)
{
    Rect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != kWhite) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

} // namespace

TEST(Placement, RowSplitterGivesTheFirstRowsTheRemainder)
{
    struct Case {
        int top, bottom, count;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {0, 10, 3, {4, 3, 3}},
        {5, 17, 4, {3, 3, 3, 3}},
        {0, 11, 4, {3, 3, 3, 2}},
        {0, 10, 1, {10}},
        {0, 10, 0, {10}},  // no rows asked: one row of the whole height
        {0, 10, -2, {10}},
        {0, 2, 4, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row_heights(c.top, c.bottom, c.count, static_cast<int>(c.heights.size())), c.heights)
            << c.top << ".." << c.bottom << " / " << c.count;
}

TEST(Placement, RectsInRowSpreadFromEdgeToEdge)
{
    struct Case {
        int left, right, width, count;
        std::vector<int> lefts;
    };
    const Case cases[] = {
        {0, 100, 20, 3, {0, 40, 80}},
        {10, 110, 20, 4, {10, 36, 62, 88}}, // 80 / 3 = 26: the last ends 2 short
        {0, 100, 20, 2, {0, 80}},
        {0, 100, 20, 1, {0}}, // one rectangle at the left
        {0, 100, 20, 0, {}},
        {0, 100, 20, -1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> rects = utils::RectsInRow(c.left, 5, c.right, 999, c.width, 7, c.count);
        std::vector<int> lefts;
        for (const Rect& r : rects) {
            lefts.push_back(r.left);
            EXPECT_EQ(r.Width(), c.width);
            EXPECT_EQ(r.top, 5);
            EXPECT_EQ(r.bottom, 12);
        }
        EXPECT_EQ(lefts, c.lefts) << c.count;
    }
}

TEST(Placement, PolarMapping)
{
    const utils::PolarMapper down({100, 100}, false, 0);
    const utils::PolarMapper up({100, 100}, true, 0);
    const utils::PolarMapper turned({100, 100}, false, 3.14159265358979323846 / 2);
    struct Case {
        const utils::PolarMapper* m;
        double r, deg;
        Point expected;
    };
    const Case cases[] = {
        {&down, 10, 0, {110, 100}},   {&down, 10, 90, {100, 90}},  {&up, 10, 90, {100, 110}},
        {&down, 10, 180, {90, 100}},  {&turned, 10, 0, {100, 90}}, {&down, 0.5, 0, {101, 100}},
        {&down, 0.5, 180, {100, 100}}, // 99.5 rounds away from zero to 100
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m->ToScreen(c.r, c.deg), c.expected) << c.r << " at " << c.deg;
    const utils::PolarMapper origin({0, 0}, false, 0);
    EXPECT_EQ(origin.ToScreen(0.5, 180), (Point{-1, 0})); // -0.5 rounds away from zero
    EXPECT_EQ(down.ToScreenRad(10, 3.14159265358979323846), (Point{90, 100}));

    EXPECT_EQ(utils::PolarOffset(10, 45), (Point{7, -7}));
    EXPECT_EQ(utils::PolarOffset(10, 135), (Point{-7, -7}));
    EXPECT_EQ(utils::PolarOffset(10, 270), (Point{0, 10}));
}

TEST(Placement, AnglesAroundAndNormalised)
{
    const Point c{50, 50};
    EXPECT_FLOAT_EQ(utils::AngleAround({60, 50}, c), 0.0f);
    EXPECT_NEAR(utils::AngleAround({50, 40}, c), 90.0f, 1e-4);
    EXPECT_NEAR(utils::AngleAround({40, 50}, c), 180.0f, 1e-4);
    EXPECT_NEAR(utils::AngleAround({50, 60}, c), -90.0f, 1e-4);
    EXPECT_NEAR(utils::AngleAround({60, 40}, c), 45.0f, 1e-4);

    struct Case {
        double in, out180, out360;
    };
    const Case cases[] = {
        {180, 180, 180}, {-180, 180, -180}, {190, -170, 190}, {540, 180, 180},
        {-190, 170, -190}, {0, 0, 0}, {725, 5, 5}, {-725, -5, -5}, {360, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(utils::NormalizeAngle180(k.in), k.out180) << k.in;
        EXPECT_DOUBLE_EQ(utils::NormalizeAngle360(k.in), k.out360) << k.in;
    }
}

TEST(Placement, TurnDirectionTakesTheShorterWay)
{
    struct Case {
        double from, to;
        int expected;
    };
    const Case cases[] = {
        {350, 10, 1}, {10, 350, -1}, {20, 20, -1}, {0, 90, 1}, {0, 270, -1},
        {90, 0, -1},  {0, 180, -1},  {180, 0, 1},  {720, 30, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::TurnDirection(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

TEST(Placement, CenteredLinesFormOneBlock)
{
    for (int n : {1, 2, 3}) {
        Bitmap bmp(300, 200);
        bmp.Fill(kWhite);
        Dc dc(bmp);
        dc.SelectFont(Font::FromPixels(16, "Arial"));
        dc.SetBkMode(BkMode::Transparent);
        const int a = utils::GetDcFontHeight(dc);
        std::vector<std::string> lines{"short", "a much longer line", "mid line"};
        lines.resize(static_cast<size_t>(n));
        int widest = 0;
        for (const std::string& l : lines)
            widest = std::max(widest, utils::GetTextExtentDc(dc, l).cx);

        Rect r{0, 0, 300, 200};
        const int right = utils::DrawCenteredLines(dc, r, lines);
        const int expectedTop = 100 - a * (n / 2) - (n % 2 ? a / 2 : 0);
        EXPECT_EQ(r.top, expectedTop) << n;
        EXPECT_EQ(r.bottom, expectedTop + n * a) << n;
        EXPECT_EQ(r.left, 150 - widest / 2) << n;
        EXPECT_EQ(r.right, r.left + widest) << n;
        EXPECT_EQ(right, r.right);
        const Rect ink = ink_box(bmp);
        EXPECT_GE(ink.top, r.top);
        EXPECT_LE(ink.bottom, r.bottom);
        EXPECT_GE(ink.left, r.left - 1);
        EXPECT_LE(ink.right, r.right + 1);
    }
}

TEST(Placement, TextPairPutsTheSecondTextAfterTheFirst)
{
    Bitmap bmp(300, 40);
    bmp.Fill(kWhite);
    Dc dc(bmp);
    dc.SelectFont(Font::FromPixels(16, "Arial"));
    dc.SetBkMode(BkMode::Transparent);
    const int w1 = utils::GetTextExtentDc(dc, "Caption").cx;
    const Rect r{0, 0, 300, 40};

    dc.SetTextColor(RGB(255, 0, 0));
    utils::DrawTextPair(dc, r, "Caption", "");
    const Rect first = ink_box(bmp);
    EXPECT_NEAR((first.left + first.right) / 2, 150, 2);
    const Bitmap captionOnly = bmp;

    bmp.Fill(kWhite);
    utils::DrawTextPair(dc, r, "", "value");
    const Rect second = ink_box(bmp);
    EXPECT_GE(second.left, 151);

    bmp.Fill(kWhite);
    utils::DrawTextPair(dc, r, "Caption", "value");
    // The second text adds ink only right of the first text's end.
    int addedLeft = 300, addedRight = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if (bmp.GetPixel(x, y) != captionOnly.GetPixel(x, y)) {
                addedLeft = std::min(addedLeft, x);
                addedRight = std::max(addedRight, x + 1);
            }
    EXPECT_GE(addedLeft, 150 + w1 / 2 + 1);
    EXPECT_GT(addedRight, addedLeft + 10);
}
