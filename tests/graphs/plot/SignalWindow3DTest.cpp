// The three-dimensional plot area: its projection and filled, colour-graded
// cascade traces rendered headless.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "graphs/plot/SignalWindow3D.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

constexpr plat::Color kSheet = plat::RGB(255, 255, 255);

TEST(SignalWindow3DLayout, ObliqueProjection) {
    SignalWindowCascade w;
    const GraphMetrics& m = GraphStyle::Default().metrics;
    w.SetRect({0, 0, 300 + m.leftMargin + m.rightMargin, 150 + m.bottomMargin}, 0, true);
    ASSERT_EQ(w.PlotRect().right - w.PlotRect().left, 300);
    ASSERT_EQ(w.PlotRect().bottom - w.PlotRect().top, 150);
    EXPECT_EQ(w.axisZ.PixelEnd(), 111);
    EXPECT_NEAR(w.DepthStepX(), 0.9009, 1e-4);
    EXPECT_NEAR(w.DepthStepY(), -0.4505, 1e-4);
    EXPECT_EQ(w.BackRect().left - w.FrontRect().left, 100);
    EXPECT_EQ(w.FrontRect().bottom - w.BackRect().bottom, 50);

    w.axisZ.SetRounding(false);
    w.axisZ.SetRange(0, 111);
    w.SetDepth(111);
    EXPECT_EQ(w.axisX.PixelOffset(), 100);
    EXPECT_EQ(w.axisY.PixelOffset(), -50);
}

class CascadeTest : public ::testing::Test {
protected:
    CascadeTest() : bmp(520, 360), dc(bmp) {
        dc.FillRect({0, 0, 520, 360}, kSheet);
        for (Axe* a : {&w.axisX, &w.axisY, &w.axisZ}) {
            a->SetRounding(false);
            a->SetMode(Axe::kManual);
        }
        w.SetRect({0, 0, 520, 360}, 0, true);
        w.axisX.SetRange(0, 400);
        w.axisY.SetRange(0, 1);
        w.axisZ.SetRange(0, 10);
    }
    std::vector<double> Peak(double at, double height) const {
        std::vector<double> v(401);
        for (int i = 0; i <= 400; ++i) v[i] = height / (1 + 0.002 * (i - at) * (i - at));
        return v;
    }
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowCascade w;
};

TEST_F(CascadeTest, OneColourFillUnderTheTraceOnly) {
    std::vector<double> v = Peak(200, 0.8);
    v[300] = FLT_MAX; // no value: no spike to the top
    const plat::Color fill = plat::RGB(10, 120, 30);
    w.DrawCascadeTraceFilled(dc, fill, v.data(), 0, 400, 0);
    const plat::Point under = w.MapPoint0(200, 0.4);
    EXPECT_EQ(bmp.GetPixel(under.x, under.y), fill);
    const plat::Point above = w.MapPoint0(200, 0.9);
    EXPECT_EQ(bmp.GetPixel(above.x, above.y), kSheet);
    const plat::Point spike = w.MapPoint0(300, 0.5);
    EXPECT_EQ(bmp.GetPixel(spike.x, spike.y), kSheet);
    w.EndDepth(dc);

    // Behind the depth range nothing is drawn.
    plat::Bitmap before = bmp;
    w.DrawCascadeTraceFilled(dc, fill, v.data(), 0, 400, 11);
    for (int y = 0; y < 360; y += 7)
        for (int x = 0; x < 520; x += 7) ASSERT_EQ(bmp.GetPixel(x, y), before.GetPixel(x, y));
}

TEST_F(CascadeTest, GradientFollowsTheHeightInThePlot) {
    std::vector<double> v = Peak(200, 1.0);
    w.DrawCascadeTraceFilled(dc, 0, v.data(), 0, 400, 0);
    const plat::Point high = w.MapPoint0(200, 0.97), low = w.MapPoint0(200, 0.02);
    const plat::Color top = bmp.GetPixel(high.x, high.y), bottom = bmp.GetPixel(low.x, low.y);
    // Near the top the first colour (orange), near the bottom the last (pale yellow).
    EXPECT_NEAR(plat::GetRValue(top), 255, 20);
    EXPECT_LT(plat::GetBValue(top), 110);
    EXPECT_GT(plat::GetBValue(bottom), 120);
    EXPECT_GT(plat::GetGValue(bottom), 200);
    w.EndDepth(dc);
}

TEST_F(CascadeTest, CascadeSnapshot) {
    w.DrawXAxis(dc, w.FrontRect());
    w.DrawYAxis(dc, w.FrontRect());
    w.DrawGrid3D(dc, true);
    for (int k = 9; k >= 0; --k) {
        std::vector<double> v = Peak(120 + 15 * k, 0.4 + 0.06 * k);
        w.DrawCascadeTraceFilled(dc, 0, v.data(), 0, 400, k);
    }
    w.EndDepth(dc);
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/cascade.png", 48, 300));
}

} // namespace
