// The in-process rig itself: the settings choose the source, a module opens
// with its parameter, boxes are answered by the planned bit, the captions
// and panes are those the screen set.
#include <gtest/gtest.h>

#include "app/screens/ScreenModul.h"
#include "core/texts/MenuSection.h"
#include "settings/instrument/SourceSlot.h"
#include "app/shell/ShellScreen.h"
#include "tests/app/AppRig.h"

namespace {

using apptest::AppRig;

TEST(AppRig, SettingsChooseTheGeneratorOrTheDemoSource) {
    struct Case {
        bool generator;
        int32_t kind;
        const char* name;
    };
    for (const Case c : {Case{true, SourceSlot::kGenerator, "tone.json"}, Case{false, SourceSlot::kDemo, "demo.txt"}}) {
        SCOPED_TRACE(c.name);
        const std::string settings = c.generator ? AppRig::GeneratorSettings(c.name) : AppRig::DemoSettings(c.name);
        AppRig rig(settings, [&] {
            if (c.generator) AppRig::WriteTone(c.name, 1000, 100);
            else AppRig::WriteDemo(c.name, "1000 50 1\n");
        });
        ASSERT_TRUE(rig.Open());
        ASSERT_FALSE(Instrument::Global().slots.empty());
        EXPECT_EQ(Instrument::Global().slots[0]->kind, c.kind);
        EXPECT_EQ(Instrument::Global().slots[0]->name, c.name);
    }
}

TEST(AppRig, OpensAModuleAndAnswersBoxesByTheirBit) {
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    // A module without a screen of its own shows the placeholder: every
    // module has one now, so module 19's maker is taken away meanwhile.
    const shell::ScreenMaker kept = shell::FindModuleScreen(19);
    shell::RegisterModuleScreen(19, {});
    struct Restore {
        shell::ScreenMaker maker;
        ~Restore() {
            if (maker) shell::RegisterModuleScreen(19, maker);
        }
    } restore{kept};
    rig.OpenModule(19, "ignored");
    auto* screen = rig.ModuleAs<PlaceholderScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AppRig::Caption(2), k2200::texts::Menu.MainScreen);
    EXPECT_TRUE(AppRig::Enabled(2));
    EXPECT_FALSE(AppRig::Pane(0).empty());

    rig.Boxes().planned = {msgbits::kYes};
    int first = 0, second = 0;
    const int mask = msgbits::kYes | msgbits::kNo | msgbits::kCancel;
    first = CMsgDlg("first?", mask, 0, "text").DoModal();
    // Nothing planned any more: the safe answer.
    second = CMsgDlg("second?", mask, 0, "").DoModal();
    EXPECT_EQ(first, msgbits::kYes);
    EXPECT_EQ(second, msgbits::kNo);
    ASSERT_EQ(rig.Boxes().seen.size(), 2u);
    EXPECT_EQ(rig.Boxes().seen[0].caption, "first?");
    EXPECT_EQ(rig.Boxes().seen[0].text, "text");
    EXPECT_EQ(rig.Boxes().seen[0].mask, mask);
    EXPECT_TRUE(rig.Boxes().Saw("second?"));
    EXPECT_TRUE(std::filesystem::exists(rig.Snapshot("rig.png")));
}

} // namespace
