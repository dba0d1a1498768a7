// The mouse on the home screen's tiles of the started program: a single
// click only focuses the tile (clicks and drags turn the pages); a double
// click opens its module on the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screens/ScreenLauncher.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace tileclick {

using programtest::StepDriver;

struct Clicked {
    int focusedAfterClick = -1;
    bool moduleAfterClick = true;
    bool moduleAfterDoubleClick = false;
};

Clicked click_tile(unsigned index) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    Clicked out;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto home = [&d] { return dynamic_cast<ScreenLauncher*>(d.dialog.HomeScreen()); };
        auto at = [home, index] {
            plat::Window& icon = *home()->Icons()[index];
            const plat::Rect c = icon.GetClientRect();
            return icon.ClientToScreen(plat::Point{c.Width() / 2, c.Height() / 2});
        };
        auto press = [&d, at](std::vector<std::uint32_t> messages) {
            return d.Do([&d, at, messages] {
                for (std::uint32_t m : messages) d.desktop.InjectMouse(m, at());
            });
        };
        return std::deque<StepDriver::Step>{
            d.Until([&d, home] { return home() && !d.dialog.ModuleScreen(); }, "no home screen"),
            press({plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP}),
            d.Do([&d, &out, home] {
                out.focusedAfterClick = home() ? home()->FocusedIndex() : -1;
                out.moduleAfterClick = d.dialog.ModuleScreen() != nullptr;
            }),
            press({plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP, plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONUP}),
            d.Until([&d] { return d.dialog.ModuleScreen() != nullptr; }, "no module after the double click"),
            d.Do([&out] { out.moduleAfterDoubleClick = true; }),
        };
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return out;
}

} // namespace tileclick

TEST(HomeTileClickProgram, ClickFocusesDoubleClickOpens) {
    const tileclick::Clicked c = tileclick::click_tile(2);
    EXPECT_EQ(c.focusedAfterClick, 2);
    EXPECT_FALSE(c.moduleAfterClick);
    EXPECT_TRUE(c.moduleAfterDoubleClick);
}
