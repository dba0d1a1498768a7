#include "ui/lists/CellBox.h"

#include <string>
#include <vector>

#include "system/utils/ListOrderFile.h"
#include "tests/support/TempDir.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/lists/ListLook.h"

namespace {

using listtest::SizedCell;
using Note = listtest::NotifyRecorder::Note;

constexpr int kId = 7;
constexpr Note kChanged{kListNotifyMessage, listnotify::kCurChanged, kId};
constexpr Note kEnter{kListNotifyMessage, listnotify::kEnter, kId};
constexpr Note kEscape{kListNotifyMessage, listnotify::kEscape, kId};
constexpr Note kLeftOut{kListNotifyMessage, listnotify::kLeftOut, kId};
constexpr Note kRightOut{kListNotifyMessage, listnotify::kRightOut, kId};

enum class Grid { Menu, WideRow, Column, Empty };
enum class Key { Up, Down, Left, Right, PageUp, PageDown, Enter, Escape };

// Menu: a heading over columns 0-1 (not selectable), two rows below it in
// each of those columns, and a third column whose last cell is not selectable.
//   0 H H 5
//   1 3 . 6
//   2 4 . 7x
// WideRow: a, b / W over both columns / c, d (indices 0 1 / 2 / 3 4).
// Column: six rows, the 3rd and 4th not selectable.
void fill(MyCellBox& box, Grid grid) {
    switch (grid) {
    case Grid::Menu:
        box.SetNextCellPos(0, 0);
        box.AddCell(new SizedCell("H", 100, 20, 0, false), 2, 1);
        box.AddCell(new SizedCell("1", 50, 20, 1));
        box.AddCell(new SizedCell("2", 50, 20, 2));
        box.SetNextCellPos(1, 1);
        box.AddCell(new SizedCell("3", 50, 20, 3));
        box.AddCell(new SizedCell("4", 50, 20, 4));
        box.SetNextCellPos(2, 0);
        box.AddCell(new SizedCell("5", 50, 20, 5));
        box.AddCell(new SizedCell("6", 50, 20, 6));
        box.AddCell(new SizedCell("7", 50, 20, 7, false));
        break;
    case Grid::WideRow:
        box.addDownward = true;
        box.SetNextCellPos(0, 0);
        box.AddCell(new SizedCell("a", 50, 20));
        box.SetNextCellPos(1, 0);
        box.AddCell(new SizedCell("b", 50, 20));
        box.SetNextCellPos(0, 1);
        box.AddCell(new SizedCell("W", 100, 20), 2, 1);
        box.AddCell(new SizedCell("c", 50, 20));
        box.SetNextCellPos(1, 2);
        box.AddCell(new SizedCell("d", 50, 20));
        break;
    case Grid::Column:
        for (int i = 0; i < 6; ++i)
            box.AddCell(new SizedCell(std::string(1, char('A' + i)), 80, 20, 10 + i, i != 2 && i != 3));
        break;
    case Grid::Empty: break;
    }
}

void press(MyCellBox& box, Key key) {
    switch (key) {
    case Key::Up: box.cmdUp.Call(); break;
    case Key::Down: box.cmdDown.Call(); break;
    case Key::Left: box.cmdLeft.Call(); break;
    case Key::Right: box.cmdRight.Call(); break;
    case Key::PageUp: box.cmdPageUp.Call(); break;
    case Key::PageDown: box.cmdPageDown.Call(); break;
    case Key::Enter: box.cmdEnter.Call(); break;
    case Key::Escape: box.cmdEscape.Call(); break;
    }
}

struct NavCase {
    const char* name;
    Grid grid;
    bool wrap;
    unsigned start;
    std::vector<Key> keys;
    unsigned expected;
    std::vector<Note> posted;
};

class CellBoxTest : public listtest::ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Start(0);
    }
    void Make(MyCellBox& box, Grid grid, plat::Rect rect = {10, 10, 300, 200}) {
        fill(box, grid);
        ASSERT_TRUE(box.Create(&owner, rect, plat::WS_CHILD | plat::WS_VISIBLE, kId));
    }
};

TEST_F(CellBoxTest, KeyNavigationTable) {
    const std::vector<NavCase> cases = {
        {"down in a column", Grid::Menu, true, 1, {Key::Down}, 2, {kChanged}},
        {"down off the bottom goes to the next column past the heading", Grid::Menu, true, 2, {Key::Down}, 3,
         {kChanged}},
        {"down off the last row of column 1 reaches column 2", Grid::Menu, true, 4, {Key::Down}, 5, {kChanged}},
        {"up past the heading wraps to the last column, skipping the disabled cell", Grid::Menu, true, 1, {Key::Up},
         6, {kChanged}},
        {"right across columns", Grid::Menu, true, 1, {Key::Right}, 3, {kChanged}},
        {"right from the last column goes to the next row", Grid::Menu, true, 6, {Key::Right}, 2, {kChanged}},
        {"left from the first column goes to the row above", Grid::Menu, true, 2, {Key::Left}, 6, {kChanged}},
        {"without wrap down stops on the last row", Grid::Menu, false, 4, {Key::Down}, 4, {}},
        {"without wrap up from row 1 still moves", Grid::Menu, false, 4, {Key::Up}, 3, {kChanged}},
        {"without wrap left stops at index 0", Grid::WideRow, false, 0, {Key::Left}, 0, {}},
        {"the aimed column is kept through a wide cell", Grid::WideRow, true, 1, {Key::Down, Key::Down}, 4,
         {kChanged, kChanged}},
        {"from the left column the wide cell leads back to the left", Grid::WideRow, true, 0,
         {Key::Down, Key::Down}, 3, {kChanged, kChanged}},
        {"a column skips rows that are not selectable", Grid::Column, true, 1, {Key::Down}, 4, {kChanged}},
        {"a column wraps from the last row to the first", Grid::Column, true, 5, {Key::Down}, 0, {kChanged}},
        {"without wrap the last row stays", Grid::Column, false, 5, {Key::Down}, 5, {}},
        {"left in a column only notifies", Grid::Column, true, 1, {Key::Left}, 1, {kLeftOut}},
        {"right in a column only notifies", Grid::Column, true, 1, {Key::Right}, 1, {kRightOut}},
        {"enter notifies", Grid::Column, true, 1, {Key::Enter}, 1, {kEnter}},
        {"escape without marks notifies", Grid::Column, true, 1, {Key::Escape}, 1, {kEscape}},
        {"empty box: left notifies, right and enter do not", Grid::Empty, true, 0,
         {Key::Left, Key::Right, Key::Enter}, 0, {kLeftOut}},
        {"page down in a short column goes to the last selectable row", Grid::Column, true, 0, {Key::PageDown}, 5,
         {kChanged}},
        {"page up goes to the first selectable row", Grid::Column, true, 5, {Key::PageUp}, 0, {kChanged}},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyCellBox box;
        box.wrapAround = c.wrap;
        Make(box, c.grid);
        if (c.grid != Grid::Empty) {
            ASSERT_TRUE(box.SelectCell(c.start, false));
        }
        TakeNotes();
        for (Key k : c.keys) press(box, k);
        EXPECT_EQ(box.GetCurIndex(), c.expected);
        EXPECT_EQ(TakeNotes(), c.posted);
        box.Destroy();
    }
}

TEST_F(CellBoxTest, PageMovesByTheVisibleHeight) {
    MyCellBox box;
    for (int i = 0; i < 20; ++i) box.AddCell(new SizedCell(std::to_string(i), 80, 20));
    Make(box, Grid::Empty, {10, 10, 200, 110}); // 100 pixels: five rows
    box.SelectCell(0, false);
    box.PageDown();
    // Rows 0-5 sum to 120, the first sum above the page of 100.
    EXPECT_EQ(box.GetCurIndex(), 6u) << "the first row whose sum passes the page";
    EXPECT_EQ(box.GetScrollPos(), 120) << "the target becomes the first visible row";
    box.PageDown();
    box.PageDown();
    box.PageDown();
    EXPECT_EQ(box.GetCurIndex(), 19u);
    EXPECT_EQ(box.GetScrollPos(), 300) << "clamped at the end of the content";
    box.PageUp();
    EXPECT_EQ(box.GetCurIndex(), 13u);
}

TEST_F(CellBoxTest, ReorderModeMovesTheCurrentCellAndStoresTheOrder) {
    testsupport::TempDir dir;
    utils::ListOrderFile store;
    const std::string path = dir.File("order.txt");
    store.Load(path, {"A", "B", "C", "D", "E", "F"});
    {
        MyCellBox box;
        Make(box, Grid::Column);
        box.SetOrderStore(&store);
        box.SelectCell(0, false);
        TakeNotes();
        box.cmdToggleReorder.Call();
        EXPECT_TRUE(box.IsReorderMode());
        const plat::Rect firstRect = box.GetCellRect(0);
        box.MoveUp();
        EXPECT_EQ(box.GetCurIndex(), 5u);
        EXPECT_EQ(box.GetCurCellText(), "A") << "the content moves with the selection";
        EXPECT_EQ(box.GetCellText(0), "F");
        EXPECT_EQ(box.GetCellRect(0), firstRect) << "positions stay";
        box.MoveDown();
        EXPECT_EQ(box.GetCurIndex(), 0u);
        box.MoveDown();
        EXPECT_EQ(box.GetAllTexts(), (std::vector<std::string>{"B", "A", "C", "D", "E", "F"}));
        EXPECT_TRUE(TakeNotes().empty()) << "reordering posts nothing";
    }
    std::vector<std::string> lines;
    ASSERT_EQ(utils::ListOrderFile::ReadLines(path, lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"B", "A", "C", "D", "E", "F"}));
}

TEST_F(CellBoxTest, MarksFollowTheModeAndEscapeClearsThemFirst) {
    MyCellBox box;
    Make(box, Grid::Column);
    box.SelectCell(0, false);
    box.SetMarkAllowed(true);
    box.cmdToggleMark.Call();
    box.MoveDown();
    EXPECT_TRUE(box.IsCellChecked(0)) << "the cell left behind is toggled";
    EXPECT_FALSE(box.IsCellChecked(1));
    box.SetCheckFilter([](const MyCell* c) { return c->GetText() != "E"; });
    box.CheckAll();
    EXPECT_FALSE(box.IsCellChecked(4)) << "the filter keeps E unchecked";
    EXPECT_FALSE(box.IsCellChecked(2)) << "cells that are not selectable are never checked";
    EXPECT_TRUE(box.AreAllCheckableChecked());
    std::vector<int> ids;
    int first = -1;
    box.GetCheckedIds(ids, first);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 15}));
    EXPECT_EQ(first, 0);
    TakeNotes();
    box.OnEscape();
    EXPECT_FALSE(box.HasCheckedCell());
    EXPECT_TRUE(TakeNotes().empty());
    box.OnEscape();
    EXPECT_EQ(TakeNotes(), std::vector<Note>{kEscape});
}

TEST_F(CellBoxTest, SelectionRequestsAndTheirFallbacks) {
    MyCellBox box;
    Make(box, Grid::Column);
    box.SelectCell(1, false);
    TakeNotes();
    EXPECT_TRUE(box.SelectCell(1, true));
    EXPECT_TRUE(TakeNotes().empty()) << "the current cell again posts nothing";
    EXPECT_FALSE(box.SelectCell(2, true));
    EXPECT_FALSE(box.SelectCell(99, true));
    EXPECT_EQ(box.GetCurIndex(), 1u);
    EXPECT_FALSE(box.SelectCellById(999));
    EXPECT_EQ(box.GetCurIndex(), 1u);
    box.SelectCellByText("nothing");
    EXPECT_EQ(box.GetCurIndex(), 0u) << "an unknown text falls back to cell 0";
    box.SelectCellByTextOrLast("nothing");
    EXPECT_EQ(box.GetCurIndex(), 5u);
    EXPECT_FALSE(box.SelectCellByTextOnly("nothing"));
    EXPECT_EQ(box.GetCurIndex(), 5u);
    EXPECT_TRUE(box.SelectCellByPrefix("b"));
    EXPECT_EQ(box.GetCurIndex(), 1u);
    box.SelectCellAfterId(11);
    EXPECT_EQ(box.GetCurIndex(), 0u) << "the cell after id 11 is not selectable: cell 0";
    EXPECT_EQ(box.NextSelectable(1), 4);
    EXPECT_EQ(box.PrevSelectable(4), 1);
    box.RemoveCell(5);
    box.RemoveCell(4);
    EXPECT_EQ(box.GetCount(), 4u);
    EXPECT_EQ(box.GetCellId(99), 0);
    EXPECT_EQ(box.GetCellText(99), "");
    EXPECT_TRUE(box.GetCellRect(99).IsEmpty());
}

TEST_F(CellBoxTest, SpansBelowOneAndSeparatorsOutsideTheLayoutAreHarmless) {
    MyCellBox box;
    box.AddCell(new SizedCell("zero span", 40, 20), 0, -3);
    box.AddCell(new SizedCell("next", 40, 20));
    box.AddSeparator(1, 0, 0);   // column 1's left edge, row 0
    box.AddSeparator(9, 0, 1);   // no such column
    box.AddSeparator(0, 7, 12);  // rows the layout lacks
    box.AddSeparator(1, -1, -1); // the full height, half a row inside the edges
    Make(box, Grid::Empty);
    EXPECT_EQ(box.GetCellRect(0).Height(), 20);
    EXPECT_EQ(box.GetCellRect(1).top, 20);
    desktop->Compose();
    const plat::Bitmap& frame = desktop->ScreenFrame();
    const plat::Point o = box.ClientToScreen(plat::Point{0, 0});
    const plat::Color line = listlook::NormalText(0);
    const int x1 = o.x + box.ColPos()[1];
    EXPECT_EQ(frame.GetPixel(x1, o.y + 5), line);
    EXPECT_EQ(frame.GetPixel(x1, o.y + 150), line) << "the full-height separator";
    EXPECT_NE(frame.GetPixel(x1, o.y + 189), line) << "which stops half a row above the bottom";
    EXPECT_NE(frame.GetPixel(o.x + box.ColPos()[0], o.y + 10), line) << "unknown rows draw nothing";
}

TEST_F(CellBoxTest, FlowLayoutTilesAcrossTheWidth) {
    MyCellBox box;
    box.addDownward = false;
    for (int i = 0; i < 7; ++i) box.AddCell(new SizedCell(std::to_string(i), 40, 30));
    Make(box, Grid::Empty, {0, 0, 6 + 160, 200}); // width 160 after the strip: three tiles of 50 + 10 / 3
    ASSERT_EQ(box.ColPos(), (std::vector<int>{6, 59, 112, 165}));
    EXPECT_EQ(box.GetCellRect(4), (plat::Rect{59, 40, 112, 80}));
    box.SelectCell(2, false);
    box.MoveRight();
    EXPECT_EQ(box.GetCurIndex(), 3u) << "right from the row's end goes to the next row";
}

struct MouseCase {
    const char* name;
    bool doubleClickActivates;
    int startScroll;
    std::vector<std::pair<std::uint32_t, int>> events; // message, y in the box
    unsigned expected;
    int scroll;
    std::vector<Note> posted;
};

TEST_F(CellBoxTest, MouseTable) {
    const int third = listlook::RowHeight() / 3;
    using plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP, plat::WM_MOUSEMOVE, plat::WM_MOUSEWHEEL;
    const std::vector<MouseCase> cases = {
        {"a click selects", true, 0, {{WM_LBUTTONDOWN, 45}, {WM_LBUTTONUP, 45}}, 2, 0, {kChanged}},
        {"a click on the current row does not activate", true, 0, {{WM_LBUTTONDOWN, 5}, {WM_LBUTTONUP, 5}}, 0, 0,
         {}},
        {"a double click activates", true, 0,
         {{WM_LBUTTONDOWN, 45}, {WM_LBUTTONUP, 45}, {WM_LBUTTONDBLCLK, 45}, {WM_LBUTTONUP, 45}}, 2, 0,
         {kChanged, kEnter}},
        {"single click activation", false, 0, {{WM_LBUTTONDOWN, 45}, {WM_LBUTTONUP, 45}}, 2, 0,
         {kChanged, kEnter}},
        {"a 40 pixel drag down scrolls 30 back", false, 60, {{WM_LBUTTONDOWN, 5}, {WM_MOUSEMOVE, 45}, {WM_LBUTTONUP, 45}},
         3, 30, {kChanged}},
        {"a 40 pixel drag up scrolls 30 on", false, 0, {{WM_LBUTTONDOWN, 50}, {WM_MOUSEMOVE, 10}, {WM_LBUTTONUP, 10}},
         2, 30, {kChanged}},
        {"a small move is no drag", false, 0, {{WM_LBUTTONDOWN, 45}, {WM_MOUSEMOVE, 52}, {WM_LBUTTONUP, 45}}, 2, 0,
         {kChanged, kEnter}},
        {"a wheel notch towards the user", true, 0, {{WM_MOUSEWHEEL, -120}}, 0, third, {}},
        {"a wheel notch away is clamped at the top", true, 0, {{WM_MOUSEWHEEL, 120}}, 0, 0, {}},
        {"the wheel is clamped at the end", true, 300, {{WM_MOUSEWHEEL, -120}}, 0, 300, {}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyCellBox box;
        box.doubleClickActivates = c.doubleClickActivates;
        for (int i = 0; i < 20; ++i) box.AddCell(new SizedCell(std::to_string(i), 80, 20));
        Make(box, Grid::Empty, {10, 10, 200, 110});
        box.SelectCell(0, false);
        box.ScrollTo(c.startScroll);
        TakeNotes();
        for (const auto& [msg, y] : c.events) {
            const plat::Point at = box.ClientToScreen(plat::Point{50, y});
            if (msg == WM_MOUSEWHEEL)
                desktop->InjectWheel(y, box.ClientToScreen(plat::Point{50, 50}));
            else
                desktop->InjectMouse(msg, at, msg == WM_LBUTTONUP ? 0 : plat::MK_LBUTTON);
            desktop->PumpMessages();
        }
        EXPECT_EQ(box.GetCurIndex(), c.expected);
        EXPECT_EQ(box.GetScrollPos(), c.scroll);
        EXPECT_EQ(TakeNotes(), c.posted);
        box.Destroy();
    }
}

TEST_F(CellBoxTest, ScrollBarThumbAndEmptyBoxPainting) {
    MyCellBox box;
    for (int i = 0; i < 200; ++i) box.AddCell(new SizedCell(std::to_string(i), 80, 20));
    Make(box, Grid::Empty, {10, 10, 200, 110});
    desktop->Compose();
    const plat::Bitmap& frame = desktop->ScreenFrame();
    const plat::Point origin = box.ClientToScreen(plat::Point{0, 0});
    const plat::Color thumb = GuiResources::Global().lookColor[53];
    EXPECT_EQ(frame.GetPixel(origin.x + 2, origin.y + 5), thumb) << "a thumb of at least 10 pixels at the top";
    EXPECT_NE(frame.GetPixel(origin.x + 2, origin.y + 12), thumb);

    MyCellBox empty;
    Make(empty, Grid::Empty, {300, 10, 500, 110});
    desktop->Compose();
    const plat::Point e = empty.ClientToScreen(plat::Point{0, 0});
    EXPECT_TRUE(widgettest::HasColour(frame, {e.x, e.y, e.x + 200, e.y + listlook::RowHeight()},
                                      listlook::DisabledText(0)))
        << "\"Empty\" in the disabled colour";
    EXPECT_NE(frame.GetPixel(e.x + 2, e.y + 5), thumb) << "no thumb when everything fits";
}

TEST_F(CellBoxTest, CallbacksRunInOrder) {
    MyCellBox box;
    std::vector<std::string> calls;
    box.AddCurChangedCallback([&](const MyCellBox& b) { calls.push_back("cur" + std::to_string(b.GetCurIndex())); });
    box.AddMovedCallback([&](const MyCellBox&) { calls.push_back("moved"); });
    box.AddDestroyCallback([&](const MyCellBox&) { calls.push_back("destroyed"); });
    Make(box, Grid::Column);
    calls.clear();
    box.SelectCell(4, false);
    box.MoveWindow({20, 20, 200, 200});
    box.Destroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"cur4", "moved", "destroyed"}));
}

} // namespace
