// The recorder's live-values panel over a small live record: "No Data",
// speed, DC boxes with overloads, AC plots on symmetric ranges.
#include "graphs/panels/RecActual.h"

#include <cmath>

#include "core/texts/ErrorSection.h"
#include "processing/support/DcScaling.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "tests/support/ImageCompare.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using paneltest::CountColour;
using plat::Rect;

namespace {

class RecActual : public paneltest::PanelTest {
protected:
    const GuiResources& g = GuiResources::Global();
    int h = utils::GetFontHeight(GuiResources::Global().fontTextBold);

    static RecorderLiveRecord Fixture() {
        RecorderLiveRecord r;
        r.live = true;
        r.speed = {true, 25.0, true};
        for (unsigned i = 0; i < 3; ++i) {
            r.dc[i].valid = true;
            r.dc[i].channel = static_cast<uint8_t>(i);
            r.dc[i].raw = 7;
            r.dc[i].zero = 1;
            r.dc[i].sensitivity = 2;
        }
        r.dc[0].overload = r.dc[2].overload = true;
        r.ac[0].valid = true;
        for (int k = 0; k < 200; ++k) r.ac[0].samples.push_back(2.1 * std::sin(k / 10.0) - 0.2);
        r.ac[0].min = -0.8;
        r.ac[0].max = 2.1;
        r.ac[1].valid = true;
        r.ac[1].icpError = true;
        return r;
    }
};

} // namespace

TEST(DcScalingTest, OrdinaryCaseAndFailures) {
    double f = 0, o = 0;
    EXPECT_TRUE(GetDcScaling(nullptr, k2200::Unit(), 2, 1, f, o));
    EXPECT_DOUBLE_EQ(f * 7 + o, 3); // (7 - 1) / 2
    EXPECT_FALSE(GetDcScaling(nullptr, k2200::Unit(), 0, 1, f, o));
    EXPECT_EQ(f, 1);
    EXPECT_EQ(o, 0);
}

TEST_F(RecActual, WithoutALiveRecordEveryAreaShowsNoData) {
    CGraphRecActual p(nullptr, 3, 2, &top, {0, 0, 300, 400}, 1);
    EXPECT_EQ(p.AcTitle(0), "AC1");
    EXPECT_EQ(p.AcTitle(2), "AC3");
    // "No Data" in the speed colour in the middle of the speed area.
    EXPECT_GT(CountColour(p.BackBuffer(), p.SpeedArea().PlotRect(), g.signalColors[0].color), 5);
    RecorderLiveRecord idle;
    CGraphRecActual q(&idle, 1, 1, &top, {0, 0, 300, 400}, 2);
    EXPECT_EQ(q.AcTitle(0), "AC1");
    Keep(p, "rec_actual_no_data");
}

TEST_F(RecActual, LayoutStacksSpeedDcAndAcAreas) {
    CGraphRecActual p(nullptr, 3, 2, &top, {0, 0, 300, 400}, 1);
    EXPECT_EQ(p.SpeedArea().OuterRect(), (Rect{1, 0, 298, 3 * h}));
    EXPECT_EQ(p.DcArea().OuterRect(), (Rect{1, 3 * h, 298, 7 * h}));
    const int o = (400 - 7 * h) / 3;
    EXPECT_EQ(p.AcPlot(0).OuterRect(), (Rect{1, 7 * h, 298, 7 * h + o}));
    EXPECT_EQ(p.AcPlot(1).OuterRect().top, 7 * h + o);
    EXPECT_EQ(p.AcPlot(2).OuterRect().bottom, 399); // the last reaches the bottom row
    // DC boxes side by side, three lines each centred.
    const Rect plot = p.DcArea().PlotRect();
    const int w = 297 / 2;
    EXPECT_EQ(p.DcBox(1).lines[0].rect.left, plot.left + w);
    EXPECT_EQ(p.DcBox(1).lines[0].text, "DC2");
    EXPECT_EQ(p.DcBox(0).lines[2].rect.bottom - p.DcBox(0).lines[0].rect.top, 3 * h);
}

TEST_F(RecActual, LiveValuesOverloadsAndRanges) {
    RecorderLiveRecord r = Fixture();
    CGraphRecActual p(&r, 4, 4, &top, {0, 0, 320, 480}, 1);
    // Speed shown although too high; the note at the corner.
    EXPECT_FALSE(p.SpeedBox().lines[0].text.empty());
    // DC: inputs 1 and 3 overloaded, 2 scaled, 4 off.
    EXPECT_EQ(p.DcBox(0).lines[1].text, "-");
    EXPECT_EQ(p.DcBox(1).lines[1].text, "3.00"); // (7 - 1) / 2
    EXPECT_EQ(p.DcBox(2).lines[1].text, "-");
    EXPECT_EQ(p.DcBox(3).lines[1].text, "off");
    EXPECT_EQ(p.DcNote(), k2200::texts::Error.Overload + " 1,3");
    // AC 1: -2.1 .. 2.1 widened outwards, symmetric.
    const double low = p.AcPlot(0).axisY.ViewMin(), high = p.AcPlot(0).axisY.ViewMax();
    EXPECT_LT(low, -2.1);
    EXPECT_GT(high, 2.1);
    EXPECT_DOUBLE_EQ(low, -high);
    EXPECT_EQ(p.AcTitle(0).rfind("AC1 (", 0), 0u);
    EXPECT_EQ(p.AcTitle(2), "AC3");
    // The curve in AC 1's colour inside its plot; the ICP note on AC 2.
    EXPECT_GT(CountColour(p.BackBuffer(), p.AcPlot(0).PlotRect(), g.signalColors[2].pen.color), 50);
    const Rect ac2 = p.AcPlot(1).OuterRect();
    EXPECT_GT(CountColour(p.BackBuffer(), {ac2.right - 80, ac2.top, ac2.right, ac2.top + h}, g.colTextError), 3);
    Keep(p, "rec_actual_live");
    EXPECT_TRUE(testsupport::MatchesSnapshot(p.BackBuffer(), "graphs/panels/rec_actual.png", 48, 600));
}
