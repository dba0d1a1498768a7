// The advanced balancer window over a project file written to a temporary
// folder and read back: the grid's edges as numbers, the run view and the
// results view per plane and point count (captions, entries, values, the
// group star), a project with more planes or points than the grid holds, and
// pixel probes of the rendered views (PNGs also in the folder K2200_RIG_SNAPSHOTS
// names, for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "app/shell/ShellScreen.h"
#include "core/texts/MenuSection.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "tests/app/AdvBalancerHost.h"
#include "tests/app/AppRig.h"
#include "tests/support/TempDir.h"
#include "graphs/entry/SmartEntry.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "platform/gui/Bitmap.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/GuiResources.h"

namespace {

namespace fs = std::filesystem;
using k2200::AdvBalancerProject;

// The window's view that shows that text, if any.
smart::Display* find_view(const AdvBalancerWnd& w, const std::string& text) {
    // The first view whose whole text matches wins, so "Mass [g]" does not find "Mass L2 [g]". The
    // pointer stays owned by the window.
    for (const auto& v : w.Views())
        if (v->GetText() == text) return v.get();
    return nullptr;
}

// The window under test is placed at 0,0 with this size, so a grid percentage turns into a pixel
// by kWidth / 100 or kHeight / 100.
constexpr int kWidth = 800, kHeight = 480;

struct Layout {
    uint32_t planes, points;
};

// A project with readings in runs 0..planes+1, trial weights and results of
// the last run, written to disk and read back as the window gets it.
class AdvWndTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        widgettest::TopWindowTest::SetUp();
        // A folder below the temporary one, made before SaveAs writes the project into it.
        dir = temp.Path() / "project";
        fs::create_directories(dir);
        MakeTop({kWidth, kHeight});
    }
    void TearDown() override {
        // The window was created on top, so it has to go before the base class takes its fixture
        // down.
        window.reset();
        widgettest::TopWindowTest::TearDown();
    }

    // Points with channels 0, 1, 0, 1, ...; point p read at 1 + p/10 with
    // phase 270; the speed of run 0 at 25.
    void Write(Layout l) {
        AdvBalancerProject p;
        k2200::AdvBalancerSettings s;
        s.planeCount = l.planes;
        s.pointCount = l.points;
        s.channels.clear();
        // Four points give 0, 1, 0, 1: two groups, A with B and C with D, because a repeated
        // channel starts a new group.
        for (uint32_t i = 0; i < l.points; ++i) s.channels.push_back(static_cast<int32_t>(i % 2));
        s.detection = 3;
        s.removeTrial.assign(l.planes, 1);
        s.keepTrial.assign(l.planes, 0);
        // Plane 2 differs from the other planes, so run 2 has to show "no" where the other trial
        // runs show "yes". A project with one plane has no such entry.
        if (l.planes >= 2) s.removeTrial[1] = 0;
        s.Normalise();
        p.SetSettings(s);
        // The initial run, one trial run per plane and one correction run. Two planes give runs 0
        // to 3, with run 3 the correction.
        const uint32_t runs = l.planes + 2;
        for (uint32_t r = 0; r < runs; ++r)
            for (uint32_t i = 0; i < l.points; ++i) {
                k2200::AdvBalancerReading reading;
                // Amplitudes differ by point, 1.0 for A and 1.1 for B. The phase of 270 is the
                // same everywhere and has to come out as -90.0 on the screen.
                reading.amplitude = 1.0 + i / 10.0;
                reading.phase = 270.0;
                reading.speed = 25.0;
                p.SetReading(r, i, reading);
            }
        // Trial run r belongs to plane index r - 1, so the mass shown in run r is 10 + (r - 1) = 9
        // + r.
        for (uint32_t k = 0; k < l.planes; ++k) p.SetTrialWeight(k, 10.0 + k, 45.0);
        // With more points than planes there are two solutions, captioned L2 and L∞; otherwise
        // there is one without a suffix. Layout {2, 3} gives two, {8, 8} gives one.
        const uint32_t solutions = l.points > l.planes ? 2 : 1;
        std::vector<k2200::AdvPolarList> corrections(solutions), residuals(solutions);
        std::vector<k2200::AdvBalancerToleranceSet> tolerances(solutions);
        for (uint32_t so = 0; so < solutions; ++so) {
            // The mass tells plane and solution apart: plane 1 has 2 in the first solution and 3
            // in the second. The angle of 300 is displayed as -60.0.
            for (uint32_t k = 0; k < l.planes; ++k) corrections[so].emplace_back(2.0 + k + so, 300.0);
            for (uint32_t i = 0; i < l.points; ++i) residuals[so].emplace_back(0.5, 10.0);
            // The member is read here, so a test that wants other tolerance entries sets percents
            // before it calls Write or Open.
            for (float percent : percents) {
                k2200::AdvBalancerTolerance t;
                t.percent = percent;
                t.values.assign(l.points, 0.75);
                tolerances[so].entries.push_back(t);
            }
        }
        // Results belong to the last run, index planes + 1, which is the run the results tests
        // open.
        p.StoreResults(runs - 1, corrections, residuals, tolerances);
        ASSERT_EQ(p.SaveAs(dir.string()), k2200::RC_OK);
        // The member is filled from disk, not from p, so the views show what survived the file. A
        // failed ASSERT leaves only this function; Open would still go on to build its window.
        ASSERT_EQ(project.Load(dir.string()), k2200::RC_OK);
    }

    AdvBalancerWnd& Open(Layout l, uint32_t run, bool results) {
        // Open rewrites and reloads the project, so changes made to the member before the call are
        // lost. A test that needs its own settings calls Write, edits the project and builds the
        // window itself.
        Write(l);
        window = std::make_unique<AdvBalancerWnd>(&top, "rotor", project);
        window->MoveWindow({0, 0, kWidth, kHeight});
        window->ShowRun(run, results);
        return *window;
    }

    // The rendered screen as a PNG in the test's folder (and in the folder
    // K2200_RIG_SNAPSHOTS names, when set, for a look).
    const plat::Bitmap& Render(const std::string& name) {
        // The frame has to be composed first: both the snapshot and the returned bitmap are meant
        // to show the window's present state.
        desktop->Compose();
        const std::string png = "advwnd_" + name + ".png";
        EXPECT_EQ(backend->SaveSnapshot(temp.File(png)), k2200::RC_OK);
        // The extra copy is a convenience, so its result is not checked, unlike that of the copy
        // in the temporary folder.
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/" + png);
        return desktop->ScreenFrame();
    }

    static plat::Point Centre(const plat::Window& w) {
        const plat::Rect r = w.GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Some pixel of the rectangle differs from its background: text was drawn.
    static bool HasInk(const plat::Bitmap& b, const plat::Rect& r, plat::Color background) {
        // The outermost pixel on each side is skipped, so an edge line does not count as text. A
        // rectangle less than three pixels wide or high has nothing left to scan and gives false.
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (b.GetPixel(x, y) != background) return true;
        return false;
    }

    // The test's own folder, removed with everything in it.
    testsupport::TempDir temp;
    fs::path dir;
    std::vector<float> percents{5.0f, 12.5f}; // tolerance entries of the results
    AdvBalancerProject project;
    // Declared after project and temp, so it is destroyed before them even without the reset in
    // TearDown.
    std::unique_ptr<AdvBalancerWnd> window;
};

TEST(AdvBalancerGrid, EdgesInPercent) {
    const PercentGrid run = AdvBalancerWnd::RunGrid(), results = AdvBalancerWnd::ResultsGrid();
    // These are edges, one more than the cells: 17 columns and 19 rows in the run view, 38 rows in
    // the results view.
    ASSERT_EQ(run.cols.size(), 18u);
    ASSERT_EQ(run.rows.size(), 20u);
    ASSERT_EQ(results.rows.size(), 39u);
    EXPECT_FLOAT_EQ(run.cols.front(), 1.0f);
    EXPECT_NEAR(run.cols.back(), 99.0f, 1e-4);
    // 98 % over the weights 3 + 8 x 1 + 8 x 0.1.
    EXPECT_NEAR(run.cols[1], 1.0 + 98.0 * 3.0 / 11.8, 1e-4);
    // After the wide caption column, narrow gaps and data columns alternate: a gap is about 0.83 %
    // wide, a data column about 8.31 %.
    EXPECT_NEAR(run.cols[2] - run.cols[1], 98.0 * 0.1 / 11.8, 1e-4);
    EXPECT_NEAR(run.cols[3] - run.cols[2], 98.0 / 11.8, 1e-4);
    for (int i : {0, 1, 5, 19}) EXPECT_NEAR(run.rows[i], 1.0 + i * 94.0 / 19.0, 1e-4) << i;
    // The rows span 94 % in both grids, from 1 % to 95 %. The results rows are half as high, so
    // results edge 2 lies where run edge 1 does.
    for (int i : {0, 2, 4, 38}) EXPECT_NEAR(results.rows[i], 1.0 + i * 94.0 / 38.0, 1e-4) << i;
    const PercentAnchor cell = run.Cell(2, 5);
    EXPECT_NEAR(cell.left, run.cols[2], 1e-5);
    // Cell takes the column, then the row, both from zero; the bottom of row 5 is therefore edge
    // 6.
    EXPECT_NEAR(cell.bottom, run.rows[6], 1e-5);
    EXPECT_EQ(AdvBalancerWnd::DataColumn(0), 2);
    // Point p sits in column 2 + 2p, past the gaps. Point 7 takes column 16, the last one, which
    // is why eight points or planes are the most the grid shows.
    EXPECT_EQ(AdvBalancerWnd::DataColumn(7), 16);
}

struct RunCase {
    Layout layout;
    uint32_t run;
    const char* title;       // the view's first caption, "" for none
    const char* runName;
    // The speed is expected in run 0 and the trial weight fields in runs 1 to planes; a correction
    // run has neither.
    bool speed;
    bool trial;
    uint32_t shownPoints;
};

class AdvRunViewTest : public AdvWndTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AdvRunViewTest, CaptionsEntriesAndValues) {
    const RunCase c = GetParam();
    AdvBalancerWnd& w = Open(c.layout, c.run, false);
    EXPECT_FALSE(w.ResultsView());
    EXPECT_EQ(w.GetTitle(), c.runName);
    // The accessors give null for a field the current view does not have, so presence is compared
    // before any text is read.
    EXPECT_EQ(w.SpeedEntry() != nullptr, c.speed);
    EXPECT_EQ(w.TrialMassEntry() != nullptr, c.trial);
    EXPECT_EQ(w.RemoveTrialEntry() != nullptr, c.trial);
    if (*c.title) {
        EXPECT_NE(find_view(w, c.title), nullptr) << c.title;
    }
    // The sizes are asserted, not just expected, because the loop below indexes these lists by
    // point.
    ASSERT_EQ(w.ChannelEntries().size(), c.shownPoints);
    ASSERT_EQ(w.AmplitudeEntries().size(), c.shownPoints);
    ASSERT_EQ(w.PointLabels().size(), c.shownPoints);
    // Amplitude and phase of each point, plus the speed where there is one: run 0 with one point
    // gives 3, run 2 with four points gives 8. Channels and trial weight fields are not counted.
    EXPECT_EQ(w.ValueEntries().size(), 2 * c.shownPoints + (c.speed ? 1 : 0));
    if (c.speed) {
        EXPECT_EQ(w.SpeedEntry()->GetText(), "25.0");
        EXPECT_EQ(w.ValueEntries().front(), w.SpeedEntry());
    }
    if (c.trial) {
        // Run 2 shows the weight of plane index 1, written as 11, and 9 + 2 gives the same.
        EXPECT_EQ(w.TrialMassEntry()->GetText(), std::to_string(9 + c.run) );
        EXPECT_EQ(w.TrialAngleEntry()->GetText(), "+45.0");
        EXPECT_EQ(w.TrialMassEntry()->Caption(), std::string(c.title) + "\nMass [g]");
        // Plane 2 keeps its trial weight on in every project here.
        EXPECT_EQ(w.RemoveTrialEntry()->GetText(), c.run == 2 ? "no" : "yes");
    }
    for (const char* caption : {"Point", "Channel", "Phase [\u00b0\u1d42\u1d3f]"})
        EXPECT_NE(find_view(w, caption), nullptr) << caption;
    const PercentGrid grid = AdvBalancerWnd::RunGrid();
    for (uint32_t p = 0; p < c.shownPoints; ++p) {
        const std::string letter(1, static_cast<char>('A' + p));
        // The first group holds the points of channels 0 and 1: A and B.
        EXPECT_EQ(w.PointLabels()[p]->GetText(), letter + (p < 2 ? "*" : "")) << p;
        EXPECT_EQ(w.PhaseEntries()[p]->GetText(), "-90.0") << p;
        EXPECT_EQ(w.ChannelEntries()[p]->Caption(), "Point " + letter + " - Channel");
        EXPECT_EQ(w.PhaseEntries()[p]->Caption(), "Point " + letter + " - Phase [\u00b0\u1d42\u1d3f]");
        // Each point in its data column, the amplitude in row 7.
        const plat::Rect r = w.AmplitudeEntries()[p]->GetWindowRect();
        // For point A the cell starts at about 26.75 % and 35.63 %, which is pixel 213.97 and
        // 171.03 at 800 x 480. The tolerance of one pixel leaves room for rounding to whole
        // pixels.
        const PercentAnchor a = grid.Cell(AdvBalancerWnd::DataColumn(p), 7);
        EXPECT_NEAR(r.left, a.left * kWidth / 100.0, 1.0) << p;
        EXPECT_NEAR(r.top, a.top * kHeight / 100.0, 1.0) << p;
    }
    // How many digits an amplitude gets is left open here; it just must not be blank.
    EXPECT_FALSE(w.AmplitudeEntries()[0]->GetText().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AdvRunViewTest,
    ::testing::Values(RunCase{{1, 1}, 0, "", "Initial Run", true, false, 1},
                      RunCase{{1, 2}, 1, "Trial Weight", "Trial Run", false, true, 2},
                      RunCase{{2, 4}, 2, "Trial Weight in Plane 2", "Trial Run 2", false, true, 4},
                      RunCase{{4, 8}, 1, "Trial Weight in Plane 1", "Trial Run 1", false, true, 8},
                      RunCase{{2, 8}, 3, "", "Correction Run 1", false, false, 8},
                      RunCase{{9, 12}, 0, "", "Initial Run", true, false, 8}));

TEST_F(AdvWndTest, StarFollowsTheGroupAndNeverMarksAnUnusedChannel) {
    Write({2, 4});
    k2200::AdvBalancerSettings s = project.GetSettings();
    // C loses its channel and D repeats channel 1. The change is made on the loaded project and
    // not saved, so the window is built by hand below.
    s.channels = {0, 1, -1, 1};
    project.SetSettings(s);
    window = std::make_unique<AdvBalancerWnd>(&top, "rotor", project);
    window->MoveWindow({0, 0, kWidth, kHeight});
    window->ShowRun(0, false);
    auto labels = [&] {
        std::string out;
        for (auto* l : window->PointLabels()) out += l->GetText() + " ";
        return out;
    };
    EXPECT_EQ(labels(), "A* B* C D ");
    // A negative channel reads "off" and its point gets no star, although C lies within the range
    // of the first group.
    EXPECT_EQ(window->ChannelEntries()[2]->GetText(), "off");
    // The shift key goes to the next group (A..C, C without a channel, then
    // D) and back.
    window->Shift();
    // The index of the group's first point: channel 1 is already taken by B, so D, index 3, opens
    // the second group.
    EXPECT_EQ(window->GroupFrom(), 3u);
    EXPECT_EQ(labels(), "A B C D* ");
    // There are two groups, so the second shift wraps round to the first.
    window->Shift();
    EXPECT_EQ(labels(), "A* B* C D ");
}

struct ResultCase {
    Layout layout;
    std::vector<std::string> captions;
    // Captions that must not appear, such as the L2 texts of a project with one solution or the
    // first plane and point beyond the grid.
    std::vector<std::string> absent;
    uint32_t solutions;
    uint32_t shownPlanes, shownPoints;
};

class AdvResultsViewTest : public AdvWndTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(AdvResultsViewTest, SolutionsResidualsAndTolerances) {
    const ResultCase c = GetParam();
    AdvBalancerWnd& w = Open(c.layout, c.layout.planes + 1, true);
    ASSERT_TRUE(w.ResultsView());
    EXPECT_EQ(w.GetTitle(), "Mass and position of correction weight");
    for (const std::string& caption : c.captions) EXPECT_NE(find_view(w, caption), nullptr) << caption;
    for (const std::string& caption : c.absent) EXPECT_EQ(find_view(w, caption), nullptr) << caption;
    ASSERT_EQ(w.ResultMass().size(), c.solutions);
    for (uint32_t s = 0; s < c.solutions; ++s) {
        ASSERT_EQ(w.ResultMass()[s].size(), c.shownPlanes);
        // Plane 1's mass was written as 2 + s, so a mix-up of the two solutions shows as a wrong
        // number.
        EXPECT_EQ(w.ResultMass()[s][0]->GetText(), std::to_string(2 + s)) << s;
        EXPECT_EQ(w.ResultAngle()[s][0]->GetText(), "-60.0") << s;
        // Residuals are shown only when there are more points than planes. Layout {2, 2} has to
        // give an empty list, {2, 3} one entry for each of its three points.
        EXPECT_EQ(w.ResultResidual()[s].size(), c.layout.points > c.layout.planes ? c.shownPoints : 0u);
        // One row of fields for each of the default percents, 5 and 12.5; the second is indexed
        // below.
        ASSERT_EQ(w.ResultTolerance()[s].size(), 2u);
        ASSERT_EQ(w.ResultTolerance()[s][1].size(), c.shownPoints);
        EXPECT_EQ(w.ResultTolerance()[s][1].back()->GetText(), "0.75");
    }
    // Every child lies inside the window.
    for (const auto& v : w.Views()) {
        const plat::Rect r = v->GetWindowRect();
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, kWidth);
        EXPECT_LE(r.bottom, kHeight) << v->GetText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AdvResultsViewTest,
    ::testing::Values(
        ResultCase{{1, 1}, {"Plane", "Plane 1", "Mass [g]", "Angle [\u00b0\u1d42\u1d3f]", "5%", "12.5%"},
                   {"Mass L2 [g]", "Plane 2"}, 1, 1, 1},
        ResultCase{{2, 2}, {"Plane 2", "Mass [g]", "Point", "A", "B"}, {"L2", "Mass L2 [g]"}, 1, 2, 2},
        ResultCase{{2, 3},
                   {"Mass L2 [g]", "Angle L2 [\u00b0\u1d42\u1d3f]", "Mass L\u221e [g]", "L2", "L\u221e", "L2 5%",
                    "L\u221e 12.5%", "C"},
                   {"Mass [g]"}, 2, 2, 3},
        ResultCase{{4, 8}, {"Plane 4", "H", "L\u221e 5%"}, {"Plane 5"}, 2, 4, 8},
        ResultCase{{8, 8}, {"Plane 8", "H"}, {"L2"}, 1, 8, 8},
        ResultCase{{10, 12}, {"Plane 8", "H", "Mass L2 [g]"}, {"Plane 9", "I"}, 2, 8, 8}));

TEST_F(AdvWndTest, ResultsOnlyAtOrAfterTheLastTrialRun) {
    // Two planes need trial runs 1 and 2, so asking for the results at run 1 falls back to that
    // run's own view.
    AdvBalancerWnd& w = Open({2, 3}, 1, true);
    EXPECT_FALSE(w.ResultsView());
    EXPECT_EQ(w.GetTitle(), "Trial Run 1");
    // A run number past the end is limited to the project's last run instead of being refused.
    w.ShowRun(99, false);
    EXPECT_EQ(w.Run(), project.LastRun());
}

// A run without readings shows empty values and the "no value" phase; the
// angle mark follows the project's phase direction.
TEST_F(AdvWndTest, MissingReadingsAndAngleDirection) {
    k2200::AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 2;
    s.channels = {0, 1};
    s.massUnit = k2200::kKg;
    s.Normalise();
    // Nothing but settings goes into this project: no readings, trial weights or results.
    project.SetSettings(s);
    project.SetPhaseFlag(true);
    ASSERT_EQ(project.SaveAs(dir.string()), k2200::RC_OK);
    AdvBalancerProject stored;
    ASSERT_EQ(stored.Load(dir.string()), k2200::RC_OK);
    // ShowRun is not called before the first checks, so they also cover what the window shows on
    // its own after construction: the initial run with its speed field.
    AdvBalancerWnd w(&top, "empty", stored);
    w.MoveWindow({0, 0, kWidth, kHeight});
    ASSERT_EQ(w.AmplitudeEntries().size(), 2u);
    for (uint32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(w.AmplitudeEntries()[p]->GetText(), "") << p;
        // A missing phase is marked with a dash, while a missing amplitude or speed stays blank.
        EXPECT_EQ(w.PhaseEntries()[p]->GetText(), "-") << p;
    }
    ASSERT_NE(w.SpeedEntry(), nullptr);
    EXPECT_EQ(w.SpeedEntry()->GetText(), "");
    // The phase flag set above changes the first letter of the superscript mark; the other tests,
    // which leave the flag alone, expect the other mark.
    EXPECT_NE(find_view(w, "Phase [\u00b0\u1d2c\u1d3f]"), nullptr);
    EXPECT_EQ(w.MassHeading(), "Mass [kg]");
    // No results view before the last trial run.
    w.ShowRun(5, true);
    // Without readings there is no later run to go to, so 5 is brought back to 0, and run 0 has no
    // results view.
    EXPECT_EQ(w.Run(), 0u);
    EXPECT_FALSE(w.ResultsView());
}

// Tolerance entries beyond the grid's rows are left out, never drawn outside.
TEST_F(AdvWndTest, ToleranceRowsStopAtTheGridsEnd) {
    // Set before Open, which writes the entries into the project. Twelve entries of two rows would
    // need 24 rows, but from row 20 on only 18 are left.
    percents.assign(12, 5.0f);
    AdvBalancerWnd& w = Open({2, 3}, 3, true);
    ASSERT_EQ(w.ResultTolerance().size(), 2u);
    // Rows 14-17 residual caption and letters, 18-19 the L2 residuals, then
    // nine entries of two rows up to row 38.
    EXPECT_EQ(w.ResultTolerance()[0].size(), 9u);
    // The first solution has used up the rows, so the second one's lists exist but hold nothing.
    EXPECT_TRUE(w.ResultTolerance()[1].empty());
    EXPECT_TRUE(w.ResultResidual()[1].empty());
    const PercentGrid grid = AdvBalancerWnd::ResultsGrid();
    const plat::Rect last = w.ResultTolerance()[0].back().front()->GetWindowRect();
    // Edge 38 is the end of the grid at 95 %, pixel 456 of 480.
    EXPECT_NEAR(last.bottom, grid.rows[38] * kHeight / 100.0, 1.0);
    for (const auto& v : w.Views()) EXPECT_LE(v->GetWindowRect().bottom, kHeight) << v->GetText();
}

// Captions on the window's background, values in framed fields with text.
struct ProbeCase {
    Layout layout;
    uint32_t run;
    bool results;
    // Becomes part of the picture's file name, so each case needs its own or a kept snapshot is
    // overwritten.
    const char* png;
};

class AdvPixelTest : public AdvWndTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(AdvPixelTest, CaptionsAndValuesAreDrawn) {
    const ProbeCase c = GetParam();
    AdvBalancerWnd& w = Open(c.layout, c.run, c.results);
    const plat::Bitmap& frame = Render(c.png);
    const GuiResources& res = GuiResources::Global();
    // The colours come from the same resource table the widgets use, so the probes hold no colour
    // values of their own.
    const plat::Color background = res.lookColor[33], field = res.lookColor[37];
    // The margin above the grid is the window's background.
    EXPECT_EQ(frame.GetPixel(kWidth / 2, 1), background);
    smart::Display* point = find_view(w, "Point");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(HasInk(frame, point->GetWindowRect(), background));
    std::vector<smart::Display*> values;
    if (c.results) {
        // The first solution is enough here; the results test covers the values of both.
        for (auto* v : w.ResultMass()[0]) values.push_back(v);
    } else {
        for (auto* v : w.AmplitudeEntries()) values.push_back(v);
    }
    ASSERT_FALSE(values.empty());
    for (smart::Display* v : values) {
        const plat::Rect r = v->GetWindowRect();
        // Inside the frame, near the corner: the field colour; text at the centre band.
        const int inset = v->FrameWidth() + 1;
        EXPECT_EQ(frame.GetPixel(r.left + inset, r.top + inset), field) << v->GetText();
        EXPECT_TRUE(HasInk(frame, {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, field))
            << v->GetText();
    }
    // The column after the last shown point stays empty.
    if (c.layout.points < 8) {
        const PercentGrid grid = c.results ? AdvBalancerWnd::ResultsGrid() : AdvBalancerWnd::RunGrid();
        // The point count doubles as the zero-based index of the first unused column: four points
        // use indices 0 to 3, so index 4 is probed. The row is one that holds values in the
        // columns that are in use.
        const PercentAnchor a = grid.Cell(AdvBalancerWnd::DataColumn(c.layout.points), c.results ? 5 : 7);
        const int x = static_cast<int>((a.left + a.right) / 2 * kWidth / 100), y = static_cast<int>((a.top + a.bottom) / 2 * kHeight / 100);
        EXPECT_EQ(frame.GetPixel(x, y), background);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, AdvPixelTest,
                         ::testing::Values(ProbeCase{{1, 1}, 0, false, "run_1"},
                                           ProbeCase{{1, 2}, 1, false, "run_2"},
                                           ProbeCase{{2, 4}, 2, false, "run_4"},
                                           ProbeCase{{4, 8}, 0, false, "run_8"},
                                           ProbeCase{{9, 12}, 0, false, "run_over"},
                                           ProbeCase{{2, 3}, 3, true, "results_3"},
                                           ProbeCase{{8, 8}, 9, true, "results_8"}));

// ---- on a project screen ----

using advtest::AdvHostScreen;
using advtest::kAdvFolder;
using advtest::kAdvModule;

TEST(AdvBalancerOnScreen, OpensInTheWorkAreaAndNamesTheRunInTheInfoLine) {
    apptest::AppRig rig("[globals]\r\nfacelift=0\r\n", [] {
        // The project is prepared in the rig's setup callback, where AppPaths gives the data
        // folder, and so before the module is opened on "Rotor".
        AdvBalancerProject p;
        k2200::AdvBalancerSettings s;
        s.planeCount = 2;
        s.pointCount = 4;
        s.channels = {0, 1, 0, 1};
        s.Normalise();
        p.SetSettings(s);
        // Runs 0 to 2 are the initial run and both trial runs; no correction run and no results
        // are stored.
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t i = 0; i < 4; ++i) {
                k2200::AdvBalancerReading reading;
                reading.amplitude = 2.0;
                reading.phase = 90.0;
                reading.speed = 25.0;
                p.SetReading(r, i, reading);
            }
        const fs::path folder = fs::path(AppPaths::DataDir()) / kAdvFolder / "Rotor";
        fs::create_directories(folder);
        ASSERT_EQ(p.SaveAs(folder.string()), k2200::RC_OK);
    });
    // The factory has to be registered before OpenModule asks for this module's screen.
    shell::RegisterModuleScreen(kAdvModule, [] { return std::make_unique<AdvHostScreen>(); });
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(kAdvModule, "Rotor");
    auto* screen = rig.ModuleAs<AdvHostScreen>();
    ASSERT_NE(screen, nullptr);
    AdvBalancerWnd* w = screen->Wnd();
    ASSERT_NE(w, nullptr);
    const plat::Rect area = w->GetWindowRect();
    EXPECT_GT(area.Width(), 100);
    EXPECT_GT(area.Height(), 100);
    EXPECT_EQ(apptest::AppRig::Pane(0), "Initial Run");
    ASSERT_EQ(w->AmplitudeEntries().size(), 4u);
    for (auto* a : w->AmplitudeEntries()) {
        const plat::Rect r = a->GetWindowRect();
        EXPECT_GT(r.Width(), 0);
        EXPECT_LE(r.right, area.Width());
        EXPECT_LE(r.bottom, area.Height());
    }
    w->ShowRun(2, false);
    EXPECT_EQ(apptest::AppRig::Pane(0), "Trial Run 2");
    // Run 2 is the last trial run of two planes, so the results view may open here even though no
    // results were stored.
    w->ShowRun(2, true);
    EXPECT_EQ(apptest::AppRig::Pane(0), "Mass and position of correction weight");
    EXPECT_TRUE(fs::exists(rig.Snapshot("advwnd_screen.png")));
    // The registration outlives the rig, so an empty factory replaces it and later tests in the
    // same process do not get this host screen.
    shell::RegisterModuleScreen(kAdvModule, {});
}

} // namespace
