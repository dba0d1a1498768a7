// The value display: the font search with its obstacles, and the layout of
// value, unit, table, "Min"/"Max" line and state rendered headless.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmZone.h"
#include "graphs/plot/SignalWindow.h"
#include "graphs/plot/ValueDisplay.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"
#include "ui/utils/Table.h"

using namespace k2200;

namespace {

// Touching is inclusive: the edge shared at x = 10 counts, while a gap from 10 to 11 does not. An
// empty obstacle list touches nothing.
TEST(ValueFontSearch, TouchingRectangles) {
    const plat::Rect a{0, 0, 10, 10};
    EXPECT_TRUE(RectTouches(a, {10, 0, 20, 10})) << "a shared edge touches";
    EXPECT_TRUE(RectTouches(a, {5, 5, 6, 6}));
    EXPECT_FALSE(RectTouches(a, {11, 0, 20, 10}));
    EXPECT_FALSE(RectTouches(a, {0, 12, 10, 20}));
    EXPECT_FALSE(RectTouchesAny(a, {}));
}

// Fonts whose text is 10 (i + 1) wide and 5 (i + 1) high, sample heights the same.
struct FakeFonts {
    // Sample size and measured text agree, so the expected font can be worked out by hand: font 2
    // is 30 by 15, font 7 is 80 by 40.
    std::array<ValueFont, 8> fonts{};
    FakeFonts() {
        for (int i = 0; i < 8; ++i) fonts[static_cast<size_t>(i)].sampleSize = {10 * (i + 1), 5 * (i + 1)};
    }
    static plat::Size Measure(int i) { return {10 * (i + 1), 5 * (i + 1)}; }
};

// The search goes down from the start index, so the result is the largest fitting font that is not
// above the start. In the narrow case font 3 is 40 wide in an area of 70 and is still refused,
// because the circle's room is added to the text; font 2 with its 30 pixels passes.
TEST(ValueFontSearch, LargestFontThatFitsAndAvoidsObstacles) {
    const FakeFonts f;
    struct Case {
        const char* name;
        plat::Rect area;
        int labelHeight;
        std::vector<plat::Rect> obstacles;
        int start, want;
    };
    const Case cases[] = {
        {"roomy", {0, 0, 400, 300}, 10, {}, 7, 7},
        {"from the remembered font", {0, 0, 400, 300}, 10, {}, 5, 5},
        {"an index outside 0..7 starts at 7", {0, 0, 400, 300}, 10, {}, -1, 7},
        {"narrow: text width plus the circle's room", {0, 0, 70, 300}, 10, {}, 7, 2},
        // 60 high with 12-pixel labels: avail 0, only fonts 0-3 are tried.
        {"no height left for the big fonts", {0, 0, 400, 60}, 12, {}, 7, 3},
        {"a table in the corner", {0, 0, 200, 200}, 10, {{0, 0, 70, 90}}, 7, 2},
        {"nothing fits", {0, 0, 8, 300}, 10, {}, 7, -1},
    };
    for (const Case& c : cases) {
        // Goes in as the font to start with and comes back as the font found, or -1, in which case
        // the rectangle is not checked.
        int index = c.start;
        plat::Rect placed{};
        FitValueFont(f.fonts, c.labelHeight, FakeFonts::Measure, c.area, c.obstacles, placed, index);
        EXPECT_EQ(index, c.want) << c.name;
        if (index >= 0) {
            EXPECT_EQ(placed.right - placed.left, 10 * (index + 1)) << c.name;
            // The middle is that of the whole area, not of the space an obstacle leaves: with the
            // table in the corner, font 2 stands at 85 to 115 in an area 200 wide.
            EXPECT_EQ((placed.left + placed.right) / 2, (c.area.left + c.area.right) / 2) << c.name << ": centred";
        }
    }
}

// A cell of fixed size, whatever room it is offered, so the layout test has a known extent to hold
// the value against.
class BlockCell : public Tools::TableCell {
public:
    plat::Size GetSize() const override { return {120, 40}; }
    void Draw(plat::Dc& dc, int left, int top, int, int) override {
        dc.FillRect({left, top, left + 120, top + 40}, plat::RGB(220, 220, 220));
    }
};

class ValueDisplayTest : public ::testing::Test {
protected:
    ValueDisplayTest() : bmp(480, 240), dc(bmp) {
        dc.FillRect({0, 0, 480, 240}, kPaper);
        w.SetRect({0, 0, 480, 240}, 0, false);
    }
    static constexpr plat::Color kPaper = plat::RGB(255, 255, 255);
    // Must stay declared before dc, which is constructed on it: members are initialised in
    // declaration order.
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowStatic w;
};

TEST_F(ValueDisplayTest, LayoutWithTableMinMaxAndState) {
    Tools::Table table;
    table.Add(std::make_shared<BlockCell>());
    table.Layout();
    const AlarmLevel alarm("Alarm", 3, plat::RGB(230, 40, 40));
    const AlarmZone state(&alarm, 4.5, DBL_MAX, "", u'!');
    const plat::Rect value = w.DrawValueDisplay(dc, "12.34", "mm/s", &table, state, "2", 1.5, 20.25, false, true, {});
    EXPECT_GE(w.ValueFontIndex(), 0);
    // The value keeps clear of the table and its margin.
    EXPECT_FALSE(RectTouches({value.left - (value.bottom - value.top), value.top, value.right, value.bottom},
                             {0, 0, 120 + 13, 40 + 13}));
    // The state circle left of the value.
    const int h = value.bottom - value.top;
    // The circle lies in the square of side h directly left of the value. The probe is 3h/16 in
    // from the square's left side at mid-height, for h = 48 that is 9 pixels, which keeps it away
    // from the middle.
    EXPECT_EQ(bmp.GetPixel(value.left - h + 3 * h / 16, (value.top + value.bottom) / 2), plat::RGB(230, 40, 40));
    // Ink at the bottom left (the Min/Max line) and at the top right (the state).
    auto inkIn = [&](plat::Rect r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += bmp.GetPixel(x, y) != kPaper;
        return n;
    };
    EXPECT_GT(inkIn({0, 220, 200, 240}), 0);
    EXPECT_GT(inkIn({400, 0, 480, 15}), 0);
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/value_display.png", 48, 200));

    // No minimum: no line.
    dc.FillRect({0, 0, 480, 240}, kPaper);
    // DBL_MAX stands for a missing minimum. The maximum of 20 is still passed, so the missing
    // minimum alone drops the line.
    w.DrawValueDisplay(dc, "12.34", "", nullptr, AlarmZone{}, "", DBL_MAX, 20, false, true, {});
    EXPECT_EQ(inkIn({0, 225, 100, 240}), 0);
}

TEST_F(ValueDisplayTest, TheFontStaysSmallerUntilTheLayoutIsRedone) {
    std::vector<plat::Rect> obstacles = {{0, 0, 470, 90}};
    w.DrawValueDisplay(dc, "1234.5", "", nullptr, AlarmZone{}, "", DBL_MAX, DBL_MAX, false, false, obstacles);
    const int small = w.ValueFontIndex();
    ASSERT_GE(small, 0);
    // Below 7 there is a larger font left to grow into; otherwise the last check could not hold.
    ASSERT_LT(small, 7);
    w.DrawValueDisplay(dc, "1234.5", "", nullptr, AlarmZone{}, "", DBL_MAX, DBL_MAX, false, false, {});
    EXPECT_EQ(w.ValueFontIndex(), small) << "the search starts at the last font";
    // The same rectangle again is enough to restart the search from the large fonts.
    w.SetRect({0, 0, 480, 240}, 0, false);
    w.DrawValueDisplay(dc, "1234.5", "", nullptr, AlarmZone{}, "", DBL_MAX, DBL_MAX, false, false, {});
    EXPECT_GT(w.ValueFontIndex(), small);
}

} // namespace
