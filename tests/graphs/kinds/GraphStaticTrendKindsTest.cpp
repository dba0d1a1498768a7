// The phase-shift, centre-line and ultrasound graphs over fixture readings:
// every view drawn from a history, the fixed coherence axis, the probes'
// one-based labels, the read-outs between readings, the shock factor's
// decimals and the alarm level in the level range.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "core/buffers/OverlayGroups.h"
#include "graphs/kinds/GraphStaticGaps.h"
#include "graphs/kinds/GraphStaticPhaseShift.h"
#include "graphs/kinds/GraphStaticUltrasound.h"
#include "ui/text/ValueTexts.h"
#include "ui/utils/Table.h"
#include "tests/graphs/kinds/StaticFixture.h"

using namespace k2200;
using statictest::At;

namespace {

class TrendKindsTest : public statictest::StaticFixture {};

void FillShift(DataBufferPhaseShift& b, int i) {
    b.shift1 = 1.5 + 0.1 * i;  // B/A
    b.shift2 = 30.0 * i;       // phase difference
    b.shift3 = i == 2 ? DBL_MAX : 0.9;  // a coherence without value
}

TEST_F(TrendKindsTest, PhaseShiftTrendsAndPlane) {
    auto buffer = WriteHistory<DataBufferPhaseShift>(DataType::PhaseShift, {0, 10, 20, 30}, FillShift);
    for (uint32_t view : {0u, 1u}) {
        SCOPED_TRACE(view);
        Settings(*buffer, [view](GraphSettings& s) { s.word109 = view; });
        HistoryPosition::Global().current = At(20);
        auto graph = Open<CGraphStaticPhaseShift>(*buffer);
        ASSERT_TRUE(graph->TrendShown());
        EXPECT_EQ(graph->PlaneView(), view == 1);
        EXPECT_GT(Ink(*graph, graph->PlotRect()), 500);
        // Coherence stays on 0..1.2 and never zooms; the phase trend neither.
        EXPECT_EQ(graph->CoherenceTrend().axisY.ViewMin(), 0);
        EXPECT_DOUBLE_EQ(graph->CoherenceTrend().axisY.ViewMax(), 1.2);
        EXPECT_FALSE(graph->CoherenceTrend().axisY.CanZoom());
        EXPECT_FALSE(graph->PhaseTrend().axisY.CanZoom());
        if (view == 1) {
            EXPECT_NE(graph->ReadoutText().find(";Coh=-"), std::string::npos) << graph->ReadoutText();
            // One unit is equally long on both axes.
            const Axe& x = graph->Plane().axisX;
            const Axe& y = graph->Plane().axisY;
            const plat::Rect p = graph->Plane().PlotRect();
            EXPECT_NEAR((x.ViewMax() - x.ViewMin()) / (p.right - p.left), (y.ViewMax() - y.ViewMin()) / (p.bottom - p.top),
                        0.02 * (y.ViewMax() - y.ViewMin()) / (p.bottom - p.top));
        }
        Save(view ? "phase_plane.png" : "phase_trends.png");
    }
}

TEST_F(TrendKindsTest, PhaseShiftCurrentFace) {
    auto buffer = WriteLive<DataBufferPhaseShift>(DataType::PhaseShift, {0}, FillShift);
    auto graph = Open<CGraphStaticPhaseShift>(*buffer);
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_NE(graph->ValueReadout().find("B/A: 1.5"), std::string::npos) << graph->ValueReadout();
    EXPECT_NE(graph->ValueReadout().find("coh: 0.90"), std::string::npos) << graph->ValueReadout();
    Save("phase_current.png");
}

TEST_F(TrendKindsTest, CentreLineViews) {
    // Probes at 45 and -45 degrees, stored with every reading.
    const auto fill = [](DataBufferGaps& b, int i) {
        ChannelSettings a, c;
        a.angle = 45;
        c.angle = -45;
        b.SetChannelRecord(0, a);
        b.SetChannelRecord(1, c);
        b.gap1 = -8.0 + 0.2 * i;
        b.gap2 = -8.5 + 0.1 * i * i;
    };
    auto buffer = WriteHistory<DataBufferGaps>(DataType::CenterLine, {0, 10, 20, 30}, fill);
    fill(*buffer, 0);
    for (uint32_t view : {0u, 1u, 2u}) {
        SCOPED_TRACE(view);
        Settings(*buffer, [view](GraphSettings& s) {
            s.word9 = view;
            s.yScaleValue() = 10;
        });
        HistoryPosition::Global().current = At(15);  // between readings
        auto graph = Open<CGraphStaticGaps>(*buffer);
        ASSERT_TRUE(graph->TrendShown());
        EXPECT_GT(Ink(*graph, graph->PlotRect()), 500);
        EXPECT_NE(graph->ReadoutText().find("=-"), std::string::npos) << graph->ReadoutText();
        if (view == 0) {
            EXPECT_EQ(graph->Probe(0).Angle(), 45);
            EXPECT_EQ(graph->Probe(1).Angle(), -45);
            EXPECT_GT(Ink(*graph, graph->Probe(0).LabelRect()), 5);
        }
        Save(("gaps_" + std::to_string(view) + ".png").c_str());
    }
}

// The current face of one reading shows both gaps and the shaft position
// derived from them, each with the cell's unit.
TEST_F(TrendKindsTest, CentreLineCurrentFaceShowsTheReading) {
    auto buffer = WriteLive<DataBufferGaps>(DataType::CenterLine, {0}, [](DataBufferGaps& b, int) {
        ChannelSettings a, c;
        a.angle = 45;
        c.angle = -45;
        b.SetChannelRecord(0, a);
        b.SetChannelRecord(1, c);
        b.gap1 = 10;
        b.gap2 = 20;
        b.UpdateStatistics();  // the shaft position, as the processor derives it
    });
    auto graph = Open<CGraphStaticGaps>(*buffer);
    ASSERT_FALSE(graph->TrendShown());
    const std::string unit = graph->YUnitText();
    ASSERT_FALSE(unit.empty());
    ASSERT_TRUE(IsDrawableValue(buffer->centreX));
    const std::string x = ui::GraphValueToTextPlain(buffer->centreX), y = ui::GraphValueToTextPlain(buffer->centreY);
    EXPECT_EQ(graph->ValueReadout(),
              "A: 10.0 " + unit + "; B: 20.0 " + unit + "; X: " + x + " " + unit + "; Y: " + y + " " + unit);
    Save("gaps_current.png");
}

TEST_F(TrendKindsTest, UltrasoundShockFactorDecimals) {
    struct Case {
        double shock;
        const char* text;
    };
    for (const Case c : {Case{9.94, "Shock Factor: 9.9"}, Case{9.95, "Shock Factor: 10"}, Case{12.4, "Shock Factor: 12"}}) {
        auto buffer = WriteLive<DataBufferUltrasound>(DataType::Ultrasound, {0}, [&](DataBufferUltrasound& b, int) {
            b.level1 = 42.3;
            b.level2 = c.shock;
        });
        auto graph = Open<CGraphStaticUltrasound>(*buffer);
        EXPECT_EQ(graph->ValueReadout(), std::string("Level: 42 dB, ") + c.text);
    }
}

TEST_F(TrendKindsTest, UltrasoundTrendWithTheAlarmLevel) {
    auto buffer = WriteHistory<DataBufferUltrasound>(DataType::Ultrasound, {0, 10, 20}, [](DataBufferUltrasound& b, int i) {
        b.level1 = 20 + i;
        b.level2 = 3 + i;
    });
    {
        auto graph = Open<CGraphStaticUltrasound>(*buffer);
        ASSERT_TRUE(graph->TrendShown());
        EXPECT_FALSE(graph->HasAlarmLevel());
        EXPECT_LT(graph->LevelTrend().axisY.ViewMax(), 40);
        EXPECT_EQ(graph->ReadoutText(), "Shock Factor=5");
    }
    AlarmLevelGroup group;
    group.active = true;
    group.levels = {{60, 1}, {45, 0}};
    buffer->Overlays().alarmLevels.push_back(group);
    auto graph = Open<CGraphStaticUltrasound>(*buffer);
    EXPECT_TRUE(graph->HasAlarmLevel());
    EXPECT_EQ(graph->AlarmLevel(), 45);
    // The alarm level is the value table's "R" row.
    ASSERT_NE(graph->ValueTable(), nullptr);
    EXPECT_EQ(graph->ValueTable()->GetRowCount(), 1u);
    EXPECT_GE(graph->LevelTrend().axisY.ViewMax(), 45);
    Save("ultrasound.png");
}

} // namespace

namespace {

// The value faces of a phase-shift and a single-order reading show the
// phase in the indicator's pointer; a reading without amplitude has none.
TEST_F(TrendKindsTest, ValueFacesPointAtThePhase) {
    auto shift = WriteLive<DataBufferPhaseShift>(DataType::PhaseShift, {0}, [](DataBufferPhaseShift& b, int) {
        b.shift1 = 1.2;
        b.shift2 = 90;
        b.shift3 = 0.9;
    });
    auto graph = Open<CGraphStaticPhaseShift>(*shift);
    const PhaseIndicator& indicator = graph->ValuePhaseIndicator();
    ASSERT_TRUE(indicator.HasPointer());
    // 90 degrees: straight up from the centre.
    EXPECT_EQ(indicator.Pointer().x, indicator.Centre().x);
    EXPECT_LT(indicator.Pointer().y, indicator.Centre().y);
    EXPECT_GT(Ink(*graph, {indicator.Pointer().x - 2, indicator.Pointer().y - 2, indicator.Pointer().x + 3,
                           indicator.Pointer().y + 3}),
              10);
    Save("phase_value.png");
}

} // namespace

namespace {

// The indicator takes its label font and pointer colour from the graph's
// colour scheme, not from the curve pens.
TEST_F(TrendKindsTest, PhaseIndicatorDrawsInTheSchemeResources) {
    GuiResources scheme;
    scheme.SetDarkScheme();
    scheme.colOrbitArrow = plat::RGB(20, 210, 40);
    scheme.fontSmall = plat::Font::FromPixels(21, "Arial");
    scheme.BuildSchemeObjects();
    auto shift = WriteLive<DataBufferPhaseShift>(DataType::PhaseShift, {0}, [](DataBufferPhaseShift& b, int) {
        b.shift1 = 1.2;
        b.shift2 = 0;
        b.shift3 = 0.9;
    });
    auto graph = std::make_unique<CGraphStaticPhaseShift>();
    graph->UseScheme(scheme);
    ASSERT_TRUE(graph->Create(&top, shift.get()));
    graph->Place({0, 0, 400, 300}, 0);
    graph->Refresh();
    const PhaseIndicator& indicator = graph->ValuePhaseIndicator();
    ASSERT_TRUE(indicator.HasPointer());
    EXPECT_EQ(graph->BackBuffer().GetPixel(indicator.Pointer().x, indicator.Pointer().y), plat::RGB(20, 210, 40));
    // The labels in the scheme's small font: the radius leaves one label
    // height above and below the circle.
    plat::Bitmap screen(1, 1);
    plat::Dc dc(screen);
    dc.SelectFont(scheme.fontSmall);
    const int h = dc.GetTextExtent(" 0\xC2\xB0").cy;
    const plat::Rect r = indicator.Rect();
    EXPECT_EQ(indicator.Radius(), (r.bottom - r.top - 2 * h) / 2);
    graph.reset();
}

} // namespace
