// The bump test's keys after MENU > Signal Source in the started program (the
// large display, the demo source): once the source is chosen the list's keys
// go with the list; the level step shows its own keys again, idle and while it
// measures.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/bumptest/ScreenModulBumpTest.h"
#include "core/texts/ButtonsSection.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"

namespace bumpsourcekeys {

using programtest::StepDriver;

constexpr int kF11 = 0x7A;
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

struct Seen {
    Captions before, listOpen, after, measuring;
};

Seen run() {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    Seen seen;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [&d] { return dynamic_cast<ScreenModulBumpTest*>(d.dialog.ModuleScreen()); };
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.OpenTile(ScreenModulBumpTest::kModule),
            // The settings dialog comes first; left as it is, the level step.
            d.Until([&d] { return d.desktop.ModalDepth() > 1; }, "no settings dialog"),
            d.Key(plat::VK_ESCAPE),
            d.Until([&d, screen] { return screen() && screen()->Subscreen() && d.desktop.ModalDepth() <= 1; },
                    "no level step"),
            d.Do([&seen] { seen.before = captions(); }),
            d.Key(kF11),
            d.MenuCell(kSignalSourceItem),
            d.Until([screen] { return screen()->List2() != nullptr; }, "no source list"),
            d.Do([&seen] { seen.listOpen = captions(); }),
            // Enter on the current source chooses it again.
            d.Key(plat::VK_RETURN),
            d.Until([screen] { return screen()->List2() == nullptr; }, "the source list stays"),
            d.Do([&seen] { seen.after = captions(); }),
            d.Shot("bumptest_after_source_list.png"),
            d.Key(plat::VK_RETURN),
            d.Until([screen] { return screen()->IsMeasuring(); }, "START measured nothing"),
            d.Do([&seen] { seen.measuring = captions(); }),
            d.Shot("bumptest_measuring_after_source_list.png"),
            d.Key(plat::VK_ESCAPE),
            d.Until([screen] { return !screen()->IsMeasuring(); }, "STOP did not stop"),
        };
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace bumpsourcekeys

TEST(BumpTestSourceKeysProgram, TheListsKeysGoWhenTheSourceIsChosen) {
    using namespace bumpsourcekeys;
    const Seen seen = run();
    namespace texts = k2200::texts;
    const std::string listKeys[] = {texts::Buttons.Find, texts::Buttons.PageUp, texts::Buttons.PageDown};
    // The list showed them while it was open.
    for (const std::string& key : listKeys)
        EXPECT_NE(joined(seen.listOpen).find("[" + key), std::string::npos) << key << joined(seen.listOpen);
    EXPECT_EQ(seen.after, seen.before) << joined(seen.after) << " against " << joined(seen.before);
    for (const std::string& key : listKeys)
        EXPECT_EQ(joined(seen.measuring).find("[" + key), std::string::npos) << key << joined(seen.measuring);
}
