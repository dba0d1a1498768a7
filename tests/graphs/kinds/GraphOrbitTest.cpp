// The orbit graph on a headless desktop: the X and Y offsets from the probe
// angles, the axes' ranges, the keys acting on the orbit's axes or on the
// sample window by view, the cursor channel, the orbit and its cursor on
// their pixels, the read-out and a reviewed snapshot of the orbit face.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>

#include "core/buffers/SignalBuffers.h"
#include "core/scales/ScaleRounding.h"
#include "graphs/kinds/GraphOrbit.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

class GraphOrbitTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        colours = std::make_unique<graphtest::DistinctCursorColours>();
        buffer = graphtest::MakeBuffer<DataBufferOrbit>(DataType::Orbit, 61);
        Probes(45, 135);
    }
    void TearDown() override {
        graph.reset();
        colours.reset();
        GraphFixture::TearDown();
    }
    void Probes(float a, float b) {
        Sensor s1, s2;
        s1.angle = a;
        s2.angle = b;
        buffer->SetSensor(0, s1);
        buffer->SetSensor(1, s2);
    }
    // n samples over two turns: A = ampA cos + biasA, B = ampB sin; a tacho
    // pulse at the start of each turn; the header's offsets of A and B.
    void Store(int n, double ampA = 4, double biasA = 1, double ampB = 2, float offsetA = 0, float offsetB = 0) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Allocate(n);
        for (int i = 0; i < n; ++i) {
            const double t = 2 * std::numbers::pi * 2 * i / n;
            buffer->X()[i] = ampA * std::cos(t) + biasA;
            buffer->Y()[i] = ampB * std::sin(t);
            buffer->Flags()[i] = i % (n / 2) == 0 ? 1 : 0;
        }
        MeasHeader h;
        h.valueCount = uint32_t(n);
        h.auxValue1 = offsetA;
        h.auxValue2 = offsetB;
        buffer->LiveHeader().valueCount = uint32_t(n);
        buffer->UpdateStatistics();
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    void Settings(const std::function<void(GraphSettings&)>& change) {
        GraphSettings s = buffer->Item().Cell().graph;
        change(s);
        buffer->SetGraphSettings(s);
    }
    void Open(int view) {
        Settings([&](GraphSettings& s) { s.orbitView() = uint32_t(view); });
        graph = std::make_unique<CGraphOrbit>();
        ASSERT_TRUE(graph->Create(&top, buffer.get()));
        graph->Place({0, 0, 400, 300}, 0);
        graph->Refresh();
    }
    plat::Color Pixel(plat::Point p) const { return graph->BackBuffer().GetPixel(p.x, p.y); }
    // A pixel of the colour within one pixel of p.
    bool InkNear(plat::Point p, plat::Color c) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel({p.x + dx, p.y + dy}) == c) return true;
        return false;
    }

    std::unique_ptr<graphtest::DistinctCursorColours> colours;
    std::unique_ptr<FinalBuffer<DataBufferOrbit>> buffer;
    std::unique_ptr<CGraphOrbit> graph;
};

TEST_F(GraphOrbitTest, OffsetsOfXAndYFromTheProbeAngles) {
    struct Case {
        float a, b;
        float offsetA, offsetB;
        bool valid;
        double x, y;
    };
    const double c45 = std::cos(45 * kDeg), c135 = std::cos(135 * kDeg);
    const double s45 = std::sin(45 * kDeg), s135 = std::sin(135 * kDeg);
    const Case cases[] = {
        {45, 135, 1, 2, true, (2 * c45 - 1 * c135) / -1, (1 * s135 - 2 * s45) / -1},
        {0, 20, 1, 2, false, 0, 0},     // |sin(-20)| < 0.5
        {10, 200, 1, 2, false, 0, 0},   // 10 degrees from the opposite direction
        {45, 135, FLT_MAX, 2, false, 0, 0}, // an invalid offset of A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        Probes(c.a, c.b);
        Store(256, 4, 1, 2, c.offsetA, c.offsetB);
        Open(CGraphOrbit::kSignalsXY);
        EXPECT_EQ(graph->OffsetA(), double(c.offsetA));
        EXPECT_EQ(graph->OffsetB(), double(c.offsetB));
        if (c.valid) {
            EXPECT_NEAR(graph->OffsetX(), c.x, 1e-6);
            EXPECT_NEAR(graph->OffsetY(), c.y, 1e-6);
            EXPECT_EQ(graph->TimeAreaA().axisY.UnitOffset(), graph->OffsetX());
            EXPECT_EQ(graph->TimeAreaB().axisY.UnitOffset(), graph->OffsetY());
        } else {
            EXPECT_TRUE(is_invalid_value(graph->OffsetX()));
            EXPECT_TRUE(is_invalid_value(graph->OffsetY()));
        }
    }
    // The channel view gives the time axes the probes' own offsets; the
    // orbit's axes take X and Y.
    Probes(45, 135);
    Store(256, 4, 1, 2, 1, 2);
    Open(CGraphOrbit::kChannelsAB);
    EXPECT_EQ(graph->TimeAreaA().axisY.UnitOffset(), 1);
    EXPECT_EQ(graph->TimeAreaB().axisY.UnitOffset(), 2);
    Open(CGraphOrbit::kOrbit);
    EXPECT_NEAR(graph->OrbitArea().axisX.UnitOffset(), (2 * c45 - 1 * c135) / -1, 1e-6);
    EXPECT_NEAR(graph->OrbitArea().axisY.UnitOffset(), (1 * s135 - 2 * s45) / -1, 1e-6);
}

TEST_F(GraphOrbitTest, RangesOfTheTimeAndOrbitAxes) {
    // The record's extremes over all four signals give the ranges.
    Store(512, 5, 2, 3); // A from -3 to 7
    Open(CGraphOrbit::kChannelsAB);
    const DataBufferOrbit& o = *buffer;
    double lo = o.GetMin(), hi = o.GetMax();
    const double h = std::max(hi, -lo);
    RoundRangeOutward(lo, hi);
    Settings([](GraphSettings& s) { s.yScaleMode() = 1; }); // the data range
    graph->Refresh();
    EXPECT_DOUBLE_EQ(graph->TimeAreaA().axisY.ViewMin(), lo);
    EXPECT_DOUBLE_EQ(graph->TimeAreaA().axisY.ViewMax(), hi);
    EXPECT_DOUBLE_EQ(graph->TimeAreaB().axisY.ViewMax(), hi);
    // Equal scales widen the longer side's range; the shorter one shows
    // exactly [-h, h].
    const Axe& ox = graph->OrbitArea().axisX;
    const Axe& oy = graph->OrbitArea().axisY;
    for (const Axe* a : {&ox, &oy}) {
        EXPECT_LE(a->ViewMin(), -h + 1e-9);
        EXPECT_GE(a->ViewMax(), h - 1e-9);
    }
    EXPECT_NEAR(std::min(ox.ViewMax(), oy.ViewMax()), h, 1e-9);

    // Probes too close: X and Y are invalid, the probes' values still give
    // a usable range.
    Probes(0, 20);
    Store(512, 5, 2, 3);
    graph->Refresh();
    EXPECT_LT(graph->TimeAreaA().axisY.ViewMax(), 100);
    EXPECT_GE(graph->TimeAreaA().axisY.ViewMax(), 7);
}

TEST_F(GraphOrbitTest, KeysActOnTheOrbitAxesOrOnTheSampleWindow) {
    Store(512);
    Open(CGraphOrbit::kOrbit);
    const IndexWindow before = buffer->Window();
    const double width = graph->OrbitArea().axisX.ViewMax() - graph->OrbitArea().axisX.ViewMin();
    EXPECT_TRUE(graph->CanZoomInX());
    EXPECT_FALSE(graph->UsesDeltaX());
    graph->ZoomInXCommand();
    EXPECT_EQ(buffer->Window().first, before.first);
    EXPECT_EQ(buffer->Window().last, before.last);
    EXPECT_LT(graph->OrbitArea().axisX.ViewMax() - graph->OrbitArea().axisX.ViewMin(), width);
    EXPECT_TRUE(graph->CanZoomOutX());
    const double yWidth = graph->OrbitArea().axisY.ViewMax() - graph->OrbitArea().axisY.ViewMin();
    graph->ZoomInYCommand();
    EXPECT_LT(graph->OrbitArea().axisY.ViewMax() - graph->OrbitArea().axisY.ViewMin(), yWidth);

    // The time views zoom the sample window.
    Open(CGraphOrbit::kChannelsAB);
    EXPECT_TRUE(graph->UsesDeltaX());
    graph->ZoomInXCommand();
    EXPECT_LT(buffer->Window().last - buffer->Window().first, before.last - before.first);
}

TEST_F(GraphOrbitTest, CursorCurveByViewAndCursorChannel) {
    Store(256);
    struct Case {
        int view, channel;
        const double* expected;
    };
    const Case cases[] = {
        {CGraphOrbit::kChannelsAB, 0, buffer->X()},     {CGraphOrbit::kChannelsAB, 1, buffer->Y()},
        {CGraphOrbit::kSignalsXY, 0, buffer->OrbitX()}, {CGraphOrbit::kSignalsXY, 1, buffer->OrbitY()},
        {CGraphOrbit::kOrbit, 1, buffer->OrbitY()},
    };
    for (const Case& c : cases) {
        Settings([&](GraphSettings& s) { s.cursorChannel() = uint8_t(c.channel); });
        Open(c.view);
        EXPECT_EQ(graph->GetCursorCurve(), c.expected) << c.view << " " << c.channel;
    }
}

TEST_F(GraphOrbitTest, OrbitAndCursorOnTheirPixelsWithTheReadout) {
    Store(512);
    buffer->Window().cursor = 64; // a quarter turn: X and Y of sample 64
    Open(CGraphOrbit::kOrbit);
    buffer->Window().cursor = 64;
    graph->Refresh();
    const SignalWindowPolar& area = graph->OrbitArea();
    const double* x = buffer->OrbitX();
    const double* y = buffer->OrbitY();
    // Equal scales: one unit as long on both axes.
    const plat::Point p0 = area.MapPoint(0, 0), p1 = area.MapPoint(1, 1);
    EXPECT_NEAR(p1.x - p0.x, p0.y - p1.y, 1);
    const plat::Color general = GuiResources::Global().signalColors[0].color;
    for (int i : {10, 100, 200, 300, 450}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(InkNear(area.MapPoint(x[i], y[i]), general));
    }
    // The cursor vector from the centre to the cursor's point.
    const plat::Point c = area.MapPoint(x[64] / 2, y[64] / 2);
    EXPECT_TRUE(InkNear(c, graphtest::DistinctCursorColours::kCursor));
    EXPECT_FALSE(InkNear(area.MapPoint(-x[64] / 2, -y[64] / 2), graphtest::DistinctCursorColours::kCursor));
    const std::string r = graph->ReadoutText();
    EXPECT_EQ(r.rfind("t=", 0), 0u) << r;
    EXPECT_NE(r.find(";X="), std::string::npos) << r;
    EXPECT_NE(r.find(";Y="), std::string::npos) << r;
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/orbit.png", 48, 300));

    // The time views read out each signal in its own area.
    Open(CGraphOrbit::kSignalsXY);
    EXPECT_NE(graph->ReadoutText().find("Y="), std::string::npos) << graph->ReadoutText();
    EXPECT_GT(graph->TotalRms(2), 0);
    EXPECT_GT(graph->TotalPeak(3), 0);
}

TEST_F(GraphOrbitTest, NoDataShowsTheNoDataDrawing) {
    Open(CGraphOrbit::kOrbit);
    EXPECT_FALSE(graph->CanZoomInX());
    EXPECT_FALSE(graph->CanShiftUp());
    EXPECT_TRUE(graph->ReadoutText().empty());
}

} // namespace
