/*
 * Runs the main menu, a parameter dialog with its choice list, the selection list, window modality
 * and the text cells on the headless desktop. DoModal and RunWindowModal return only when their
 * loop ends, so whatever is to happen inside is scheduled on the script or posted beforehand.
 * Those steps copy state into locals or check it on the spot, and they also end the loop. The menu
 * tests use StartMode, which adds the host window and its keys, while the selection tests need
 * only Start.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "tests/support/TempDir.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListLook.h"
#include "ui/lists/SelectList.h"
#include "ui/lists/TextCells.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/SoftButtons.h"

namespace {

using Note = listtest::NotifyRecorder::Note;

class MenuTest : public listtest::DialogListTest {
protected:
    // The screen saved as PNG and read back (kept in K2200_PROBE_DIR when set).
    plat::Bitmap Probe(const std::string& name) {
        // Brings the frame up to date, since ScreenFrame would otherwise show the state before the
        // latest changes.
        desktop->Compose();
        const char* keep = std::getenv("K2200_PROBE_DIR");
        // Without the environment variable the picture goes into the fixture's temporary
        // directory. With it the file stays under the given name, so names have to differ between
        // modes.
        const std::string path = keep ? std::string(keep) + "/" + name : dir.File(name);
        EXPECT_EQ(plat::save_png(desktop->ScreenFrame(), path), 0);
        plat::Bitmap back;
        EXPECT_EQ(plat::load_image(path, back), 0);
        return back;
    }

    testsupport::TempDir dir;
};

// The first number is the command id that the cells carry. The six entries become seven cells,
// because a second heading with id 0 appears above column 2. Tests also address these entries by
// index, so their order matters.
const std::vector<MainMenuEntry> kEntries = {{0, true, true},  {5, true, true},  {11, true, true},
                                             {12, true, true}, {30, true, true}, {31, true, true}};

// A cell's position in the grid; colLast is the last column it covers, so the first heading with
// col 0 and colLast 1 spans two columns.
struct CellPlace {
    int id, col, row, colLast;
    bool selectable;
};

// Copies plain values out of the cells, so that a grid recorded while the menu is open can be
// compared after DoModal has returned.
std::vector<CellPlace> places(const MyCellBox& box) {
    std::vector<CellPlace> out;
    for (unsigned i = 0; i < box.GetCount(); ++i) {
        const MyCell& c = *box.GetCell(i);
        out.push_back({c.id, c.col, c.row, c.colLast, c.selectable});
    }
    return out;
}

// Comparing vectors of CellPlace in EXPECT_EQ needs this; it is found because it stands in the
// same namespace as the type.
bool operator==(const CellPlace& a, const CellPlace& b) {
    return a.id == b.id && a.col == b.col && a.row == b.row && a.colLast == b.colLast && a.selectable == b.selectable;
}

TEST_F(MenuTest, MainMenuGridAndChoice) {
    StartMode(0);
    MainMenuDialog menu(&kEntries);
    std::vector<CellPlace> grid;
    // A start value that cannot pass for the right answer, so the test fails if the script step
    // never runs.
    unsigned first = 99;
    script.At(5, [&] {
        grid = places(menu.cellBox);
        first = menu.cellBox.GetCurIndex();
        // Cell 5 is command 30: the cells run 0, 5, 11, 12, 0, 30, 31, with both headings counted.
        // The point lies a few pixels inside its corner and is converted to screen coordinates for
        // the mouse.
        const plat::Point p = menu.cellBox.ClientToScreen(plat::Point{menu.cellBox.GetCellRect(5).left + 5,
                                                                      menu.cellBox.GetCellRect(5).top + 3});
        // Pick command 30 with the pointer (double click), as in soft-button mode.
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
        desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
        // The second press of a double click arrives as its own message in place of a second
        // button-down. It confirms the menu and thereby ends DoModal.
        desktop->InjectMouse(plat::WM_LBUTTONDBLCLK, p, plat::MK_LBUTTON);
        desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    });
    EXPECT_EQ(menu.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(first, 1u) << "the menu opens on the first cell after the heading";
    const std::vector<CellPlace> expected = {{0, 0, 0, 1, false}, {5, 0, 1, 0, true},  {11, 1, 1, 1, true},
                                             {12, 1, 2, 1, true}, {0, 2, 0, 2, false}, {30, 2, 1, 2, true},
                                             {31, 2, 2, 2, true}};
    EXPECT_EQ(grid, expected);
    EXPECT_EQ(menu.cellBox.GetCurCellId(), 30);
}

TEST_F(MenuTest, InvisibleEntriesTakeNoCellButStillStartTheirColumns) {
    StartMode(0);
    // Works on a copy because the other tests share kEntries.
    std::vector<MainMenuEntry> entries = kEntries;
    entries[2].visible = false; // 11
    entries[4].visible = false; // 30
    MainMenuDialog menu(&entries);
    std::vector<CellPlace> grid;
    script.At(5, [&] {
        grid = places(menu.cellBox);
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(menu.DoModal(), MyDialog::kCancelled);
    // With 11 hidden, 12 moves up to row 1 but stays in column 1. With 30 hidden, the second
    // heading still stands over column 2 and 31 takes row 1 below it.
    const std::vector<CellPlace> expected = {
        {0, 0, 0, 1, false}, {5, 0, 1, 0, true}, {12, 1, 1, 1, true}, {0, 2, 0, 2, false}, {31, 2, 1, 2, true}};
    EXPECT_EQ(grid, expected);
}

TEST_F(MenuTest, HardwareKeysMoveChooseAndGoHome) {
    StartMode(2);
    {
        MainMenuDialog menu(&kEntries);
        // Starting from 5 in column 0, Right leads to 11 in column 1, Down to 12 below it, and
        // Return confirms that cell.
        script.At(5, [&] { Key(plat::VK_RIGHT); });
        script.At(15, [&] { Key(plat::VK_DOWN); });
        script.At(25, [&] { Key(plat::VK_RETURN); });
        EXPECT_EQ(menu.DoModal(), MyDialog::kConfirmed);
        EXPECT_EQ(menu.cellBox.GetCurCellId(), 12);
    }
    // Drops what the first menu caused, so a refresh request found below belongs to the Home key.
    host.notes.clear();
    {
        MainMenuDialog menu(&kEntries);
        script.At(5, [&] { Key(plat::VK_HOME); });
        EXPECT_EQ(menu.DoModal(), MyDialog::kCancelled);
        // The request is posted, so it reaches the host only once messages are pumped after the
        // menu's own loop has ended.
        desktop->PumpMessages();
        EXPECT_NE(std::find(host.notes.begin(), host.notes.end(), Note{kCloseIfIdleMessage, 0, 0}), host.notes.end())
            << "Home asks the main window for a refresh";
    }
    // Both menus are gone by now, and each must have taken its keys off the panel's stack again.
    EXPECT_EQ(KeyPanel::Global().StackDepth(), 0u);
}

TEST_F(MenuTest, PngProbesOfTheMenuGridAndAnOpenChoiceList) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        StartMode(mode);
        const GuiResources& res = GuiResources::Global();
        // The main menu grid.
        MainMenuDialog menu(&kEntries);
        script.At(5, [&] {
            const plat::Bitmap shot = Probe("menu_mode" + std::to_string(mode) + ".png");
            MyCellBox& box = menu.cellBox;
            const plat::Point o = box.ClientToScreen(plat::Point{0, 0});
            // Cell 1 is current when the menu opens, and cell 2 serves as the contrast. Both are
            // sampled near the top right corner to stay clear of the text.
            const plat::Rect cur = box.GetCellRect(1).Offset(o.x, o.y);
            EXPECT_EQ(shot.GetPixel(cur.right - 2, cur.top + 2), res.lookColor[40]) << "the current cell";
            const plat::Rect other = box.GetCellRect(2).Offset(o.x, o.y);
            EXPECT_EQ(shot.GetPixel(other.right - 2, other.top + 2), res.lookColor[37]) << "another cell";
            const plat::Rect heading = box.GetCellRect(0).Offset(o.x, o.y);
            EXPECT_TRUE(widgettest::HasColour(shot, heading, listlook::NormalText(0))) << "the heading's text";
            EXPECT_EQ(shot.GetPixel(heading.left + 2, heading.top + 2), res.lookColor[37]);
            // Separators at the left edges of columns 1 (from row 1) and 2.
            const int x1 = o.x + box.ColPos()[1], x2 = o.x + box.ColPos()[2];
            EXPECT_EQ(shot.GetPixel(x1, box.GetCellRect(2).Offset(o.x, o.y).top + 3), listlook::NormalText(0));
            EXPECT_NE(shot.GetPixel(x1, heading.top + 2), listlook::NormalText(0)) << "not through the heading";
            EXPECT_EQ(shot.GetPixel(x2, heading.bottom), listlook::NormalText(0));
            Key(plat::VK_ESCAPE);
        });
        menu.DoModal();

        // A parameter dialog with its choice list open.
        struct Dlg : ModalParamDlg {
            // The row points at this member, and the choice with the same value starts out
            // selected: 2 is the second entry, index 1.
            int value = 2;
            void BuildItems() override {
                MyListItem row;
                row.label = "Range";
                row.value = std::to_string(value);
                row.id = 10;
                row.valueAddr = &value;
                row.valueSize = sizeof value;
                AddItem(row);
                AddTextItem("Other", 11, true);
            }
            void FillSubmenu(int) override {
                for (int v = 1; v <= 3; ++v) {
                    MyListItem item;
                    item.label = std::to_string(v);
                    item.id = 2;
                    // The loop variable changes with every pass and is gone after the loop, so
                    // this relies on AddItem taking the bytes during the call. All three entries
                    // share one id and differ in these bytes.
                    item.valueBytes = &v;
                    item.valueSize = sizeof v;
                    submenu->AddItem(item);
                }
            }
        } dlg;
        // Right on the "Range" row opens the choice list, which the step at 15 then inspects.
        script.At(5, [&] { Key(plat::VK_RIGHT); });
        script.At(15, [&] {
            // A failed ASSERT leaves only this step. The Escape at 30 is still sent, so the dialog
            // does not wait for ever.
            ASSERT_NE(dlg.Submenu(), nullptr);
            const plat::Bitmap shot = Probe("param_mode" + std::to_string(mode) + ".png");
            const plat::Point o = dlg.ClientToScreen(plat::Point{0, 0});
            const plat::Rect row = dlg.GetCellRect(0).Offset(o.x, o.y);
            // At half height the triangle reaches the row's left edge, while near the top the same
            // column still shows the background.
            const int cy = (row.top + row.bottom) / 2;
            if (mode >= 2) {
                EXPECT_EQ(shot.GetPixel(row.left + 2, cy), res.lookColor[56]) << "the marker triangle";
                EXPECT_EQ(shot.GetPixel(row.left + 2, row.top + 1), res.lookColor[38]) << "beside the triangle";
                EXPECT_EQ(shot.GetPixel(row.right - 2, row.top + 2), res.lookColor[41]) << "the current row";
            } else {
                EXPECT_EQ(shot.GetPixel(row.left + 2, row.top + 2), res.lookColor[41]) << "the current row";
            }
            const plat::Rect next = dlg.GetCellRect(1).Offset(o.x, o.y);
            EXPECT_EQ(shot.GetPixel(next.right - 2, next.top + 2), res.lookColor[38]) << "a row of scheme 1";
            ModalParamSubmenu& list = *dlg.Submenu();
            const plat::Point so = list.ClientToScreen(plat::Point{0, 0});
            EXPECT_GE(so.x, dlg.ClientToScreen(plat::Point{dlg.GetClientRect().right, 0}).x)
                << "the choice list opens beside the dialog";
            const plat::Rect entry = list.GetCellRect(1).Offset(so.x, so.y); // value 2, preselected
            EXPECT_EQ(list.GetCurIndex(), 1u);
            // In the large look the sample moves to the right end, because the marker area at the
            // left has a colour of its own.
            const int ex = mode >= 2 ? entry.right - 10 : entry.left + 2;
            EXPECT_EQ(shot.GetPixel(ex, entry.top + 2), res.lookColor[42]) << "the current entry of scheme 2";
            // Closes the choice list only; the dialog needs the second Escape, at 30.
            Key(plat::VK_ESCAPE);
        });
        script.At(30, [&] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        TearDown();
        SetUp();
    }
}

class SelectTest : public listtest::ListTest {};

TEST_F(SelectTest, NotificationsEntriesAndItemData) {
    Start(0);
    MySelectDlg list;
    // The last argument, 4, is the list's id and comes back as the third field of its
    // notifications.
    list.Create(0, 400, 0, 400, 10, 10, 10, 10, &owner, nullptr, 4);
    std::vector<std::string> texts = {"b", "A", "c"};
    list.AddItems(texts, true);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "b", "c"})) << "the caller's vector is sorted too";
    list.AddItemWithData("data", 0x0102030405060708, 9);
    // Called through the SelectionList interface, the way code that knows only that base adds
    // entries.
    static_cast<k2200::SelectionList&>(list).AddItem("from a manager");
    list.RecalcLayout(false);
    list.ShowWindow(true);
    EXPECT_EQ(list.GetAllTexts(), (std::vector<std::string>{"A", "b", "c", "data", "from a manager"}));
    EXPECT_TRUE(list.hasItemData);
    EXPECT_EQ(list.GetCellId(0), 0);
    list.SelectCell(3, true);
    EXPECT_EQ(list.GetCurItemData(), 0x0102030405060708);
    // An entry added without data reports 0, even though the list holds data for another one.
    EXPECT_EQ(list.GetItemData(0), 0);
    // Discards the notes of the selection above, so the next comparison sees only what follows.
    TakeNotes();
    // Two message kinds are expected in order: the change of the current entry as a list
    // notification, then Enter as a select notification.
    list.SelectCell(1, true);
    list.OnEnter();
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{kListNotifyMessage, listnotify::kCurChanged, 4},
                                              {kSelectNotifyMessage, listnotify::kEnter, 4}}));
    // Row 1 is already current, so the clicks cause no change note and only the double click is
    // reported.
    const plat::Point p = list.ClientToScreen(plat::Point{30, list.GetCellRect(1).top + 3});
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    desktop->InjectMouse(plat::WM_LBUTTONDBLCLK, p, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{kSelectNotifyMessage, listnotify::kRightOut, 4}}))
        << "a double click on the current entry acts as Right";
}

TEST_F(SelectTest, RunWindowModalRestoresItsSiblings) {
    Start(0);
    plat::Window parent, a, b, wasDisabled, outside;
    parent.Create(nullptr, {0, 0, 400, 400}, plat::WS_VISIBLE);
    constexpr std::uint32_t tab = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP;
    a.Create(&parent, {0, 0, 10, 10}, tab);
    b.Create(&parent, {20, 0, 30, 10}, tab);
    wasDisabled.Create(&parent, {40, 0, 50, 10}, tab | plat::WS_DISABLED);
    listtest::NotifyRecorder modal;
    modal.Create(&parent, {100, 100, 200, 200}, tab);
    // Both start as true, so a false below proves that the callback ran and found the siblings
    // disabled.
    bool aDuring = true, bDuring = true;
    modal.onApp = [&](std::uint32_t, plat::WParam, plat::LParam) {
        aDuring = a.IsWindowEnabled();
        bDuring = b.IsWindowEnabled();
        desktop->EndModalLoop(modal, 5);
    };
    // Posted before the loop starts and handled inside it, where the callback ends the loop with
    // 5. Without this message nothing here would end it.
    modal.PostMessage(plat::WM_APP + 1);
    // Disabling the parent beforehand shows that its state is restored, not just switched on. It
    // is also why the siblings' own style bits are read afterwards.
    parent.EnableWindow(false);
    EXPECT_EQ(RunWindowModal(&modal), 5);
    EXPECT_FALSE(aDuring);
    EXPECT_FALSE(bDuring);
    // Their own state (the parent is disabled again).
    EXPECT_FALSE(a.GetStyle() & plat::WS_DISABLED);
    EXPECT_FALSE(b.GetStyle() & plat::WS_DISABLED);
    EXPECT_TRUE(wasDisabled.GetStyle() & plat::WS_DISABLED) << "a window disabled before is not met and stays so";
    EXPECT_FALSE(parent.IsWindowEnabled()) << "the parent's state comes back";

    // A window outside the tab ring: the walk ends after one cycle.
    outside.Create(&parent, {300, 300, 310, 310}, plat::WS_CHILD | plat::WS_VISIBLE);
    // With the parent enabled, IsWindowEnabled on a sibling tells its own state again.
    parent.EnableWindow(true);
    // This window is a plain one without a callback, so a timed step has to look at the sibling
    // and end the loop.
    script.At(5, [&] {
        aDuring = a.IsWindowEnabled();
        desktop->EndModalLoop(outside, 6);
    });
    EXPECT_EQ(RunWindowModal(&outside), 6);
    EXPECT_FALSE(aDuring);
    EXPECT_TRUE(a.IsWindowEnabled());
    EXPECT_TRUE(modal.IsWindowEnabled());
}

TEST_F(SelectTest, TextCellsLookAndOrder) {
    Start(0);
    MyTextCell plain("A & B", 3, true);
    MyTextCell disabled("Off", 4, false);
    MyHeaderCell heading("SETTINGS");
    EXPECT_FALSE(heading.selectable);
    EXPECT_EQ(heading.id, 0);
    EXPECT_EQ(heading.GetAlignment(), plat::DT_CENTER);
    EXPECT_EQ(&heading.GetFont(), &listlook::BoldTitleFont());
    // A cell that cannot be selected keeps the disabled colour whether or not it is drawn as
    // current.
    EXPECT_EQ(disabled.GetTextColour(true), disabled.GetTextColour(false));
    EXPECT_EQ(disabled.GetTextColour(true), listlook::DisabledText(0));
    EXPECT_EQ(plain.GetTextColour(true), listlook::CurrentText(0));
    EXPECT_EQ(plain.prefHeight, listlook::RowHeight());
    // Equal texts also compare as true, so this is a less-or-equal order and not the strict one
    // that std::sort requires.
    EXPECT_TRUE(CompareCellTexts(plain, disabled));
    EXPECT_TRUE(CompareCellTexts(plain, plain));
    EXPECT_FALSE(CompareCellTexts(heading, plain));
    // The ampersand is drawn as itself: as wide as measured without prefix processing.
    EXPECT_EQ(plain.prefWidth, utils::GetTextExtentFont(listlook::TitleFont(), "A & B").cx + listlook::TextMargin() +
                                   listlook::kCellRightMargin);
}

} // namespace
