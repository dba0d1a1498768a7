// Labelled value rows: unit brackets, trimmed labels, value widths, the
// group's font stepping and the chain, anchoring to another column.
#include "graphs/panels/ValueRows.h"

#include "tests/graphs/panels/PanelFixture.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

class ValueRows : public paneltest::PanelTest {
protected:
    // Both fonts start at the largest level, so any smaller font seen later comes from fitting. A
    // null group leaves the row on its own.
    void Make(Display3& row, DisplayGroup* group, const std::string& caption) {
        const GuiResources& g = GuiResources::Global();
        ASSERT_TRUE(row.Create(group, &top, &g.fontRange.Get(DisplayGroup::kLargestFont),
                               &g.fontRange.Get(DisplayGroup::kLargestFont), plat::RGB(255, 255, 255),
                               &g.brBackground, &g.brBackground, caption));
    }
    // Measured in the row's present font, so the result changes once the group has stepped the
    // font.
    int Eight(const Display3& row) { return utils::GetTextExtentFont(row.value.GetFont(), "8").cx; }
};

} // namespace

TEST_F(ValueRows, UnitsLabelsAndTexts) {
    Display3 row;
    Make(row, nullptr, "Speed::");
    row.PlaceFromTop(10, 300, 20, 40);
    row.SetUnit("RPM");
    EXPECT_EQ(row.unit.GetWindowText(), "[RPM]");
    row.SetUnit("");
    EXPECT_EQ(row.unit.GetWindowText(), "");
    // Trimming removes every colon at the end but keeps those inside, as "a:b:" shows below.
    EXPECT_EQ(row.GetLabel(true), "Speed");
    EXPECT_EQ(row.GetLabel(false), "Speed::");
    row.SetLabel("a:b:");
    EXPECT_EQ(row.GetLabel(true), "a:b");
    row.SetValue("12");
    row.SetUnit("Hz");
    EXPECT_EQ(row.GetText(true), "a:b 12 [Hz]");
    row.Clear();
    // Clear empties the label too; what remains are the two blanks that join label, value and
    // unit.
    EXPECT_EQ(row.GetText(false), "  ");
}

TEST_F(ValueRows, ValueWidthWithAndWithoutMinimum) {
    Display3 row;
    Make(row, nullptr, "x");
    row.SetValue("7");
    const int eight = Eight(row);
    // The minimum is six digits wide; without it the width is the text plus one digit of room.
    EXPECT_EQ(row.GetValueWidth(), 6 * eight);
    row.SetMinimumWidth(false);
    EXPECT_EQ(row.GetValueWidth(), utils::GetTextExtentFont(row.value.GetFont(), "7").cx + eight);
}

TEST_F(ValueRows, PlacingFromTopAndBottom) {
    Display3 row;
    Make(row, nullptr, "x");
    // The arguments are left, right, top and height. The result is the far edge, 10 + 30 = 40,
    // ready as the start of the next row; from the bottom it is 100 - 30 = 70.
    EXPECT_EQ(row.PlaceFromTop(5, 200, 10, 30), 40);
    EXPECT_EQ(row.RowRect(), (plat::Rect{5, 10, 200, 40}));
    EXPECT_EQ(row.PlaceFromBottom(5, 200, 100, 30), 70);
    EXPECT_EQ(row.GetTop(), 70);
    EXPECT_EQ(row.unit.GetWindowRect(), (plat::Rect{5, 70, 200, 100}));
}

TEST_F(ValueRows, ALongValueStepsTheGroupDownAndRefitsTheChain) {
    DisplayGroup first, second;
    first.SetNext(&second);
    Display3 a, b, c;
    Make(a, &first, "Amplitude:");
    Make(b, &first, "Phase:");
    Make(c, &second, "Other:");
    a.PlaceFromTop(0, 300, 0, 60);
    b.PlaceFromTop(0, 300, 60, 60);
    c.PlaceFromTop(0, 300, 120, 60);
    // Fitting the first group carries on to the second through SetNext.
    first.FitChain();
    const int level = first.FontLevel();
    EXPECT_LT(level, DisplayGroup::kLargestFont); // the largest font is too high for 60 pixels
    EXPECT_EQ(a.value.GetFont().pixelHeight, b.value.GetFont().pixelHeight);
    // Every row fits: the common width plus its unit.
    EXPECT_LE(first.Widest() + a.UnitTextWidth(), 300);
    const int secondLevel = second.FontLevel();
    // No FitChain call follows: setting the value refits by itself, and b steps down with a
    // because they share the group's font.
    a.SetValue("123456789012345678901234567890");
    EXPECT_LT(first.FontLevel(), level);
    EXPECT_EQ(b.value.GetFont().pixelHeight, a.value.GetFont().pixelHeight);
    EXPECT_LE(second.FontLevel(), secondLevel);
    // Label, value and unit share one centre line.
    const plat::Rect lv = a.value.GetWindowRect();
    EXPECT_EQ(lv.left, a.label.GetWindowRect().right);
    // The rows start at 0, so the common width of label and value is also the value's right edge.
    EXPECT_EQ(lv.right, first.Widest());
    // An impossible text leaves the smallest font and still arranges.
    a.SetValue(std::string(500, '8'));
    // 500 digits cannot fit into 300 pixels, so the stepping must end at level 0 and not search
    // on.
    EXPECT_EQ(first.FontLevel(), 0);
}

TEST_F(ValueRows, AnchoredGroupStartsRightOfTheAnchorUnits) {
    DisplayGroup left, right;
    left.SetNext(&right);
    Display3 l1, r1;
    Make(l1, &left, "Left:");
    Make(r1, &right, "Right:");
    l1.PlaceFromTop(0, 200, 0, 40);
    r1.PlaceFromTop(0, 400, 0, 40);
    // Both rows start at x = 0 and overlap until the anchor moves the right one.
    right.SetAnchors({&l1});
    l1.SetUnit("mm/s");
    // The left group has to be fitted first, since the right one starts where l1's unit ends.
    left.FitChain();
    const int x = l1.unit.GetWindowRect().right;
    EXPECT_EQ(r1.GetLeft(), x);
    EXPECT_EQ(r1.label.GetWindowRect().left, x);
    l1.SetUnit("mm/s mm/s mm/s");
    EXPECT_GT(l1.unit.GetWindowRect().right, x);
    // The longer unit has already moved l1's edge; this pass brings r1 after it.
    left.FitChain();
    EXPECT_EQ(r1.GetLeft(), l1.unit.GetWindowRect().right);
}
