#pragma once
// What the static (trend) graph tests share: a history of readings written
// by a buffer's own writer into a temporary folder and opened by the graph's
// buffer, the shared history position set over it, and a live trend built
// through the buffer's own trend code with a time origin set by the test.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <mutex>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/TrendHistory.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/kinds/GraphStatic.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/TempDir.h"

namespace statictest {

constexpr int64_t kStart = 133'000'000'000'000'000;
constexpr int64_t kSecond = 10'000'000;
// kStart plus seconds.
inline int64_t At(double seconds) { return kStart + int64_t(seconds * 1e7); }

class StaticFixture : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        k2200::DataBuffer::SetSavingLimits(&limits);
        k2200::TrendTimeBase::Instance().Reset();
        k2200::TrendTimeBase::Instance().SetOnce(kStart);
        k2200::SetTrendMinutes(0);
    }
    void TearDown() override {
        k2200::SetTrendMinutes(0);
        k2200::TrendTimeBase::Instance().Reset();
        k2200::DataBuffer::SetSavingLimits(nullptr);
        GraphFixture::TearDown();
    }

    // Readings at kStart + seconds[i], each filled by fill(buffer, i) before
    // it is stored; the buffer that opens them comes back, its current record
    // the last one, with the history position over them (cursor at the last).
    template <class B>
    std::unique_ptr<k2200::FinalBuffer<B>> WriteHistory(k2200::DataType type, const std::vector<double>& seconds,
                                                        const std::function<void(B&, int)>& fill,
                                                        const std::function<void(k2200::k2200_item&)>& configure = {}) {
        // Each history in a folder of its own.
        const std::string folder = (dir.Path() / ("history" + std::to_string(++histories))).string();
        std::filesystem::create_directories(folder);
        auto writer = graphtest::MakeBuffer<B>(type, 61, configure);
        EXPECT_TRUE(writer->OpenForAppend(folder));
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            fill(*writer, int(i));
            k2200::MeasHeader h = buffertest::Header(At(seconds[i]), 1);
            h.speed = 25 + double(i);
            EXPECT_TRUE(writer->StoreRecord(h, true, false));
        }
        writer->Close();
        auto buffer = graphtest::MakeBuffer<B>(type, 61, configure);
        EXPECT_TRUE(buffer->Open(folder, "history"));
        k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
        h.historyView = true;
        h.first = h.shownFirst = At(seconds.front());
        h.last = h.shownLast = At(seconds.back());
        h.current = h.last;
        return buffer;
    }
    // The same readings stored live, each added to the live trend.
    template <class B>
    std::unique_ptr<k2200::FinalBuffer<B>> WriteLive(k2200::DataType type, const std::vector<double>& seconds,
                                                     const std::function<void(B&, int)>& fill,
                                                     const std::function<void(k2200::k2200_item&)>& configure = {},
                                                     const std::function<void(k2200::MeasHeader&)>& header = {}) {
        auto buffer = graphtest::MakeBuffer<B>(type, 62, configure);
        buffer->CreateLiveTrend(100, 200, false);
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
            fill(*buffer, int(i));
            k2200::MeasHeader h = buffertest::Header(At(seconds[i]), 1);
            h.speed = 25 + double(i);
            if (header) header(h);
            EXPECT_TRUE(buffer->StoreRecord(h, true, false));  // no file: the live trend only
        }
        return buffer;
    }
    static void Settings(k2200::DataBuffer& buffer, const std::function<void(k2200::GraphSettings&)>& change) {
        k2200::GraphSettings s = buffer.Item().Cell().graph;
        change(s);
        buffer.SetGraphSettings(s);
    }
    // Created over the buffer, placed and refreshed; the history position
    // must be set before (the graph takes history mode when made).
    template <class G>
    std::unique_ptr<G> Open(k2200::DataBuffer& buffer, plat::Rect rect = {0, 0, 400, 300}) {
        auto graph = std::make_unique<G>();
        EXPECT_TRUE(graph->Create(&top, &buffer));
        graph->Place(rect, 0);
        // A history graph shows the record at the time cursor.
        if (k2200::HistoryPosition::Global().historyView) graph->UpdateToTime(true);
        graph->Refresh();
        return graph;
    }
    // Pixels of the back buffer in r that are not the background.
    static int Ink(const k2200::CGraph& graph, const plat::Rect& r) {
        const plat::Bitmap& bmp = graph.BackBuffer();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += bmp.GetPixel(x, y) != plat::RGB(255, 255, 255);
        return n;
    }

    // A cell that averages n records.
    static std::function<void(k2200::k2200_item&)> Averaging(std::uint32_t n) {
        return [n](k2200::k2200_item& item) { item.Cell().typeParam.SetAvgNum(&n); };
    }
    // Ink where the value face's "Min"/"Max" line goes: bottom left in the
    // plot area's text rectangle, where nothing else is drawn.
    static bool ShowsMinMaxLine(const k2200::CGraph& graph) {
        const plat::Rect t = graph.PlotArea().TextRect();
        return Ink(graph, {t.left, t.bottom - 12, t.left + 120, t.bottom}) > 0;
    }

    int histories = 0;
    k2200::ContSavingLimits limits;
    testsupport::TempDir dir;
};

// A fixture with the buffer and the graph of one kind, the graph going first.
template <class B, class G>
class KindFixture : public StaticFixture {
protected:
    void TearDown() override {
        graph.reset();
        buffer.reset();
        StaticFixture::TearDown();
    }

    std::unique_ptr<k2200::FinalBuffer<B>> buffer;
    std::unique_ptr<G> graph;
};

} // namespace statictest
