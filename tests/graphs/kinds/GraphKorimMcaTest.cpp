/*
 * Checks two dashboard graphs, first the values and texts they derive from a record, then the
 * pixels they paint. The number tests fill the levels of a buffer and read bar counts, shares and
 * diagnosis lines through KorimGraphData, or call the free text functions directly. The drawing
 * tests take a graph through Init, Create, Place and Refresh and then read its back buffer, at
 * points computed from the rectangles the graph itself reports. The icon table is global, so the
 * fixture loads it before each test from a temporary folder and empties it afterwards. The second
 * fixture derives from the first and so runs with the same icons.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/KorimSection.h"
#include "core/texts/MCASection.h"
#include "graphs/kinds/GraphKorim.h"
#include "graphs/kinds/GraphMca.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "ui/text/ValueTexts.h"

#include <gtest/gtest.h>

namespace {

using k2200::CGraphKorim;
using k2200::CGraphMca;
using k2200::DataType;
using k2200::KorimIcons;

// A 24-bit icon: a white disc on black, written by plat's BMP writer.
void WriteIcon(const std::string& path, int side) {
    plat::Bitmap b(side, side);
    b.Fill(plat::RGB(0, 0, 0));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Doubled coordinates keep the centre on whole numbers. For side 24 the limit is 24 *
            // 24 * 3 / 4 = 432, a radius of about 20.8 half pixels or 10.4 pixels, so the disc
            // stays inside the 12 pixels to each edge.
            const int dx = 2 * x - side, dy = 2 * y - side;
            if (dx * dx + dy * dy < side * side * 3 / 4) b.SetPixel(x, y, plat::RGB(255, 255, 255));
        }
    // ASSERT returns from this helper only; the caller goes on with its next icon, though the test
    // is marked as failed.
    ASSERT_EQ(plat::save_bmp(b, path), k2200::RC_OK);
}

class KorimMcaTest : public graphtest::GraphFixture {
protected:
    // Writes one file for each icon except two: kIso gets none and kOther gets a damaged one, so
    // that each test also runs with icons that cannot be loaded.
    void SetUp() override {
        GraphFixture::SetUp();
        const std::string folder = dir.Path().string() + "/korim";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < KorimIcons::kCount; ++i) {
            const auto icon = KorimIcons::Icon(i);
            if (icon == KorimIcons::kIso) continue; // missing
            if (icon == KorimIcons::kOther) {
                // The file begins with the BMP signature but is far too short to hold a header, so
                // the loader has to reject it by its content and not by its absence.
                std::ofstream(folder + "/" + KorimIcons::FileName(icon), std::ios::binary) << "BM\x10\x00 damaged";
                continue;
            }
            WriteIcon(folder + "/" + KorimIcons::FileName(icon), 24);
        }
        // Icons that earlier code in the same process has loaded must go first, or a stale kIso or
        // kOther could hide the failed load.
        KorimIcons::Global().Reset();
        KorimIcons::Global().LoadFrom(folder);
    }
    void TearDown() override {
        // The table outlives the test, so it is emptied before the next test can see icons from
        // this folder.
        KorimIcons::Global().Reset();
        GraphFixture::TearDown();
    }
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferKorim>> KorimBuffer() {
        auto b = graphtest::MakeBuffer<k2200::DataBufferKorim>(DataType::Korim, 7);
        // The flag is set by hand, without storing a record; the tests then write the fields they
        // need straight into the buffer.
        b->hasData = true;
        return b;
    }
    // The machine level goes to levelB and the bearing level to levelA. weights[0] is the limit,
    // and weights[1] to weights[4] are unbalance, misalignment, looseness and other. Levels are
    // stored as bytes, so arguments must stay within 0 to 255; 256 would wrap to 0. The bar levels
    // levelComp1 to levelComp4 are separate fields and keep their values.
    static void SetLevels(k2200::DataBufferKorim& b, int machine, int bearing, std::array<double, 5> weights) {
        k2200::KorimLevels& l = b.resultRecord.levels;
        l.levelB = static_cast<std::uint8_t>(machine);
        l.levelA = static_cast<std::uint8_t>(bearing);
        l.limitA = weights[0];
        l.comp1 = weights[1];
        l.comp2 = weights[2];
        l.comp3 = weights[3];
        l.comp4 = weights[4];
    }
    testsupport::TempDir dir;
};

TEST_F(KorimMcaTest, KorimSharesAndLevels) {
    auto b = KorimBuffer();
    k2200::KorimGraphData d;
    d.SetBuffer(b.get());
    SetLevels(*b, 255, 1, {0, 1, 2, 3, 4});
    // Starting at -1 makes an output that GetShares leaves unwritten show up in the checks.
    double u = -1, m = -1, l = -1, o = -1;
    d.GetShares(u, m, l, o);
    // The weights 1, 2, 3 and 4 sum to 10, so each share is its weight times 10 percent.
    EXPECT_DOUBLE_EQ(u, 10);
    EXPECT_DOUBLE_EQ(m, 20);
    EXPECT_DOUBLE_EQ(l, 30);
    EXPECT_DOUBLE_EQ(o, 40);
    // Weights that sum to 0 give no shares at all (an empty pie).
    SetLevels(*b, 0, 0, {5, 0, 0, 0, 0});
    // The limit of 5 is not part of the sum: the four weights alone are 0.
    d.GetShares(u, m, l, o);
    EXPECT_EQ(u + m + l + o, 0.0);
    b->resultRecord.levels.levelComp1 = 255;
    b->resultRecord.levels.levelComp3 = 1;
    SetLevels(*b, 255, 1, {0, 0, 0, 0, 0});
    int l16, l17, l18, l20, l19, l21;
    // The fourth and fifth outputs are passed as l20 and l19, in that order. l19 receives the bars
    // of levelComp3, and l20 is 0 because levelComp2 was not set.
    d.GetLevels(l16, l17, l18, l20, l19, l21);
    // Levels from 0 to 255 map to 20 bars. 255 lights all 20, and a level of 1 still lights one,
    // where a truncating 1 * 20 / 255 would give 0.
    EXPECT_EQ(l16, 20);
    EXPECT_EQ(l17, 1);
    EXPECT_EQ(l18, 20);
    EXPECT_EQ(l19, 1);
    EXPECT_EQ(l20, 0);
    // Without data everything is empty.
    b->hasData = false;
    d.GetShares(u, m, l, o);
    d.GetLevels(l16, l17, l18, l20, l19, l21);
    EXPECT_EQ(u + m + l + o, 0.0);
    // The counts held 20, 1 and 20 from the call above, so a sum of 0 shows that GetLevels
    // overwrites its outputs even without data.
    EXPECT_EQ(l16 + l17 + l18, 0);
    EXPECT_TRUE(d.GetDiagnosis().empty());
    EXPECT_TRUE(d.GetIsoClassText().empty());
    EXPECT_EQ(d.GetIsoZone(), 0);
}

TEST_F(KorimMcaTest, KorimDiagnosis) {
    auto b = KorimBuffer();
    k2200::KorimGraphData d;
    d.SetBuffer(b.get());
    const auto& t = k2200::texts::Korim;
    // The rows sit on the edges of the rules. The higher of the two levels picks the condition,
    // warning from 85 and danger from 170. A machine level of 85 names no cause yet, 86 does. The
    // largest weight names the cause, and the tie of 5 and 5 goes to unbalance. With a limit of 9
    // above weights of 1 no cause is named. A bearing level of 171 adds its own line.
    struct Case {
        int machine, bearing;
        std::array<double, 5> weights;
        std::string expected;
    } cases[] = {
        {10, 20, {0, 1, 1, 1, 1}, t.ConditionOk},
        {85, 84, {0, 9, 1, 1, 1}, t.ConditionWarning},
        {86, 10, {0, 9, 1, 1, 1}, t.ConditionWarning + "\n" + t.Unbalance},
        {86, 10, {0, 5, 5, 1, 1}, t.ConditionWarning + "\n" + t.Unbalance},
        {86, 10, {0, 1, 5, 6, 1}, t.ConditionWarning + "\n" + t.Looseness},
        {86, 10, {0, 1, 5, 1, 1}, t.ConditionWarning + "\n" + t.Misalignment},
        {170, 10, {0, 1, 1, 1, 9}, t.ConditionDanger + "\n" + t.Other},
        {170, 10, {9, 1, 1, 1, 1}, t.ConditionDanger},
        {10, 171, {0, 1, 1, 1, 1}, t.ConditionDanger + "\n" + t.BearingFailure},
    };
    for (const Case& c : cases) {
        SetLevels(*b, c.machine, c.bearing, c.weights);
        // Both levels are printed on failure, since the texts alone would not tell which row
        // failed.
        EXPECT_EQ(d.GetDiagnosis(), c.expected) << c.machine << " " << c.bearing;
    }
}

TEST_F(KorimMcaTest, KorimValueTextsAndMissingIcons) {
    EXPECT_EQ(KorimIcons::Global().Get(KorimIcons::kIso), nullptr);   // missing file
    EXPECT_EQ(KorimIcons::Global().Get(KorimIcons::kOther), nullptr); // damaged file
    ASSERT_NE(KorimIcons::Global().Get(KorimIcons::kMotor), nullptr);
    auto b = KorimBuffer();
    b->resultRecord.levels.valueA = 0.5;
    b->resultRecord.levels.valueB = 0.0;
    k2200::KorimGraphData d;
    d.SetBuffer(b.get());
    d.SetUnits(k2200::kG, k2200::kMmPerS);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with 0.5.
    EXPECT_EQ(d.GetFirstValueText().rfind("0.5", 0), 0u) << d.GetFirstValueText();
    EXPECT_NE(d.GetFirstValueText().find(d.unit1Text), std::string::npos);
    // A value of exactly 0 is shown as a dash, still followed by its unit.
    EXPECT_EQ(d.GetSecondValueText(), "- " + d.unit2Text);
    // The ISO value is converted with the second unit's factor.
    d.SetUnits(k2200::kG, k2200::kIps);
    EXPECT_NEAR(d.factor2, 1.0 / 25.4, 1e-9);
}

TEST_F(KorimMcaTest, KorimDashboardRender) {
    auto b = KorimBuffer();
    SetLevels(*b, 200, 90, {0, 1, 2, 3, 4});
    k2200::KorimLevels& l = b->resultRecord.levels;
    l.valueA = 0.8;
    l.valueB = 4.2;
    l.levelComp1 = 255;
    l.levelComp2 = 120;
    l.levelComp3 = 60;
    l.levelComp4 = 0;
    k2200::MeasHeader& h = b->LiveHeader();
    h.faultWord32 = 3;
    const float iso = 4.2f;
    // memcpy puts the float's bit pattern into the header field; an assignment would convert the
    // number to the field's own type instead.
    std::memcpy(&h.faultWord36, &iso, sizeof iso);
    CGraphKorim g;
    g.Init();
    ASSERT_TRUE(g.Create(&top, b.get()));
    g.Place({0, 0, 400, 300}, 0);
    g.Refresh();
    const plat::Bitmap& img = g.BackBuffer();
    // The machine's 16 of 20 bars: the first lit green, the last dimmed.
    const auto& machine = g.MachineBars();
    // The level 200 gives 200 * 20 / 255 = 15.7, rounded up to 16 bars, so indices 0 to 15 are lit
    // and 19 is not. A rectangle's bottom is exclusive, hence the samples at bottom - 1.
    const plat::Rect firstBar = machine.BarRect(0), lastBar = machine.BarRect(19);
    ASSERT_FALSE(firstBar.IsEmpty());
    EXPECT_EQ(img.GetPixel(firstBar.left, firstBar.bottom - 1), plat::RGB(0, 255, 0));
    EXPECT_NE(img.GetPixel(lastBar.left, lastBar.bottom - 1), plat::RGB(255, 0, 0));
    // Unbalance full, other none.
    const plat::Rect unb = g.SourceBars(0).BarRect(19);
    EXPECT_EQ(img.GetPixel(unb.left, unb.bottom - 1), plat::RGB(255, 0, 0));
    // The pie: unbalance 10 % from the top counter-clockwise, then looseness
    // 30 %, the rest 40 %, misalignment 20 %.
    const plat::Rect sq = g.Distribution().Square();
    ASSERT_GT(sq.Width(), 40);
    const plat::Point c = g.Distribution().Centre();
    // A third of the square's width is two thirds of the radius of a circle that fills it, well
    // away from both the centre and the rim.
    const int r = sq.Width() / 3;
    auto at = [&](double percentFromTop) {
        // The angle starts at the top and grows counter-clockwise: 25 percent gives 180 degrees, a
        // point left of the centre. The sine is subtracted because pixel rows count downwards.
        const double a = 3.14159265 / 2 + percentFromTop / 100.0 * 2 * 3.14159265;
        return img.GetPixel(c.x + int(r * std::cos(a)), c.y - int(r * std::sin(a)));
    };
    // The slices end at 10, 40, 80 and 100 percent, and each sample is the middle of one. The
    // colours are indexed in this drawing order, so index 1 is looseness although GetShares
    // returns misalignment second.
    EXPECT_EQ(at(5), CGraphKorim::kSourceColours[0]);
    EXPECT_EQ(at(25), CGraphKorim::kSourceColours[1]);
    EXPECT_EQ(at(60), CGraphKorim::kSourceColours[2]);
    EXPECT_EQ(at(90), CGraphKorim::kSourceColours[3]);
    // Legend squares in the slices' colours; the zone badge in yellow (C).
    const plat::Rect sq0 = g.LegendSquare(0);
    if (!sq0.IsEmpty()) {
        EXPECT_EQ(img.GetPixel(sq0.left + 1, sq0.top + 1), CGraphKorim::kSourceColours[0]);
    }
    // The indicator is asked for with the same status-text condition that this graph has, so the
    // rectangle belongs to the current layout.
    const plat::Rect zone = g.IsoIndicator(!g.StatusText().empty()).ZoneRect();
    EXPECT_EQ(img.GetPixel((zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2 + zone.Height() / 3),
              GuiResources::Global().lookColor[26]);
    EXPECT_TRUE(testsupport::MatchesSnapshot(img, "graphs/window/korim_dashboard.png", 48, 600));

    // Weights summing to 0 leave the pie without slices.
    SetLevels(*b, 200, 90, {0, 0, 0, 0, 0});
    g.Refresh();
    EXPECT_TRUE(g.Distribution().Angles().empty());
}

TEST_F(KorimMcaTest, McaConditionTextsAndMotorValues) {
    const auto& t = k2200::texts::MCA;
    // The levels come in pairs on both sides of the limits: 84 adds nothing, 85 starts the warning
    // and 170 the danger.
    struct Case {
        int level;
        std::string expected;
    } cases[] = {{0, ""}, {84, ""}, {85, t.RotorWarning}, {169, t.RotorWarning}, {170, t.RotorDanger}, {255, t.RotorDanger}};
    for (const Case& c : cases) {
        std::string text;
        k2200::AppendConditionText(text, c.level, t.RotorWarning, t.RotorDanger);
        EXPECT_EQ(text, c.expected) << c.level;
    }
    std::string two = "a";
    // The line break comes only between two texts; the rows above started from an empty string and
    // got none.
    k2200::AppendConditionText(two, 90, "b", "c");
    EXPECT_EQ(two, "a\nb");

    const k2200::McaValueTexts v = k2200::MakeMcaValueTexts(50.0f, 25.0f, 24.5f, 0.5f, 0.031);
    // Slip is 0.5 / 25 * 100 = 2.00 percent, and the distortion 0.031 is shown as 3.10 percent.
    EXPECT_EQ(v.values[4], "2.00");
    EXPECT_EQ(v.values[5], "3.10");
    // A synchronous speed of 0 gives no slip percentage (no division by 0).
    const k2200::McaValueTexts none = k2200::MakeMcaValueTexts(50.0f, 0.0f, 24.5f, 0.5f, 0.0);
    EXPECT_EQ(none.values[4], "-");
    EXPECT_EQ(none.values[5], "-");
    EXPECT_EQ(none.units[4], "%");
}

class McaGraphTest : public KorimMcaTest {
protected:
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferMca>> McaBuffer(bool threePhase) {
        auto b = graphtest::MakeBuffer<k2200::DataBufferMca>(DataType::Mcsa, 8, [&](k2200::k2200_item& item) {
            if (k2200::McsaParams* p = item.Cell().typeParam.GetMcsaParams()) p->threephase = threePhase;
        });
        k2200::McsaRecord& r = b->mcaRecord;
        // The levels cover the three outcomes: 200 is a danger, 100 a warning, and 20 and 0 add no
        // text.
        r.assessment = {200, 100, 20, 0};
        r.current = {4.1f, 4.0f, 4.2f};
        r.phaseAngle = {120.0f, 119.0f, 121.0f};
        r.distortion = {0.02f, 0.03f, 0.01f};
        r.supplyFrequency = 50.0f;
        r.syncSpeed = 25.0f;
        r.speed = 24.6f;
        r.slipSpeed = 0.4f;
        b->hasData = true;
        return b;
    }
};

TEST_F(McaGraphTest, ThreePhaseDashboard) {
    auto b = McaBuffer(true);
    CGraphMca g;
    g.Init();
    ASSERT_TRUE(g.Create(&top, b.get()));
    g.Place({0, 0, 400, 300}, 0);
    g.Refresh();
    EXPECT_EQ(g.PhaseCount(), 3);
    const auto& t = k2200::texts::MCA;
    EXPECT_EQ(g.DiagnosisText(), t.RotorDanger + "\n" + t.StatorWarning);
    EXPECT_EQ(g.PhaseValue(0).BlockText(3), ui::GraphValueToTextPlain(4.1f));
    // The slip speed of 0.4 over the synchronous speed of 25 gives 1.60 percent.
    EXPECT_EQ(g.ShownValues().values[4], "1.60");
    const plat::Bitmap& img = g.BackBuffer();
    // Rotor at 200: 16 bars, the first green.
    const plat::Rect bar = g.Bars(0).BarRect(0);
    EXPECT_EQ(img.GetPixel(bar.left, bar.bottom - 1), plat::RGB(0, 255, 0));
    EXPECT_GT(g.Phasors().Radius(), 5);
    if (g.ShowsDiagnosis()) {
        EXPECT_GE(g.Diagnosis().Area().Height(), g.Diagnosis().GetHeight(4));
    }
    EXPECT_TRUE(testsupport::MatchesSnapshot(img, "graphs/window/mca_dashboard.png", 48, 600));
}

// A value too wide for its cell (a wild distortion) moves right instead of
// being printed over its label: the label's pixels stay those of a short value.
TEST_F(McaGraphTest, WideValuesKeepClearOfTheirLabels) {
    // Each call builds its own buffer and graph, so two calls differ in the distortion alone. The
    // rectangles come back through the references, the label's pixels as the result.
    auto label_pixels = [this](float distortion, plat::Rect& label, plat::Rect& value) {
        auto b = McaBuffer(false);
        b->mcaRecord.distortion = {distortion, 0.0f, 0.0f};
        CGraphMca g;
        g.Init();
        // ASSERT needs a function that returns void, and this lambda returns the pixels.
        EXPECT_TRUE(g.Create(&top, b.get()));
        g.Place({0, 0, 400, 300}, 0);
        g.Refresh();
        label = g.LabelRect(5);
        value = g.ValueRect(5);
        std::vector<plat::Color> pixels;
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x) pixels.push_back(g.BackBuffer().GetPixel(x, y));
        return pixels;
    };
    plat::Rect shortLabel, shortValue, wideLabel, wideValue;
    const auto plain = label_pixels(0.0583f, shortLabel, shortValue);
    const auto wide = label_pixels(8379.4844f, wideLabel, wideValue);
    // The two pixel lists can be compared only if the labels cover the same rectangle, and an
    // empty one would make them equal without proving anything.
    ASSERT_EQ(shortLabel, wideLabel);
    ASSERT_GT(wideLabel.Width(), 0);
    EXPECT_GE(wideValue.left, wideLabel.right);
    EXPECT_GT(wideValue.right, shortValue.right);
    EXPECT_EQ(plain, wide) << "the value is drawn over the label";
}

TEST_F(McaGraphTest, SinglePhaseCellAndNoRoomForTheDiagnosis) {
    auto b = McaBuffer(false);
    CGraphMca g;
    g.Init();
    ASSERT_TRUE(g.Create(&top, b.get()));
    g.Place({0, 0, 400, 150}, 0);
    g.Refresh();
    EXPECT_EQ(g.PhaseCount(), 1);
    EXPECT_EQ(g.PhaseValue(0).BlockText(3), ui::GraphValueToTextPlain(4.1f));
    // The record does hold currents for the second and third phase, 4.0 and 4.2; the single-phase
    // setting of the cell is what turns them into dashes.
    EXPECT_EQ(g.PhaseValue(1).BlockText(3), "-");
    EXPECT_EQ(g.PhaseValue(2).BlockText(3), "-");
    EXPECT_EQ(g.PhaseColour(1), GuiResources::Global().colTextNotSelected);
    EXPECT_FALSE(g.ShowsDiagnosis());
    // No phasors for one phase: its tips stay at the centre.
    EXPECT_EQ(g.Phasors().Radius(), 0);
    // The phase displays sit at the bottom.
    EXPECT_EQ(g.Diagnosis().Area().Height(), 0);
    EXPECT_GE(g.PhaseValue(0).Area().bottom, g.PlotRect().bottom - 3);
}

} // namespace
