/*
 * Draws correction weights on a polar diagram in a bitmap and checks the geometry, the counting
 * direction, the labels and the pixels. Each test attaches a painter to a device context, calls a
 * setup or draw method, and then reads back the radii, angles and label rectangles that call left
 * in the painter. The polar mapping of the painter turns an angle into the pixel to look at. The
 * last test replaces the fixture's plain squares with the installed pictures.
 */
#include "modules/balancing/BalancerWeightPainter.h"

#include <cmath>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/EmfWriter.h"
#include "platform/gui/Image.h"
#include "tests/modules/balancing/BalancerTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

using k2200::BalancerWeightPainter;

constexpr plat::Color kWeightColour = plat::RGB(0, 0, 200);

class BalancerWeightPainterTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Our own weight pictures: a solid square each.
        balancer_test::WriteSquareWeights(dir.Path().string(), kWeightColour);
        image = plat::Bitmap(240, 260);
    }
    void SavePicture(const std::string& name) {
        if (const char* out = std::getenv("K2200_TEST_PNG_DIR")) plat::save_png(image, std::string(out) + "/" + name);
    }
    // Edges that only touch do not count as meeting: a rectangle ending at x = 10 and one starting
    // at 10 are apart.
    static bool meets(const plat::Rect& a, const plat::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    testsupport::TempDir dir;
    plat::Bitmap image;
};

TEST_F(BalancerWeightPainterTest, SetupGeometry) {
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.Path().string());
    painter.Attach(&dc);
    painter.Setup({0, 0, 240, 260}, 0, false);
    const int line = painter.LineHeight(), font = painter.FontHeight();
    ASSERT_GT(line, 0);
    ASSERT_GT(font, 0);
    const k2200::PolarDiagram& polar = painter.Polar();
    // With a line height of 16 and a font height of 12 the plot is {16, 24, 224, 232}, which
    // leaves room around the circle for labels and the ring.
    EXPECT_EQ(polar.plotRect, (plat::Rect{line, 2 * font, 240 - line, 260 - line - font}));
    EXPECT_EQ(painter.OuterRadius(), polar.outerRadius);
    EXPECT_EQ(painter.InnerRadius(), painter.OuterRadius() / 10);
    EXPECT_EQ(painter.MarkerRadius(), font / 2);
    const int m = font / 2;
    // The weight's square reaches furthest at its corners, so the diagonal is taken off the
    // radius, plus 2 pixels. For m = 6 the diagonal is 8.5, rounded up to 9; an outer radius of
    // 100 gives 89.
    EXPECT_EQ(painter.WeightRadius(), painter.OuterRadius() - static_cast<int>(std::ceil(std::hypot(m, m))) - 2);
    EXPECT_EQ(painter.LabelRadius(), painter.OuterRadius() + line / 2);
    EXPECT_EQ(painter.RingRadius(), painter.OuterRadius() + line);
    EXPECT_TRUE(painter.HasWeightPicture());
}

// 0 degrees is at the top for every kind; the counting direction follows kind
// and flag.
TEST_F(BalancerWeightPainterTest, ZeroAtTheTopAndCountingDirection) {
    // The flag reverses the direction for kinds 0 and 1 but has no effect on kind 2, which counts
    // to the left either way.
    struct Case {
        int kind;
        bool flag;
        bool rightAt90;
    } cases[] = {
        {0, false, true}, {1, false, false}, {0, true, false}, {1, true, true}, {2, false, false}, {2, true, false},
    };
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.Path().string());
    painter.Attach(&dc);
    for (const Case& c : cases) {
        painter.Setup({0, 0, 240, 260}, c.kind, c.flag);
        const k2200::PolarDiagram& polar = painter.Polar();
        const plat::Point top = polar.ToPixelDegrees(50, 0), at90 = polar.ToPixelDegrees(50, 90);
        // Pixel rows grow downwards, so the top lies at a smaller y.
        EXPECT_EQ(top, (plat::Point{polar.centre.x, polar.centre.y - 50})) << c.kind << c.flag;
        EXPECT_EQ(at90.x > polar.centre.x, c.rightAt90) << c.kind << c.flag;
    }
}

TEST_F(BalancerWeightPainterTest, SingleWeightWrapsAndShowsThePicture) {
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.Path().string());
    painter.Attach(&dc);
    // Without the arc: its label at half the angle would cover a weight this
    // close to 0.
    painter.DrawSingleWeight({0, 0, 240, 260}, 350.0, 0, false, 90.0, false);
    ASSERT_EQ(painter.WeightAngles().size(), 1u);
    // 350 - 360 = -10, the same direction within half a turn of 0.
    EXPECT_DOUBLE_EQ(painter.WeightAngles()[0], -10.0);
    const plat::Point p = painter.Polar().ToPixelDegrees(painter.WeightRadius(), -10.0);
    EXPECT_EQ(image.GetPixel(p.x, p.y), kWeightColour);
    // Drawn again with the arc, for the saved picture and the label checks.
    painter.DrawSingleWeight({0, 0, 240, 260}, 350.0, 0, false, 90.0, true);
    painter.Detach();
    SavePicture("balancer_weight_single.png");
    // Twelve angle labels at most, none over the reference mark.
    int angleLabels = 0;
    for (const auto& l : painter.Labels()) {
        if (l.text.find("\u00b0") == std::string::npos) continue;
        ++angleLabels;
        EXPECT_FALSE(meets(l.rect, painter.ReferenceRect())) << l.text;
    }
    // The lower bound keeps the loop above from passing merely because hardly any label was drawn.
    EXPECT_GT(angleLabels, 6);
    EXPECT_LE(angleLabels, 12);
}

TEST_F(BalancerWeightPainterTest, ArcLabelMovesOffTheReference) {
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.Path().string());
    painter.Attach(&dc);
    // The reference at half the weight's angle: the label starts on it.
    for (double angle : {60.0, -60.0, 100.0}) {
        painter.DrawSingleWeight({0, 0, 240, 260}, angle, 0, false, angle / 2, true);
        const int moves = painter.ArcLabelMoves();
        EXPECT_LE(moves, BalancerWeightPainter::kArcLabelMoves) << angle;
        // Each move is 5 degrees towards the reference end of the arc.
        EXPECT_DOUBLE_EQ(painter.ArcLabelAngle(), angle / 2 - (angle > 0 ? 5 : -5) * moves) << angle;
        ASSERT_FALSE(painter.Labels().empty());
        // Once the moves are used up the label may still lie on the reference, so the overlap is
        // checked only below that limit. The arc's label is the last in the list.
        if (moves < BalancerWeightPainter::kArcLabelMoves) {
            EXPECT_FALSE(meets(painter.Labels().back().rect, painter.ReferenceRect())) << angle;
        }
    }
    // Far from the reference it stays at half the angle.
    painter.DrawSingleWeight({0, 0, 240, 260}, 60.0, 0, false, 200.0, true);
    EXPECT_EQ(painter.ArcLabelMoves(), 0);
    EXPECT_DOUBLE_EQ(painter.ArcLabelAngle(), 30.0);
}

TEST_F(BalancerWeightPainterTest, ComponentMarksAndNumbers) {
    struct Case {
        int count;
        int marks;
        // The spacing of the numbers: with 60 marks a step of 4 allows 1, 5, 9 and so on. The 0
        // for 61 must not be reached as a divisor below, which holds because without marks there
        // are no numbers.
        int step;
    } cases[] = {{61, 0, 0}, {60, 60, 4}, {12, 12, 1}, {3, 3, 1}};
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.Path().string());
    painter.Attach(&dc);
    for (const Case& c : cases) {
        painter.DrawComponentWeights({0, 0, 240, 260}, c.count, 1, 2, 0, false, 0.0);
        EXPECT_EQ(painter.ComponentMarks(), c.marks) << c.count;
        for (const auto& l : painter.Labels()) {
            if (l.text.find(':') != std::string::npos) continue; // the legend
            // stoi throws on text that is not a number, so any label besides the legend and the
            // numbers fails the test.
            const int number = std::stoi(l.text);
            EXPECT_EQ((number - 1) % c.step, 0) << c.count << ": " << l.text;
        }
        ASSERT_EQ(painter.WeightAngles().size(), 2u);
        // Component 1 sits at 0 degrees and component 2 one division further: 30 degrees for 12
        // components, 120 for 3. The angles are there even for 61, where no marks are drawn.
        EXPECT_NEAR(painter.WeightAngles()[1], 360.0 / c.count, 1e-9);
    }
    painter.Detach();
    SavePicture("balancer_weight_components.png");
}

TEST_F(BalancerWeightPainterTest, MissingPictureDrawsNoWeight) {
    plat::Dc dc(image);
    BalancerWeightPainter painter(dir.File("nowhere"));
    painter.Attach(&dc);
    painter.DrawTwoWeights({0, 0, 240, 260}, 30.0, 200.0, 0, false, 0.0);
    EXPECT_FALSE(painter.HasWeightPicture());
    // A missing picture affects only the drawing; the angles are still worked out and wrapped.
    EXPECT_EQ(painter.WeightAngles(), (std::vector<double>{30.0, -160.0}));
    const plat::Point p = painter.Polar().ToPixelDegrees(painter.WeightRadius(), 30.0);
    EXPECT_NE(image.GetPixel(p.x, p.y), kWeightColour);
}

} // namespace

namespace shipped_weights {

// The installed pictures: both load and the weight shows in its own colours
// (the correction weight's dark red) on the rotor.
TEST_F(BalancerWeightPainterTest, ShippedWeightPicturesDraw) {
    const std::string folder = testsupport::TestDataPath("ui/skin/Bmp/balancer");
    plat::Metafile trial, weight;
    // Loading both files first tells a missing or unreadable picture apart from one drawn wrongly.
    ASSERT_EQ(trial.Load(folder + "/mass-t.emf"), k2200::RC_OK);
    ASSERT_EQ(weight.Load(folder + "/mass.emf"), k2200::RC_OK);
    plat::Dc dc(image);
    BalancerWeightPainter painter(folder);
    painter.Attach(&dc);
    painter.DrawSingleWeight({0, 0, 240, 260}, 90.0, 0, false, 0.0, false);
    painter.Detach();
    SavePicture("balancer_weight_shipped.png");
    ASSERT_TRUE(painter.HasWeightPicture());
    const plat::Point at = painter.Polar().ToPixelDegrees(painter.WeightRadius(), 90.0);
    const int m = painter.MarkerRadius();
    bool red = false;
    // The picture is not one solid colour that its centre pixel must have, so the whole marker
    // square is searched, 2m + 1 pixels each way, and one clearly red pixel is enough.
    for (int y = at.y - m; y <= at.y + m; ++y)
        for (int x = at.x - m; x <= at.x + m; ++x) {
            const plat::Color c = image.GetPixel(x, y);
            red = red || (plat::GetRValue(c) > 120 && plat::GetGValue(c) < 80 && plat::GetBValue(c) < 80);
        }
    EXPECT_TRUE(red);
}

} // namespace shipped_weights
