#pragma once
// What the graph base tests share: a buffer of one data type made from the
// default measurement item, and a fixture with a headless desktop, a top
// window and the shared history position reset around each test.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ProjectItem.h"
#include "graphs/base/HistoryPosition.h"
#include "platform/gui/Image.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/GuiResources.h"

namespace graphtest {

// The item is given to configure (when set) before the buffer takes it.
template <class B = k2200::DataBufferTime>
std::unique_ptr<k2200::FinalBuffer<B>> MakeBuffer(k2200::DataType type, std::uint32_t id,
                                                  const std::function<void(k2200::k2200_item&)>& configure = {}) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    if (configure) configure(item);
    auto buffer = std::make_unique<k2200::FinalBuffer<B>>();
    buffer->SetItem(item);
    return buffer;
}

// Cursor, mirror, fault-frequency and reference colours that differ from the
// curves and texts, for pixel probes; the old ones come back at the end.
class DistinctCursorColours {
public:
    static constexpr plat::Color kCursor = plat::RGB(220, 0, 0);
    static constexpr plat::Color kMirrored = plat::RGB(0, 160, 0);
    static constexpr plat::Color kFault = plat::RGB(200, 0, 200);
    static constexpr plat::Color kReference = plat::RGB(0, 120, 200);
    DistinctCursorColours() : saved_(Colours()) {
        ::GuiResources& g = ::GuiResources::Global();
        g.colCursor = kCursor;
        g.colCursorMirrored = kMirrored;
        g.colFaultFreqs = kFault;
        g.colReference = kReference;
    }
    ~DistinctCursorColours() {
        ::GuiResources& g = ::GuiResources::Global();
        g.colCursor = saved_[0];
        g.colCursorMirrored = saved_[1];
        g.colFaultFreqs = saved_[2];
        g.colReference = saved_[3];
    }

private:
    static std::array<plat::Color, 4> Colours() {
        const ::GuiResources& g = ::GuiResources::Global();
        return {g.colCursor, g.colCursorMirrored, g.colFaultFreqs, g.colReference};
    }
    std::array<plat::Color, 4> saved_;
};

// The processing chain beside the user-interface thread: record r is stored
// into the source and then into its dependent under both locks, the source's
// taken first, until records are stored and uiStep has run 50 times at
// least; uiStep(n) runs on the calling thread meanwhile. The steps run.
inline int RunChainBeside(k2200::DataBuffer& source, k2200::DataBuffer& dependent, int records,
                          const std::function<void(k2200::DataBuffer&, int)>& store,
                          const std::function<void(int)>& uiStep) {
    std::atomic<bool> done{false};
    std::atomic<int> steps{0};
    std::thread chain([&] {
        for (int r = 0; r < records || steps.load() < 50; ++r) {
            std::lock_guard<std::recursive_mutex> first(source.Mutex());
            std::lock_guard<std::recursive_mutex> second(dependent.Mutex());
            store(source, r);
            store(dependent, r);
        }
        done = true;
    });
    while (!done) uiStep(steps++);
    chain.join();
    return steps.load();
}

class GraphFixture : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedAlign = InstrumentGlobals::Global().alignGraphs;
        k2200::HistoryPosition::Global().Reset();
        MakeDesktop({400, 300});
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
    }
    void TearDown() override {
        InstrumentGlobals::Global().alignGraphs = savedAlign;
        k2200::HistoryPosition::Global().Reset();
        WidgetTest::TearDown();
    }
    // Pixels of the given colour in a rectangle of the screen.
    int CountColour(const plat::Rect& r, plat::Color c) {
        desktop->Compose();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += desktop->ScreenFrame().GetPixel(x, y) == c;
        return n;
    }
    // The screen as a PNG in the K2200_GRAPH_PNG_DIR folder, when set.
    void Save(const char* name) {
        if (const char* dir = std::getenv("K2200_GRAPH_PNG_DIR")) {
            desktop->Compose();
            plat::save_png(desktop->ScreenFrame(), std::string(dir) + "/" + name);
        }
    }

    // A writer thread stores records 0 .. records - 1 into buffer, each under
    // its lock, while the screen's measurement timer redraws at every 125-ms
    // tick of the virtual clock; one tick more after the last record. The
    // ticks that ran.
    int TickWhileWriting(k2200::DataBuffer& buffer, int records,
                         const std::function<void(k2200::DataBuffer&, int)>& store,
                         const std::function<void()>& redraw) {
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int r = 0; r < records; ++r) {
                std::lock_guard<std::recursive_mutex> hold(buffer.Mutex());
                store(buffer, r);
            }
            done = true;
        });
        struct Ticker : plat::Window {
            std::function<void()> redraw;
            int ticks = 0;
            void OnTimer(std::uintptr_t) override {
                ++ticks;
                redraw();
            }
        } ticker;
        ticker.redraw = redraw;
        constexpr std::uintptr_t kTick = 77;
        const bool created = ticker.Create(&top, {0, 0, 1, 1}, plat::WS_CHILD);
        if (created) ticker.SetTimer(kTick, 125);
        while (!done) {
            backend->AdvanceClock(125);
            desktop->PumpMessages();
        }
        writer.join();
        backend->AdvanceClock(125);
        desktop->PumpMessages();
        if (created) ticker.KillTimer(kTick);
        return ticker.ticks;
    }

    plat::Window top;
    // "align graphs", which linked-graph tests turn on, comes back after each test.
    bool savedAlign = false;
};

// A graph of kind G on the buffer, placed over rect of its parent and
// refreshed (null when it could not be created).
template <class G>
std::unique_ptr<G> OpenGraph(plat::Window& parent, k2200::DataBuffer* buffer, const plat::Rect& rect = {0, 0, 400, 300}) {
    auto graph = std::make_unique<G>();
    if (!graph->Create(&parent, buffer)) return nullptr;
    graph->Place(rect, 0);
    graph->Refresh();
    return graph;
}

} // namespace graphtest
