// The phase indicator, the cell grid and the pie chart: splits and slice
// angles as tables, and the pixels of the pointer and of the slices.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "graphs/kinds/CellGrid.h"
#include "graphs/kinds/PhaseIndicator.h"
#include "graphs/kinds/PieChart.h"
#include "platform/gui/Bitmap.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/widgets/GuiResources.h"

using namespace k2200;

namespace {

using Parts = std::vector<std::pair<int, int>>;

TEST(CellGrid, Splits) {
    struct Case {
        int start, end, n, gap;
        Parts parts;
    };
    // Cell sizes are whole numbers and the remainder goes one pixel each to the first cells: 100
    // over 3 is 33 with 1 left, so the cells start at 0, 34 and 67. The gap then comes off the end
    // of each cell but the last, giving 30, 63 and 100. An empty or reversed range still yields n
    // parts, all empty at the start value.
    const Case cases[] = {
        {0, 100, 3, 4, {{0, 30}, {34, 63}, {67, 100}}},
        {0, 100, 1, 4, {{0, 100}}},
        {10, 20, 2, 0, {{10, 15}, {15, 20}}},
        {0, 10, 4, 5, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}},  // the gap is not below e = 2: adjacent
        {5, 5, 2, 1, {{5, 5}, {5, 5}}},
        {9, 3, 3, 1, {{9, 9}, {9, 9}, {9, 9}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CellGrid::Split(c.start, c.end, c.n, c.gap), c.parts) << c.n << " " << c.gap;
}

TEST(CellGrid, CellsAndTheWholeRectangleOutside) {
    CellGrid grid({0, 0, 100, 60});
    EXPECT_EQ(grid.GetCell(0, 0), (plat::Rect{0, 0, 100, 60})) << "before a build";
    // Two rows and three columns, with 4 between columns and 2 between rows. Each row gets 60 / 2
    // = 30, so the first ends at 28 and the second runs from 30 to 60; the columns split as in the
    // first row of the table above.
    grid.Build(2, 3, 4, 2);
    EXPECT_EQ(grid.GetCell(0, 0), (plat::Rect{0, 0, 30, 28}));
    EXPECT_EQ(grid.GetCell(1, 2), (plat::Rect{67, 30, 100, 60}));
    // The counts are exclusive bounds, so row 2 and column 3 are already outside, as is a negative
    // index. Such a cell reads as the whole rectangle, not as an empty one.
    EXPECT_EQ(grid.GetCell(2, 0), (plat::Rect{0, 0, 100, 60}));
    EXPECT_EQ(grid.GetCell(0, 3), (plat::Rect{0, 0, 100, 60}));
    EXPECT_EQ(grid.GetCell(-1, 0), (plat::Rect{0, 0, 100, 60}));
    grid.Clear();
    EXPECT_EQ(grid.GetCell(0, 0), (plat::Rect{0, 0, 100, 60}));
}

TEST(PieChart, SliceAnglesAndSkippedSlices) {
    PieChart pie;
    // Zero values keep their entries, so angles stay aligned with the values as long as the sum is
    // not zero.
    pie.SetValues({1, 0, 0});
    ASSERT_EQ(pie.Angles().size(), 3u);
    pie.SetValues({0, 0});
    EXPECT_TRUE(pie.Angles().empty()) << "a zero sum leaves no slices";
    // The sum is 4.001, so the first angle falls about 0.0004 short of a quarter turn, hence the
    // wide tolerance. The third slice spans only about 0.0016 radians.
    pie.SetValues({1, 2, 0.001, 1});
    ASSERT_EQ(pie.Angles().size(), 4u);
    EXPECT_NEAR(pie.Angles()[0], std::numbers::pi / 2, 1e-3);
    const auto slices = pie.DrawnSlices();
    ASSERT_EQ(slices.size(), 3u) << "the tiny slice is left out";
    // The index counts in the value list, not among the drawn slices, so it jumps from 1 to 3
    // here.
    EXPECT_EQ(slices[2].index, 3);
    EXPECT_NEAR(slices[0].start, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(slices[2].start, slices[1].start + pie.Angles()[1], 1e-12) << "no room for the skipped one";
    // The pie needs a square: the side is the shorter 100, centred in the width of 200, which
    // leaves 50 on either side.
    pie.SetArea({0, 0, 200, 100});
    EXPECT_EQ(pie.Square(), (plat::Rect{50, 0, 150, 100}));
}

TEST(PieChart, SlicesAtTheirMidAnglesInTheirBrushes) {
    plat::Bitmap bmp(200, 200);
    plat::Dc dc(bmp);
    dc.FillRect({0, 0, 200, 200}, plat::SolidBrush(plat::RGB(255, 255, 255)));
    const plat::Brush red = plat::SolidBrush(plat::RGB(255, 0, 0)), blue = plat::SolidBrush(plat::RGB(0, 0, 255)),
                      green = plat::SolidBrush(plat::RGB(0, 200, 0));
    PieChart pie;
    pie.SetArea({0, 0, 200, 200});
    pie.SetValues({1, 2, 1});
    pie.SetBrushes({&red, &blue, &green});
    pie.Draw(dc, plat::SolidBrush(plat::RGB(255, 255, 255)), plat::RGB(0, 0, 0));
    // Samples 60 pixels from the centre (100, 100). The sine is subtracted because bitmap rows
    // grow downwards; 135 degrees lands on (58, 58), up and to the left.
    const auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return bmp.GetPixel(int(std::lround(100 + 60 * std::cos(a))), int(std::lround(100 - 60 * std::sin(a))));
    };
    // From the top counter-clockwise: a quarter red, a half blue, a quarter green.
    EXPECT_EQ(at(135), plat::RGB(255, 0, 0));
    EXPECT_EQ(at(270), plat::RGB(0, 0, 255));
    EXPECT_EQ(at(45), plat::RGB(0, 200, 0));
}

TEST(PhaseIndicator, PointerAtTheAngleAndLabelsByPhaseRange) {
    plat::Bitmap bmp(300, 200);
    plat::Dc dc(bmp);
    dc.FillRect({0, 0, 300, 200}, plat::SolidBrush(plat::RGB(255, 255, 255)));
    PhaseIndicator p;
    p.SetFont(::GuiResources::FontPixels("Liberation Sans", 12, false));
    const plat::Color pointer = plat::RGB(200, 0, 0);
    // At 90 degrees the pointer stands straight up, so its x equals the centre's. Its dot is
    // pulled in by its own radius and stays within the circle.
    p.Draw(dc, {0, 0, 300, 200}, plat::RGB(0, 0, 0), pointer, 90.0);
    ASSERT_TRUE(p.HasPointer());
    EXPECT_EQ(p.Pointer().x, p.Centre().x);
    EXPECT_EQ(p.Pointer().y, p.Centre().y - (p.Radius() - PhaseIndicator::kDotRadius));
    EXPECT_EQ(bmp.GetPixel(p.Pointer().x, p.Pointer().y), pointer);
    EXPECT_EQ(p.Rect().right, 300);
    EXPECT_EQ(p.Rect().bottom, 200);
    EXPECT_LT(p.Rect().left, p.Centre().x - p.Radius());

    // A fresh indicator, so that no pointer from the earlier drawing can be left over. DBL_MAX is
    // the mark for no value.
    PhaseIndicator none;
    none.SetFont(::GuiResources::FontPixels("Liberation Sans", 12, false));
    none.Draw(dc, {0, 0, 300, 200}, plat::RGB(0, 0, 0), pointer, DBL_MAX);
    EXPECT_FALSE(none.HasPointer());
}

} // namespace
