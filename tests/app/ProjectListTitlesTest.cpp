// The large display's project lists of the advanced balancer and the
// waveform animation, opened by the main dialog: their title bar reads
// "Project List" with or without rows, the current row's time stands at the
// bar's right, and the menu key (F8) reaches "New".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/advbalancer/ScreenModulAdvBalancer.h"
#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "tests/app/AppRig.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/DateTexts.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

TEST(ProjectListTitles, LargeDisplayTitleBarKeepsTheTitleAndShowsTheRowsTime) {
    const unsigned modules[] = {ScreenModulAdvBalancer::kModule, ScreenModulWavAnimation::kModule};
    for (unsigned module : modules) {
        SCOPED_TRACE(module);
        AppRig rig("[globals]\r\nfacelift=2\r\n");
        ASSERT_TRUE(rig.Open());
        rig.OpenModule(module);
        Screen* screen = screens::ActiveScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->List1(), nullptr);
        const CMyStatusBar& bar = screen->SecondBar();
        const auto time = [&] { return bar.Pane(bar.GetLastPane()).rightText; };
        // No rows: the title, no time.
        EXPECT_EQ(bar.GetMessage(), texts::MenuProject.ProjectList);
        EXPECT_EQ(time(), "");
        KeyPanel& keys = KeyPanel::Global();
        EXPECT_EQ(keys.GetKeyCaption(6), texts::Menu.Project);
        ASSERT_TRUE(keys.IsKeyIndexEnabled(6));
        // F8, then "New" (the menu's first entry) with a typed name.
        rig.prompt.typed.push_back(std::string("P1"));
        rig.Key(plat::VK_F8);
        ASSERT_NE(screen->MenuBox(), nullptr);
        EXPECT_EQ(screen->MenuBox()->GetCurCellId(), 1);
        rig.Key(plat::VK_RETURN);
        ASSERT_NE(screen->List1(), nullptr);
        ASSERT_EQ(screen->List1()->GetCount(), 1u);
        EXPECT_EQ(screen->List1()->GetCurCellText(), "P1");
        EXPECT_EQ(bar.GetMessage(), texts::MenuProject.ProjectList);
        EXPECT_EQ(time(), ui::FileTimeToText(static_cast<plat::FileTime>(screen->List1()->GetCurItemData())));
        EXPECT_NE(time(), "");
        EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    }
}

} // namespace
