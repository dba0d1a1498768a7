/*
 * Drives the appearance and display dialogs with scripted keys and compares their rows, choice
 * lists and results with fixed expectations. A test first sets up what a dialog reads, such as the
 * running mode, colour scheme files on disk or a recording power backend, then loads settings into
 * the dialog and opens it. Keys are queued before the modal call, because the test gets control
 * back only once the dialog has closed. Anything visible only while it is open is therefore
 * captured from inside a script step.
 */
#include "ui/paramdlg/AppearanceDlg.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "settings/paths/AppPaths.h"
#include "system/power/SystemPowerManagement.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/widgets/DisplaySettings.h"

namespace {

class AppearanceDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    // Undoes the process-wide state a test may have left: the disc folder and the power backend.
    // Initialize() follows SetBackend(nullptr) so that the power manager starts over without the
    // recording backend. The base class goes last, after these settings are back.
    void TearDown() override {
        k2200::set_instrument_disc_folder({});
        utils::GetPowerManagement().SetBackend(nullptr);
        utils::GetPowerManagement().Initialize();
        ParamDlgTest::TearDown();
    }
    // The folder is made first because an ofstream does not create missing folders; it would only
    // set its fail bit, and the scheme would be absent without an error. An empty list still
    // creates the folder.
    void Schemes(const std::vector<std::string>& files) {
        k2200::make_dirs(AppPaths::ColorsDir());
        for (const std::string& f : files) std::ofstream(AppPaths::ColorsDir() + "/" + f) << "0 0 0\n";
    }
    static bool Exists(const std::string& path) { return k2200::path_exists(path); }
    // Fills in the backend before Initialize(), so the manager starts with these values. 600
    // seconds is the 10 minutes that the display tests expect to see. Passing false leaves the
    // turn-off setting unsupported.
    void Power(bool turnoff) {
        power = std::make_shared<utils::RecordingPowerBackend>();
        power->brightness = 70;
        power->turnoffSupported = turnoff;
        power->turnoffSeconds = 600;
        utils::GetPowerManagement().SetBackend(power);
        utils::GetPowerManagement().Initialize();
    }

    uitest::GlobalsScope keep;
    // Null until Power() has run, so a test may look at the recorded requests only after calling
    // it.
    std::shared_ptr<utils::RecordingPowerBackend> power;
};

// The right-buttons row, 23, needs both mode 2 and full screen: the same mode in a window drops
// it, and so does full screen in mode 1. The closing 0 in each list is the id of the last row.
TEST_F(AppearanceDlgTest, RowsFollowTheModeAndTheWindow) {
    struct Case {
        int mode;
        bool window;
        std::vector<int> ids;
    };
    // Style 22, right buttons 23 (full screen, new style), scheme 21,
    // button text 24 (running mode below 2).
    const Case cases[] = {{0, true, {22, 21, 24, 0}}, {1, false, {22, 21, 24, 0}}, {2, false, {22, 23, 21, 0}},
                          {2, true, {22, 21, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.window ? " window" : " full screen"));
        StartDialogs();
        StartMode(c.mode);
        InstrumentGlobals g;
        g.virtualUseWindow = c.window;
        CAppearanceDlg dlg;
        dlg.Load(g);
        EXPECT_EQ(RowsAtOpen(dlg).ids, c.ids);
        // Each case gets a fresh fixture. Ending the pass with SetUp() also leaves one set-up
        // fixture for the framework's own TearDown() after the last case.
        TearDown();
        SetUp();
    }
}

TEST_F(AppearanceDlgTest, ValueTextsAndSchemeChoices) {
    StartDialogs();
    Schemes({"blue.col", "red_2.col", ".hidden"});
    // A folder whose name ends like a scheme file, to show that the extension alone does not make
    // an entry a scheme.
    k2200::make_dirs(AppPaths::ColorsDir() + "/sub.col");
    InstrumentGlobals g;
    // Scheme 0 is black, 1 is white and 2 means a file, named by colorSchemeName without its
    // extension. That is why the scheme row below shows "blue" and not a fixed text.
    g.colorScheme = 2;
    g.colorSchemeName = "blue";
    g.buttonTextColor = 0;
    CAppearanceDlg dlg;
    dlg.Load(g);
    std::vector<std::string> names = dlg.SchemeNames();
    // Sorted because a folder listing has no fixed order; the test depends on which names are
    // found, not on their sequence.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "blue", "red_2"})) << "folders skipped, '_' kept";
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.labels[0], "Interface Style");
    EXPECT_EQ(rows.values, (std::vector<std::string>{"Old (QR7 I)", "blue", "black", ""}));

    std::vector<std::string> choices = ChoicesOf(dlg, 1);
    // Two fixed schemes, three files and "create" make 6. The check stops the test on failure,
    // since begin() + 2 and back() below need a list that is long enough.
    ASSERT_EQ(choices.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(choices.begin(), choices.begin() + 2), (std::vector<std::string>{"black", "white"}));
    EXPECT_EQ(choices.back(), "create");
    EXPECT_EQ(ChoicesOf(dlg, 0), (std::vector<std::string>{"Old (QR7 I)", "Old (QR7 II)", "New (QR8)"}));

    StartMode(2);
    CAppearanceDlg big;
    big.Load(g);
    EXPECT_EQ(ChoicesOf(big, 1).size(), 5u) << "no \"create\" in the new style";
}

TEST_F(AppearanceDlgTest, ChoosingASchemeFileTakesItsName) {
    StartDialogs();
    Schemes({"blue.col"});
    CAppearanceDlg dlg;
    dlg.Load(InstrumentGlobals());
    EXPECT_TRUE(ChooseIn(dlg, 1, 2));  // black -> white -> blue
    // Both start with values other than the expected ones, so the checks below show that
    // GetResult() really writes its two output arguments.
    int style = -1;
    bool right = true;
    const InstrumentGlobals& r = dlg.GetResult(style, right);
    EXPECT_EQ(r.colorScheme, 2);
    EXPECT_EQ(r.colorSchemeName, "blue");
    EXPECT_EQ(style, 0);
    EXPECT_FALSE(right);
}

TEST_F(AppearanceDlgTest, NewStyleShowsRightButtonsAndOldStyleIgnoresThem) {
    StartDialogs();
    StartMode(2);
    // The running switch is set to false so that a true result can come only from the choice made
    // in the dialog, and the false at the end only from this switch.
    DisplaySettings::Global().useRightButtons = false;
    InstrumentGlobals g;
    g.virtualUseWindow = false;
    CAppearanceDlg dlg;
    dlg.Load(g);
    EXPECT_TRUE(ChooseIn(dlg, 1, -1));  // Use Right Buttons: no -> yes
    int style = -1;
    bool right = false;
    dlg.GetResult(style, right);
    EXPECT_EQ(style, 2);
    EXPECT_TRUE(right);

    std::vector<int> ids;
    // Style 2 -> 0 in a dialog that chose right buttons first.
    CAppearanceDlg both;
    both.Load(g);
    // Down moves to the right-buttons row and Right opens its list. The later steps return to the
    // style row and go two choices up, from index 2 to index 0.
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_UP, plat::VK_RETURN});                 // right buttons: yes
    Keys(90, {plat::VK_UP, plat::VK_RIGHT});                  // style
    Keys(130, {plat::VK_UP, plat::VK_UP, plat::VK_RETURN});   // New -> Old (QR7 I)
    // The rows have to be read before the Left key, which closes the dialog with OK. Both sit in
    // one step so that their order is fixed.
    script.At(180, [&] {
        ids = RowsOf(both).ids;
        Key(plat::VK_LEFT);
    });
    EXPECT_TRUE(both.DoModal());
    EXPECT_EQ(ids, (std::vector<int>{22, 21, 0})) << "the row goes at once with the old style";
    both.GetResult(style, right);
    EXPECT_EQ(style, 0);
    EXPECT_FALSE(right) << "the running switch, not the one chosen";
}

TEST_F(AppearanceDlgTest, CreateWritesTheRunningColoursAsOneFileOnTheDisc) {
    StartDialogs();
    const std::string disc = dir.File("disc");
    k2200::make_dirs(disc);
    k2200::set_instrument_disc_folder(disc);
    // The file is made from the running settings, not from the ones loaded into the dialog.
    // Running scheme 1 gives the name "white" although the dialog is loaded with defaults.
    InstrumentGlobals& running = InstrumentGlobals::Global();
    running.colorScheme = 1;
    running.colorSchemeName.clear();
    CAppearanceDlg dlg;
    dlg.Load(InstrumentGlobals());
    EXPECT_TRUE(ChooseIn(dlg, 1, 2));  // black, white, create
    EXPECT_TRUE(Exists(disc + "/white.col.cpy"));
    int style = 0;
    bool right = false;
    EXPECT_EQ(dlg.GetResult(style, right).colorScheme, 0) << "the dialog's values stay";

    // A scheme label that would leave the disc's root is not written.
    running.colorScheme = 2;
    running.colorSchemeName = "../escape";
    CAppearanceDlg other;
    other.Load(InstrumentGlobals());
    // The dialog still closes with OK when the name is refused. From inside the disc folder,
    // "../escape" would end up one level above it, so the checks look there.
    EXPECT_TRUE(ChooseIn(other, 1, 2));
    EXPECT_FALSE(Exists(dir.File("escape.col.cpy")));
    EXPECT_FALSE(Exists(disc + "/../escape.col.cpy"));
}

// The loaded name "BLUE", the running name "Blue" and the file "blue" differ only in case, so this
// also shows that matching a deleted scheme ignores case.
TEST_F(AppearanceDlgTest, DeletingTheSelectedAndRunningSchemeFallsBackToBlack) {
    StartDialogs();
    Schemes({"blue.col", "green.col"});
    InstrumentGlobals g;
    g.colorScheme = 2;
    g.colorSchemeName = "BLUE";
    InstrumentGlobals::Global().colorScheme = 2;
    InstrumentGlobals::Global().colorSchemeName = "Blue";
    // "No" has to come first: it leaves the file and the running scheme as they were for the
    // second pass, whereas "yes" removes blue.col and leaves only green.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        CAppearanceDlg dlg;
        dlg.Load(g);
        std::vector<std::string> shown;
        Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
        script.At(50, [&] {
            // Select the scheme file "blue" in the list, whatever the folder's order.
            for (unsigned i = 0; i < dlg.Submenu()->GetCount(); ++i)
                if (dlg.Submenu()->GetRow(i)->label == "blue") dlg.Submenu()->SelectCell(i, true);
            // Reports the new selection to the dialog before F3 asks about it; the question must
            // then name "blue", whichever row that file landed on.
            dlg.OnSubmenuSelChanged();
            Key(plat::VK_F3);
        });
        boxes.clear();
        AnswerBoxes(60, 100, yes ? msgbits::kYes : msgbits::kNo);
        script.At(130, [&] { Key(plat::VK_ESCAPE); });
        script.At(150, [&] {
            shown = RowsOf(dlg).values;
            Key(plat::VK_ESCAPE);
        });
        // The dialog is left with Escape in both passes, yet after "yes" the file is gone and the
        // running scheme is 0. Deleting takes effect at once and does not wait for OK.
        EXPECT_FALSE(dlg.DoModal());
        EXPECT_EQ(boxes, (std::vector<std::string>{"Delete blue?|"}));
        EXPECT_EQ(Exists(AppPaths::ColorsDir() + "/blue.col"), !yes);
        EXPECT_EQ(shown.at(1), yes ? "black" : "BLUE");
        EXPECT_EQ(InstrumentGlobals::Global().colorScheme, yes ? 0 : 2);
        EXPECT_EQ(dlg.SchemeNames().size(), yes ? 1u : 2u);
    }
}

TEST_F(AppearanceDlgTest, DisplayRowsFollowThePowerManagement) {
    StartDialogs();
    StartMode(2);
    InstrumentGlobals g;
    g.virtualUseWindow = false;
    // Deliberately different from the backend's 10 minutes (600 s / 60), so the value shown tells
    // which of the two sources the dialog read.
    g.turnOffDisplayAfter = 5;
    {
        // Opened before Power() installs a backend, so only the touchscreen row and the last row
        // remain.
        DisplayDlg none;
        none.Load(g);
        EXPECT_EQ(RowsAtOpen(none).ids, (std::vector<int>{30, 0})) << "no backlight, no turn-off setting";
    }
    Power(true);
    DisplayDlg dlg;
    dlg.Load(g);
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{35, 30, 34, 0}));
    EXPECT_EQ(rows.labels[0], "Brightness [%]");
    EXPECT_EQ(rows.labels[2], "Display Turn Off [minutes]");
    EXPECT_EQ(rows.values[0], "70");
    EXPECT_EQ(rows.values[2], "10") << "read from the system, not the settings";
    EXPECT_EQ(ChoicesOf(dlg, 2), (std::vector<std::string>{"never", "user"}));

    StartMode(0);
    DisplayDlg small;
    small.Load(g);
    EXPECT_EQ(RowsAtOpen(small).ids, (std::vector<int>{35, 34, 0})) << "no touchscreen row below mode 2";
}

// Each refused text must leave the 10 minutes read from the backend, while 0 and 600 are both
// accepted as the ends of the range.
TEST_F(AppearanceDlgTest, TypedTurnOffTimeIsLimitedAndWrittenOnlyWhenChanged) {
    StartDialogs();
    Power(true);
    struct Typed {
        const char* text;
        int32_t stored;
        const char* box;
    };
    // The refused texts come first, while nothing has been written yet, so the time set by Power()
    // still applies to them.
    const Typed cases[] = {
        {"601", 10, "Error|Display Turn Off [minutes]: must be less than 600"},
        {"abc", 10, "Error|Display Turn Off [minutes]: invalid value"},
        {"-1", 10, "Error|Display Turn Off [minutes]: must be less than 600"},
        {"600", 600, nullptr},
        {"0", 0, nullptr},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        DisplayDlg dlg;
        dlg.Load(InstrumentGlobals());
        // The editor's title is the current row's caption: select the turn-off row.
        script.At(3, [this] { Key(plat::VK_DOWN); });
        TypeInto(dlg, DisplayDlg::kTurnOff, c.text);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // GetResult() is the call that writes to the power manager, so the record is emptied
        // directly before it. A result of 10 equals the time already set and must cause no
        // request.
        power->requests.clear();
        EXPECT_EQ(dlg.GetResult().turnOffDisplayAfter, c.stored);
        EXPECT_EQ(power->requests.size(), c.stored == 10 ? 0u : 1u) << "written only when changed";
    }
}

TEST_F(AppearanceDlgTest, OpenersHandBackOnlyOnOk) {
    StartDialogs();
    Schemes({"blue.col"});
    InstrumentGlobals copy;
    const InstrumentGlobals before = copy;
    // An unlikely style value that shows whether a cancelled dialog touches the caller's
    // variables. Escape returns 0 and leaves them alone; Left returns 1 and hands the results
    // back.
    int style = 7;
    bool right = true;
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_ESCAPE});
    EXPECT_EQ(RunAppearanceDialog(copy, style, right), 0);
    EXPECT_EQ(copy.colorScheme, before.colorScheme);
    EXPECT_EQ(style, 7);
    EXPECT_TRUE(right);

    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(100, {plat::VK_LEFT});
    EXPECT_EQ(RunAppearanceDialog(copy, style, right), 1);
    EXPECT_EQ(copy.colorScheme, 1);
    EXPECT_EQ(style, 0);

    Power(true);
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    // The 10 minutes set by Power() stand under "user", the second choice, so one step up reaches
    // "never", which is stored as 0.
    Keys(50, {plat::VK_UP, plat::VK_RETURN});  // never
    Keys(100, {plat::VK_ESCAPE});
    // Emptied once for both runs: the cancelled run must add nothing, so the final list holds just
    // the request from the run closed with OK.
    power->requests.clear();
    EXPECT_EQ(RunDisplayDialog(copy), 0);
    EXPECT_EQ(copy.turnOffDisplayAfter, before.turnOffDisplayAfter);
    EXPECT_TRUE(power->requests.empty());
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(50, {plat::VK_UP, plat::VK_RETURN});
    Keys(100, {plat::VK_LEFT});
    EXPECT_EQ(RunDisplayDialog(copy), 1);
    EXPECT_EQ(copy.turnOffDisplayAfter, 0);
    EXPECT_EQ(power->requests, (std::vector<std::string>{"turn off 0"}));
}

// The scheme list opens beside the dialog at the height of its row and is
// drawn in its own colours.
TEST_F(AppearanceDlgTest, SchemeListOpensBesideItsRow) {
    StartDialogs();
    Schemes({"blue.col"});
    CAppearanceDlg dlg;
    dlg.Load(InstrumentGlobals());
    ChoicePlace place;
    plat::Color inList{}, inDialog{};
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    // Positions and pixels are taken while the list is still open. Compose() comes first so that
    // the frame being sampled contains the list, and the window coordinates are converted to
    // screen ones because the frame is read in those.
    script.At(60, [&] {
        desktop->Compose();
        place = PlaceOf(dlg);
        const plat::Point l = host.ClientToScreen(plat::Point{place.list.left + 5, place.list.top + 5});
        const plat::Point d = host.ClientToScreen(plat::Point{place.dialog.left + 5, place.dialog.bottom - 5});
        inList = backend->Frame().GetPixel(l.x, l.y);
        inDialog = backend->Frame().GetPixel(d.x, d.y);
        // Writes a picture only when the environment variable is set; an ordinary run leaves no
        // file.
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/appearance_schemes.png");
        Key(plat::VK_ESCAPE);
    });
    Keys(90, {plat::VK_ESCAPE});
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(place.choices, 4u) << "black, white, blue, create";
    // The list may overlap the dialog's right edge by one pixel, but no more.
    EXPECT_GE(place.list.left, place.dialog.right - 1);
    // The row's top is measured from the dialog's top: a dialog at 100 with the row at 30 needs
    // the list at 130.
    EXPECT_EQ(place.list.top, place.dialog.top + place.row.top);
    EXPECT_NE(inList, inDialog);
}

} // namespace
