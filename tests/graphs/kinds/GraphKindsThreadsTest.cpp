// The graph kinds on buffers that other threads fill: an orbit graph
// refreshing at 125-ms ticks of the virtual clock while a writer stores
// records under the buffer's lock, and a linked pair of FFT graphs where one
// buffer is a dependent's, the chain taking the source's lock before the
// dependent's while the dependent's graph leads. Runs in the ThreadSanitizer
// list of scripts/sanitize.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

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
    void SetUp() override {
        GraphFixture::SetUp();
        savedAlign = InstrumentGlobals::Global().alignGraphs;
    }
    void TearDown() override {
        InstrumentGlobals::Global().alignGraphs = savedAlign;
        GraphFixture::TearDown();
    }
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

    bool savedAlign = false;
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
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int r = 0; r < kRecords; ++r) {
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            StoreOrbit(*b, r);
        }
        done = true;
    });
    // The screen's measurement timer: a redraw every 125 ms.
    constexpr std::uintptr_t kTick = 78;
    struct Ticker : plat::Window {
        CGraphOrbit* graph = nullptr;
        int ticks = 0;
        void OnTimer(std::uintptr_t) override {
            ++ticks;
            graph->RedrawIfPlaced(true, false);
        }
    } ticker;
    ticker.graph = &g;
    ASSERT_TRUE(ticker.Create(&top, {0, 0, 1, 1}, plat::WS_CHILD));
    ticker.SetTimer(kTick, 125);
    while (!done) {
        backend->AdvanceClock(125);
        desktop->PumpMessages();
    }
    writer.join();
    backend->AdvanceClock(125);
    desktop->PumpMessages();
    ticker.KillTimer(kTick);
    EXPECT_GT(ticker.ticks, 0);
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
    std::atomic<bool> done{false};
    std::atomic<int> moves{0};
    // The processing chain: the source's lock, then its dependent's.
    std::thread chain([&] {
        for (int r = 1; r < kRecords || moves.load() < 50; ++r) {
            std::lock_guard<std::recursive_mutex> first(source->Mutex());
            std::lock_guard<std::recursive_mutex> second(dependent->Mutex());
            StoreSpectrum(*source, r);
            StoreSpectrum(*dependent, r);
        }
        done = true;
    });
    while (!done) {
        gd.SetCursorIndex(1 + moves.load() % int(kValues - 2));
        gs.RedrawIfPlaced(true, false);
        ++moves;
    }
    chain.join();
    gd.SetCursorIndex(9);
    EXPECT_EQ(source->Window().cursor, 9);
    EXPECT_GE(moves.load(), 50);
}

} // namespace
