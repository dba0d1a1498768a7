/*
 * Checks the global settings dialog: its rows and values, the rows hidden by display mode or a
 * lack of languages, and the settings that influence one another. Two helpers do most of the work:
 * one opens the dialog and accepts it untouched, the other makes one choice by row position and
 * returns the edited copy. Positions shift when a row is hidden, so the counts in the tests depend
 * on the language files and the mode set before. The last test covers the way from the edited copy
 * to the globals and the settings file.
 */
#include "ui/paramdlg/GlobalSettingsDlg.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/units/UnitTable.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/SettingsStore.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

using Dlg = CGlobalSettingsDialog;

class GlobalSettingsDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    // A language folder holding the given files.
    void Languages(const std::vector<std::string>& files) {
        k2200::make_dirs(AppPaths::LangDir());
        for (const std::string& f : files) std::ofstream(AppPaths::LangDir() + "/" + f) << "[Common]\n";
    }
    // The rows shown over g, then the dialog is accepted untouched.
    paramdlgtest::Rows Shown(const InstrumentGlobals& g) {
        Dlg dlg;
        dlg.Load(g);
        paramdlgtest::Rows rows;
        script.At(5, [&] {
            rows = RowsOf(dlg);
            Key(plat::VK_LEFT);
        });
        EXPECT_TRUE(dlg.DoModal());
        return rows;
    }
    // Opens the row at index, moves steps down from its current choice,
    // takes it and accepts; the edited copy.
    InstrumentGlobals Choose(const InstrumentGlobals& g, int index, int steps, std::vector<std::string>* shown = nullptr) {
        // Positions count visible rows from 0.
        Dlg dlg;
        dlg.Load(g);
        std::vector<int> keys(static_cast<size_t>(index), plat::VK_DOWN);
        keys.push_back(plat::VK_RIGHT);
        Keys(5, keys);
        // Allows ten ticks for each key and 20 more for the list to open. Row 9 needs ten keys, so
        // the choice falls on tick 125 and the accepting Left on 155.
        const std::uint32_t at = 5 + 10 * static_cast<std::uint32_t>(keys.size()) + 20;
        script.At(at, [this, steps] {
            for (int i = 0; i < steps; ++i) Key(plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        script.At(at + 30, [&] {
            // Read after the choice but before Left closes the dialog, so dependent rows already
            // show the new state.
            if (shown) *shown = RowsOf(dlg).values;
            Key(plat::VK_LEFT);
        });
        EXPECT_TRUE(dlg.DoModal());
        return dlg.GetResult();
    }
    uitest::GlobalsScope keep;
};

// The ids in display order with every row visible. Id 11 is Date Format at position 12, id 12 is
// Language at position 13, and 0 is Save.
const std::vector<int> kAllRows = {2, 5, 6, 8, 3, 4, 9, 16, 15, 17, 18, 10, 11, 12, 19, 20, 25, 26, 27, 32, 33, 36, 0};

TEST_F(GlobalSettingsDlgTest, RowsValuesAndLanguageList) {
    StartDialogs();
    Languages({"ENG.txt", "CZE.txt", "ENG_X.txt"});
    // A folder inside the language folder must not turn up as a language.
    k2200::make_dirs(AppPaths::LangDir() + "/GER.d");
    InstrumentGlobals g;
    g.anglesCounting = true;
    paramdlgtest::Rows rows = Shown(g);
    EXPECT_EQ(rows.ids, kAllRows);
    const std::vector<std::string> values = {
        "on", "on", "off", "yes", "off", "off", "metric", "Hz", "Hz", "undef", "-180\u00B0;180\u00B0", "32",
        "dd.mm.yyyy", "ENG", "off", "on", "linear", "real time", "continue", "PCM, 24 bit",
        "against rotation (\u00B0\u1D2C\u1D3F)", "high"};
    ASSERT_GE(rows.values.size(), values.size());
    // Compares the 22 values before Save, which has none listed here.
    EXPECT_EQ(std::vector<std::string>(rows.values.begin(), rows.values.begin() + values.size()), values);
    EXPECT_EQ(rows.labels[0], "Display Route Values");
    EXPECT_EQ(rows.labels[9], "Power/Line Frequency[Hz]");

    Dlg dlg;
    dlg.Load(g);
    std::vector<std::string> names = dlg.Languages();
    // Sorted because the test fixes which names are found, not their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CZE", "ENG"})) << "folders and names with '_' skipped";
}

TEST_F(GlobalSettingsDlgTest, SmallLayoutAndSingleLanguageHideRows) {
    StartDialogs();
    Languages({"ENG.txt", "ENG_X.txt"});
    std::vector<int> withoutLanguage = kAllRows;
    withoutLanguage.erase(std::find(withoutLanguage.begin(), withoutLanguage.end(), 12));
    // ENG_X is skipped, so one language remains and the row with id 12 has nothing to choose from.
    EXPECT_EQ(Shown(InstrumentGlobals()).ids, withoutLanguage);

    // With ENG still present there are two languages now, so it is the display mode that hides the
    // row here.
    Languages({"CZE.txt"});
    StartMode(2);
    std::vector<int> small = withoutLanguage;
    small.erase(std::find(small.begin(), small.end(), 11));
    EXPECT_EQ(Shown(InstrumentGlobals()).ids, small) << "no date format nor language in display mode 2";
}

TEST_F(GlobalSettingsDlgTest, HiddenRouteValuesKeepAutoSaveOn) {
    StartDialogs();
    InstrumentGlobals g;
    g.routeSave = false;
    InstrumentGlobals off = Choose(g, 0, 1);  // "off"
    // While the route values are hidden nobody could save by hand from them, so the first
    // assertion goes with the second: turning them off switches auto save on, although it was off
    // before.
    EXPECT_FALSE(off.routeGraphVisibility);
    EXPECT_TRUE(off.routeSave);

    // Sets up the forbidden pair again by hand. An unrelated choice is enough to restore auto
    // save, so the rule is applied after the choice and not just on row 0.
    off.routeSave = false;
    InstrumentGlobals grid = Choose(off, 14, 1);  // Graph Grid "off" (no language row)
    EXPECT_FALSE(grid.graphGrid);
    EXPECT_TRUE(grid.routeSave) << "any later choice while route values stay hidden";

    InstrumentGlobals stays = Choose(grid, 1, 1);  // Route Auto Save "off"
    EXPECT_TRUE(stays.routeSave);
}

TEST_F(GlobalSettingsDlgTest, LanguageChoiceSetsTheName) {
    StartDialogs();
    Languages({"ENG.txt", "CZE.txt"});
    Dlg probe;
    probe.Load(InstrumentGlobals());
    const std::vector<std::string> names = probe.Languages();
    ASSERT_EQ(names.size(), 2u);
    InstrumentGlobals g;
    // Makes the first name the current entry, so that one step down takes the second, whatever
    // order the folder was read in.
    g.language = names[0];
    g.routeGraphVisibility = false;
    g.routeSave = false;
    InstrumentGlobals chosen = Choose(g, 13, 1);
    EXPECT_EQ(chosen.language, names[1]);
    // Here the pair of hidden route values and auto save off stays as loaded, in contrast to the
    // choices tested above.
    EXPECT_FALSE(chosen.routeSave) << "the language choice leaves route auto save alone";
}

TEST_F(GlobalSettingsDlgTest, PowerLineFrequencyFollowsTheDialogsUnit) {
    StartDialogs();
    InstrumentGlobals g;
    g.frequencyUnit = k2200::kUnitRpm;
    std::vector<std::string> shown;
    // The frequency is stored in Hz and multiplied by 60 for display in RPM: 60 is kept and 3600
    // is shown.
    InstrumentGlobals sixty = Choose(g, 9, 2, &shown);  // undef, 50, 60
    EXPECT_DOUBLE_EQ(sixty.utilityFreq, 60.0);
    EXPECT_EQ(shown[9], "3600");

    InstrumentGlobals hz;
    InstrumentGlobals rpm = Choose(hz, 7, 1, &shown);  // Frequency Unit: Hz -> RPM
    EXPECT_EQ(rpm.frequencyUnit, k2200::kUnitRpm);
    hz.utilityFreq = 50.0;
    Choose(hz, 7, 1, &shown);
    EXPECT_EQ(shown[9], "3000") << "the power-line row follows the unit chosen in the dialog";

    struct Typed {
        const char* text;
        double stored;
        const char* shown;
    };
    // The sign is dropped, zero means undef, and text that is no number also ends at zero. Unlike
    // in the sensor dialog, no message box appears for it.
    const Typed cases[] = {{"-50", 50.0, "50"}, {"0", 0.0, "undef"}, {"abc", 0.0, "undef"}, {"49.5", 49.5, "49.5"}};
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        Dlg dlg;
        dlg.Load(InstrumentGlobals());
        TypeInto(dlg, Dlg::kPowerFreq, c.text);
        EXPECT_TRUE(boxes.empty());
        EXPECT_DOUBLE_EQ(dlg.GetResult().utilityFreq, c.stored);
        // Opens a fresh dialog over the result, so the text comes from the stored number and not
        // from what was typed.
        EXPECT_EQ(Shown(dlg.GetResult()).values[9], c.shown);
    }
}

// Binary mode keeps line endings as they are, so two results can be compared byte for byte.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The menu's sequence: the opener edits a copy; the globals take it and the
// section is saved only when it answers OK.
TEST_F(GlobalSettingsDlgTest, OpenerChangesAndSavesOnlyOnOk) {
    StartDialogs();
    SettingsStore store;
    const std::string file = dir.File("work/settings.cfg");
    store.Open(file, dir.File("work/profiles"));
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    globals = InstrumentGlobals();
    // The dialog works on a copy, so any answer other than 1 leaves both the globals and the file
    // as they were.
    const auto menu = [&] {
        InstrumentGlobals copy = globals;
        if (RunGlobalSettingsDialog(copy) != 1) return false;
        globals = copy;
        store.SaveGlobals();
        return true;
    };
    // Writes the defaults once, to have a known file for the comparison after the cancelled run.
    store.SaveGlobals();
    const std::string before = FileBytes(file);

    // Cancel after a choice: the globals and the file stay.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});  // Route Auto Forward
    // Forward starts at off, the second entry, so one step up takes on.
    Keys(60, {plat::VK_UP, plat::VK_RETURN});
    script.At(100, [this] {
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/global_settings.png");
    });
    Keys(110, {plat::VK_ESCAPE});
    EXPECT_FALSE(menu());
    EXPECT_FALSE(globals.routeForward);
    EXPECT_EQ(FileBytes(file), before);

    // OK with the same choice: taken and saved.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(60, {plat::VK_UP, plat::VK_RETURN});
    Keys(110, {plat::VK_LEFT});
    EXPECT_TRUE(menu());
    EXPECT_TRUE(globals.routeForward);
    EXPECT_TRUE(store.ReadBool("globals", "route forward", false));
    // A second store opened on the same file proves that the value comes from the disk and not
    // from the memory of the first.
    SettingsStore reread;
    reread.Open(file, dir.File("work/profiles"));
    EXPECT_TRUE(reread.ReadBool("globals", "route forward", false)) << "written to the file";
}

} // namespace
