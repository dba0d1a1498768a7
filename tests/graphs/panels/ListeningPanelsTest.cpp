// The ultrasound panel (texts, bars, scales) and the needle meters (grid,
// ballistics over repaints, needle ends, status texts).
#include "graphs/panels/ListeningPanels.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/texts/ErrorSection.h"
#include "platform/gui/Dc.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using paneltest::CountColour;
using plat::Rect;

namespace {

class ListeningPanels : public paneltest::PanelTest {
protected:
    const GuiResources& g = GuiResources::Global();
};

} // namespace

TEST(UltrasoundTexts, DecibelAndShockFactorTexts) {
    const struct {
        double level;
        const char* text;
    } levels[] = {{0.001, "0"}, {1.0, "60"}, {0, "-"}, {1e60, "999"}, {0.0001, "-20"}};
    for (const auto& c : levels) EXPECT_EQ(CGraphUltrasound::DecibelText(c.level, 0.001), c.text) << c.level;
    const struct {
        double factor;
        const char* text;
    } shocks[] = {{0.5, "1.0"}, {9.94, "9.9"}, {9.95, "10"}, {5000, "1000"}, {0, "-"}, {2.25, "2.2"}};
    for (const auto& c : shocks) EXPECT_EQ(CGraphUltrasound::ShockFactorText(c.factor), c.text) << c.factor;
}

TEST_F(ListeningPanels, UltrasoundBarsFollowTheReading) {
    CGraphUltrasound u;
    u.showWarning = false;
    ASSERT_TRUE(u.CreateChild(&top, {0, 0, 400, 300}, 1));
    u.SetLevelScale(0, 100);
    const Rect lb = u.LevelBarRect(), sb = u.ShockBarRect();
    EXPECT_EQ(lb.left, 100);
    EXPECT_EQ(lb.right, 300);
    EXPECT_EQ(sb.left, 100);
    EXPECT_EQ(u.LevelTextRect().bottom, lb.top);
    UltrasoundReading r;
    r.level = 1.0; // 60 dB
    r.shockFactor = 0.5;
    u.SetReading(r);
    u.Redraw();
    EXPECT_EQ(u.LevelText(), "60");
    // 60 of 0..100 over pixels 100..299.
    EXPECT_EQ(u.LevelBarEnd(), static_cast<int>(std::lround(100 + 0.6 * 199)));
    const plat::Bitmap& b = u.BackBuffer();
    const plat::Color fill = g.signalColors[2].brush.color;
    const int midY = (lb.top + lb.bottom) / 2;
    EXPECT_EQ(b.GetPixel(lb.left + 5, midY), fill);
    EXPECT_EQ(b.GetPixel(u.LevelBarEnd() - 1, midY), fill);
    EXPECT_NE(b.GetPixel(u.LevelBarEnd() + 2, midY), fill);
    // A shock factor of 0.5 shows 1.0 with the bar empty (1 is the left edge).
    EXPECT_EQ(u.ShockText(), "1.0");
    EXPECT_EQ(u.ShockBarEnd(), sb.left);
    EXPECT_NE(b.GetPixel(sb.left + 5, (sb.top + sb.bottom) / 2), fill);
    r.shockFactor = 1000;
    u.SetReading(r);
    u.Redraw();
    EXPECT_EQ(u.ShockBarEnd(), sb.right - 1);
    Keep(u, "ultrasound");
    EXPECT_TRUE(testsupport::MatchesSnapshot(u.BackBuffer(), "graphs/panels/ultrasound.png", 48, 400));
    // Level 0: "-" and no bar.
    r.level = 0;
    u.SetReading(r);
    u.Redraw();
    EXPECT_EQ(u.LevelText(), "-");
    EXPECT_EQ(u.LevelBarEnd(), -1);
    // An ICP error replaces both values and suppresses the bars.
    r.level = 1;
    r.icpError = true;
    u.SetReading(r);
    u.Redraw();
    EXPECT_EQ(u.LevelBarEnd(), -1);
    EXPECT_EQ(u.ShockBarEnd(), -1);
    EXPECT_GT(CountColour(b, u.LevelTextRect(), g.colTextError), 10);
    u.Reset();
    u.Redraw();
    EXPECT_EQ(u.LevelText(), "-");
}

TEST(PeakMeterGrid, RowsAndColumns) {
    const struct {
        unsigned n;
        int rows, cols;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {7, 3, 3}};
    for (const auto& c : cases) {
        int rows = -1, cols = -1;
        CGraphValues::GridFor(c.n, rows, cols);
        EXPECT_EQ(rows, c.rows) << c.n;
        EXPECT_EQ(cols, c.cols) << c.n;
    }
}

TEST(PeakMeterBallistics, RisesByEightAndFallsByFour) {
    PeakMeter m;
    MeterReading r;
    r.sensitivity = -1; // its magnitude counts
    r.voltage = 0.012;  // target 0
    EXPECT_DOUBLE_EQ(PeakMeter::Target(0.012), 0);
    m.SetReading(&r);
    std::vector<double> steps;
    for (int i = 0; i < 8; ++i) {
        m.Step();
        steps.push_back(m.needle);
    }
    const std::vector<double> rising{-42, -34, -26, -18, -10, -2, 0, 0};
    EXPECT_EQ(steps, rising);
    r.voltage = 0;
    m.SetReading(&r);
    steps.clear();
    for (int i = 0; i < 14; ++i) {
        m.Step();
        steps.push_back(m.needle);
    }
    const std::vector<double> falling{-4, -8, -12, -16, -20, -24, -28, -32, -36, -40, -44, -48, -50, -50};
    EXPECT_EQ(steps, falling);
    m.SetReading(nullptr);
    EXPECT_EQ(m.needle, PeakMeter::kRest);
    EXPECT_EQ(PeakMeter::Target(1e9), 50);
}

TEST(PeakMeterNeedle, EndsForUprightAndTilted) {
    // h = 100: length 100; pivot (200, 300).
    EXPECT_EQ(PeakMeter::NeedleEnd(0, 200, 300, 100), (plat::Point{200, 200}));
    const plat::Point right = PeakMeter::NeedleEnd(50, 200, 300, 100);
    EXPECT_EQ(right.x, 200 + static_cast<int>(std::cos(40 * M_PI / 180) * 100));
    EXPECT_EQ(right.y, 300 + static_cast<int>(-std::sin(40 * M_PI / 180) * 100));
    const plat::Point left = PeakMeter::NeedleEnd(-50, 200, 300, 100);
    EXPECT_EQ(left.x, 200 + static_cast<int>(std::cos(140 * M_PI / 180) * 100));
}

TEST_F(ListeningPanels, MetersAreLaidOutInAGridAndDrawTheirNeedles) {
    testsupport::TempDir dir;
    ui::MemBitmap face;
    ASSERT_TRUE(face.Create(120, 100));
    face.Paint([](plat::Dc& dc) { dc.FillRect({0, 0, 120, 100}, plat::RGB(230, 230, 230)); });
    const std::string facePath = dir.File("face.bmp");
    ASSERT_TRUE(face.SaveBmp(facePath));
    CGraphValues v;
    v.facePath = facePath;
    v.SetMeterCount(3);
    EXPECT_EQ(v.Meter(2).caption, "AC 3");
    v.SetMeterCaption(1, 6);
    EXPECT_EQ(v.Meter(1).caption, "AC 7");
    v.SetMeterCaption(3, 0); // beyond the meters: ignored
    ASSERT_TRUE(v.CreateChild(&top, {0, 0, 400, 300}, 1));
    // Two rows of two cells of 200 x 150, faces centred in them.
    EXPECT_EQ(v.FaceSize(), (plat::Size{120, 100}));
    EXPECT_EQ(v.Meter(0).x, 40);
    EXPECT_EQ(v.Meter(0).y, 25);
    EXPECT_EQ(v.Meter(1).x, 240);
    EXPECT_EQ(v.Meter(2).y, 175);
    MeterReading readings[2];
    readings[0].sensitivity = 1;
    readings[0].voltage = 0.012;
    readings[1].icpError = true;
    v.SetReadings(readings, 2);
    for (int i = 0; i < 7; ++i) v.Redraw();
    EXPECT_EQ(v.Meter(0).needle, 0);
    const plat::Bitmap& b = v.BackBuffer();
    // Meter 0's needle stands upright through the face's middle column
    // (above the captions); meter 1 rests tilted left, its column clear.
    const int cx = v.Meter(0).x + 60;
    EXPECT_TRUE(widgettest::HasColour(b, {cx - 1, 25 + 15, cx + 2, 25 + 35}, g.penLook28.color));
    const int cx1 = v.Meter(1).x + 60;
    EXPECT_FALSE(widgettest::HasColour(b, {cx1 - 1, 25 + 15, cx1 + 2, 25 + 35}, g.penLook28.color));
    // Its needle ends at the left, clipped 10 pixels inside the face.
    EXPECT_TRUE(widgettest::HasColour(b, {v.Meter(1).x + 10, 25 + 60, v.Meter(1).x + 40, 25 + 90}, g.penLook28.color));
    // Its ICP error under the face.
    EXPECT_GT(CountColour(b, {v.Meter(1).x, 25 + 104, v.Meter(1).x + 120, 150}, g.colTextError), 5);
    Keep(v, "meters");
    // Status flags replace the ICP text.
    readings[1].statusFlags = 1;
    v.SetReadings(readings, 2);
    v.ResetMeters();
    EXPECT_EQ(v.Meter(1).reading.statusFlags, 0);
}

TEST_F(ListeningPanels, NoMetersDrawOnlyTheBackground) {
    CGraphValues v;
    v.title = "Title";
    ASSERT_TRUE(v.CreateChild(&top, {0, 0, 200, 100}, 1));
    EXPECT_EQ(CountColour(v.BackBuffer(), {0, 0, 200, 100}, g.brLook[29].color), 200 * 100);
}

// A meter whose face is missing, or whose panel is not yet placed, draws
// nothing: its captions would stand at the panel's corner, cut.
TEST_F(ListeningPanels, AMeterWithoutItsFaceOrItsPlaceDrawsNoCaption) {
    std::vector<std::string> cut;
    plat::SetTextCutListener([&cut](const plat::TextCut& c) { cut.push_back(c.text); });
    CGraphValues v;
    v.facePath = "/nonexistent/stethoscope.bmp";
    v.SetMeterCount(1);
    ASSERT_TRUE(v.CreateChild(&top, {0, 0, 400, 300}, 1));
    v.Redraw();
    EXPECT_TRUE(v.FaceSize().cx == 0);
    // Nor does one with its face in a panel not yet placed (made 1 x 1).
    CGraphValues placedLater;
    placedLater.facePath = testsupport::TestDataPath("ui/skin/Bmp/stethoscope/stethoscope.bmp");
    placedLater.SetMeterCount(1);
    ASSERT_TRUE(placedLater.CreateChild(&top, {0, 0, 1, 1}, 1));
    placedLater.Redraw();
    EXPECT_GT(placedLater.FaceSize().cx, 0);
    plat::SetTextCutListener({});
    EXPECT_TRUE(cut.empty()) << cut.front();
}

// On the instrument's own face the needle passes behind the channel caption
// and "Peak Level": whatever it shows, their box looks the same, and at full
// scale it ends above it.
TEST_F(ListeningPanels, NeedlePassesBehindTheCaptions) {
    CGraphValues v;
    v.facePath = testsupport::TestDataPath("ui/skin/Bmp/stethoscope/stethoscope.bmp");
    v.SetMeterCount(1);
    ASSERT_TRUE(v.CreateChild(&top, {0, 0, 400, 300}, 1));
    const plat::Size face = v.FaceSize();
    ASSERT_GT(face.cy, 60);
    const PeakMeter& m = v.Meter(0);
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    const Rect box = m.CaptionRect(dc, face.cx, face.cy);
    ASSERT_FALSE(box.IsEmpty());
    // The pixels of the box with the needle settled at the reading's level.
    auto boxAt = [&](const MeterReading& reading) {
        v.SetReadings(&reading, 1);
        for (int i = 0; i < 30; ++i) v.Redraw();
        std::vector<plat::Color> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) pixels.push_back(v.BackBuffer().GetPixel(x, y));
        return pixels;
    };
    const auto rest = boxAt(MeterReading());
    EXPECT_EQ(m.needle, PeakMeter::kRest);
    MeterReading upright, full;
    upright.sensitivity = full.sensitivity = 1;
    upright.voltage = 0.012;
    full.voltage = 100;
    EXPECT_EQ(boxAt(upright), rest) << "the upright needle shows over the captions";
    const auto atFull = boxAt(full);
    EXPECT_EQ(m.needle, 50);
    EXPECT_EQ(atFull, rest) << "the needle at full scale shows over the captions";
    const plat::Point end = PeakMeter::NeedleEnd(50, m.x + face.cx / 2, m.y + face.cy + 9, face.cy);
    EXPECT_FALSE(box.Contains(end));
    Keep(v, "meter-captions");
}
