// The host window's periodic update while a measuring thread stores records
// into a shown buffer: the window ticks at 125 ms of the virtual clock, takes
// each buffer's lock, redraws only graphs with new data, and repaints only the
// title row while the measuring time runs. Runs in the ThreadSanitizer list
// of scripts/sanitize.
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/graphs/window/FakeProvider.h"

#include <gtest/gtest.h>

namespace {

using k2200::CGraphWnd;
using k2200::DataType;

constexpr std::uint32_t kHostValues = 128;

class GraphWndThreads : public graphtest::GraphFixture {
protected:
    void TearDown() override {
        wnd.reset();
        buffers.clear();
        GraphFixture::TearDown();
    }
    void Open(int count) {
        for (int i = 0; i < count; ++i) {
            buffers.push_back(graphtest::MakeBuffer(DataType::Time, static_cast<std::uint32_t>(i + 1)));
            Store(*buffers.back(), 0, 0);
            provider.actual.push_back(buffers.back().get());
        }
        wnd = std::make_unique<CGraphWnd>(&top, nullptr, &provider, plat::Rect{0, 0, 400, 300});
        wnd->ShowActual(1, 0);
    }
    // One record of the value r as the measuring threads store it.
    static void Store(k2200::DataBufferTime& b, int r, std::uint32_t elapsed) {
        b.Allocate(kHostValues);
        for (std::uint32_t i = 0; i < kHostValues; ++i) b.GetData()[i] = std::sin(0.05 * i + r);
        k2200::MeasHeader h;
        h.timeStamp = h.startTime = 1000 + r;
        h.valueCount = kHostValues;
        h.elapsedSeconds = elapsed;
        b.StoreRecord(h, false, false);
        b.hasData = true;
        b.newData = true;
    }
    // The measurement timer of the screen: UpdateGraphs every 125 ms.
    struct Ticker : plat::Window {
        CGraphWnd* wnd = nullptr;
        int ticks = 0;
        void OnTimer(std::uintptr_t) override {
            ++ticks;
            wnd->UpdateGraphs();
        }
    };
    void Tick(int n) {
        for (int i = 0; i < n; ++i) {
            backend->AdvanceClock(125);
            desktop->PumpMessages();
        }
    }

    hosttest::FakeProvider provider;
    std::vector<std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>>> buffers;
    std::unique_ptr<CGraphWnd> wnd;
};

TEST_F(GraphWndThreads, OnlyNewDataRedraws) {
    Open(2);
    Ticker ticker;
    ticker.wnd = wnd.get();
    ASSERT_TRUE(ticker.Create(&top, {0, 0, 1, 1}, plat::WS_CHILD));
    ticker.SetTimer(5, 125);
    auto& shown = *buffers[0];
    constexpr int kRecords = 200;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int r = 1; r <= kRecords; ++r) {
            std::lock_guard<std::recursive_mutex> hold(shown.Mutex());
            Store(shown, r, 0);
        }
        done = true;
    });
    while (!done) Tick(1);
    writer.join();
    Tick(1);
    EXPECT_GT(ticker.ticks, 0);
    {
        std::lock_guard<std::recursive_mutex> hold(shown.Mutex());
        EXPECT_FALSE(shown.newData);
    }
    // Without new data a tick changes nothing in either graph.
    const plat::Bitmap first = wnd->ShownGraphs()[0]->BackBuffer();
    const plat::Bitmap second = wnd->ShownGraphs()[1]->BackBuffer();
    wnd->ShownGraphs()[1]->MemDc().SetPixel(200, 90, plat::RGB(1, 2, 3));
    Tick(3);
    EXPECT_EQ(wnd->ShownGraphs()[0]->BackBuffer().GetPixel(200, 90), first.GetPixel(200, 90));
    EXPECT_EQ(wnd->ShownGraphs()[1]->BackBuffer().GetPixel(200, 90), plat::RGB(1, 2, 3));
    (void)second;
    ticker.KillTimer(5);
}

TEST_F(GraphWndThreads, RunningTimeRepaintsTheTitleRowAlone) {
    Open(1);
    Ticker ticker;
    ticker.wnd = wnd.get();
    ASSERT_TRUE(ticker.Create(&top, {0, 0, 1, 1}, plat::WS_CHILD));
    ticker.SetTimer(5, 125);
    Tick(1);
    k2200::CGraph* g = wnd->ShownGraphs()[0];
    const plat::Rect title = g->TitleRect();
    ASSERT_GT(title.Height(), 0);
    // A mark below the title row: a full redraw would paint over it.
    const plat::Point probe{title.left + 40, title.bottom + 20};
    g->MemDc().SetPixel(probe.x, probe.y, plat::RGB(1, 2, 3));
    auto& b = *buffers[0];
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint32_t s = 1; s <= 4; ++s) {
            std::lock_guard<std::recursive_mutex> hold(b.Mutex());
            b.LiveHeader().elapsedSeconds = s;
        }
        done = true;
    });
    while (!done) Tick(1);
    writer.join();
    Tick(2);
    EXPECT_EQ(g->BackBuffer().GetPixel(probe.x, probe.y), plat::RGB(1, 2, 3));
    EXPECT_NE(g->TimeText().ShownText().find("T:"), std::string::npos) << g->TimeText().ShownText();
    ticker.KillTimer(5);
}

} // namespace
