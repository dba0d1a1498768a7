#include "ui/paramdlg/LanguageDlg.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/FileSystem.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/paramdlg/ShortcutsDlg.h"
#include "ui/widgets/DisplaySettings.h"

namespace {

class LanguageDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void Languages(const std::vector<std::string>& files) {
        k2200::make_dirs(AppPaths::LangDir());
        for (const std::string& f : files) std::ofstream(AppPaths::LangDir() + "/" + f) << "[Common]\n";
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // A single-row dialog opens its list at once: moves steps (up when
    // negative), takes the choice, then Left accepts.
    void TakeAndAccept(int steps) {
        script.At(20, [this, steps] {
            for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) Key(steps < 0 ? plat::VK_UP : plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        Keys(60, {plat::VK_LEFT});
    }

    uitest::GlobalsScope keep;
};

TEST_F(LanguageDlgTest, KeyboardBacklightIsOneRowThatOpensAtOnce) {
    StartDialogs();
    InstrumentGlobals copy;
    std::vector<std::string> labels;
    KeyboardDlg probe;
    probe.Load(copy);
    script.At(20, [&] {
        for (unsigned i = 0; probe.Submenu() && i < probe.Submenu()->GetCount(); ++i)
            labels.push_back(probe.Submenu()->GetRow(i)->label);
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(probe.DoModal()) << "Escape in the list opened at once cancels";
    EXPECT_EQ(labels, (std::vector<std::string>{"on", "off"}));

    TakeAndAccept(-1);
    EXPECT_EQ(RunKeyboardDialog(copy), 1);
    EXPECT_TRUE(copy.keyboardBacklight);
    Keys(20, {plat::VK_UP, plat::VK_RETURN});
    Keys(60, {plat::VK_ESCAPE});
    EXPECT_EQ(RunKeyboardDialog(copy), 0);
    EXPECT_TRUE(copy.keyboardBacklight) << "cancel hands nothing back";
}

TEST_F(LanguageDlgTest, LanguagesOfTheFolderAndTheChosenName) {
    StartDialogs();
    Languages({"ENG.txt", "CZE.txt", "ENG_X.txt", "chn.txt"});
    k2200::make_dirs(AppPaths::LangDir() + "/GER.d");
    InstrumentGlobals copy;
    LanguageDlg dlg;
    dlg.Load(copy);
    EXPECT_EQ(Sorted(dlg.Languages()), (std::vector<std::string>{"CZE", "ENG", "chn"}));
    const std::vector<std::string> names = dlg.Languages();
    const size_t eng = std::find(names.begin(), names.end(), "ENG") - names.begin();
    const int steps = eng == 0 ? 1 : -static_cast<int>(eng);
    TakeAndAccept(steps);
    EXPECT_EQ(RunLanguageDialog(copy), 1);
    EXPECT_EQ(copy.language, names[static_cast<size_t>(static_cast<int>(eng) + steps)]);

    // The instrument's own new screen lists Chinese only for the brands that may.
    StartMode(2);
    SetFrontPanel(DisplaySettings::GlobalPtr());
    InstrumentGlobals::Global().virtualUseWindow = false;
    Instrument& instrument = Instrument::Global();
    const auto brand = instrument.brand;
    instrument.brand = 0;
    LanguageDlg own;
    own.Load(copy);
    EXPECT_EQ(Sorted(own.Languages()), (std::vector<std::string>{"CZE", "ENG"}));
    instrument.brand = 5;
    LanguageDlg regional;
    regional.Load(copy);
    EXPECT_EQ(regional.Languages().size(), 3u);
    instrument.brand = brand;
    SetFrontPanel(nullptr);
}

TEST_F(LanguageDlgTest, ShortcutRowsChoicesAndTheWholeListHandedBack) {
    StartDialogs();
    InstrumentGlobals::Global().virtualUseWindow = true;
    InstrumentGlobals::Global().virtualPowerOff = false;
    std::vector<int32_t> table = {26, 0, 0, 0, 0, 0, 0, 16, 0};
    table[2] = 44;
    // The screen offers these, in the order of its command list; 4 is not offered.
    const std::vector<std::pair<int, std::string>> offered = {
        {0, "not used"}, {1, "Global Settings"}, {5, "Brightness"}, {3, "Keyboard"}, {16, "Sensors"}};
    ShortcutsDlg dlg;
    dlg.Load(table, offered, -1);
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "Save"}));
    EXPECT_EQ(rows.values[0], "Exit") << "command 26 in the window";
    EXPECT_EQ(rows.values[2], "???");
    EXPECT_EQ(rows.values[7], "Sensors");
    EXPECT_EQ(ChoicesOf(dlg, 1), (std::vector<std::string>{"not used", "Global Settings", "Brightness", "Keyboard",
                                                            "Sensors"}))
        << "only what the screen offers";

    std::vector<int32_t> copy = table;
    table[4] = 4;
    ShortcutsDlg held;
    held.Load(table, offered, 4);
    const paramdlgtest::Rows one = RowsAtOpen(held);
    EXPECT_EQ(one.labels, (std::vector<std::string>{"5", "Save"})) << "only the pressed shortcut";
    EXPECT_EQ(one.values[0], "Language") << "a command not offered still shows its name";

    // Shortcut 2 := Global Settings (the second choice); the whole list back.
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_LEFT});
    EXPECT_EQ(RunShortcutsDialog(copy, offered, -1), 1);
    std::vector<int32_t> expected = {26, 1, 44, 0, 0, 0, 0, 16, 0};
    EXPECT_EQ(copy, expected);
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_ESCAPE});
    EXPECT_EQ(RunShortcutsDialog(copy, offered, -1), 0);
    EXPECT_EQ(copy, expected);
}

} // namespace
