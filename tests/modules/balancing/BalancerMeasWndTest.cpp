/*
 * Tests the balancing measuring window BalancerMeasWnd as the user sees it: its layout, texts,
 * colours, navigation and typed entries. A test opens a job on a new project, puts the window on a
 * desktop drawn into memory, and changes the job either directly or through the window's own
 * methods. Changes made directly to the job need a Refresh before the window shows them, and pixel
 * checks need a Compose first, because they read the last composed frame. Next and Previous move
 * through the job's runs and, within a trial run, between the readings and the correction worked
 * out from them.
 */
#include "modules/balancing/BalancerMeasWnd.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "graphs/panels/ValueRows.h"
#include "modules/balancing/BalancerInstructionPlayer.h"
#include "modules/balancing/BalancerJob.h"
#include "modules/balancing/BalancerPolar.h"
#include "modules/balancing/BalancerResult.h"
#include "modules/balancing/BalancerWeightPainter.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/EmfWriter.h"
#include "platform/gui/Image.h"
#include "tests/modules/balancing/BalancerTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

#include <gtest/gtest.h>

namespace meas_wnd_test {

namespace fs = std::filesystem;
using namespace k2200;

constexpr uint32_t kOnePlane = 4;
constexpr uint32_t kTwoPlanes = 2;
// The weight pictures are solid squares of this colour, so finding one such pixel in the picture's
// area proves that a weight was drawn there.
constexpr plat::Color kWeightColour = plat::RGB(0, 0, 200);
// The expected positions in the tests are worked out from this size; the window fills it and keeps
// a margin of 3 pixels, so its lowest row ends at 477.
constexpr plat::Size kScreen{800, 480};

// What a project in the test starts with.
struct JobSetup {
    // Tests fill this struct by position, as in {kOnePlane, 1, 0, kCorrectionAdd, 3, 100.0, 10.0,
    // 6.3}. Moving or inserting a field would quietly change the meaning of those lists.
    uint32_t kind = kOnePlane;
    uint8_t channel2 = 1;  // plane 2's channel (plane 1 has 0)
    // 0 means that weights are placed at free angles; any other value is the number of fixed
    // places around the rotor.
    uint8_t components = 0;
    uint8_t method = kCorrectionAdd;
    // Counts for the equal-weights method; with the add method the value is stored but no block
    // rows are expected.
    int32_t blocks = 3;
    double radius = 0.0;      // mm
    double rotorMass = 0.0;   // kg
    double grade = 0.0;       // mm/s
    // Goes into settingC and appears as the second number of a progress title such as 1 / 4.
    uint32_t averages = 1;
};

// The whole composed window of the desktop.
class BalancerMeasWndTest : public widgettest::TopWindowTest {
protected:
    // The base class has to be set up first, since MakeTop builds on its desktop. The pictures are
    // written here as well, before a test creates its window on them.
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop(kScreen);
        // Our own weight pictures: a solid square each.
        fs::create_directories(dir.File("pictures"));
        balancer_test::WriteSquareWeights(dir.File("pictures"), kWeightColour);
    }

    // Opens the fixture's job on a project named Fan. A test that calls this a second time has to
    // delete that project file first, because a new one of the same name is created in the same
    // folder.
    void Open(const JobSetup& s) {
        BalancerSettings settings;
        settings.kind = s.kind;
        settings.detection = 3;
        settings.vibrationUnit = kMmPerS;
        settings.speedUnit = kRPM;
        settings.massUnit = kGram;
        settings.plane1Positions = s.components;
        settings.correctionMethod = s.method;
        settings.equalWeights = s.blocks;
        settings.radius1 = s.radius;
        settings.rotorMass = s.rotorMass;
        settings.qualityGrade = s.grade;
        settings.settingC = s.averages;
        balancer_test::OpenNewJob(job, dir.Path().string(), "Fan", settings);
        if (s.kind == kTwoPlanes) {
            // The settings are taken as a copy and handed back unchanged, so the call changes the
            // channel map alone. Equal channels for both planes mean one shared sensor.
            BalancerSettings same = job.Project().GetSettings();
            const PlaneMapEntry map[2] = {{0}, {s.channel2}};
            job.ApplySettings(same, map);
        }
    }

    // The window over the whole screen on our pictures.
    void Host(BalancerMeasWnd& w, BalancerJob& j, int view = BalancerMeasWnd::kRunView) {
        // The picture folder must be known before Create, which builds the columns with their
        // players and weight pictures.
        w.SetPictureFolder(dir.File("pictures"));
        ASSERT_TRUE(w.Create(&top, j, {0, 0, kScreen.cx, kScreen.cy}, view));
    }
    void MakeWindow(int view = BalancerMeasWnd::kRunView) { Host(wnd, job, view); }

    // A reading of the current run at every plane.
    void Measure(double amplitude, double phase, double rpm = 1500.0) {
        // Both planes get the same reading, which is enough to complete the run. It goes straight
        // to the job, so a window that is already open needs a Refresh afterwards.
        for (int p = 0; p < static_cast<int>(job.Project().PlaneCount()); ++p)
            ASSERT_TRUE(job.SetReading(p, 0, false, amplitude, phase, rpm));
    }

    // A one-plane job through its trial run: 1 mm/s at `initial` degrees,
    // then a 10 g trial weight at 0 degrees that adds 1 mm/s at 0 degrees, so
    // that the correction is 10 g at initial - 180 degrees.
    void ThroughTrialRun(double initial) {
        // The second reading is the vector sum of the initial vibration and the effect of the
        // trial weight. Starting at 90 degrees, 1 at 90 plus 1 at 0 gives 1.41 at 45 degrees.
        // Since 10 g causes 1 mm/s, the correction is again 10 g on the opposite side, at -90. A
        // start at 180 degrees cannot be used: the two vectors would cancel and leave no phase to
        // measure.
        const double rad = initial * M_PI / 180.0;
        Measure(1.0, initial);
        ASSERT_TRUE(wnd.Next());
        ASSERT_EQ(job.CurrentRun(), 1);
        ASSERT_TRUE(job.SetTrialWeight(0, 10.0, 0.0));
        const double x = std::cos(rad) + 1.0, y = std::sin(rad);
        Measure(std::hypot(x, y), std::atan2(y, x) * 180.0 / M_PI);
        // Ends on run 1 in the run view with the readings shown. The correction view needs one
        // more Next.
        wnd.Refresh();
    }

    const plat::Bitmap& Compose(const std::string& name) {
        // Draws the windows into the backend's frame. Shows looks at that frame, so after each
        // change that a test wants to see in pixels this has to run again.
        desktop->Compose();
        // Setting this environment variable to a folder saves each composed picture there for
        // viewing; without it nothing is written.
        if (const char* out = std::getenv("K2200_TEST_PNG_DIR"))
            plat::save_png(backend->Frame(), std::string(out) + "/" + name);
        return backend->Frame();
    }

    // A pixel of the colour inside the window's rectangle on the screen.
    bool Shows(const plat::Window& w, plat::Color c) {
        // The frame covers the whole screen, so the window's own rectangle is moved to screen
        // coordinates before it is searched.
        return widgettest::HasColour(backend->Frame(), w.ClientToScreen(w.GetClientRect()), c);
    }

    // The order of these three matters at the end of a test: they are destroyed from the bottom
    // up, so the window goes before the job it shows, and the job before the folder with its file.
    testsupport::TempDir dir;
    BalancerJob job;
    BalancerMeasWnd wnd;
};

// The polar graph's scale label follows the vector of a lone run, small or
// large; with an earlier, larger run stored the common scale keeps room for it.
TEST_F(BalancerMeasWndTest, PolarScaleLabelFollowsTheStoredVectors) {
    // The scale is rounded up from the largest stored amplitude. A lone run of 0.176 gives 0.2,
    // but the same run after one of 2.5 gives 3, because all runs share one scale.
    const struct {
        std::vector<double> runs;  // amplitudes in mm/s RMS, run by run
        const char* scale;
    } cases[] = {{{0.176}, "0.2"}, {{3.0}, "3"}, {{30.0}, "30"}, {{2.5, 0.176}, "3"}};
    for (const auto& c : cases) {
        // Folder, job and window are new for each case, so no run from the case before can
        // influence the scale.
        testsupport::TempDir here;
        BalancerJob j;
        BalancerSettings s;
        s.kind = kOnePlane;
        s.detection = 3;
        s.vibrationUnit = kMmPerS;
        balancer_test::OpenNewJob(j, here.Path().string(), "Rotor", s);
        BalancerMeasWnd w;
        Host(w, j);
        for (size_t r = 0; r < c.runs.size(); ++r) {
            // Opening the job already provides run 0, so a step forward is needed from the second
            // amplitude on.
            if (r > 0) {
                ASSERT_TRUE(w.Next());
            }
            ASSERT_TRUE(j.SetReading(0, 0, false, c.runs[r], 30.0, 1500.0));
            w.Refresh();
        }
        // Must equal the detection in the settings above, because the caption names the detection
        // together with the unit.
        const int32_t rms = 3;
        EXPECT_EQ(w.Column(0).Graph().Caption(),
                  std::string(c.scale) + " " + ui::AxisUnitToText(&kMmPerS, &rms, nullptr, false, false, false, {}))
            << c.runs.back();
    }
}

// Checks the geometry of one and of two columns on the untouched initial run. Positions are
// derived from the line height that the window reports, so the test does not depend on a certain
// font size.
TEST_F(BalancerMeasWndTest, ColumnsPerPlaneCount) {
    struct Case {
        uint32_t kind;
        std::vector<std::string> titles;
    } cases[] = {{kOnePlane, {""}}, {kTwoPlanes, {"Point A", "Point B"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        testsupport::TempDir here;
        BalancerJob j;
        BalancerSettings s;
        s.kind = c.kind;
        balancer_test::OpenNewJob(j, here.Path().string(), "Rotor", s);
        BalancerMeasWnd w;
        Host(w, j);
        ASSERT_EQ(w.ColumnCount(), static_cast<int>(c.titles.size()));
        const int lh = w.LineHeight();
        ASSERT_GT(lh, 0);
        const int n = static_cast<int>(c.titles.size());
        const int width = kScreen.cx / n;
        for (int i = 0; i < n; ++i) {
            BalancerPlaneColumn& col = w.Column(i);
            // Three text lines are kept free above the columns. With two planes each gets 400
            // pixels: column 0 runs from 3 to 397 and column 1 from 403 to 797, which leaves a gap
            // of 6 between them.
            EXPECT_EQ(col.Area(), (plat::Rect{3 + i * width, 3 + 3 * lh, 3 + (i + 1) * width - 6, kScreen.cy - 3}));
            EXPECT_EQ(col.Title().GetText(), c.titles[static_cast<size_t>(i)]);
            // The initial run: amplitude, phase and speed stacked from the
            // bottom, nothing else.
            EXPECT_EQ(col.speed.RowRect().bottom, kScreen.cy - 3);
            EXPECT_EQ(col.phase.RowRect().bottom, kScreen.cy - 3 - lh);
            EXPECT_EQ(col.amplitude.RowRect().bottom, kScreen.cy - 3 - 2 * lh);
            EXPECT_EQ(col.Band().bottom, col.amplitude.RowRect().top);
            // Dynamic factors and the effect row need a trial run, so on the initial run their
            // rows are hidden and take no space from the readings.
            EXPECT_FALSE(col.dfa.label.IsWindowVisible());
            EXPECT_FALSE(col.Effect().label.IsWindowVisible());
            EXPECT_EQ(col.amplitude.GetLabel(false), "Amplitude:");
            EXPECT_EQ(col.phase.GetLabel(false), "Phase:");
            EXPECT_EQ(col.speed.GetLabel(false), "Speed:");
            EXPECT_EQ(col.speed.unit.GetWindowText(), "[RPM]");
            // No instruction pictures: the graph is a square centred in the band.
            const plat::Rect g = col.Graph().GetWindowRect();
            // The graph is limited by the height of the band, less 10 pixels, and by 1000 pixels
            // at most.
            const int side = std::min(col.Band().Height() - 10, 1000);
            EXPECT_EQ(g.Width(), side);
            EXPECT_EQ(g.Height(), side);
            // One pixel of difference is allowed, since halving odd sizes in whole numbers rounds
            // down.
            EXPECT_LE(std::abs((g.left + g.right) / 2 - (col.Area().left + col.Area().right) / 2), 1);
            EXPECT_LE(std::abs((g.top + g.bottom) / 2 - (col.Band().top + col.Band().bottom) / 2), 1);
            EXPECT_TRUE(col.IsEnabled());
        }
        desktop->Compose();
        if (const char* out = std::getenv("K2200_TEST_PNG_DIR"))
            plat::save_png(backend->Frame(), std::string(out) + "/balancer_meas_planes" + std::to_string(n) + ".png");
        // Every column shows its values' captions in the normal colour.
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(Shows(w.Column(i).amplitude.label, w.NormalColour())) << i;
    }
}

TEST_F(BalancerMeasWndTest, ValuesAndUnitsOfTheRun) {
    Open({});
    // Measured before the window is created, so the first drawing already has the values and no
    // Refresh is needed.
    Measure(2.5, 30.0, 1500.0);
    MakeWindow();
    BalancerPlaneColumn& col = wnd.Column(0);
    EXPECT_EQ(col.amplitude.value.GetWindowText(), "2.5");
    // Angles are written with their sign and one decimal, amplitudes and speeds without a sign.
    // The exact text matters, because the window reads the same fields back when the user types.
    EXPECT_EQ(col.phase.value.GetWindowText(), "+30.0");
    EXPECT_EQ(col.speed.value.GetWindowText(), "1500");
    const std::string unit = col.amplitude.unit.GetWindowText();
    ASSERT_GE(unit.size(), 2u);
    EXPECT_EQ(unit.front(), '[');
    EXPECT_EQ(unit.back(), ']');
    EXPECT_NE(unit.find("mm/s"), std::string::npos) << unit;
    EXPECT_EQ(col.phase.unit.GetWindowText(), "[\u00b0\u1d42\u1d3f]");
    // The polar graph shows the reading on a scale rounded up from it.
    EXPECT_DOUBLE_EQ(wnd.Scale(), 3.0);
    EXPECT_DOUBLE_EQ(col.Graph().GetScale(), 3.0);
    EXPECT_DOUBLE_EQ(col.Graph().GetMaxAmplitude(), 2.5);
    // No trial weight block on the initial run, no correction block.
    EXPECT_EQ(wnd.BlockTitle().GetText(), "");
    EXPECT_FALSE(wnd.TrialMass().label.IsWindowVisible());
    EXPECT_FALSE(wnd.Unbalance().label.IsWindowVisible());
    Compose("balancer_meas_initial.png");
    EXPECT_TRUE(Shows(col.amplitude.value, wnd.NormalColour()));
    EXPECT_TRUE(Shows(col.Graph(), col.Graph().Polar().markerColour));

    // A value the project marks is shown in the unstable colour.
    job.Project().GetEntry(0, 0)->flags = kBalMarkPhase;
    wnd.Refresh();
    Compose("balancer_meas_unstable.png");
    EXPECT_TRUE(Shows(col.phase.value, wnd.UnstableColour()));
    // The mark belongs to the phase alone, so the amplitude of the same reading must keep its
    // normal colour.
    EXPECT_FALSE(Shows(col.amplitude.value, wnd.UnstableColour()));
}

TEST_F(BalancerMeasWndTest, TrialBlockAndCorrectionBlockByView) {
    // A radius of 100 mm, a rotor of 10 kg and grade 6.3. Without these the recommended mass and
    // the unbalance block would have nothing to be worked out from.
    Open({kOnePlane, 1, 0, kCorrectionAdd, 3, 100.0, 10.0, 6.3});
    MakeWindow();
    // Starts at 0 degrees, so the trial run reads 2 mm/s at 0 and the correction is 10 g at 180
    // degrees, the values expected further down.
    ThroughTrialRun(0.0);
    // The trial run: its block with the trial weight.
    EXPECT_EQ(wnd.View(), BalancerMeasWnd::kRunView);
    EXPECT_EQ(wnd.BlockTitle().GetText(), "Trial Weight");
    EXPECT_TRUE(wnd.TrialMass().label.IsWindowVisible());
    EXPECT_EQ(wnd.TrialMass().GetLabel(false), "Mass:");
    EXPECT_EQ(wnd.TrialMass().value.GetWindowText(), "10");
    EXPECT_EQ(wnd.TrialMass().unit.GetWindowText(), "[g]");
    EXPECT_EQ(wnd.RecommendedMass().GetLabel(false), "    Recommended:");
    // At 1500 RPM the shaft turns at 157.1 rad/s. Grade 6.3 then permits an offset of 6.3 / 157.1
    // = 0.0401 mm, which for 10 kg at a radius of 100 mm is 4.01 g. The recommended 32.1 g is
    // eight times that.
    EXPECT_EQ(wnd.RecommendedMass().value.GetWindowText(), "32.1");
    // The same for the screen's entry of the trial weight.
    EXPECT_EQ(wnd.TrialTitle(), "Trial Weight");
    EXPECT_EQ(wnd.TrialHint(), "Recommended: 32.1 g");
    EXPECT_EQ(wnd.TrialPosition().GetLabel(false), "Angle:");
    EXPECT_EQ(wnd.TrialPosition().value.GetWindowText(), "+0.0");
    EXPECT_FALSE(wnd.Unbalance().label.IsWindowVisible());
    // The dynamic factors of the trial run under the readings.
    BalancerPlaneColumn& col = wnd.Column(0);
    EXPECT_TRUE(col.dfa.label.IsWindowVisible());
    EXPECT_EQ(col.dfa.GetLabel(false), "DFA:");
    // The dynamic factor rows take the lowest lines on a trial run, where the speed stood on the
    // initial run, so the readings move up.
    EXPECT_EQ(col.dfp.RowRect().bottom, kScreen.cy - 3);
    Compose("balancer_meas_trial.png");
    EXPECT_TRUE(Shows(wnd.TrialMass().value, wnd.NormalColour()));

    // Down: the correction after the trial run.
    ASSERT_TRUE(wnd.Next());
    EXPECT_EQ(wnd.View(), BalancerMeasWnd::kCorrectionView);
    // The step changed the view and not the run: the correction is worked out from run 1 and still
    // belongs to it.
    EXPECT_EQ(job.CurrentRun(), 1);
    EXPECT_FALSE(wnd.TrialMass().label.IsWindowVisible());
    EXPECT_EQ(wnd.BlockTitle().GetText(), "");
    EXPECT_TRUE(wnd.Unbalance().label.IsWindowVisible());
    EXPECT_EQ(wnd.Unbalance().GetLabel(false), "Init. Unbalance:");
    EXPECT_EQ(wnd.UnbalanceMax().GetLabel(false), "    max:");
    EXPECT_EQ(wnd.Quality().GetLabel(false), "Init. Quality:");
    EXPECT_EQ(col.Title().GetText(), "Trial weight removed");
    EXPECT_EQ(col.ShownCorrection(), BalancerPlaneColumn::CorrectionKind::Single);
    EXPECT_EQ(col.CorrectionRow(0).GetLabel(false), "Mass:");
    EXPECT_EQ(col.CorrectionRow(0).value.GetWindowText(), "10");
    EXPECT_EQ(col.CorrectionRow(1).GetLabel(false), "Angle:");
    // The weight goes opposite to the effect it has to cancel, here half a turn from the
    // reference.
    EXPECT_EQ(col.CorrectionRow(1).value.GetWindowText(), "+180.0");
    EXPECT_EQ(col.CorrectionRow(2).GetLabel(false), "Arc:");
    // The weight picture takes the place of the graph, and the reading rows make way for the
    // correction rows.
    EXPECT_FALSE(col.Graph().IsWindowVisible());
    EXPECT_FALSE(col.amplitude.label.IsWindowVisible());
    // The picture: centred in the band, nine tenths of it high.
    const plat::Rect pic = col.WeightPicture().GetWindowRect();
    const int w = col.Area().Width();
    // The column is 794 pixels wide, which would allow 794 - 78 - 6 = 710, but half the screen
    // height, 240, is the smaller limit and decides.
    EXPECT_EQ(pic.Width(), std::min(w - (w - 6) / 10 - 6, kScreen.cy / 2));
    EXPECT_EQ(pic.Height(), col.Band().Height() * 9 / 10);
    Compose("balancer_meas_correction.png");
    EXPECT_TRUE(Shows(col.WeightPicture(), kWeightColour));
}

// The trial run has two screens, first its readings and then its correction; the initial run has
// the readings alone. Walking down and then up again must pass through the same screens in reverse
// order, and a refused step must leave both the run and the view as they were.
TEST_F(BalancerMeasWndTest, NextAndPreviousWalkRunsAndViews) {
    Open({});
    MakeWindow();
    // The initial run in the run view: nothing before it.
    EXPECT_FALSE(wnd.Previous());
    EXPECT_EQ(job.CurrentRun(), 0);
    // An incomplete last run: no further screen.
    EXPECT_FALSE(wnd.Next());
    // Leaves the window on run 1 in the run view, which is where the table of steps begins.
    ThroughTrialRun(90.0);
    struct Step {
        bool down;
        bool ok;
        int run;
        int view;
    } steps[] = {
        {true, true, 1, BalancerMeasWnd::kCorrectionView},
        {true, true, 2, BalancerMeasWnd::kRunView},
        // The correction run is not measured: no screen after it.
        {true, false, 2, BalancerMeasWnd::kRunView},
        {false, true, 1, BalancerMeasWnd::kCorrectionView},
        {false, true, 1, BalancerMeasWnd::kRunView},
        {false, true, 0, BalancerMeasWnd::kRunView},
        {false, false, 0, BalancerMeasWnd::kRunView},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Next and Previous return whether the screen changed. At both ends of the list they
        // return false, and the two checks below make sure that nothing moved.
        EXPECT_EQ(s.down ? wnd.Next() : wnd.Previous(), s.ok) << i;
        EXPECT_EQ(job.CurrentRun(), s.run) << i;
        EXPECT_EQ(wnd.View(), s.view) << i;
        ++i;
    }
}

TEST_F(BalancerMeasWndTest, OneSensorForTwoPlanes) {
    // Channel 0 for both planes, so one sensor serves both points and they have to be measured one
    // after the other.
    Open({kTwoPlanes, 0});
    Measure(1.0, 0.0);
    MakeWindow();
    ASSERT_EQ(job.MeasuredPoint(), 0);
    EXPECT_TRUE(wnd.Column(0).IsEnabled());
    // The column of the point that is not measured is disabled, along with its entry fields, so no
    // value can be typed for the wrong plane.
    EXPECT_FALSE(wnd.Column(1).IsEnabled());
    EXPECT_FALSE(wnd.Column(1).amplitude.value.IsWindowEnabled());
    wnd.SelectPointB();
    EXPECT_EQ(job.MeasuredPoint(), 1);
    EXPECT_FALSE(wnd.Column(0).IsEnabled());
    EXPECT_TRUE(wnd.Column(1).IsEnabled());
    Compose("balancer_meas_point_b.png");
    wnd.SelectPointA();
    EXPECT_EQ(job.MeasuredPoint(), 0);
    EXPECT_TRUE(wnd.Column(0).IsEnabled());

    // Both sensors: every column measured together.
    ProjectBalancer::DeleteFile(dir.Path().string(), "Fan");
    Open({kTwoPlanes, 1});
    // The old window was laid out for a shared sensor. It is taken down, and a new one is created
    // on the reopened job.
    wnd.Destroy();
    BalancerMeasWnd other;
    Host(other, job);
    EXPECT_EQ(job.MeasuredPoint(), -1);
    other.SelectPointB();
    // With two sensors there is no single point to choose, so the selection is ignored and both
    // columns stay enabled.
    EXPECT_EQ(job.MeasuredPoint(), -1);
    EXPECT_TRUE(other.Column(0).IsEnabled());
    EXPECT_TRUE(other.Column(1).IsEnabled());
}

TEST_F(BalancerMeasWndTest, LiveScaleOnlyGrowsAndRefreshRecomputes) {
    JobSetup setup{kTwoPlanes, 1};
    setup.averages = 4;
    Open(setup);
    MakeWindow();
    // Stands for the instrument's sources. Two records are set up so that there are enough
    // channels for both points.
    MeasPlaceSettings sources;
    sources.SetRecordCount(2);
    std::vector<DataBuffer*> buffers;
    job.BuildMeasurements(buffers, sources);
    ASSERT_EQ(buffers.size(), 2u);
    // Without a reading the scale is 0 and not some default, so the first live value sets it.
    EXPECT_DOUBLE_EQ(wnd.Scale(), 0.0);

    // One row for each update: the amplitudes of the two points, the status of point A, and the
    // scale and title expected afterwards. The scale is common to both points, so the 5.5 of point
    // A raises it to 6 for point B as well, which itself reads 0.4.
    struct Tick {
        double a0, a1;
        uint32_t status;
        double scale;
        const char* title;
    } ticks[] = {
        {2.1, 1.0, 0, 2.4, "1 / 4"},
        // Smaller readings leave the scale where it is.
        {0.5, 0.4, 0, 2.4, "2 / 4"},
        {5.5, 0.4, 0, 6.0, "3 / 4"},
        {1.0, 1.0, MS_LOW_SPEED, 6.0, "Low speed"},
    };
    uint32_t done = 0;
    for (const Tick& t : ticks) {
        ++done;
        // The status goes to point A alone; point B stays good on each update.
        balancer_test::StoreApsReading(buffers[0], t.a0, 10.0, 25.0, t.status, done);
        balancer_test::StoreApsReading(buffers[1], t.a1, 20.0, 25.0, 0, done);
        wnd.UpdateLive();
        EXPECT_DOUBLE_EQ(wnd.Scale(), t.scale) << t.title;
        EXPECT_DOUBLE_EQ(wnd.Column(1).Graph().GetScale(), t.scale) << t.title;
        // The title shows averages done and asked for, or the message when a point has a status.
        // The message wins over the progress of the other point.
        EXPECT_EQ(wnd.TitleLine().GetText(), t.title);
    }
    // Point B still shows its own value although point A failed in the same update.
    EXPECT_EQ(wnd.Column(1).amplitude.value.GetWindowText(), "1");
    Compose("balancer_meas_live.png");
    EXPECT_TRUE(Shows(wnd.TitleLine(), wnd.BadColour()));
    // The readings stored: the scale comes from the runs and their traces.
    job.StoreMeasuredReadings();
    // While measuring, the scale can only grow; this call works it out afresh. It still comes to 6
    // because the traces count along with the stored readings, and the trace of point A contains
    // the 5.5.
    wnd.UpdateScale();
    EXPECT_DOUBLE_EQ(wnd.Scale(), 6.0);  // the trace of point A reached 5.5
    // Clearing the run removes its traces too, so nothing is left that could hold the scale up.
    job.ClearCurrentRun();
    wnd.Refresh();
    EXPECT_DOUBLE_EQ(wnd.Scale(), 0.0);
}

// Typed text stays in the fields until one of the Enter methods reads it, checks it and stores it
// in the job. The test goes through readings, text that is no number, and dynamic factors, and it
// reuses the same window throughout.
TEST_F(BalancerMeasWndTest, TypedReadingsAndFactorsAreStored) {
    Open({kTwoPlanes, 1});
    MakeWindow();
    struct Typed {
        const char *amplitude, *phase, *speed;
        // A typed phase of 270 is stored as -90, in the range from -180 to 180 that the window
        // shows.
        double a, ph, sp;
    } typed[] = {{"2.5", "270", "1500", 2.5, -90.0, 1500.0}, {"1.25", "-30", "1490", 1.25, -30.0, 1490.0}};
    for (size_t p = 0; p < 2; ++p) {
        wnd.Column(static_cast<int>(p)).amplitude.value.SetWindowText(typed[p].amplitude);
        wnd.Column(static_cast<int>(p)).phase.value.SetWindowText(typed[p].phase);
        wnd.Column(static_cast<int>(p)).speed.value.SetWindowText(typed[p].speed);
    }
    ASSERT_TRUE(wnd.EnterReadings());
    for (size_t p = 0; p < 2; ++p) {
        double a = 0, ph = 0, sp = 0;
        ASSERT_TRUE(job.Project().GetReading(0, static_cast<int>(p), a, ph, sp));
        EXPECT_DOUBLE_EQ(a, typed[p].a) << p;
        EXPECT_DOUBLE_EQ(ph, typed[p].ph) << p;
        EXPECT_DOUBLE_EQ(sp, typed[p].sp) << p;
        // Typed readings are flagged as manual, which keeps them distinguishable from measured
        // ones.
        EXPECT_TRUE(job.Project().GetEntry(0, static_cast<int>(p))->manual) << p;
    }
    EXPECT_TRUE(job.Modified());
    // Saved: a fresh load sees it.
    ProjectBalancer back;
    ASSERT_EQ(back.Load(dir.Path().string(), "Fan"), RC_OK);
    EXPECT_TRUE(back.IsRunComplete(0));

    // Ending the editors leaves the typed text for the screen to read.
    ASSERT_TRUE(wnd.Column(1).speed.value.SetFocus());
    wnd.Column(1).speed.value.SetWindowText("1495");
    // Closing moves the focus back to the window but stores nothing. The caller has to read the
    // fields with EnterReadings, which is why the text must survive.
    wnd.CloseEditors();
    EXPECT_FALSE(wnd.Column(1).speed.value.HasFocus());
    EXPECT_TRUE(wnd.HasFocus());
    EXPECT_EQ(wnd.Column(1).speed.value.GetWindowText(), "1495");

    // Text that is no number stores no value.
    wnd.Column(0).amplitude.value.SetWindowText("abc");
    wnd.EnterReadings();
    double a = 0, ph = 0, sp = 0;
    job.Project().GetReading(0, 0, a, ph, sp);
    // An unreadable amplitude makes the stored value invalid and does not keep the earlier 2.5.
    // The variable started at 0, so the invalid value must come from the project.
    EXPECT_TRUE(is_invalid_value(a));

    // The dynamic factors typed on the second trial run are that run's.
    wnd.Column(0).amplitude.value.SetWindowText("2.5");
    ASSERT_TRUE(wnd.EnterReadings());
    ASSERT_TRUE(wnd.Next());
    ASSERT_TRUE(job.SetTrialWeight(0, 5.0, 0.0));
    Measure(3.0, 10.0, 1500.0);
    // Goes from the first trial run directly to the second. With two planes no correction is shown
    // in between, because it needs the influence of both trial weights.
    ASSERT_TRUE(wnd.Next());
    ASSERT_EQ(job.CurrentRun(), 2);
    wnd.Refresh();
    ASSERT_TRUE(wnd.Column(1).dfa.label.IsWindowVisible());
    // Names the factor of plane 2 for the weight on plane 2, as the second trial run is shown.
    EXPECT_EQ(wnd.Column(1).dfa.GetLabel(false), "DFA22:");
    for (size_t p = 0; p < 2; ++p) {
        wnd.Column(static_cast<int>(p)).dfa.value.SetWindowText(p == 0 ? "0.5" : "0.25");
        wnd.Column(static_cast<int>(p)).dfp.value.SetWindowText(p == 0 ? "400" : "-45");
    }
    ASSERT_TRUE(wnd.EnterDynamicFactors());
    double dfa = 0, dfp = 0;
    ASSERT_TRUE(job.GetDynamicFactor(1, dfa, dfp));
    EXPECT_DOUBLE_EQ(dfa, 0.25);
    EXPECT_DOUBLE_EQ(dfp, -45.0);
    ASSERT_TRUE(job.GetDynamicFactor(0, dfa, dfp));
    EXPECT_DOUBLE_EQ(dfa, 0.5);
    // The typed 400 degrees is brought into one turn and stored as 40.
    EXPECT_DOUBLE_EQ(dfp, 40.0);
    EXPECT_EQ(wnd.Column(1).dfa.value.GetWindowText(), "0.25");
    // A plane whose pair is not typed keeps its factor.
    wnd.Column(0).dfa.value.SetWindowText("-");
    wnd.Column(1).dfa.value.SetWindowText("0.75");
    // Returns true although plane 0 has no number: the pair of plane 1 was stored, and the one
    // without a number is skipped. This differs from readings, where unreadable text replaces the
    // stored value.
    ASSERT_TRUE(wnd.EnterDynamicFactors());
    ASSERT_TRUE(job.GetDynamicFactor(0, dfa, dfp));
    EXPECT_DOUBLE_EQ(dfa, 0.5);
    ASSERT_TRUE(job.GetDynamicFactor(1, dfa, dfp));
    EXPECT_DOUBLE_EQ(dfa, 0.75);
}

// With fixed components the position field takes a number counted from 1, otherwise an angle. The
// window turns either into an angle for the job and turns it back for display. Of 12 components
// each covers 30 degrees, so number 4 is (4 - 1) * 30 = 90 and number 10 is 270, stored as -90.
TEST_F(BalancerMeasWndTest, TrialWeightTypedAsAngleOrComponent) {
    struct Case {
        uint8_t components;
        const char* mass;
        const char* angle;
        bool stored;
        double wantMass, wantAngle;
        const char* shown;
    } cases[] = {
        {0, "12", "-90", true, 12.0, -90.0, "-90.0"},
        {0, "12", "350", true, 12.0, -10.0, "-10.0"},
        // Component 4 of 12 sits at 90 degrees, 10 of 12 at -90.
        {12, "8", "4", true, 8.0, 90.0, "4"},
        {12, "8", "10", true, 8.0, -90.0, "10"},
        // No place typed: at the reference.
        {12, "8", "x", true, 8.0, 0.0, "1"},
        {0, "12", "-", true, 12.0, 0.0, "+0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        testsupport::TempDir here;
        BalancerSettings s;
        s.kind = kOnePlane;
        s.massUnit = kGram;
        s.plane1Positions = c.components;
        BalancerJob j;
        balancer_test::OpenNewJob(j, here.Path().string(), "Rotor", s);
        // A complete initial run is needed for the step to the trial run below.
        ASSERT_TRUE(j.SetReading(0, 0, false, 1.0, 0.0, 1500.0));
        BalancerMeasWnd w;
        Host(w, j);
        // Not on the initial run: no trial plane.
        EXPECT_FALSE(w.EnterTrialWeight());
        ASSERT_TRUE(w.Next());
        EXPECT_EQ(w.TrialPosition().GetLabel(false), c.components ? "Component:" : "Angle:");
        w.TrialMass().value.SetWindowText(c.mass);
        w.TrialPosition().value.SetWindowText(c.angle);
        EXPECT_EQ(w.EnterTrialWeight(), c.stored);
        if (!c.stored) continue;
        double mass = 0, angle = 0;
        ASSERT_TRUE(j.GetTrialWeight(0, mass, angle));
        EXPECT_DOUBLE_EQ(mass, c.wantMass);
        EXPECT_NEAR(angle, c.wantAngle, 1e-9);
        // The field is rewritten from the stored angle and not left as typed, so 350 reads -10.0
        // and an unreadable component reads 1, the place at 0 degrees.
        EXPECT_EQ(w.TrialPosition().value.GetWindowText(), c.shown);
    }
}

TEST_F(BalancerMeasWndTest, SlidingBlocks) {
    Open({kOnePlane, 1, 0, kCorrectionEqualWeights, 3, 100.0});
    MakeWindow();
    BalancerPlaneColumn& col = wnd.Column(0);
    // Rows up to the block count, "-" while no angle is stored.
    ASSERT_TRUE(col.IsBlockInUse(2));
    EXPECT_FALSE(col.IsBlockInUse(3));
    EXPECT_EQ(col.blocks[0]->GetLabel(false), "Sliding Block 1:");
    EXPECT_EQ(col.blocks[2]->value.GetWindowText(), "-");
    EXPECT_EQ(col.blocks[2]->RowRect().bottom, kScreen.cy - 3);
    EXPECT_FALSE(job.AreBlockAnglesComplete());
    const char* angles[] = {"0", "120", "240"};
    for (size_t i = 0; i < 3; ++i) col.blocks[i]->value.SetWindowText(angles[i]);
    ASSERT_TRUE(wnd.EnterComponentAngles());
    // 240 is wrapped to -120 before it is stored, so the job holds the same value that the field
    // shows afterwards.
    EXPECT_EQ(job.GetComponentAngles(0), (std::vector<double>{0.0, 120.0, -120.0}));
    EXPECT_TRUE(job.AreBlockAnglesComplete());
    EXPECT_EQ(col.blocks[2]->value.GetWindowText(), "-120.0");
    // The angles up to the first row without a number.
    col.blocks[1]->value.SetWindowText("-");
    // Succeeds with a gap in the list: the first angle is stored, and the -120 in the third row is
    // dropped with the empty second one. Whether the set is usable is answered by
    // AreBlockAnglesComplete alone.
    ASSERT_TRUE(wnd.EnterComponentAngles());
    EXPECT_EQ(job.GetComponentAngles(0), (std::vector<double>{0.0}));
    EXPECT_FALSE(job.AreBlockAnglesComplete());
    EXPECT_EQ(col.blocks[1]->value.GetWindowText(), "-");

    // No trial weight block with sliding blocks, even on the trial run.
    Measure(1.0, 0.0);
    // The step succeeds while two block angles are missing, so completeness of a run depends on
    // the readings and not on the blocks.
    ASSERT_TRUE(wnd.Next());
    ASSERT_EQ(job.CurrentRun(), 1);
    EXPECT_FALSE(wnd.TrialMass().label.IsWindowVisible());
    EXPECT_EQ(wnd.BlockTitle().GetText(), "");
    Compose("balancer_meas_blocks.png");
}

// The arc row needs a radius, since the arc length is the angle times the radius. The picture is
// stricter: close to the reference the row is still shown, but the arc is left out of the drawing.
TEST_F(BalancerMeasWndTest, ArcRowAndArcPicture) {
    struct Case {
        double radius;
        double initial;  // the correction lies 180 degrees from it
        bool arcRow;
        bool arcDrawn;
    } cases[] = {
        {0.0, 0.0, false, false},
        {200.0, 0.0, true, true},
        // 5 degrees from the reference: the row, but no arc drawn.
        {200.0, -175.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        testsupport::TempDir here;
        BalancerJob j;
        BalancerSettings s;
        s.kind = kOnePlane;
        s.massUnit = kGram;
        s.vibrationUnit = kMmPerS;
        s.speedUnit = kRPM;
        s.radius1 = c.radius;
        balancer_test::OpenNewJob(j, here.Path().string(), "Rotor", s);
        BalancerMeasWnd w;
        Host(w, j);
        const double rad = c.initial * M_PI / 180.0;
        ASSERT_TRUE(j.SetReading(0, 0, false, 1.0, c.initial, 1500.0));
        ASSERT_TRUE(w.Next());
        ASSERT_TRUE(j.SetTrialWeight(0, 10.0, 0.0));
        // The same vector sum as in ThroughTrialRun, repeated because this test uses its own job
        // and window. For -175 degrees the two vectors nearly cancel and leave 0.087 mm/s at -87.5
        // degrees.
        const double x = std::cos(rad) + 1.0, y = std::sin(rad);
        ASSERT_TRUE(j.SetReading(0, 0, false, std::hypot(x, y), std::atan2(y, x) * 180.0 / M_PI, 1500.0));
        w.Refresh();
        // The second step on run 1 opens the correction view, the only one with the arc row.
        ASSERT_TRUE(w.Next());
        BalancerPlaneColumn& col = w.Column(0);
        ASSERT_EQ(col.ShownCorrection(), BalancerPlaneColumn::CorrectionKind::Single);
        EXPECT_EQ(col.CorrectionRow(2).label.IsWindowVisible(), c.arcRow);
        if (c.arcRow) {
            // The arc from 0 to the weight along the rim, in the radius unit (mm).
            const double degrees = std::abs(std::remainder(c.initial + 180.0, 360.0));
            EXPECT_NEAR(col.ArcLength(), degrees * M_PI / 180.0 * c.radius, 1e-9);
            EXPECT_EQ(col.CorrectionRow(2).unit.GetWindowText(), "[mm]");
        }
        bool arcLabel = false;
        // The painter's labels are searched for the word, which is a firmer sign than looking for
        // the pixels of a thin line.
        for (const auto& l : col.WeightPicture().Painter().Labels()) arcLabel = arcLabel || l.text == "Arc";
        EXPECT_EQ(arcLabel, c.arcDrawn);
    }
}

// Both rotors need the same correction of 10 g at 100 mm, an unbalance of 1000 g mm. At 1500 RPM,
// grade 6.3 permits 401 g mm for 10 kg and 40107 g mm for 1000 kg, so the light rotor is out of
// limits and the heavy one is well within them.
TEST_F(BalancerMeasWndTest, UnbalanceAndQualityColours) {
    struct Case {
        double rotorMass;
        bool bad;
    } cases[] = {{10.0, true}, {1000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotorMass);
        Open({kOnePlane, 1, 0, kCorrectionAdd, 3, 100.0, c.rotorMass, 6.3});
        wnd.Destroy();
        BalancerMeasWnd w;
        Host(w, job);
        Measure(1.0, 0.0);
        ASSERT_TRUE(w.Next());
        ASSERT_TRUE(job.SetTrialWeight(0, 10.0, 0.0));
        Measure(2.0, 0.0);
        // From the readings of the trial run to its correction view, the one that shows the
        // unbalance block.
        ASSERT_TRUE(w.Next());
        ASSERT_EQ(w.View(), BalancerMeasWnd::kCorrectionView);
        const plat::Color want = c.bad ? w.BadColour() : w.GoodColour();
        EXPECT_EQ(w.QualityMax().value.GetWindowText(), "G 6.3");
        Compose(c.bad ? "balancer_meas_unbalance_bad.png" : "balancer_meas_unbalance_good.png");
        EXPECT_TRUE(Shows(w.Unbalance().value, want));
        EXPECT_TRUE(Shows(w.Quality().value, want));
        // Only the actual values are coloured by the result. The limits beside them must not take
        // on that colour.
        EXPECT_FALSE(Shows(w.UnbalanceMax().value, want));
        // Deleted at the end of each turn so that Open can create Fan again for the next rotor.
        ProjectBalancer::DeleteFile(dir.Path().string(), "Fan");
    }
}

TEST_F(BalancerMeasWndTest, InstructionPlayerBesideTheGraph) {
    Open({kTwoPlanes, 1});
    // Rotor picture 03 (the two-plane kind), seen from the left: the initial
    // run's pictures of both planes, narrower than half a column.
    for (const char* plane : {"plane1", "plane2"}) {
        // The folder name carries the picture size, 60x40, and it matches the bitmaps written into
        // it. Each plane has a folder of its own, so both columns find pictures.
        const std::string folder = dir.File(std::string("pictures/03/left/") + plane + "/init/movie/60x40");
        fs::create_directories(folder);
        plat::Bitmap b(60, 40);
        b.Fill(plat::RGB(10, 200, 10));
        // Two frames make the smallest sequence that can be played, and IsPlaying is checked
        // below.
        for (int i = 0; i < 2; ++i)
            testsupport::WriteFile(folder + "/f" + std::to_string(i) + ".bmp", plat::encode_bmp24(b));
    }
    // Created after the pictures have been written, so that the players find them when they look.
    MakeWindow();
    for (size_t i = 0; i < 2; ++i) {
        BalancerPlaneColumn& col = wnd.Column(i);
        BalancerInstructionPlayer* player = col.ShownPlayer();
        ASSERT_EQ(player, &col.InitialPlayer()) << i;
        EXPECT_FALSE(player->HasNoPictures()) << i;
        EXPECT_TRUE(player->IsWindowVisible()) << i;
        EXPECT_TRUE(player->IsPlaying()) << i;
        // The player ends left of the middle, the graph of the same size
        // starts right of it.
        const int mid = col.Area().left + col.Area().Width() / 2;
        const plat::Rect p = player->GetWindowRect(), g = col.Graph().GetWindowRect();
        EXPECT_EQ(p.Width(), 60) << i;
        EXPECT_EQ(p.right, mid - 1) << i;
        EXPECT_EQ(g.left, mid + 1) << i;
        // The graph takes over the size of the player, 60 by 40, and is no longer the square it is
        // when it stands alone.
        EXPECT_EQ(g.Width(), 60) << i;
        EXPECT_EQ(g.top, p.top) << i;
        EXPECT_EQ(g.Height(), 40) << i;
    }
    Compose("balancer_meas_player.png");
    EXPECT_TRUE(Shows(*wnd.Column(0).ShownPlayer(), plat::RGB(10, 200, 10)));

    // The first trial run has no pictures and "none" is missing too: the
    // graph takes the band alone.
    Measure(1.0, 0.0);
    ASSERT_TRUE(wnd.Next());
    ASSERT_EQ(job.CurrentRun(), 1);
    BalancerPlaneColumn& col = wnd.Column(0);
    // The trial run has a player of its own, chosen even though it has no pictures. It stays
    // hidden, and the initial run's player must be hidden as well, or its picture would lie over
    // the graph.
    ASSERT_EQ(col.ShownPlayer(), &col.TrialPlayer(0));
    EXPECT_TRUE(col.ShownPlayer()->HasNoPictures());
    EXPECT_FALSE(col.ShownPlayer()->IsWindowVisible());
    EXPECT_FALSE(col.InitialPlayer().IsWindowVisible());
    // Without pictures the layout falls back to the centred square of ColumnsPerPlaneCount, with
    // its side taken from the band height.
    EXPECT_EQ(col.Graph().GetWindowRect().Width(), std::min(col.Band().Height() - 10, 1000));
}

} // namespace meas_wnd_test
