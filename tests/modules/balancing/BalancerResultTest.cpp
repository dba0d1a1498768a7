/*
 * Checks what the correction result painter and its window show, from balancing jobs built in
 * memory with readings that have a known solution. The builders fill a job's settings, give it a
 * run 0 reading and then one reading per trial weight. The painter is attached to a bitmap, draws,
 * and is detached, after which its panels, rows and weight angles are still there to compare.
 * Weights are found by colour, which works because the fixture writes one-coloured weight pictures
 * into a temporary folder before a painter is built on it.
 */
#include "modules/balancing/BalancerResult.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "modules/balancing/BalancerWeightPainter.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/EmfWriter.h"
#include "platform/gui/Image.h"
#include "tests/modules/balancing/BalancerTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace balancer_result_test {

using namespace k2200;

constexpr plat::Color kWeightColour = plat::RGB(0, 0, 200);

// A separate void function because ASSERT_TRUE returns without a value, which the builders
// returning a job could not do. A failure here ends this helper only; the builder goes on.
void reading(ProjectBalancer& p, int run, int plane, double amplitude, double phase) {
    MeasHeader h;
    ASSERT_TRUE(p.SetReading(run, plane, h, false, amplitude, phase, 1500.0));
}

// A one-plane job whose correction is 10 g at 180 degrees: 1 mm/s at 0
// degrees, and a 10 g trial weight at 0 degrees that doubles it.
// An empty job of the kind in grams, mm/s and RPM.
ProjectBalancer job_of(uint32_t kind) {
    ProjectBalancer p;
    BalancerSettings& s = p.GetSettings();
    s.kind = kind;
    s.massUnit = kGram;
    s.vibrationUnit = kMmPerS;
    s.speedUnit = kRPM;
    return p;
}

// The trial weight raises the reading from 1 to 2, so 10 g act as +1 mm/s, or 0.1 mm/s per gram.
// Cancelling the first 1 mm/s takes -10 g, which is 10 g turned by 180 degrees.
ProjectBalancer one_plane(uint8_t components) {
    ProjectBalancer p = job_of(4);
    p.GetSettings().plane1Positions = components;
    p.AddRun();
    reading(p, 0, 0, 1.0, 0.0);
    p.SetTrialMass(0, 10.0, 0.0);
    reading(p, 1, 0, 2.0, 0.0);
    return p;
}

// Two planes, each trial weight mostly seen at its own plane's point.
ProjectBalancer two_planes(uint8_t plane2Components) {
    ProjectBalancer p = job_of(2);
    p.GetSettings().plane2Positions = plane2Components;
    const PlaneMapEntry map[2] = {{0}, {1}};
    p.SetPlaneMap(map);
    p.AddRun();
    reading(p, 0, 0, 1.0, 0.0);
    reading(p, 0, 1, 1.0, 90.0);
    p.SetTrialMass(0, 10.0, 0.0);
    p.SetTrialMass(1, 10.0, 0.0);
    // Plane 1's trial weight: +1 at A, +0.2 at B (both at 0 degrees).
    reading(p, 1, 0, 2.0, 0.0);
    // Point B starts at 1 mm/s at 90 degrees, the vector (0, 1). Adding 0.2 at 0 degrees gives
    // (0.2, 1), about 1.02 mm/s at 78.7 degrees.
    reading(p, 1, 1, std::hypot(0.2, 1.0), std::atan2(1.0, 0.2) * 180.0 / M_PI);
    // Plane 2's: +0.2 at A, +1 at B.
    reading(p, 2, 0, 1.2, 0.0);
    // (0, 1) plus (1, 0) is (1, 1): the square root of 2 at 45 degrees.
    reading(p, 2, 1, std::hypot(1.0, 1.0), 45.0);
    return p;
}

class BalancerResultTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        balancer_test::WriteSquareWeights(dir.Path().string(), kWeightColour);
        image = plat::Bitmap(640, 400);
        // A colour the painter is not expected to use, so that a pixel in the background colour
        // proves the painter filled it.
        image.Fill(plat::RGB(1, 2, 3));
    }
    void SavePicture(const std::string& name) {
        // Pictures are written for viewing only when the environment variable names a folder; no
        // check depends on them.
        if (const char* out = std::getenv("K2200_TEST_PNG_DIR")) plat::save_png(image, std::string(out) + "/" + name);
    }
    std::vector<std::string> Labels(const BalancerResultPainter::Panel& panel) {
        std::vector<std::string> out;
        for (const auto& r : panel.rows) out.push_back(r.label);
        return out;
    }

    testsupport::TempDir dir;
    plat::Bitmap image;
};

TEST_F(BalancerResultTest, OnePlanePanelWithMassAndAngle) {
    const ProjectBalancer project = one_plane(0);
    plat::Dc dc(image);
    BalancerResultPainter painter(dir.Path().string());
    painter.Attach(&dc);
    const plat::Rect rect{0, 0, 640, 400};
    painter.Draw(rect, project);
    painter.Detach();
    SavePicture("balancer_result_one_plane.png");
    ASSERT_EQ(painter.Panels().size(), 1u);
    const auto& panel = painter.Panels()[0];
    const int lh = painter.LineHeight();
    ASSERT_GT(lh, 0);
    EXPECT_EQ(panel.rect, rect);
    EXPECT_EQ(panel.title, "Plane 1");
    EXPECT_EQ(panel.titleRect.top, 5);
    // The picture takes what is left between the title and five line heights above the bottom.
    // With a line height of 20 it ends at 300, the angle row ends at 320 and the mass row spans
    // 320 to 340.
    EXPECT_EQ(panel.pictureRect, (plat::Rect{0, panel.titleRect.bottom, 640, 400 - 5 * lh}));
    EXPECT_EQ(Labels(panel), (std::vector<std::string>{"Angle:", "Mass:"}));
    // The mass row from 4 to 3 line heights above the bottom, the angle above.
    EXPECT_EQ(panel.rows[1].rect, (plat::Rect{5, 400 - 4 * lh, 640, 400 - 3 * lh}));
    EXPECT_EQ(panel.rows[0].rect.bottom, 400 - 4 * lh);
    EXPECT_EQ(panel.rows[1].value, "10");
    EXPECT_EQ(panel.rows[1].unit, "[g]");
    EXPECT_EQ(panel.rows[0].value, "+180.0");
    EXPECT_EQ(panel.rows[0].unit, "[\u00b0]");
    // The background filled, the weight at 180 degrees in the picture.
    EXPECT_EQ(image.GetPixel(2, 2), GuiResources::Global().colBackground);
    const BalancerWeightPainter& w = painter.WeightPainter();
    ASSERT_EQ(w.WeightAngles().size(), 1u);
    // The absolute value accepts +180 and -180, which are the same direction.
    EXPECT_NEAR(std::abs(w.WeightAngles()[0]), 180.0, 1e-9);
    const plat::Point at = w.Polar().ToPixelDegrees(w.WeightRadius(), w.WeightAngles()[0]);
    EXPECT_EQ(image.GetPixel(at.x, at.y), kWeightColour);
    // The value column is as wide as the sample, whatever the value.
    EXPECT_EQ(painter.ValueWidth(),
              utils::GetTextExtentFont(GuiResources::Global().fontTextBold, BalancerResultPainter::kValueSample).cx);
}

TEST_F(BalancerResultTest, TwoPlanesSideBySideWithComponents) {
    struct Case {
        uint8_t components;
        // 60 positions are still marked one by one, 61 get no marks.
        int marks;
    } cases[] = {{12, 12}, {60, 60}, {61, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        const ProjectBalancer project = two_planes(c.components);
        ASSERT_EQ(project.GetPositionCount(1), c.components);
        // Wipes the previous case's picture; its weight pixels would otherwise satisfy the colour
        // search below.
        image.Fill(plat::RGB(1, 2, 3));
        plat::Dc dc(image);
        BalancerResultPainter painter(dir.Path().string());
        painter.Attach(&dc);
        painter.Draw({0, 0, 640, 400}, project);
        painter.Detach();
        if (c.components == 12) SavePicture("balancer_result_two_planes.png");
        ASSERT_EQ(painter.Panels().size(), 2u);
        const auto& a = painter.Panels()[0];
        const auto& b = painter.Panels()[1];
        EXPECT_EQ(a.rect, (plat::Rect{0, 0, 320, 400}));
        EXPECT_EQ(b.rect, (plat::Rect{320, 0, 640, 400}));
        EXPECT_EQ(a.title, "Plane 1");
        EXPECT_EQ(b.title, "Plane 2");
        EXPECT_FALSE(a.components);
        ASSERT_TRUE(b.components);
        EXPECT_EQ(Labels(b), (std::vector<std::string>{"Mass 1:", "Component 1:", "Mass 2:", "Component 2:"}));
        // The four bottom rows, the last on the bottom edge.
        const int lh = painter.LineHeight();
        // With a line height of 20 the bottoms are 340, 360, 380 and 400.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.rows[static_cast<size_t>(i)].rect.bottom, 400 - (3 - i) * lh) << i;
        EXPECT_EQ(b.rows[1].unit, "");
        EXPECT_EQ(b.rows[0].unit, "[g]");
        // The panel starts at 320 and its text is indented by 5, as in the one-plane panel.
        EXPECT_EQ(b.rows[0].rect.left, 325);
        // The last panel drawn is plane 2's: its component marks.
        EXPECT_EQ(painter.WeightPainter().ComponentMarks(), c.marks);
        EXPECT_TRUE(widgettest::HasColour(image, b.pictureRect, kWeightColour));
    }
}

TEST_F(BalancerResultTest, WindowShowsItsPicture) {
    MakeDesktop({400, 300});
    plat::Window top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
    BalancerResult result(dir.Path().string());
    // Before a size there is nothing to draw into.
    result.DrawSingleWeight(90.0, 0, false, 0.0, true);
    EXPECT_TRUE(result.Painter().WeightAngles().empty());
    ASSERT_TRUE(result.CreateChild(&top, {20, 10, 260, 250}, 3));
    result.DrawTwoWeights(30.0, 200.0, 0, false, 0.0);
    // Angles are wrapped to the half turn either side of 0: 200 - 360 = -160.
    EXPECT_EQ(result.Painter().WeightAngles(), (std::vector<double>{30.0, -160.0}));
    // The screen frame is read below, so the desktop has to be composed after the drawing.
    desktop->Compose();
    const plat::Point p = result.Painter().Polar().ToPixelDegrees(result.Painter().WeightRadius(), 30.0);
    // The painter's points are relative to the window, whose corner lies at (20, 10) in the top
    // window.
    EXPECT_EQ(backend->Frame().GetPixel(20 + p.x, 10 + p.y), kWeightColour);
    if (const char* out = std::getenv("K2200_TEST_PNG_DIR"))
        plat::save_png(backend->Frame(), std::string(out) + "/balancer_result_window.png");
    // No correction yet: no weight, no arc.
    result.DrawSingleWeight(DBL_MAX, 0, false, 0.0, true);
    EXPECT_TRUE(result.Painter().WeightAngles().empty());
    EXPECT_EQ(result.Painter().ArcLabelMoves(), 0);
}

} // namespace balancer_result_test
