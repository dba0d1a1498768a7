// The time waveform graph on a headless desktop: the manual y range by the
// sign of the record, totals on the offset samples, the trigger as time 0,
// the curve on its pixels, the circular face and what it does not offer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>

#include "core/buffers/SignalBuffers.h"
#include "graphs/kinds/GraphTime.h"
#include "platform/gui/Image.h"
#include "processing/tools/BlockStatistics.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

class GraphTimeTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer(DataType::Time, 51);
        Settings([](GraphSettings& s) {
            s.yScaleMode() = 2; // the manual range
            s.yScaleValue() = 4;
        });
    }
    void TearDown() override {
        graph.reset();
        GraphFixture::TearDown();
    }
    // n samples of a sine of amplitude 3 around bias, 8 periods, tacho
    // pulses every pulse samples (none for 0).
    void Store(int n, double bias, int trigger = 0, int pulse = 0, float offset = 0) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Allocate(n);
        for (int i = 0; i < n; ++i) {
            buffer->GetData()[i] = bias + 3 * std::sin(2 * std::numbers::pi * 8 * i / n);
            buffer->Flags()[i] = pulse > 0 && i % pulse == pulse / 2 ? 1 : 0;
        }
        MeasHeader h;
        h.valueCount = uint32_t(n);
        buffer->LiveHeader().valueCount = uint32_t(n);
        buffer->UpdateStatistics(); // the record's smallest and largest sample
        h.triggerOffset = trigger;
        h.auxValue1 = offset;
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    void Settings(const std::function<void(GraphSettings&)>& change) {
        GraphSettings s = buffer->Item().Cell().graph;
        change(s);
        buffer->SetGraphSettings(s);
    }
    void Open() {
        graph = std::make_unique<CGraphTime>();
        ASSERT_TRUE(graph->Create(&top, buffer.get()));
        graph->Place({0, 0, 400, 300}, 0);
        graph->Refresh();
    }

    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
    std::unique_ptr<CGraphTime> graph;
};

TEST_F(GraphTimeTest, ManualRangeBySignAndTheCurveOnItsPixels) {
    Store(1024, 3.5); // all positive: [0, 4]
    Open();
    const Axe& y = graph->LinearArea().axisY;
    EXPECT_EQ(y.ViewMin(), 0);
    EXPECT_EQ(y.ViewMax(), 4);
    // One sample below 0: [-4, 4].
    Store(1024, 0);
    graph->Refresh();
    EXPECT_EQ(graph->LinearArea().axisY.ViewMin(), -4);
    EXPECT_EQ(graph->LinearArea().axisY.ViewMax(), 4);

    // The curve passes the pixel of sample 0 (value 0) and of its first crest.
    const SignalWindowProporcional& area = graph->LinearArea();
    const plat::Bitmap& bmp = graph->BackBuffer();
    const plat::Color curve = graph->CurvePens().front()->color;
    const auto near = [&](plat::Point p) {
        for (int dy = -1; dy <= 1; ++dy)
            if (bmp.GetPixel(p.x, p.y + dy) == curve) return true;
        return false;
    };
    EXPECT_TRUE(near(area.MapPoint(32, 3))) << "the crest of the first period";
    EXPECT_TRUE(near(area.MapPoint(96, -3))) << "its trough";
    EXPECT_NE(graph->ReadoutText().find("totRMS="), std::string::npos);
}

TEST_F(GraphTimeTest, TotalsOnTheOffsetSamplesAndTheTriggerAsTimeZero) {
    Store(1024, 0, 512, 0, 2.0f);
    Open();
    const double* s = buffer->GetData();
    EXPECT_DOUBLE_EQ(graph->TotalRms(), SignalAnalysis::RmsInRange(s, 0, 1023, 1024, 2.0) - 2.0);
    EXPECT_DOUBLE_EQ(graph->TotalPeak(), SignalAnalysis::MaxAbsInRange(s, 0, 1023, 1024, 2.0) - 2.0);
    // The cursor jumped to the trigger once, and that sample is time 0.
    EXPECT_EQ(buffer->Window().cursor, 512);
    EXPECT_NEAR(graph->LinearArea().IndexToX(512), 0, 1e-12);
    buffer->Window().cursor = 100;
    graph->Refresh();
    EXPECT_EQ(buffer->Window().cursor, 100) << "a moved cursor stays";
}

TEST_F(GraphTimeTest, CircularFaceWrapsOneTurnPerRevolution) {
    Settings([](GraphSettings& s) { s.timeView() = 1; });
    Store(1000, 0, 0, 200); // pulses at 100, 300, ...
    Open();
    ASSERT_TRUE(graph->IsCircular());
    ASSERT_EQ(graph->Angles().size(), 1000u);
    EXPECT_NEAR(graph->Angles()[100] - graph->Angles()[300], 2 * std::numbers::pi, 1e-9);
    EXPECT_FALSE(graph->CanZoomInY());
    EXPECT_FALSE(graph->CanZoomOutY());
    EXPECT_FALSE(graph->CanShiftUp());
    EXPECT_FALSE(graph->CanShiftDown());
    EXPECT_NE(graph->ReadoutText().find("tot0P="), std::string::npos);
    // Ink inside the outer circle: the grid and the curve.
    const SignalWindowCircular& c = graph->CircularArea();
    const plat::Bitmap& bmp = graph->BackBuffer();
    const plat::Color curve = graph->CurvePens().front()->color;
    int ink = 0;
    for (int y = c.Centre().y - c.OuterRadius(); y <= c.Centre().y + c.OuterRadius(); ++y)
        for (int x = c.Centre().x - c.OuterRadius(); x <= c.Centre().x + c.OuterRadius(); ++x)
            ink += bmp.GetPixel(x, y) == curve;
    EXPECT_GT(ink, 100);
    if (const char* dir = std::getenv("K2200_GRAPH_PNG_DIR")) plat::save_png(bmp, std::string(dir) + "/graph_time_circular.png");
}

} // namespace
