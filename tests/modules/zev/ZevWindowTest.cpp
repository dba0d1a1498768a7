/*
 * Paints a small model in a real window on a test desktop and checks pixels, projected points,
 * animation time and the response to the mouse. The model's camera is fixed, so the pixel
 * positions can be worked out by hand. Time comes from the backend's clock, which a test moves on
 * itself, so the blinking and the animation run in exact steps. Painting happens on Compose, which
 * therefore has to follow a change before pixels or projected points are read.
 */
#include "modules/zev/ZevWindow.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/gui/Image.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

using zev::ShapeComponent;
using zev::ZevWindow;

namespace {

// Seen along y from the stored camera: model x to the right, z up, 40 pixels a metre.
zev::Model flat_model() {
    // B and C share x = 1 and so lie above each other on screen at rest. The directions point left
    // from A, up from B and right from C, which keeps their arrows apart.
    zev::Model m;
    m.vertices = {{"A", -1, 0, 0}, {"B", 1, 0, 0}, {"C", 1, 0, 1}};
    m.edges = {{"A", "B"}};
    m.dirs = {{1, "A", M_PI, 0}, {2, "B", 0, M_PI / 2}, {3, "C", 0, 0}};
    m.hasCamera = true;
    m.azimuth = 0.0;
    m.elevation = M_PI / 2;
    m.scale = 40;
    return m;
}

class ZevWindowTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop({320, 240});
        // Placed at the origin with a side of 200, so window and frame coordinates agree and the
        // centre is (100, 100). A failure here is fatal and the test body is then skipped.
        ASSERT_TRUE(window.Create(&top, {0, 0, 200, 200}));
    }
    plat::Color At(int x, int y) {
        desktop->Compose();
        return backend->Frame().GetPixel(x, y);
    }
    void Tick(std::uint64_t ms) {
        // The clock moves first, then the pump delivers the timers that have come due, and then
        // the result is painted.
        backend->AdvanceClock(ms);
        desktop->PumpMessages();
        desktop->Compose();
    }
    const std::array<plat::Color, 8>& Zev() const { return GuiResources::Global().colZev; }

    ZevWindow window;
};

} // namespace

// A pixel is found from the centre, the centroid and the scale. For A, x = 100 + 40 x (-1 - 1/3) =
// 46.7 and y = 100 + 40 / 3 = 113.3. Each sample point is chosen where a single item shows its own
// colour. C carries the selected direction and is drawn highlighted, while the suggested A gets
// the ring.
TEST_F(ZevWindowTest, PaintShowsVerticesEdgesArrowsByStateRingAndTriad) {
    window.SetModel(flat_model());
    // Loading a model selects its first direction and suggests the vertex of that direction.
    EXPECT_EQ(window.GetSelectedDirs(), std::vector<int>{1});
    EXPECT_EQ(window.GetSuggestedVertex(), "A");
    window.SetMeasuredDirs({2});
    ASSERT_TRUE(window.SelectDirs({3}));
    window.SuggestVertex("A");
    // Centroid (1/3, 0, 1/3): A at (46.7, 113.3), B at (126.7, 113.3), C at (126.7, 73.3).
    EXPECT_EQ(At(46, 111), Zev()[0]);                // vertex
    EXPECT_EQ(At(86, 113), Zev()[3]);                // edge
    EXPECT_EQ(At(30, 113), Zev()[4]);                // unmeasured arrow
    EXPECT_EQ(At(126, 95), Zev()[5]);                // measured arrow
    EXPECT_EQ(At(145, 73), Zev()[6]);                // selected arrow
    EXPECT_EQ(At(126, 76), Zev()[1]);                // highlighted vertex
    EXPECT_EQ(At(165, 50), Zev()[7]);                // triad x
    EXPECT_EQ(At(150, 35), Zev()[7]);                // triad z
    EXPECT_EQ(At(10, 190), GuiResources::Global().colBackground);
    // The ring blinks with the 250 ms blink timer.
    EXPECT_FALSE(widgettest::HasColour(backend->Frame(), {36, 103, 57, 124}, Zev()[2]));
    Tick(250);
    EXPECT_TRUE(widgettest::HasColour(backend->Frame(), {36, 103, 57, 124}, Zev()[2]));
    if (const char* dir = std::getenv("ZEV_PNG")) backend->SaveSnapshot(std::string(dir) + "/zev_window.png");
    Tick(250);
    desktop->Compose();
    EXPECT_FALSE(widgettest::HasColour(backend->Frame(), {36, 103, 57, 124}, Zev()[2]));
}

// The step is 1 / (50 x mean), fifty steps to a period. For 10 and 40 Hz the geometric mean is 20,
// giving 0.001; an arithmetic mean of 25 would give 0.0008. Zero, negative, infinite and
// not-a-number frequencies are left out, and with none remaining the step is 0.05.
TEST_F(ZevWindowTest, TimeStepFollowsTheGeometricMeanOfUsableFrequencies) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> frequencies;
        double step;
    };
    const Case cases[] = {
        {"one at 10 Hz", {10}, 0.002},
        {"10 and 40 Hz", {10, 40}, 0.001},
        {"unusable ones left out", {0, -5, nan, inf, 10}, 0.002},
        {"none usable", {0, nan, -1}, 0.05},
        {"none at all", {}, 0.05},
    };
    window.SetModel(flat_model());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, std::vector<ShapeComponent>> comps;
        // Spreads the frequencies over directions 1 to 3, so the mean has to be taken across
        // directions and not within one.
        for (size_t i = 0; i < c.frequencies.size(); ++i)
            comps[static_cast<int>(i % 3) + 1].push_back({1.0, 0.0, c.frequencies[i]});
        window.SetComponents(comps);
        EXPECT_NEAR(window.TimeStep(), c.step, 1e-15);
        window.StartAnimation();
        Tick(50);
        Tick(50);
        // The animation timer fires every 50 ms and adds one step, whatever the step's size.
        EXPECT_NEAR(window.GetTime(), 2 * c.step, 1e-12);
        window.StopAnimation();
        EXPECT_EQ(window.GetTime(), 0.0);
    }
}

TEST_F(ZevWindowTest, AnimationDeflectsStopRestsAndPauseKeeps) {
    window.SetModel(flat_model());
    window.SetVibrationScale(1.0); // fraction 0.2
    // Direction 3 (at C, pointing right) moves by 0.2 x R at its peak.
    window.SetComponents({{3, {{2.0, M_PI / 2, 10.0}}}});
    const double radius = window.View().Radius();
    // The largest amplitude, 2.0, is scaled to 0.2 of the model's radius.
    EXPECT_NEAR(window.DeflectionFactor(), 0.2 * radius / 2.0, 1e-12);
    // Time 0 is the rest position: the value is 0 there, although the phase alone would give 2 x
    // sin(pi / 2) = 2.
    EXPECT_EQ(window.Value(3, 0.0), 0.0);
    EXPECT_NEAR(window.Value(3, 0.05), 2.0 * std::sin(2 * M_PI * 10 * 0.05 + M_PI / 2), 1e-12);
    window.StartAnimation();
    EXPECT_TRUE(window.IsAnimating());
    Tick(50);
    desktop->Compose();
    const plat::PointF moved = window.View().LastPoints().at("C");
    // C has moved sideways away from B, which has no component and stays put.
    EXPECT_NE(moved.x, window.View().LastPoints().at("B").x);
    window.PauseAnimation();
    EXPECT_FALSE(window.IsAnimating());
    EXPECT_NEAR(window.GetTime(), 0.002, 1e-12);
    // Starting after a pause goes on from 0.002 and reaches 0.004; a stop sets the time back to 0
    // and returns C to its place above B.
    window.StartAnimation();
    Tick(50);
    EXPECT_NEAR(window.GetTime(), 0.004, 1e-12);
    window.StopAnimation();
    desktop->Compose();
    EXPECT_EQ(window.GetTime(), 0.0);
    EXPECT_NEAR(window.View().LastPoints().at("C").x, window.View().LastPoints().at("B").x, 1e-9);
}

TEST_F(ZevWindowTest, VibrationScaleIsAFifthOfTheClampedValue) {
    // The value is clamped to 0..1 and then divided by 5: 3 counts as 1 and gives 0.2, 0.5 gives
    // 0.1, and not-a-number counts as 0.
    const struct {
        double in, fraction;
    } cases[] = {{3, 0.2}, {1, 0.2}, {0.5, 0.1}, {0, 0}, {-1, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        window.SetVibrationScale(c.in);
        EXPECT_DOUBLE_EQ(window.GetDeflectionFraction(), c.fraction) << c.in;
    }
}

TEST_F(ZevWindowTest, MouseDragPansAndTheWheelZoomsAboutTheCursor) {
    window.SetModel(flat_model());
    desktop->Compose();
    const double x0 = window.View().shiftX, y0 = window.View().shiftY;
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, {50, 50});
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {60, 45});
    desktop->InjectMouse(plat::WM_LBUTTONUP, {60, 45});
    // This move comes after the button is released and must not pan; otherwise the shift would be
    // 40 and not 10.
    desktop->InjectMouse(plat::WM_MOUSEMOVE, {90, 90});
    desktop->PumpMessages();
    EXPECT_DOUBLE_EQ(window.View().shiftX, x0 + 10);
    EXPECT_DOUBLE_EQ(window.View().shiftY, y0 - 5);
    const double scale = window.View().scale;
    // 120 is one notch of the wheel, which enlarges the scale by a factor of 1.2.
    desktop->InjectWheel(120, {100, 100});
    desktop->PumpMessages();
    EXPECT_DOUBLE_EQ(window.View().scale, scale * 1.2);
}

TEST_F(ZevWindowTest, LoadModelTakesTheFirstDirectionAndFitCentres) {
    testsupport::TempDir dir;
    const std::string path = dir.File("pump.model");
    testsupport::WriteFile(path, R"({"vertices": [{"id": "P", "x": 0, "y": 0, "z": 0}, {"id": "Q", "x": 2, "y": 0, "z": 0}],
        "dirs": [{"id": 9, "vert_id": "Q", "azim": 0, "elev": 0}, {"id": 4, "vert_id": "P", "azim": 0, "elev": 0}]})");
    window.LoadModel(path);
    // First means first in the file, not the lowest id: 9 is listed before 4.
    EXPECT_EQ(window.GetSelectedDirs(), std::vector<int>{9});
    EXPECT_EQ(window.GetSuggestedVertex(), "Q");
    EXPECT_DOUBLE_EQ(window.View().azimuth, 2.0);
    window.SetVibrationScale(0.25); // fraction 0.05
    window.Fit();
    // The deflection fraction 0.05 is kept free, so 0.95 of the 200 pixels holds the 2 metre
    // model: 95 pixels a metre.
    EXPECT_NEAR(window.View().scale, 0.95 * 200 / 2.0, 1e-9);
    desktop->Compose();
    const auto& pts = window.View().LastPoints();
    EXPECT_NEAR((pts.at("P").x + pts.at("Q").x) / 2, 100, 1e-9);
    EXPECT_NEAR((pts.at("P").y + pts.at("Q").y) / 2, 100, 1e-9);

    // A file that is not there raises no exception. It leaves an empty model, direction 0 selected
    // and no suggested vertex, with nothing kept from the model loaded before.
    window.LoadModel(dir.File("missing.model"));
    EXPECT_TRUE(window.View().GetModel().vertices.empty());
    EXPECT_EQ(window.GetSelectedDirs(), std::vector<int>{0});
    EXPECT_EQ(window.GetSuggestedVertex(), "");
}
