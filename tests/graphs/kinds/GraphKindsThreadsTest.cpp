// The graph kinds on buffers that other threads fill: an orbit graph
// refreshing at 125-ms ticks of the virtual clock while a writer stores
// records under the buffer's lock, and a linked pair of FFT graphs where one
// buffer is a dependent's, the chain taking the source's lock before the
// dependent's while the dependent's graph leads. Runs in the ThreadSanitizer
// list of scripts/sanitize.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphOrbit.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

constexpr uint32_t kValues = 128;
constexpr int kRecords = 200;

class GraphKindsThreads : public graphtest::GraphFixture {
protected:
    static void Publish(DataBuffer& b, int r) {
        MeasHeader h;
        h.timeStamp = h.startTime = 1000 + r;
        h.valueCount = kValues;
        b.LiveHeader().valueCount = kValues;
        b.UpdateStatistics();
        b.StoreRecord(h, false, false);
        b.hasData = true;
        b.newData = true;
    }
    // Probe A reads r + 1 everywhere, B 2 (r + 1).
    static void StoreOrbit(DataBufferOrbit& b, int r) {
        b.Allocate(kValues);
        for (uint32_t i = 0; i < kValues; ++i) {
            b.X()[i] = r + 1;
            b.Y()[i] = 2 * (r + 1);
            b.Flags()[i] = i == 0;
        }
        Publish(b, r);
    }
    static void StoreSpectrum(DataBufferSpec& b, int r) {
        b.Allocate(kValues);
        for (uint32_t i = 0; i < kValues; ++i) b.Spectrum()[i] = 0.01 + (i == uint32_t(r) % kValues ? 1.0 : 0.0);
        Publish(b, r);
    }

};

TEST_F(GraphKindsThreads, OrbitRefreshesAtTicksWhileAWriterStores) {
    auto b = graphtest::MakeBuffer<DataBufferOrbit>(DataType::Orbit, 71, [](k2200_item& item) {
        item.Cell().graph.orbitView() = CGraphOrbit::kChannelsAB;
    });
    Sensor s1, s2;
    s1.angle = 45;
    s2.angle = 135;
    b->SetSensor(0, s1);
    b->SetSensor(1, s2);
    CGraphOrbit g;
    ASSERT_TRUE(g.Create(&top, b.get()));
    g.Place({0, 0, 400, 300}, 0);
    const int ticks = TickWhileWriting(
        *b, kRecords, [](DataBuffer& d, int r) { StoreOrbit(static_cast<DataBufferOrbit&>(d), r); },
        [&] { g.RedrawIfPlaced(true, false); });
    EXPECT_GT(ticks, 0);
    // The last tick drew the last record whole: its constant probes.
    EXPECT_DOUBLE_EQ(g.TotalRms(0), kRecords);
    EXPECT_DOUBLE_EQ(g.TotalPeak(1), 2.0 * kRecords);
}

TEST_F(GraphKindsThreads, LinkedFftPairWithADependentLeading) {
    auto source = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 72);
    auto dependent = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 73);
    for (DataBufferSpec* b : {static_cast<DataBufferSpec*>(source.get()), static_cast<DataBufferSpec*>(dependent.get())}) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        StoreSpectrum(*b, 0);
    }
    CGraphSpectrum gs, gd;
    ASSERT_TRUE(gs.Create(&top, source.get()));
    ASSERT_TRUE(gd.Create(&top, dependent.get()));
    gs.Place({0, 0, 400, 150}, 0);
    gd.Place({0, 150, 400, 300}, 1);
    gs.Refresh();
    gd.Refresh();
    gd.LinkWith(&gs);
    InstrumentGlobals::Global().alignGraphs = true;
    const int moves = graphtest::RunChainBeside(
        *source, *dependent, kRecords,
        [](DataBuffer& b, int r) { StoreSpectrum(static_cast<DataBufferSpec&>(b), r); },
        [&](int n) {
            gd.SetCursorIndex(1 + n % int(kValues - 2));
            gs.RedrawIfPlaced(true, false);
        });
    gd.SetCursorIndex(9);
    EXPECT_EQ(source->Window().cursor, 9);
    EXPECT_GE(moves, 50);
}

} // namespace
