// The advanced balancer's basic settings dialog: its rows and their texts,
// the choice lists, the planes/points rule, typed values (refused outside
// their range), and OK/cancel against the caller's copy.
#include "modules/balancing/AdvBalancerDlg.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

using k2200::AdvBalancerSettings;

// Normalise fits the channel and trial lists to the two counts, so tests can write to single
// entries afterwards.
AdvBalancerSettings Settings(uint32_t planes, uint32_t points) {
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.Normalise();
    return s;
}

class AdvBalancerDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    paramdlgtest::Rows Open(const AdvBalancerSettings& s) {
        AdvBalancerDlg dlg(s);
        return RowsAtOpen(dlg);
    }
    // Members are destroyed in reverse order, so the board scope ends before this one does.
    uitest::GlobalsScope keep;
    paramdlgtest::OneBoardScope board;
};

TEST_F(AdvBalancerDlgTest, RowsFollowTheCountsWithTheirTexts) {
    StartDialogs();
    // Stored channels count from 0 and show from 1, so 0, 2 and -1 read "1", "3" and "off".
    AdvBalancerSettings s = Settings(2, 3);
    s.channels = {0, 2, -1};
    s.removeTrial = {1, 0};
    s.measMode = 0;
    s.averages = 16;
    s.resolution = 8;
    s.sampling = 1;
    const paramdlgtest::Rows rows = Open(s);
    ASSERT_GE(rows.ids.size(), 11u);
    // The ids tell the row kinds apart: 1000 and up for the points, 2000 and up for the planes.
    // Five fixed rows come first, so the sampling row sits at 5 + points + planes, here 5 + 3 + 2
    // = 10.
    EXPECT_EQ(std::vector<int>(rows.ids.begin(), rows.ids.begin() + 11),
              (std::vector<int>{117, 118, 129, 137, 32, 1000, 1001, 1002, 2000, 2001, 128}));
    EXPECT_EQ(std::vector<std::string>(rows.labels.begin(), rows.labels.begin() + 11),
              (std::vector<std::string>{"Planes", "Points", "Meas Mode", "Avg", "Resolution", "Point A - Channel",
                                        "Point B - Channel", "Point C - Channel", "Plane 1 - Remove Trial Weight",
                                        "Plane 2 - Remove Trial Weight", "Sampling"}));
    EXPECT_EQ(std::vector<std::string>(rows.values.begin(), rows.values.begin() + 11),
              (std::vector<std::string>{"2", "3", "online meter", "16", "speed / 8", "1", "3", "off", "yes", "no",
                                        "fast"}));
    EXPECT_EQ(rows.units[4], "t = 8 revs");

    // Single values in the texts of their rows.
    struct Case {
        const char* what;
        void (*set)(AdvBalancerSettings&);
        size_t row;
        const char* text;
    };
    // With one plane and one point, row 5 is the channel, row 6 the trial weight and row 7 the
    // sampling.
    const Case cases[] = {
        {"one average is off", [](AdvBalancerSettings& v) { v.averages = 1; }, 3, "off"},
        {"no averages is off", [](AdvBalancerSettings& v) { v.averages = 0; }, 3, "off"},
        {"two averages", [](AdvBalancerSettings& v) { v.averages = 2; }, 3, "2"},
        {"single", [](AdvBalancerSettings& v) { v.measMode = 1; }, 2, "single"},
        {"unknown mode", [](AdvBalancerSettings& v) { v.measMode = 7; }, 2, "???"},
        {"standard sampling", [](AdvBalancerSettings& v) { v.sampling = 0; }, 7, "standard"},
        {"unknown sampling", [](AdvBalancerSettings& v) { v.sampling = 5; }, 7, "???"},
        {"channel 4", [](AdvBalancerSettings& v) { v.channels = {3}; }, 5, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh settings for each case, so a value set by one does not carry over to the next.
        AdvBalancerSettings one = Settings(1, 1);
        c.set(one);
        const paramdlgtest::Rows r = Open(one);
        ASSERT_GT(r.values.size(), c.row);
        EXPECT_EQ(r.values[c.row], c.text);
    }
}

TEST_F(AdvBalancerDlgTest, ChannelTextsCountFromTheModuleOffset) {
    // One module offset shifts the shown number by four channels: channel 0 reads 4 + 0 + 1 = 5
    // and channel 3 reads 8. Any negative channel means off, and one far out of range shows as
    // question marks.
    InstrumentGlobals::Global().modulOffset = 1;
    const struct {
        int32_t channel;
        const char* text;
    } cases[] = {{0, "5"}, {3, "8"}, {-1, "off"}, {-7, "off"}, {300, "???"}};
    for (const auto& c : cases) EXPECT_EQ(AdvChannelText(c.channel), c.text) << c.channel;
}

TEST_F(AdvBalancerDlgTest, ChoiceListsOfEveryRowKind) {
    StartDialogs();
    const AdvBalancerSettings s = Settings(4, 4);
    struct Case {
        const char* what;
        int index;
        std::vector<std::string> labels;
    };
    // Four points and four planes put the channels at rows 5 to 8, the trial weights at 9 to 12
    // and the sampling at 13. The point list starts at 4 because a project needs at least as many
    // points as planes.
    const Case cases[] = {
        {"planes", 0, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"points from the planes on", 1, {"4", "5", "6", "7", "8"}},
        {"meas mode", 2, {"single", "online meter"}},
        {"averages", 3, {"off", "2", "4", "8", "16", "32", "user"}},
        {"channel", 5, {"1", "2", "3", "4", "off"}},
        {"remove trial", 9, {"yes", "no"}},
        {"sampling", 13, {"standard", "fast"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvBalancerDlg dlg(s);
        EXPECT_EQ(ChoicesOf(dlg, c.index), c.labels);
    }
    // Resolutions: the whole multiples of one revolution, then a typed one.
    AdvBalancerDlg dlg(s);
    const std::vector<std::string> resolutions = ChoicesOf(dlg, 4);
    // Guards the size() - 2 below, which would wrap around on a list that is too short.
    ASSERT_GE(resolutions.size(), 3u);
    EXPECT_EQ(resolutions[0], "speed / 4");
    EXPECT_EQ(resolutions[1], "speed / 8");
    EXPECT_EQ(resolutions[resolutions.size() - 2], "speed / 65536");
    EXPECT_EQ(resolutions.back(), "speed / user");
    // A file may hold more planes than the lists offer: no points to choose.
    AdvBalancerDlg many(Settings(10, 10));
    EXPECT_TRUE(ChoicesOf(many, 1).empty());
    // Asking for the empty list must not cut the stored count down to what the lists can offer.
    EXPECT_EQ(many.GetResult().pointCount, 10u);
}

TEST_F(AdvBalancerDlgTest, ChosenCountsKeepThePointsAtLeastThePlanes) {
    StartDialogs();
    struct Case {
        const char* what;
        uint32_t planes, points;
        int index, steps;
        uint32_t planesAfter, pointsAfter;
        size_t channelRows, trialRows;
    };
    // Steps count list entries from the current value. In the last case the point list starts at
    // the 2 planes, so 6 points minus 4 steps lands on 2, its first entry.
    const Case cases[] = {
        {"5 planes raise 3 points", 3, 3, 0, 2, 5, 5, 5, 5},
        {"2 planes keep 4 points", 3, 4, 0, -1, 2, 4, 4, 2},
        {"more points add channel rows", 1, 1, 1, 2, 1, 3, 3, 1},
        {"fewer points down to the planes", 2, 6, 1, -4, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvBalancerDlg dlg(Settings(c.planes, c.points));
        paramdlgtest::Rows shown;
        // The rows are read in the callback, after the choice, so they show what the dialog
        // rebuilt.
        EXPECT_TRUE(ChooseIn(dlg, c.index, c.steps, [&] { shown = RowsOf(dlg); }));
        const AdvBalancerSettings& r = dlg.GetResult();
        EXPECT_EQ(r.planeCount, c.planesAfter);
        EXPECT_EQ(r.pointCount, c.pointsAfter);
        size_t channels = 0, trials = 0;
        for (int id : shown.ids) {
            // Each comparison adds 0 or 1, which counts the rows of that kind.
            channels += id >= 1000 && id < 2000;
            trials += id >= 2000;
        }
        EXPECT_EQ(channels, c.channelRows);
        EXPECT_EQ(trials, c.trialRows);
        EXPECT_EQ(r.channels.size(), c.pointsAfter);
        EXPECT_EQ(r.removeTrial.size(), c.planesAfter);
    }
    // New planes start with their trial weight removed.
    AdvBalancerDlg dlg(Settings(1, 2));
    paramdlgtest::Rows shown;
    EXPECT_TRUE(ChooseIn(dlg, 0, 1, [&] { shown = RowsOf(dlg); }));
    // Five fixed rows, two channels and the trial row of plane 1 take rows 0 to 7, so the new
    // plane is at row 8.
    EXPECT_EQ(shown.labels[8], "Plane 2 - Remove Trial Weight");
    EXPECT_EQ(shown.values[8], "yes");
}

// One dialog takes all five choices in turn, so each also has to leave the earlier ones in place.
// The row numbers follow from one plane and two points: channels at 5 and 6, trial weight at 7,
// sampling at 8.
TEST_F(AdvBalancerDlgTest, ChosenChannelTrialAndModeReachTheirFields) {
    StartDialogs();
    AdvBalancerDlg dlg(Settings(1, 2));
    // "off" is the fifth entry, four steps after the first, and is stored as -1 instead of its
    // place in the list.
    EXPECT_TRUE(ChooseIn(dlg, 6, 4));  // point B: channel 1 -> off
    EXPECT_EQ(dlg.GetResult().channels, (std::vector<int32_t>{0, -1}));
    EXPECT_TRUE(ChooseIn(dlg, 7, 1));  // plane 1: yes -> no
    EXPECT_EQ(dlg.GetResult().removeTrial, (std::vector<uint8_t>{0}));
    // List order and stored value run opposite here: "single" comes first but is stored as 1,
    // "online meter" second but as 0.
    EXPECT_TRUE(ChooseIn(dlg, 2, 1));  // single -> online meter
    EXPECT_EQ(dlg.GetResult().measMode, 0u);
    EXPECT_TRUE(ChooseIn(dlg, 8, 1));  // standard -> fast
    EXPECT_EQ(dlg.GetResult().sampling, 1u);
    // The number of averages is stored, not the entry's place: entry 4 gives 16.
    EXPECT_TRUE(ChooseIn(dlg, 3, 4));  // off -> 16
    EXPECT_EQ(dlg.GetResult().averages, 16u);
}

TEST_F(AdvBalancerDlgTest, TypedValuesOutsideTheirRangeAreRefused) {
    StartDialogs();
    struct Case {
        int row;
        const char* text;
        uint32_t stored;
    };
    // Before: 2 planes, 3 points, averages 4, resolution 16.
    const Case cases[] = {
        {AdvBalancerDlg::kPlanes, "3", 3},       {AdvBalancerDlg::kPlanes, "8", 8},
        {AdvBalancerDlg::kPlanes, "9", 2},       {AdvBalancerDlg::kPlanes, "0", 2},
        {AdvBalancerDlg::kPlanes, "-1", 2},      {AdvBalancerDlg::kPlanes, "abc", 2},
        {AdvBalancerDlg::kPoints, "8", 8},       {AdvBalancerDlg::kPoints, "64", 3},
        {AdvBalancerDlg::kPoints, "1", 2},  // stored, then raised to the planes
        {AdvBalancerDlg::kAverages, "64", 64},   {AdvBalancerDlg::kAverages, "0", 4},
        {AdvBalancerDlg::kAverages, "-5", 4},    {AdvBalancerDlg::kAverages, "many", 4},
        {AdvBalancerDlg::kResolution, "12", 12}, {AdvBalancerDlg::kResolution, " 7 revs", 7},
        {AdvBalancerDlg::kResolution, "0", 16},  {AdvBalancerDlg::kResolution, "99999999999", 16},
        {AdvBalancerDlg::kSampling, "1", 0},  // not a typed row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        AdvBalancerSettings s = Settings(2, 3);
        // Averages and resolution get known start values, so a refused entry can be told from a
        // stored one.
        s.averages = 4;
        s.resolution = 16;
        AdvBalancerDlg dlg(s);
        TypeInto(dlg, c.row, c.text);
        // Needed for the case of 1 point with 2 planes: the typed 1 is within range, and only
        // rebuilding the rows raises it to 2.
        RowsAtOpen(dlg);  // the rows rebuilt: normalised
        const AdvBalancerSettings& r = dlg.GetResult();
        const uint32_t stored = c.row == AdvBalancerDlg::kPlanes     ? r.planeCount
                                : c.row == AdvBalancerDlg::kPoints   ? r.pointCount
                                : c.row == AdvBalancerDlg::kAverages ? r.averages
                                : c.row == AdvBalancerDlg::kSampling ? r.sampling
                                                                     : r.resolution;
        EXPECT_EQ(stored, c.stored);
        // A refused value brings up no message box.
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(AdvBalancerDlgTest, OnlyOkHandsTheCopyBack) {
    StartDialogs();
    const AdvBalancerSettings before = Settings(1, 1);
    // Escape: the caller's copy stays.
    AdvBalancerSettings copy = before;
    // The keys are scheduled before the dialog opens, because the call below returns only once it
    // has closed. Right opens the list of the planes row, then Down and Return choose 2 planes.
    Keys(5, {plat::VK_RIGHT});
    script.At(40, [this] {
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    script.At(80, [this] { Key(plat::VK_ESCAPE); });
    // The dialog works on its own copy, so the 2 planes chosen before Escape never reach the
    // caller.
    EXPECT_EQ(RunAdvBalancerDialog(copy), 0);
    EXPECT_EQ(copy, before);
    // Left after the change: accepted, counts and lists together.
    Keys(5, {plat::VK_RIGHT});
    script.At(40, [this] {
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    script.At(80, [this] {
        Key(plat::VK_LEFT);
    });
    EXPECT_EQ(RunAdvBalancerDialog(copy), 1);
    // Only the planes were chosen; the point count and both lists had to follow to reach the
    // caller as a consistent set.
    EXPECT_EQ(copy.planeCount, 2u);
    EXPECT_EQ(copy.pointCount, 2u);
    EXPECT_EQ(copy.channels.size(), 2u);
    EXPECT_EQ(copy.removeTrial, (std::vector<uint8_t>{1, 1}));
}

TEST_F(AdvBalancerDlgTest, TwoPlanesThreePointsOnScreen) {
    StartDialogs();
    AdvBalancerSettings s = Settings(2, 3);
    s.channels = {0, 1, -1};
    s.averages = 8;
    s.resolution = 16;
    AdvBalancerDlg dlg(s);
    // Starts as true, so the false expected at the end also proves that the scripted step ran.
    bool listOpen = true;
    // Runs while DoModal is waiting, the only time the dialog is on the screen.
    script.At(5, [&] {
        // The pixels below come from the composed screen, so it has to be drawn first.
        desktop->Compose();
        listOpen = dlg.Submenu() && dlg.Submenu()->IsWindowVisible();
        // With the variable set to a folder, the screen is also saved there as a picture to look
        // at.
        if (const char* keepPng = std::getenv("K2200_KEEP_PNG"))
            plat::save_png(desktop->ScreenFrame(), std::string(keepPng) + "/adv_balancer_settings.png");
        // The selected row is drawn in its highlight colour, the rest on the list's.
        const plat::Rect row = dlg.GetCellRect(0);
        const plat::Rect other = dlg.GetCellRect(2);
        // Cell rectangles are relative to the dialog, the frame to the screen. The sample lies 2
        // pixels inside the left edge at half height, to hit the background beside the text.
        const plat::Point a = dlg.ClientToScreen(plat::Point{row.left + 2, (row.top + row.bottom) / 2});
        const plat::Point b = dlg.ClientToScreen(plat::Point{other.left + 2, (other.top + other.bottom) / 2});
        EXPECT_NE(desktop->ScreenFrame().GetPixel(a.x, a.y), desktop->ScreenFrame().GetPixel(b.x, b.y));
        // Without this key DoModal would keep waiting; leaving by Escape is also why it returns
        // false.
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_FALSE(listOpen);
}

} // namespace
