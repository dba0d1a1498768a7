/*
 * Checks how MyListBox measures its rows, places its window and draws, with many expected sizes
 * computed from the same fonts and listlook constants the list uses. Each test calls Start first,
 * because that lays out the look for a mode and creates the owner window passed to Create. Row
 * sizes can be read as soon as a row is added, while the window rectangle is compared after
 * RecalcLayout. Drawing is judged by searching the composed desktop frame for text colours, and
 * tests that cover several modes rebuild the fixture between passes.
 */
#include "ui/lists/ListBox.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/lists/ListLook.h"
#include "ui/text/TextExtent.h"

namespace {

class ListBoxTest : public listtest::ListTest {};

// Sets the three texts and leaves the other fields at their defaults, so a test that needs a kind,
// value bytes or user data sets them on the returned item.
MyListItem labelled(const std::string& label, const std::string& value = {}, const std::string& unit = {}) {
    MyListItem item;
    item.label = label;
    item.value = value;
    item.unit = unit;
    return item;
}

TEST_F(ListBoxTest, SmallDisplayRowSizes) {
    Start(0);
    MyListBox list;
    // The area and then the anchor are passed as left, right, top, bottom, unlike plat::Rect,
    // which runs left, top, right, bottom.
    list.Create(100, 500, 50, 450, 100, 100, 50, 50, &owner, nullptr, 3);
    list.AddItem(labelled("Speed", "1500"));
    list.AddTextItem("Plain", 0, true);
    list.AddItem(labelled("Range", "10", "mm/s"));
    const int margin = listlook::TextMargin(), rowH = listlook::RowHeight();
    const MyListBoxCell& speed = *list.GetRow(0);
    EXPECT_EQ(speed.displayLabel, "Speed:") << "label and value get a colon";
    EXPECT_EQ(list.GetRow(1)->displayLabel, "Plain");
    // The value's width includes the gap and the margin. The label is measured in the bold font
    // with its colon already added, so measuring "Speed" alone would come out too narrow.
    const int valueW = utils::GetTextExtentFont(listlook::ValueFont(), "1500").cx + listlook::kUnitGap + margin;
    EXPECT_EQ(speed.valueWidth, valueW);
    EXPECT_EQ(speed.labelWidth,
              utils::GetTextExtentFont(listlook::BoldListFont(), "Speed:").cx + margin + listlook::kUnitGap);
    EXPECT_EQ(speed.prefWidth, speed.valueWidth + speed.labelWidth + 12);
    EXPECT_EQ(speed.prefHeight, rowH);
    EXPECT_EQ(list.GetRow(2)->prefHeight, rowH + utils::GetFontHeight(listlook::SmallFont()))
        << "a unit makes the row taller by the small font";
}

TEST_F(ListBoxTest, LongLabelsWrapAndFixedWidthRowsAreNotMeasured) {
    Start(0);
    MyListBox list;
    list.Create(0, 200, 0, 400, 0, 0, 0, 0, &owner, nullptr, 3);
    // The area is 200 wide, so the text has to break. The row then grows in height and its label
    // width stays within those 200 pixels.
    list.AddTextItem("a very long label that cannot fit on one line of this list", 0, true);
    EXPECT_TRUE(list.GetRow(0)->multiLine);
    EXPECT_GT(list.GetRow(0)->prefHeight, listlook::RowHeight());
    EXPECT_LE(list.GetRow(0)->labelWidth, 200);
    // Emptying the list makes the next row index 0 again.
    list.ClearCells();
    // The fixed width has to be set before the row is added. The row then takes 200 as its width
    // and one plain row height, although its unit would make a measured row taller.
    list.SetFixedWidth(200);
    list.AddItem(labelled("Speed", "1500", "rpm"));
    EXPECT_EQ(list.GetRow(0)->prefWidth, 200);
    EXPECT_EQ(list.GetRow(0)->prefHeight, listlook::RowHeight());
}

// One placement to try: the look, the number of rows, the flag for RecalcLayout and the anchor,
// with a function that builds the expected window once the outer size is known.
struct PlaceCase {
    const char* name;
    int mode;
    int rows;
    bool keepPlacement;
    plat::Rect anchor; // left, top, right, bottom
    // The expected window from the row height and the list's outer width and
    // height (with the border of the small look).
    std::function<plat::Rect(int w, int h)> expected;
};

// Area x 100-500, y 50-450; rows of fixed width 200.
TEST_F(ListBoxTest, PlacementInBothLooks) {
    // The area's edges decide the direction. From a top of 420 only 30 pixels remain above 450, so
    // the list ends at the anchor's bottom, 440, and grows upwards. From a left of 450 a list over
    // 200 wide would pass 500, so its right edge goes to the anchor's right, 480. An anchor at 20
    // is moved to the area's left edge, 100.
    const std::vector<PlaceCase> cases = {
        {"opens below the anchor", 0, 3, false, {150, 100, 150, 120},
         [](int w, int h) { return plat::MakeRect(150, 100, w, h); }},
        {"opens upwards from a low anchor", 0, 3, false, {150, 420, 150, 440},
         [](int w, int h) { return plat::Rect{150, 440 - h, 150 + w, 440}; }},
        {"opens leftwards from a right anchor", 0, 2, false, {450, 100, 480, 120},
         [](int w, int h) { return plat::Rect{480 - w, 100, 480, 100 + h}; }},
        {"a list taller than the area fills it", 0, 80, false, {150, 100, 150, 120},
         [](int w, int) { return plat::Rect{150, 50, 150 + w, 450}; }},
        {"an anchor left of the area is clamped into it", 0, 1, false, {20, 100, 20, 120},
         [](int w, int h) { return plat::MakeRect(100, 100, w, h); }},
        {"the large look takes the full height", 2, 3, false, {150, 100, 150, 120},
         [](int w, int) { return plat::Rect{150, 50, 150 + w, 450}; }},
        {"the large look keeps its placement when asked", 2, 3, true, {150, 420, 150, 440},
         [](int w, int h) { return plat::Rect{150, 440 - h, 150 + w, 440}; }},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode can differ from case to case and the row height is read after Start, so every
        // pass needs its own layout.
        Start(c.mode);
        const bool large = c.mode >= 2;
        // The small look adds 2 pixels in total to both width and height; the large look adds
        // none.
        const int border = large ? 0 : 2;
        // Fixed width 200, the scroll strip; in the large look the marker, and
        // columns start a quarter of the work area wide.
        const int column = large ? std::max(200 + listlook::kMarkerWidth, ScreenMetrics::Global().workWidth / 4) : 200;
        const int w = listlook::kScrollBarWidth + column + border;
        const int h = c.rows * listlook::RowHeight() + border;
        MyListBox list;
        list.SetFixedWidth(200);
        list.Create(100, 500, 50, 450, c.anchor.left, c.anchor.right, c.anchor.top, c.anchor.bottom, &owner, nullptr,
                    3);
        for (int i = 0; i < c.rows; ++i) list.AddTextItem("row " + std::to_string(i), i, true);
        // Sizes and places the window from the rows present now, so it has to follow the loop that
        // adds them.
        list.RecalcLayout(c.keepPlacement);
        EXPECT_EQ(list.GetWindowRect(), c.expected(w, h));
        // The list goes before TearDown because TearDown destroys its owner. SetUp then readies
        // the fixture for the next pass, and after the last one for the framework's own TearDown.
        list.Destroy();
        TearDown();
        SetUp();
    }
}

TEST_F(ListBoxTest, EmptyListIsWideEnoughForEmpty) {
    Start(0);
    MyListBox list;
    list.Create(100, 500, 50, 450, 150, 150, 100, 100, &owner, nullptr, 3);
    list.RecalcLayout(false);
    // With no rows the window is sized as if it held one row reading "Empty": the text with its
    // gap and margin, the scroll strip and the border of 2, one row high.
    const int w = listlook::kScrollBarWidth + utils::GetTextExtentFont(listlook::ListFont(), "Empty").cx +
                  listlook::kUnitGap + listlook::TextMargin() + 2;
    EXPECT_EQ(list.GetWindowRect(), plat::MakeRect(150, 100, w, listlook::RowHeight() + 2));
}

TEST_F(ListBoxTest, LargeLookAlignsColumnsAtLeastAQuarterWide) {
    Start(2);
    MyListBox list;
    list.Create(0, 800, 0, 600, 0, 0, 0, 0, &owner, nullptr, 3);
    list.AddItem(labelled("Speed", "1500"));
    list.AddItem(labelled("A much longer label", "1"));
    EXPECT_EQ(list.GetRow(0)->displayLabel, "Speed") << "no colon in the large look";
    EXPECT_GE(list.Style().labelColWidth, 200);
    EXPECT_GE(list.Style().valueColWidth, 200);
    // Both rows get the same width, the sum of the shared columns and the marker, although their
    // texts differ in length. That keeps the values aligned.
    const int width = list.Style().labelColWidth + listlook::kMarkerWidth + list.Style().valueColWidth;
    EXPECT_EQ(list.GetRow(0)->prefWidth, width);
    EXPECT_EQ(list.GetRow(1)->prefWidth, width);
}

TEST_F(ListBoxTest, ValueBytesAndUserData) {
    Start(0);
    MyListBox list;
    list.Create(0, 400, 0, 400, 0, 0, 0, 0, &owner, nullptr, 3);
    const std::uint32_t value = 0x01020304;
    MyListItem item = labelled("four bytes");
    item.valueBytes = &value;
    item.valueSize = sizeof value;
    item.userData = 0x1122334455667788;
    list.AddItem(item);
    list.AddTextItem("none", 0, true);
    list.SelectCell(0, false);
    EXPECT_EQ(list.GetCurItemData(), 0x1122334455667788);
    // Two bytes cannot hold the four-byte value, so nothing is copied, not even a part, and the
    // preset 0xABCD must survive.
    std::uint16_t small = 0xABCD;
    list.CopyCurValueBytes(&small, sizeof small);
    EXPECT_EQ(small, 0xABCD) << "a destination smaller than the value gets nothing";
    // Zeroed first because the value has four bytes and this has eight. On a little-endian machine
    // the copied bytes form the low half, which gives 0x01020304.
    std::uint64_t big = 0;
    list.CopyCurValueBytes(&big, sizeof big);
    EXPECT_EQ(big, 0x01020304u);
    // A row added as plain text has no value bytes and no user data, so the getters answer with
    // null and 0.
    list.SelectCell(1, false);
    EXPECT_EQ(list.GetCurValueBytes(), nullptr);
    EXPECT_EQ(list.GetCurItemData(), 0);
    // Index 9 is past the two rows and must give an empty text.
    EXPECT_EQ(list.GetValueText(9), "");
}

TEST_F(ListBoxTest, SetItemNoteRepaintsTheRowWhereItIsShown) {
    Start(0);
    MyListBox list;
    list.Create(100, 500, 50, 250, 100, 100, 50, 50, &owner, nullptr, 3);
    for (int i = 0; i < 30; ++i) list.AddTextItem("row " + std::to_string(i), i, true);
    list.RecalcLayout(false);
    list.ShowWindow(true);
    // Row 20 lies far below the 200 pixel high area, so the list has to scroll before the row can
    // be seen. The row's own rect is the position ScrollTo takes, while GetCellRect below gives
    // the place where it is shown.
    list.ScrollTo(list.GetRow(20)->rect.top);
    // Composing first uses up the pending painting, so what is invalid afterwards comes from
    // SetItemNote.
    desktop->Compose();
    list.SetItemNote("row 20", "note");
    EXPECT_EQ(list.GetRow(20)->note, "note");
    EXPECT_TRUE(desktop->HasInvalid());
    const plat::Rect shown = list.GetCellRect(20);
    desktop->Compose();
    const plat::Point o = list.ClientToScreen(plat::Point{0, 0});
    EXPECT_TRUE(widgettest::HasColour(desktop->ScreenFrame(),
                                      shown.Offset(o.x, o.y), listlook::NormalText(0)));
    // A label that matches no row must be accepted without effect.
    list.SetItemNote("no such row", "x");
}

TEST_F(ListBoxTest, AFollowingListStaysRightOfItsLeader) {
    Start(0);
    MyListBox leader, follower;
    leader.Create(0, 600, 0, 400, 10, 10, 10, 10, &owner, nullptr, 1);
    leader.AddTextItem("leader", 0, true);
    leader.RecalcLayout(false);
    follower.Create(0, 600, 0, 400, 0, 0, 10, 10, &owner, nullptr, 2);
    follower.AddTextItem("follower", 0, true);
    follower.FollowBox(leader);
    // FollowBox was called before this move, so moving the leader alone must carry the follower
    // along: the leader's right edge is now 150, and so is the follower's left. The area to the
    // right in turn begins where the follower ends.
    leader.MoveWindow({50, 10, 150, 60});
    EXPECT_EQ(follower.GetLeft(), 150);
    EXPECT_EQ(follower.GetAreaRight().left, follower.GetRight());
}

// Where each part of a row is drawn, in both looks: the heading centred, the
// value right-aligned below mode 2 and in its column from mode 2, the unit at
// the bottom.
TEST_F(ListBoxTest, RowsDrawTheirPartsWhereTheLookPutsThem) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        Start(mode);
        MyListBox list;
        list.Create(100, 700, 50, 550, 100, 100, 50, 50, &owner, nullptr, 3);
        MyListItem heading = labelled("HEADING");
        heading.kind = MyListBox::kHeadingRow;
        heading.selectable = false;
        list.AddItem(heading);
        list.AddItem(labelled("Speed", "1500"));
        list.AddItem(labelled("Range", "10", "mm/s"));
        list.RecalcLayout(false);
        list.ShowWindow(true);
        // Makes "Speed" the current row, so its value is looked for in the current text colour and
        // the unit of "Range" in the normal one.
        list.SelectCell(1, false);
        desktop->Compose();
        if (const char* keep = std::getenv("K2200_PROBE_DIR"))
            plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/list_mode" + std::to_string(mode) + ".png");
        const plat::Bitmap& shot = desktop->ScreenFrame();
        const plat::Point o = list.ClientToScreen(plat::Point{0, 0});
        const plat::Rect head = list.GetCellRect(0).Offset(o.x, o.y);
        // Centring is tested from two sides: the 40 pixels around the middle must contain the
        // heading's colour, and the first 25 pixels of the row must not.
        const int mid = (head.left + head.right) / 2;
        EXPECT_TRUE(widgettest::HasColour(shot, {mid - 20, head.top, mid + 20, head.bottom}, listlook::CheckedText()))
            << "the heading in the middle";
        EXPECT_FALSE(widgettest::HasColour(shot, {head.left, head.top, head.left + 25, head.bottom},
                                           listlook::CheckedText()));
        const plat::Rect speed = list.GetCellRect(1).Offset(o.x, o.y);
        const plat::Color text = listlook::CurrentText(0);
        // From mode 2 the value starts after the marker, the margin and the label column. Below
        // that it ends at the right edge, so the last 40 pixels are searched.
        const int valueLeft = mode >= 2 ? speed.left + listlook::kMarkerWidth + listlook::TextMargin() +
                                              list.Style().labelColWidth
                                        : speed.right - 40;
        EXPECT_TRUE(widgettest::HasColour(shot, {valueLeft, speed.top, valueLeft + 35, speed.bottom}, text))
            << "the value where the look puts it";
        const plat::Rect range = list.GetCellRect(2).Offset(o.x, o.y);
        const int unitLeft = mode >= 2 ? valueLeft : range.right - 50;
        // The unit is searched for only in a strip one small-font line high at the bottom of the
        // row, which leaves out what is drawn higher up.
        const int lower = range.bottom - utils::GetFontHeight(listlook::SmallFont());
        EXPECT_TRUE(widgettest::HasColour(shot, {unitLeft, lower, unitLeft + 45, range.bottom},
                                          listlook::NormalText(0)))
            << "the unit at the bottom";
        list.Destroy();
        TearDown();
        SetUp();
    }
}

} // namespace
