// The home screen's highlight through the large display's MENU dialogs in the
// started program: the tile the user left stays highlighted after a dialog
// closes, saved or cancelled, and the first Enter opens that tile's module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screens/ScreenLauncher.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/lists/ListBox.h"

namespace homefocus {

using programtest::StepDriver;

constexpr int kF2 = 0x71, kF8 = 0x77, kF11 = 0x7A;
constexpr unsigned kTile = 3;

struct Closing {
    const char* name;
    int item;             // the MENU cell
    bool change;          // a choice made in the first row, then "Save"; else Escape
    bool classic = false; // the soft-button look: the settings menu (F8) in place of MENU
};

struct Seen {
    int focusedBefore = -1;
    int focusedAfter = -1;
    int tileModule = -1;
    int openedModule = -1;
};

Seen run(const Closing& c) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    const std::string cfg = programtest::DefaultWorkFolder(work);
    if (c.classic) WriteProfileInt("globals", "facelift", 0, cfg);
    Seen seen;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto home = [&d] { return dynamic_cast<ScreenLauncher*>(d.dialog.HomeScreen()); };
        auto dialogOpen = [&d] { return d.desktop.ModalDepth() > 1; };
        std::deque<StepDriver::Step> steps{
            d.Until([&d, home] { return home() && !d.dialog.ModuleScreen(); }, "no home screen"),
        };
        // The arrows to the tile (the last run's module may have the focus).
        steps.push_back(d.Until([&d, home] {
            const int at = home()->FocusedIndex();
            if (at == int(kTile)) return true;
            d.Key(at < int(kTile) ? plat::VK_RIGHT : plat::VK_LEFT)();
            return false;
        }, "the arrows do not reach the tile"));
        steps.push_back(d.Do([&seen, home] {
            seen.focusedBefore = home()->FocusedIndex();
            seen.tileModule = home()->Icons()[kTile]->GetId();
        }));
        if (c.classic) {
            steps.push_back(d.Key(kF8));
            steps.push_back(d.Until([&d, home, item = c.item] {
                MyListBox* menu = home()->MenuBox();
                if (!menu) return false;
                if (menu->GetCurIndex() != kNoCell && menu->GetCurCellId() == item) return true;
                d.Key(plat::VK_DOWN)();
                return false;
            }, "no settings menu entry"));
            steps.push_back(d.Key(plat::VK_RETURN));
        } else {
            steps.push_back(d.Key(kF11));
            steps.push_back(d.Until([&d] { return d.Modal<MenuDialog>() != nullptr; }, "no MENU dialog"));
            steps.push_back(d.MenuCell(c.item));
        }
        steps.push_back(d.Until([&d] { return !d.Modal<MenuDialog>() && d.desktop.ModalDepth() > 1; },
                                "no dialog of the item"));
        if (c.change) {
            steps.push_back(d.Key(plat::VK_RETURN));
            steps.push_back(d.Until([&d] { return dynamic_cast<ModalParamSubmenu*>(d.desktop.GetFocus()); },
                                    "no choices in the first row"));
            steps.push_back(d.Key(plat::VK_DOWN));
            steps.push_back(d.Key(plat::VK_RETURN));
            steps.push_back(d.Until([&d] { return !dynamic_cast<ModalParamSubmenu*>(d.desktop.GetFocus()); },
                                    "the choices stay"));
            // "Save": F2 on the instrument keys, Left (its soft button) in the other look.
            steps.push_back(d.Key(c.classic ? plat::VK_LEFT : kF2));
        } else {
            steps.push_back(d.Key(plat::VK_ESCAPE));
        }
        steps.push_back(d.Until([dialogOpen] { return !dialogOpen(); }, "the dialog stays"));
        steps.push_back(d.Do([&seen, home] { seen.focusedAfter = home()->FocusedIndex(); }));
        steps.push_back(d.Shot(std::string("home_after_menu_item") + std::to_string(c.item) +
                               (c.classic ? "_classic" : "") + ".png"));
        steps.push_back(d.Key(plat::VK_RETURN));
        steps.push_back(d.Until([&d] { return d.dialog.ModuleScreen() != nullptr; }, "Enter opened nothing"));
        steps.push_back(d.Do([&seen] { seen.openedModule = int(Instrument::Global().currentModule); }));
        return steps;
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace homefocus

TEST(HomeFocusProgram, TheTileStaysHighlightedThroughTheMenusDialogs) {
    using homefocus::Closing;
    const Closing closings[] = {
        {"Trigger Settings changed and saved", 12, true},
        {"Trigger Settings left with Escape", 12, false},
        {"Global Settings left with Escape", 1, false},
        {"About left with Escape", 24, false},
        {"the soft-button look's Trigger Settings saved", 12, true, true},
    };
    for (const Closing& c : closings) {
        SCOPED_TRACE(c.name);
        const homefocus::Seen seen = homefocus::run(c);
        ASSERT_EQ(seen.focusedBefore, int(homefocus::kTile));
        EXPECT_EQ(seen.focusedAfter, int(homefocus::kTile));
        EXPECT_EQ(seen.openedModule, seen.tileModule) << "the first Enter opens the tile left";
    }
}
