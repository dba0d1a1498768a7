// The filtered orbit: the synthesis against the independent numpy reference
// (tests/data/graphs/kinds/make_filtered_orbit.py: orders on and off, the
// half order, both phase directions, probe angles, no speed), the graph's
// orbit (reviewed snapshot) and order spectra from a fixture reading, the
// orbit cursor's steps and a reading without speed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/ReadingMath.h"
#include "core/cells/OrdersParam.h"
#include "graphs/kinds/GraphStaticFOrbit.h"
#include "tests/graphs/kinds/StaticFixture.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestData.h"

using namespace k2200;

namespace {

// Tests the orbit made from order amplitudes and phases, first as a plain function and then
// through the graph. ReadReference turns a text file into cases whose inputs go to SynthesiseOrbit
// and whose points are compared with its result. The graph tests call Reading first, which stores
// one reading in the buffer, and then open the graph on it; after a change of settings they
// refresh before checking. The expected points stay text until compared, because "-" marks a point
// without a value.
struct ReferenceCase {
    std::string name;
    double speed = 0, angleA = 0, angleB = 0;
    int against = 0, first = 0, last = 0;
    std::array<bool, 11> flags{};
    OrbitSynthesis::Orders arrays[4]{};
    double min = 0, max = 0;
    std::vector<std::pair<std::string, std::string>> points;
};

// Fields are taken by position: the labels between them land in s and are dropped, so the file's
// order must match the reads here. A file that can't be opened gives an empty list, which the
// caller's size check catches.
std::vector<ReferenceCase> ReadReference() {
    std::ifstream in(testsupport::TestDataPath("graphs/kinds/filtered_orbit_cases.txt"));
    std::vector<ReferenceCase> cases;
    std::string word;
    while (in >> word) {
        EXPECT_EQ(word, "case");
        ReferenceCase c;
        // Takes the rest of the "case" line, so a name may contain spaces.
        std::getline(in, c.name);
        std::string s;
        in >> s >> c.speed >> s >> c.against >> s >> c.angleA >> c.angleB >> s >> c.first >> s >> c.last >> s;
        // Read through an int so that any nonzero number counts as on; extracting a bool fails the
        // stream on values other than 0 and 1.
        for (bool& f : c.flags) {
            int v = 0;
            in >> v;
            f = v != 0;
        }
        for (auto& a : c.arrays)
            for (double& v : a) in >> v;
        int n = 0;
        in >> s >> c.min >> c.max >> s >> n;
        c.points.resize(size_t(n));
        for (auto& p : c.points) in >> p.first >> p.second;
        cases.push_back(std::move(c));
    }
    return cases;
}

TEST(OrbitSynthesisTest, MatchesTheNumpyReference) {
    const std::vector<ReferenceCase> cases = ReadReference();
    ASSERT_EQ(cases.size(), 7u);
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeGeometry geometry(c.angleA, c.angleB);
        const OrbitSynthesis o = SynthesiseOrbit(c.arrays[0], c.arrays[1], c.arrays[2], c.arrays[3], c.flags,
                                                 c.first, c.last, c.speed, c.against != 0, geometry);
        ASSERT_EQ(o.x.size(), 1024u);
        ASSERT_EQ(c.points.size(), 1024u);
        // The 1024 points cover two revolutions of 512 each, so the start marks stand at 0 and
        // 512.
        EXPECT_EQ(o.revolutionStart[0], 1);
        EXPECT_EQ(o.revolutionStart[512], 1);
        EXPECT_EQ(o.revolutionStart[1], 0);
        EXPECT_DOUBLE_EQ(o.min, c.min);
        EXPECT_DOUBLE_EQ(o.max, c.max);
        // Counted instead of checked point by point, so a wrong case gives one failure and not up
        // to 2048.
        int mismatches = 0;
        for (size_t i = 0; i < o.x.size(); ++i) {
            if (c.points[i].first == "-") {
                mismatches += IsDrawableValue(o.x[i]) || IsDrawableValue(o.y[i]);
                continue;
            }
            const double x = std::stod(c.points[i].first), y = std::stod(c.points[i].second);
            // The tolerance is 1e-9 near zero and grows with the value: at 9 it is 1e-8. The
            // negated <= also counts a NaN as a mismatch, which a plain > would let through.
            mismatches += !(std::fabs(o.x[i] - x) <= 1e-9 * (1 + std::fabs(x)));
            mismatches += !(std::fabs(o.y[i] - y) <= 1e-9 * (1 + std::fabs(y)));
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(OrbitSynthesisTest, HalfOrderClosesAfterTwoRevolutions) {
    OrbitSynthesis::Orders a{}, p{};
    a[0] = 1;
    std::array<bool, 11> flags{};
    // Element 0 of the arrays and flags is the half order; whole order n sits at element n.
    flags[0] = true;
    const OrbitSynthesis o = SynthesiseOrbit(a, p, a, p, flags, 0, 10, 10, false, ProbeGeometry(0, 90));
    // Half a turn of the half order after one revolution: the opposite point.
    EXPECT_NEAR(o.x[512], -o.x[0], 1e-9);
    EXPECT_NEAR(o.y[512], -o.y[0], 1e-9);
    // At speed 10 and 512 points a revolution there are 5120 points per unit of time, and the step
    // is the reciprocal.
    EXPECT_DOUBLE_EQ(o.step, 1.0 / 5120);
}

class GraphFOrbitTest : public statictest::KindFixture<DataBufferFOrbit, CGraphStaticFOrbit> {
protected:
    // Orders 1 and 2 at both probes (A 90 degrees before B), order 3 small.
    void Reading(double speed) {
        // All orders are zeroed first, so those not set below add nothing to the orbit.
        const auto fill = [](DataBufferFOrbit& b, int) {
            b.amplitude1.fill(0);
            b.amplitude2.fill(0);
            b.phase1.fill(0);
            b.phase2.fill(0);
            b.amplitude1[1] = 10;
            b.phase1[1] = 0;
            b.amplitude2[1] = 10;
            b.phase2[1] = 90;
            b.amplitude1[2] = 3;
            b.phase1[2] = 30;
            b.amplitude2[2] = 3;
            b.phase2[2] = 120;
            b.amplitude1[3] = 1;
            b.amplitude2[3] = 1;
        };
        // With the half order on and a maximum of 5, the spectra offer orders 0 (the half order)
        // to 5, the range the click test relies on.
        const auto orders = [](k2200_item& item) {
            OrdersParam o;
            o.halfOrder = true;
            o.maxOrder = 5;
            item.Cell().typeParam.SetOrders(&o);
        };
        buffer = graphtest::MakeBuffer<DataBufferFOrbit>(DataType::FilteredOrbit, 63, orders);
        Sensor a, b;
        // 45 and -45 set the probes 90 degrees apart.
        a.angle = 45;
        b.angle = -45;
        buffer->SetSensor(0, a);
        buffer->SetSensor(1, b);
        // Held from filling the arrays until the record is stored, so no other thread that takes
        // the mutex sees a half-written reading. The mutex is recursive, so locking it again on
        // this thread does not block.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        fill(*buffer, 0);
        MeasHeader h = buffertest::Header(statictest::At(0), 1);
        h.speed = speed;
        ASSERT_TRUE(buffer->StoreRecord(h, true, false));
    }
};

TEST_F(GraphFOrbitTest, OrbitSnapshot) {
    graphtest::DistinctCursorColours colours;
    Reading(25);
    graph = Open<CGraphStaticFOrbit>(*buffer);
    EXPECT_FALSE(graph->TrendShown());
    ASSERT_EQ(graph->Orbit().x.size(), 1024u);
    EXPECT_TRUE(graph->Orbit().HasValidPoint());
    EXPECT_EQ(graph->ReadoutText().substr(0, 2), "X=");
    EXPECT_GT(Ink(*graph, graph->OrbitPlane().PlotRect()), 1000);
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/kinds/filtered_orbit.png", 48, 400));
}

TEST_F(GraphFOrbitTest, OrbitCursorStepsAndStops) {
    Reading(25);
    graph = Open<CGraphStaticFOrbit>(*buffer);
    ASSERT_EQ(graph->OrbitCursor(), 0);
    EXPECT_FALSE(graph->CanMoveCursorLeft());
    graph->MoveCursorRight(0);
    EXPECT_EQ(graph->OrbitCursor(), 1);
    // Integer division: 12 / 5 + 1 is 3, which takes the cursor from 1 to 4; the argument 0 above
    // gives a single point.
    graph->MoveCursorRight(12);  // a held key: 12 / 5 + 1 points
    EXPECT_EQ(graph->OrbitCursor(), 4);
    // 10000 / 5 + 1 is 2001 points, far past the end, so the cursor must stop at 1023, the last of
    // 1024.
    graph->MoveCursorRight(10000);
    EXPECT_EQ(graph->OrbitCursor(), 1023);
    EXPECT_FALSE(graph->CanMoveCursorRight());
    graph->MoveCursorLeft(10000);
    EXPECT_EQ(graph->OrbitCursor(), 0);
}

TEST_F(GraphFOrbitTest, WithoutSpeedNoOrbitButTheBars) {
    Reading(0);
    graph = Open<CGraphStaticFOrbit>(*buffer);
    EXPECT_FALSE(graph->Orbit().HasValidPoint());
    // Points without a value must be marked by an ordinary number and not by a NaN, which
    // arithmetic with a zero speed could bring in.
    for (double v : graph->Orbit().x) ASSERT_FALSE(std::isnan(v));
    Settings(*buffer, [](GraphSettings& s) {
        s.word117 = 1;  // the order spectra
        s.flags125[2] = false;  // order 2 out of the orbit, not out of the bars
    });
    graph->Refresh();
    // Order 2 has amplitude 3, so this is the top of its bar. The patch checked next starts two
    // pixels below it and is about 3 by 4 pixels; more than half must be inked.
    const plat::Point top = graph->AmplitudePlot(0).MapPoint(2, 3);
    EXPECT_GT(Ink(*graph, {top.x - 1, top.y + 2, top.x + 2, top.y + 6}), 6);
    // The orbit's readout begins with "X=", so this prefix shows that the graph has changed to the
    // spectra.
    EXPECT_EQ(graph->ReadoutText().substr(0, 3), "B: ");
    Save("forbit_orders.png");
}

// A click on the order spectra picks an order; the orbit's cursor stays.
TEST_F(GraphFOrbitTest, ClickOnTheSpectraPicksAnOrder) {
    Reading(25);
    graph = Open<CGraphStaticFOrbit>(*buffer);
    // Moves the cursor 12 / 5 + 1 = 3 points off its start, so that a click resetting it would be
    // noticed.
    graph->MoveCursorRight(12);
    ASSERT_EQ(graph->OrbitCursor(), 3);
    Settings(*buffer, [](GraphSettings& s) { s.word117 = 1; });
    graph->Refresh();
    const struct {
        double x;
        // The nearest order wins: the half order stands at 0.5 and order 1 at 1, so the border is
        // 0.75, with 0.7 giving order 0 and 0.8 order 1.
        int order;
    } cases[] = {{3, 3}, {0.5, 0}, {0.7, 0}, {0.8, 1}, {5, 5}};
    for (const auto& c : cases) {
        for (int probe = 0; probe < 2; ++probe) {
            const plat::Rect plot = graph->PhasePlot(probe).PlotRect();
            // Only x comes from the mapped point; the click's height is the middle of the plot,
            // clear of its edges.
            const plat::Point at = graph->PhasePlot(probe).MapPoint(c.x, 0);
            ASSERT_TRUE(graph->ClickAt(at.x, (plot.top + plot.bottom) / 2)) << c.x;
            graph->Refresh();
            EXPECT_EQ(graph->SelectedOrder(), c.order) << c.x;
            EXPECT_EQ(graph->OrbitCursor(), 3) << c.x;
        }
    }
}

TEST_F(GraphFOrbitTest, AnOrderSwitchedOffLeavesTheOrbit) {
    Reading(25);
    graph = Open<CGraphStaticFOrbit>(*buffer);
    // A copy, not a reference: the refresh below replaces the graph's orbit, and a reference would
    // compare the new points with themselves.
    const std::vector<double> all = graph->Orbit().x;
    Settings(*buffer, [](GraphSettings& s) { s.flags125[2] = false; });
    graph->Refresh();
    // Switching an order off changes where the points lie, not how many there are.
    ASSERT_EQ(graph->Orbit().x.size(), all.size());
    EXPECT_NE(graph->Orbit().x[10], all[10]);
}

} // namespace
