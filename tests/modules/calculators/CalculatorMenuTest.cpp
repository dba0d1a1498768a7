// The calculator menu: its cells, ids and separator, opening each page in
// the host dialog, the selection kept after a page closes, a fresh page each
// time, and Home closing only the page.
#include <string>
#include <vector>

#include "modules/calculators/ScienCalculatorLayer.h"
#include "modules/calculators/StdCalculatorLayer.h"
#include "modules/calculators/UnitsLayer.h"
#include "platform/gui/Messages.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListLook.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace {

// Each test schedules its steps with script.At and then blocks in DoModal, whose loop runs them,
// so the steps have to be registered before that call. Keys sent in a step take effect after it
// returns, which is why their results are checked in a later step. RunningPage gives null whenever
// the focus is on something other than a calculator page, for instance while the menu has the
// keys.
class CalculatorMenuTest : public calctest::CalculatorTest {
protected:
    // The page that has the focus (a running host dialog gives it to its page).
    CalculatorLayer* RunningPage() const { return dynamic_cast<CalculatorLayer*>(desktop->GetFocus()); }
};

TEST_F(CalculatorMenuTest, CellsIdsAndSeparator) {
    Start(2);
    CalculatorMenuDialog menu;
    script.At(10, [&] {
        const struct {
            const char* text;
            int id;
            bool selectable;
        } expected[] = {
            {"CALCULATOR", 0, false},
            {"Standard Calculator", 1, true},
            {"Scientific Calculator", 2, true},
            {"Units Converter", 3, true},
            {"VIBRATION CALCULATOR", 0, false},
            {"Vibration Units Converter", 5, true},
            {"Bearings Calculator", 6, true},
            {"Belt Frequency Calculator", 7, true},
            {"Gearbox Calculator", 8, true},
        };
        // The count is asserted before the loop so that a short list stops the step instead of
        // being indexed past its end.
        ASSERT_EQ(menu.cellBox.GetCount(), std::size(expected));
        for (unsigned i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(menu.cellBox.GetCellText(i), expected[i].text);
            // The two headings cannot be selected, and the 0 the table gives them is not compared.
            // The other ids equal their row index, so the heading at index 4 leaves no cell with
            // id 4.
            if (expected[i].selectable) {
                EXPECT_EQ(menu.cellBox.GetCellId(i), expected[i].id);
            }
            EXPECT_EQ(menu.cellBox.IsCellSelectable(i), expected[i].selectable) << i;
        }
        // The box opens on index 1, the first cell that can be selected, and not on the heading
        // above it.
        EXPECT_EQ(menu.cellBox.GetCurCellText(), "Standard Calculator");
        // Two columns, each half the work area.
        const int half = ScreenMetrics::Global().workArea.Width() / 2;
        // Cell 4 is the second heading, which starts the second column: it shares the top of cell
        // 0 and lies half a work area to its right.
        const plat::Rect right = menu.cellBox.GetCellRect(4);
        EXPECT_EQ(menu.cellBox.GetCellRect(0).top, right.top);
        EXPECT_EQ(right.left - menu.cellBox.GetCellRect(0).left, half);
        // The separator at the left edge of the second column, down the box.
        desktop->Compose();
        // Cell rectangles are relative to the box, so the box's screen position is added before
        // the frame is probed. The probe lies at nine tenths of the height, 360 pixels down a box
        // of 400, so a line that stops halfway would fail.
        const plat::Rect box = utils::GetClientRectOnScreen(menu.cellBox);
        const int x = box.left + right.left, y = box.top + box.Height() * 9 / 10;
        EXPECT_TRUE(widgettest::HasColour(desktop->ScreenFrame(), {x - 1, y, x + 2, y + 1}, listlook::NormalText(0)));
        // A few pixels further right the line's colour must be gone, which tells a thin line from
        // a filled area.
        EXPECT_FALSE(widgettest::HasColour(desktop->ScreenFrame(), {x + 6, y, x + 9, y + 1}, listlook::NormalText(0)));
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(menu.DoModal(), MyDialog::kCancelled);
}

TEST_F(CalculatorMenuTest, PagesOpenFreshAndCloseBackToTheMenu) {
    Start(2);
    CalculatorMenuDialog menu;
    // Set by the step at 20 alone, so a non-null value after DoModal proves that this step got
    // past its page check.
    const CalculatorLayer* first = nullptr;
    std::vector<std::string> opened;
    script.At(10, [&] { Key(plat::VK_RETURN); });
    script.At(20, [&] {
        auto* pad = dynamic_cast<StdCalculatorLayer*>(RunningPage());
        ASSERT_NE(pad, nullptr);
        first = pad;
        // 7 + 1 and Enter leave 8 on the main line, so the page has something to clear before it
        // can close.
        Key(plat::VK_NUMPAD0 + 7);
        Key(plat::VK_ADD);
        Key(plat::VK_NUMPAD0 + 1);
        Key(plat::VK_RETURN);
    });
    script.At(30, [&] {
        auto* pad = dynamic_cast<StdCalculatorLayer*>(RunningPage());
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->mainLine.GetText(), "8");
        // The first Escape finds a formula and empties it, the second finds none and closes the
        // page. With a single one the page would still have the focus at 40.
        Key(plat::VK_ESCAPE); // clears
        Key(plat::VK_ESCAPE); // closes
    });
    script.At(40, [&] {
        EXPECT_TRUE(menu.IsInModalLoop());
        EXPECT_EQ(RunningPage(), nullptr);
        EXPECT_EQ(menu.cellBox.GetCurCellText(), "Standard Calculator"); // selection kept
        Key(plat::VK_RETURN);
    });
    script.At(50, [&] {
        auto* pad = dynamic_cast<StdCalculatorLayer*>(RunningPage());
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->mainLine.GetText(), ""); // a fresh page
        EXPECT_EQ(pad->evaluator.IsEmpty(), true);
        EXPECT_FALSE(pad->evaluator.HasMemory());
        Key(plat::VK_HOME); // closes only the page
    });
    script.At(60, [&] {
        EXPECT_TRUE(menu.IsInModalLoop());
        Key(plat::VK_DOWN);
    });
    // The list's notification of the move reaches the menu before Enter.
    script.At(65, [&] { Key(plat::VK_RETURN); });
    script.At(70, [&] {
        EXPECT_NE(dynamic_cast<ScienCalculatorLayer*>(RunningPage()), nullptr);
        Key(plat::VK_ESCAPE);
    });
    // Every machinery page opens and closes with one Escape.
    const char* pages[] = {"Vibration Units Converter", "Bearings Calculator", "Belt Frequency Calculator",
                           "Gearbox Calculator"};
    for (size_t i = 0; i < std::size(pages); ++i) {
        // Each page takes two steps 10 apart: the first page at 80 and 90, the last at 140 and
        // 150, ahead of the closing step at 200.
        const std::uint32_t t = 80 + 20 * static_cast<std::uint32_t>(i);
        // i is captured by value because the step runs after the loop has ended. The other names
        // can go by reference since they live until DoModal has returned.
        script.At(t, [&, i] {
            ASSERT_TRUE(menu.cellBox.SelectCellByTextOnly(pages[i]));
            Key(plat::VK_RETURN);
        });
        script.At(t + 10, [&, i] {
            CalculatorLayer* page = RunningPage();
            ASSERT_NE(page, nullptr) << pages[i];
            opened.push_back(pages[i]);
            EXPECT_EQ(page->GetParent()->GetWindowRect(), ScreenMetrics::Global().workArea);
            Key(plat::VK_ESCAPE);
        });
    }
    script.At(200, [&] {
        EXPECT_EQ(menu.cellBox.GetCurCellText(), "Gearbox Calculator");
        Key(plat::VK_ESCAPE);
    });
    EXPECT_EQ(menu.DoModal(), MyDialog::kCancelled);
    EXPECT_NE(first, nullptr);
    // A page that did not open leaves its step before the push_back, so the full size shows that
    // all four were reached.
    EXPECT_EQ(opened.size(), std::size(pages));
}

TEST_F(CalculatorMenuTest, MoveAndEnterInOnePumpLeaveThePageItsKeys) {
    Start(2);
    CalculatorMenuDialog menu;
    bool menuRan = false;
    script.At(10, [&] {
        // The list's notification of the move is still queued when Enter opens the page.
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    script.At(20, [&] {
        EXPECT_NE(dynamic_cast<ScienCalculatorLayer*>(RunningPage()), nullptr);
        Key(plat::VK_ESCAPE); // the page's: an empty formula closes the page
    });
    script.At(30, [&] {
        menuRan = menu.IsInModalLoop();
        EXPECT_EQ(RunningPage(), nullptr);
        EXPECT_EQ(menu.cellBox.GetCurCellText(), "Scientific Calculator");
        // Down from Scientific Calculator lands on Units Converter, the page the next step
        // expects.
        Key(plat::VK_DOWN); // the menu has its keys again
        Key(plat::VK_RETURN);
    });
    script.At(40, [&] {
        EXPECT_NE(dynamic_cast<UnitsLayer*>(RunningPage()), nullptr);
        Key(plat::VK_ESCAPE);
    });
    script.At(50, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(menu.DoModal(), MyDialog::kCancelled);
    EXPECT_TRUE(menuRan);
}

TEST_F(CalculatorMenuTest, SoftButtonModeClosesWithEnterAndEscape) {
    Start(0);
    ASSERT_FALSE(HardwareKeyMode);
    StdCalculatorLayer pad;
    // The dialog is given a pointer to the page and the second dialog hosts the same page again,
    // so pad is declared first and outlives both.
    CalculatorDialog dialog(&pad);
    script.At(10, [&] {
        EXPECT_NE(DialogBtnPanel.Entry(2, 0).enabled, 0); // Cancel
        EXPECT_NE(DialogBtnPanel.Entry(12, 0).enabled, 0); // OK
        Key(plat::VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), MyDialog::kConfirmed);
    CalculatorDialog again(&pad);
    script.At(10, [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(again.DoModal(), MyDialog::kCancelled);
}

} // namespace
