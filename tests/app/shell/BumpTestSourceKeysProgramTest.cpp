// The bump test after Global > Signal Source in the started program (the
// demo source): once the source is chosen the list's keys go with the list
// (the large display); the level step shows its own keys again, idle and
// while it measures; and the list's title goes with it, in each look.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/bumptest/ScreenModulBumpTest.h"
#include "core/texts/ButtonsSection.h"
#include "tests/app/shell/ProgramRun.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/SignalSourceSection.h"
#include "settings/store/IniFile.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyStatusBar.h"

namespace bumpsourcekeys {

using programtest::StepDriver;

constexpr int kF8 = 0x77, kF11 = 0x7A;
constexpr int kSignalSourceItem = 11;

// Each instrument key's caption, and "+" when it is enabled.
using Captions = std::array<std::string, KeyPanel::kKeys>;

Captions captions() {
    Captions c;
    for (int k = 0; k < KeyPanel::kKeys; ++k)
        c[size_t(k)] = KeyPanel::Global().GetKeyCaption(k) + (KeyPanel::Global().IsKeyIndexEnabled(k) ? "+" : "");
    return c;
}

std::string joined(const Captions& c) {
    std::string s;
    for (const std::string& t : c) s += "[" + t + "]";
    return s;
}

// The left texts of the top bar's panes, one "|" after each.
std::string titles(Screen& screen) {
    std::string s;
    for (int pane = 0; pane < screen.TopBar().PaneCount(); ++pane) s += screen.TopBar().Pane(pane).leftText + "|";
    return s;
}

struct Seen {
    Captions before, listOpen, after, measuring;
    std::string titleListOpen, titleAfter, titleMeasuring;
};

// The look's display mode (the settings' facelift): 0 the classic look, whose
// F8 opens the global menu as rows on the screen; 2 the large display, whose
// F11 opens the MENU dialog.
Seen run(int facelift) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    WriteProfileInt("globals", "facelift", facelift, programtest::DefaultWorkFolder(work));
    Seen seen;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [&d] { return dynamic_cast<ScreenModulBumpTest*>(d.dialog.ModuleScreen()); };
        const std::deque<StepDriver::Step> chooseSource =
            facelift == 0 ? std::deque<StepDriver::Step>{d.Key(kF8),
                                                         programtest::walk_to<MyListBox>(
                                                             d, [screen] { return screen()->MenuBox(); },
                                                             kSignalSourceItem, "no Signal Source row"),
                                                         d.Key(plat::VK_RETURN)}
                          : std::deque<StepDriver::Step>{d.Key(kF11), d.MenuCell(kSignalSourceItem)};
        std::deque<StepDriver::Step> steps{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.OpenTile(ScreenModulBumpTest::kModule),
            // The settings dialog comes first; left as it is, the level step.
            d.Until([&d] { return d.desktop.ModalDepth() > 1; }, "no settings dialog"),
            d.Key(plat::VK_ESCAPE),
            d.Until([&d, screen] { return screen() && screen()->Subscreen() && d.desktop.ModalDepth() <= 1; },
                    "no level step"),
            d.Do([&seen] { seen.before = captions(); }),
        };
        steps.insert(steps.end(), chooseSource.begin(), chooseSource.end());
        const std::string look = facelift == 0 ? "_classic" : "";
        const std::deque<StepDriver::Step> rest{
            d.Until([screen] { return screen()->List2() != nullptr; }, "no source list"),
            d.Do([&seen, screen] {
                seen.listOpen = captions();
                seen.titleListOpen = titles(*screen());
            }),
            d.Shot("bumptest_source_list" + look + ".png"),
            // Enter on the current source chooses it again.
            d.Key(plat::VK_RETURN),
            d.Until([screen] { return screen()->List2() == nullptr; }, "the source list stays"),
            d.Do([&seen, screen] {
                seen.after = captions();
                seen.titleAfter = titles(*screen());
            }),
            d.Shot("bumptest_after_source_list" + look + ".png"),
            d.Key(plat::VK_RETURN),
            d.Until([screen] { return screen()->IsMeasuring(); }, "START measured nothing"),
            d.Do([&seen, screen] {
                seen.measuring = captions();
                seen.titleMeasuring = titles(*screen());
            }),
            d.Shot("bumptest_measuring_after_source_list" + look + ".png"),
            d.Key(plat::VK_ESCAPE),
            d.Until([screen] { return !screen()->IsMeasuring(); }, "STOP did not stop"),
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        return steps;
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace bumpsourcekeys

TEST(BumpTestSourceKeysProgram, TheListsKeysGoWhenTheSourceIsChosen) {
    using namespace bumpsourcekeys;
    const Seen seen = run(2);
    namespace texts = k2200::texts;
    const std::string listKeys[] = {texts::Buttons.Find, texts::Buttons.PageUp, texts::Buttons.PageDown};
    // The list showed them while it was open.
    for (const std::string& key : listKeys)
        EXPECT_NE(joined(seen.listOpen).find("[" + key), std::string::npos) << key << joined(seen.listOpen);
    EXPECT_EQ(seen.after, seen.before) << joined(seen.after) << " against " << joined(seen.before);
    for (const std::string& key : listKeys)
        EXPECT_EQ(joined(seen.measuring).find("[" + key), std::string::npos) << key << joined(seen.measuring);
}

// In the classic look the list's title stands in the top bar's last pane;
// once the source is chosen only the module's title is left there, idle and
// while measuring.
TEST(BumpTestSourceKeysProgram, TheListsTitleGoesWhenTheSourceIsChosen) {
    using namespace bumpsourcekeys;
    const std::string& listTitle = k2200::texts::SignalSource.SelectSignalSource;
    const Seen seen = run(0);
    EXPECT_NE(seen.titleListOpen.find(listTitle), std::string::npos) << seen.titleListOpen;
    for (const std::string& title : {seen.titleAfter, seen.titleMeasuring}) {
        EXPECT_EQ(title.find(listTitle), std::string::npos) << title;
        EXPECT_EQ(title.rfind(k2200::texts::Moduls.BumpTest + "|", 0), 0u) << title;
    }
}
