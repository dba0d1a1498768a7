// The spectrum graph of the stored history on a headless desktop: a history
// of spectrum records written to a temporary folder by the buffer's own
// writer and opened by the graph's buffer; the waterfall and the
// spectrograph faces (reviewed snapshots), the "cascade spectra" setting, a
// short record among full ones, the Z window and the faces' fallbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/kinds/GraphFftHistory.h"
#include "graphs/plot/Palette.h"
#include "ui/widgets/ScreenLayout.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

constexpr int64_t kHistoryStart = 133'000'000'000'000'000;
constexpr int64_t kOneSecond = 10'000'000;
constexpr uint32_t kHistoryLines = 200;

class GraphSpectrumViewsTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        DataBuffer::SetSavingLimits(&limits);
        cascade = InstrumentGlobals::Global().cascadeSpectra;
    }
    void TearDown() override {
        graph.reset();
        buffer.reset();
        InstrumentGlobals::Global().cascadeSpectra = cascade;
        DataBuffer::SetSavingLimits(nullptr);
        GraphFixture::TearDown();
    }
    // Record r at kHistoryStart + r s: a line moving up with r over a floor, speed
    // 20 + r / 10 Hz; short gives that record only half the lines. The last
    // record stays the buffer's current one.
    void WriteHistory(int records, int shortRecord = -1) {
        auto writer = buffertest::MakeBuffer<DataBufferSpec>(DataType::Spec, 44);
        ASSERT_TRUE(writer->OpenForAppend(dir.Path().string()));
        for (int r = 0; r < records; ++r) {
            const uint32_t n = r == shortRecord ? kHistoryLines / 2 : kHistoryLines;
            writer->Allocate(n);
            for (uint32_t i = 0; i < n; ++i) {
                const double floor = 0.02 + 0.01 * ((i * 7919 + r * 31) % 11) / 11.0;
                const double peak = 30.0 + 1.2 * r;
                writer->Spectrum()[i] = floor + 2.0 * std::exp(-std::pow((i - peak) / 3.0, 2)) +
                                        1.0 * std::exp(-std::pow((i - 2 * peak) / 4.0, 2));
                writer->Spectrum2()[i] = 0;
            }
            MeasHeader h = buffertest::Header(kHistoryStart + r * kOneSecond, n);
            h.speed = 20 + r / 10.0;
            ASSERT_TRUE(writer->StoreRecord(h, true, false));
        }
        writer->Close();
        buffer = buffertest::MakeBuffer<DataBufferSpec>(DataType::Spec, 44);
        ASSERT_TRUE(buffer->Open(dir.Path().string(), "history"));
        HistoryPosition& history = HistoryPosition::Global();
        history.historyView = true;
        history.first = kHistoryStart;
        history.last = kHistoryStart + (records - 1) * kOneSecond;
        history.current = history.last;
    }
    void Settings(const std::function<void(GraphSettings&)>& change) {
        GraphSettings s = buffer->Item().Cell().graph;
        change(s);
        buffer->SetGraphSettings(s);
    }
    // The graph over the history, showing the record at the time cursor.
    void Open(int face, bool showRecord = true) {
        Settings([&](GraphSettings& s) { s.storedSpectrumView() = uint32_t(face); });
        graph = std::make_unique<CGraphSpectrumViews>();
        graph->Init();
        ASSERT_TRUE(graph->Create(&top, buffer.get()));
        graph->Place({0, 0, 400, 300}, 0);
        if (showRecord) graph->UpdateToTime(true);
        graph->Refresh();
        graph->Refresh(); // the first preparation takes the history range
    }
    int Ink(const plat::Rect& r) const {
        const plat::Bitmap& bmp = graph->BackBuffer();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += bmp.GetPixel(x, y) != plat::RGB(255, 255, 255);
        return n;
    }

    ContSavingLimits limits;
    testsupport::TempDir dir;
    std::unique_ptr<FinalBuffer<DataBufferSpec>> buffer;
    std::unique_ptr<CGraphSpectrumViews> graph;
    int cascade = 32;
};

TEST_F(GraphSpectrumViewsTest, WaterfallOfTheCascadeSpectra) {
    WriteHistory(100);
    InstrumentGlobals::Global().cascadeSpectra = 32;
    Open(CGraphSpectrumViews::kWaterfall);
    ASSERT_TRUE(graph->HistoryBuilt());
    const SpectrumTraceSet& t = graph->Traces();
    ASSERT_EQ(t.traces.size(), 34u);
    EXPECT_EQ(t.traces.back().recordIndex, 99);
    EXPECT_EQ(t.zFullMin, 0);
    EXPECT_EQ(t.zFullMax, 99);
    EXPECT_TRUE(graph->HasZAxis());
    EXPECT_TRUE(graph->CanZoomInZ());
    EXPECT_FALSE(graph->CanShiftZForward());
    EXPECT_GT(Ink(graph->CascadeArea().PlotRect()), 2000);
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/fft_waterfall.png", 48, 400));

    // A negative setting counts as 32; 0 counts as one spectrum (the last).
    InstrumentGlobals::Global().cascadeSpectra = 0;
    graph->OnHistoryRangeChanged();
    graph->Refresh();
    ASSERT_EQ(graph->Traces().traces.size(), 1u);
    EXPECT_EQ(graph->Traces().traces[0].recordIndex, 99);
    InstrumentGlobals::Global().cascadeSpectra = -5;
    graph->OnHistoryRangeChanged();
    graph->Refresh();
    EXPECT_EQ(graph->Traces().traces.size(), 34u);
}

// A cursor move redraws from the kept still picture and looks exactly like
// a full drawing; the record's data taken anew draws its own trace only;
// a zoom or another Z order draw the traces again.
TEST_F(GraphSpectrumViewsTest, WaterfallRedrawKeepsItsStillPicture) {
    WriteHistory(40);
    InstrumentGlobals::Global().cascadeSpectra = 40;
    Open(CGraphSpectrumViews::kWaterfall);
    graph->EndInitialView(false);
    auto moveCursor = [&](int to) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Window().cursor = to;
        graph->Redraw();
    };
    const int before = graph->WaterfallReuses();
    moveCursor(60);
    EXPECT_EQ(graph->WaterfallReuses(), before + 1);
    const plat::Bitmap reused = graph->BackBuffer();
    EXPECT_DOUBLE_EQ(graph->Traces().cursorValues[0], graph->Traces().ValueAt(0, 60));
    graph->Refresh(); // the record's data taken anew: its trace alone is drawn again
    EXPECT_EQ(graph->WaterfallReuses(), before + 2);
    EXPECT_EQ(testsupport::CompareImages(reused, graph->BackBuffer(), 0).differingPixels, 0);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"x zoom", [&] { buffer->Window().first = 20; }},
        {"y zoom", [&] { graph->ZoomInY(); }},
        {"z order", [&] { Settings([](GraphSettings& s) { s.orderZ() = 1; }); }},
        {"z window", [&] { graph->ZoomInZ(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const plat::Bitmap shown = graph->BackBuffer();
        const int reuses = graph->WaterfallReuses();
        {
            std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
            c.apply();
        }
        moveCursor(61);
        EXPECT_EQ(graph->WaterfallReuses(), reuses) << "the traces are drawn again";
        EXPECT_GT(testsupport::CompareImages(shown, graph->BackBuffer(), 0).differingPixels, 100);
    }
}

// Another record shown fills only its own trace over the kept picture of the
// stored traces, and the picture is the one a fresh graph draws in full for
// that record.
TEST_F(GraphSpectrumViewsTest, WaterfallOfAnotherRecordMatchesAFullDrawing) {
    WriteHistory(40);
    InstrumentGlobals::Global().cascadeSpectra = 40;
    for (const int order : {0, 1}) {
        SCOPED_TRACE(order ? "last in front" : "first in front");
        Settings([&](GraphSettings& s) { s.orderZ() = uint32_t(order); });
        auto show = [&](int record) {
            HistoryPosition::Global().current = kHistoryStart + record * kOneSecond;
            graph->UpdateToTime(true);
            graph->Refresh();
        };
        HistoryPosition::Global().current = kHistoryStart + 39 * kOneSecond;
        Open(CGraphSpectrumViews::kWaterfall);
        graph->EndInitialView(false);
        const plat::Bitmap last = graph->BackBuffer();
        for (const int record : {20, 3}) {
            SCOPED_TRACE(record);
            const int reuses = graph->WaterfallReuses();
            show(record);
            EXPECT_GT(graph->WaterfallReuses(), reuses) << "the stored traces are drawn again";
            const plat::Bitmap incremental = graph->BackBuffer();
            EXPECT_GT(testsupport::CompareImages(last, incremental, 0).differingPixels, 100);

            // A fresh graph showing the record from the start.
            const int cursor = buffer->Window().cursor;
            HistoryPosition::Global().current = kHistoryStart + record * kOneSecond;
            auto kept = std::move(graph);
            Open(CGraphSpectrumViews::kWaterfall);
            graph->EndInitialView(false);
            buffer->Window().cursor = cursor;
            graph->Refresh();
            EXPECT_EQ(testsupport::CompareImages(incremental, graph->BackBuffer(), 0).differingPixels, 0);
            graph = std::move(kept);
        }
    }
}

// Four records of `lines` lines in a folder of their own, each with one line
// of `peak` at `at` (its neighbours half of it) over a floor of 0.01, in
// record order on Z.
void WritePeakHistory(const std::string& folder, int lines, int at, double peak,
                      std::unique_ptr<FinalBuffer<DataBufferSpec>>& buffer) {
    k2200_item item = buffertest::MakeItem(DataType::Spec, 45);
    if (int32_t* cellLines = item.Cell().typeParam.GetLines()) *cellLines = lines - 1;
    item.Cell().graph.zAxisKind() = SpectrumTraceSet::kZRegular;
    auto writer = std::make_unique<FinalBuffer<DataBufferSpec>>();
    writer->SetItem(item);
    ASSERT_TRUE(writer->OpenForAppend(folder));
    for (int r = 0; r < 4; ++r) {
        writer->Allocate(uint32_t(lines));
        std::fill(writer->Spectrum(), writer->Spectrum() + lines, 0.01);
        std::fill(writer->Spectrum2(), writer->Spectrum2() + lines, 0.0);
        writer->Spectrum()[at] = peak;
        writer->Spectrum()[at - 1] = writer->Spectrum()[at + 1] = peak / 2;
        ASSERT_TRUE(writer->StoreRecord(buffertest::Header(kHistoryStart + r * kOneSecond, uint32_t(lines)), true,
                                        false));
    }
    writer->Close();
    buffer = std::make_unique<FinalBuffer<DataBufferSpec>>();
    buffer->SetItem(item);
    ASSERT_TRUE(buffer->Open(folder, "history"));
    HistoryPosition& history = HistoryPosition::Global();
    history.historyView = true;
    history.first = kHistoryStart;
    history.last = history.current = kHistoryStart + 3 * kOneSecond;
}

// A one-line peak where a pixel column covers several lines, at several line
// counts, spans and widths: in the waterfall the front trace's column reaches
// the peak's row (the highest row that differs from the same history with
// its peak elsewhere, so the axes are alike), in the spectrograph the peak's
// column has the colour of the largest level. The cursor stands elsewhere.
TEST_F(GraphSpectrumViewsTest, OneLinePeakReachesItsValueInBothFaces) {
    struct Case {
        int face;
        int lines;
        int width;
        bool zoom;
    };
    const Case cases[] = {
        {CGraphSpectrumViews::kWaterfall, 1601, 400, false},    {CGraphSpectrumViews::kWaterfall, 6401, 620, false},
        {CGraphSpectrumViews::kWaterfall, 3201, 300, true},     {CGraphSpectrumViews::kSpectrograph, 1601, 400, false},
        {CGraphSpectrumViews::kSpectrograph, 6401, 620, false}, {CGraphSpectrumViews::kSpectrograph, 3201, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.face == CGraphSpectrumViews::kWaterfall ? "waterfall " : "spectrograph ")
                                          << c.lines << " lines, width " << c.width << (c.zoom ? " zoomed" : ""));
        const int at = c.lines * 5 / 16;
        // The same history with the peak elsewhere and at its place.
        plat::Bitmap drawn[2];
        for (const bool withPeak : {false, true}) {
            testsupport::TempDir folder;
            graph.reset();
            WritePeakHistory(folder.Path().string(), c.lines, withPeak ? at : at + c.lines / 4, 10.0, buffer);
            Settings([&](GraphSettings& s) { s.storedSpectrumView() = uint32_t(c.face); });
            graph = std::make_unique<CGraphSpectrumViews>();
            graph->Init();
            ASSERT_TRUE(graph->Create(&top, buffer.get()));
            graph->Place({0, 0, c.width, 300}, 0);
            graph->Refresh();
            graph->Refresh();
            graph->EndInitialView(false);
            {
                std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
                IndexWindow& w = buffer->Window();
                if (c.zoom) {
                    w.first = at - 400;
                    w.last = at + 400;
                }
                w.cursor = at + (c.zoom ? 300 : c.lines / 3);
            }
            graph->Refresh();
            ASSERT_EQ(graph->Traces().traces.size(), 4u);
            drawn[withPeak] = graph->BackBuffer();
        }
        const IndexWindow& w = buffer->Window();
        if (c.face == CGraphSpectrumViews::kWaterfall) {
            // The front trace is the first record's, drawn last.
            const SignalWindowCascade& area = graph->CascadeArea();
            const int d = area.axisZ.BasePixelMap().ApplyToPixel(graph->Traces().zValues[0]);
            const int x = area.axisX.BasePixelMap().ApplyToPixel(at) + int(d * area.DepthStepX());
            const int row = area.axisY.BasePixelMap().ApplyToPixel(10.0) + int(d * area.DepthStepY());
            const int zero = area.axisY.BasePixelMap().ApplyToPixel(0.0) + int(d * area.DepthStepY());
            ASSERT_GT(zero - row, 60);
            int reach = zero;
            for (int y = zero; y >= area.PlotRect().top; --y)
                if (drawn[0].GetPixel(x, y) != drawn[1].GetPixel(x, y)) reach = y;
            EXPECT_LE(std::abs(reach - row), 1) << "reach " << reach << ", value row " << row;
        } else {
            const SignalWindowFlat& area = graph->FlatArea();
            const plat::Rect plot = area.PlotRect();
            ASSERT_GT(w.last - w.first, 2 * (plot.right - plot.left)) << "several lines a column";
            const int x = area.axisX.BasePixelMap().ApplyToPixel(at);
            const int y = area.axisY.BasePixelMap().ApplyToPixel(1.5);
            EXPECT_EQ(drawn[1].GetPixel(x, y), Palette::Get().ColourAt(Palette::kSize - 1));
        }
    }
}

TEST_F(GraphSpectrumViewsTest, SpectrographRowsAndTheZWindowInRecordOrder) {
    WriteHistory(100);
    InstrumentGlobals::Global().cascadeSpectra = 100;
    Settings([](GraphSettings& s) { s.zAxisKind() = SpectrumTraceSet::kZRegular; });
    Open(CGraphSpectrumViews::kSpectrograph);
    const SpectrumTraceSet& t = graph->Traces();
    ASSERT_EQ(t.traces.size(), 100u);
    EXPECT_EQ(t.zMin, 0);
    EXPECT_EQ(t.zMax, 99);
    EXPECT_GT(Ink(graph->FlatArea().PlotRect()), 5000);
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/fft_colour_map.png", 48, 400));
    Save("spectrogram.png");
    // The colour bar is at most half the screen area below its top.
    const plat::Rect savedWork = ScreenMetrics::Global().workArea;
    ScreenMetrics::Global().workArea = {0, 10, 400, 130};
    graph->Refresh();
    const plat::Rect bar = graph->FlatArea().ColourBar();
    EXPECT_EQ(bar.bottom - bar.top, 55);
    ScreenMetrics::Global().workArea = savedWork;

    // The spectrograph's y keys move the Z window; the record at the time
    // cursor (the last) is its centre.
    EXPECT_FALSE(graph->CanZoomOutY());
    EXPECT_DOUBLE_EQ(graph->CurrentZ(), 99);
    graph->ZoomInY();
    EXPECT_EQ(t.zMin, 49.5);
    EXPECT_EQ(t.zMax, 99);
    EXPECT_TRUE(graph->CanZoomOutY());
    EXPECT_TRUE(graph->CanShiftDown());
    graph->ShiftDown(1);
    EXPECT_NEAR(t.zMin, 39.6, 1e-9);
    EXPECT_NEAR(t.zMax, 89.1, 1e-9);
    // A range chosen with the mouse, in either order.
    graph->SetTimeWindow(60, 20);
    EXPECT_EQ(t.zMin, 20);
    EXPECT_EQ(t.zMax, 60);
}

TEST_F(GraphSpectrumViewsTest, AShortRecordShowsNoValuesBeyondItsLines) {
    WriteHistory(6, 3);
    InstrumentGlobals::Global().cascadeSpectra = 32;
    Open(CGraphSpectrumViews::kWaterfall);
    const SpectrumTraceSet& t = graph->Traces();
    ASSERT_EQ(t.traces.size(), 6u);
    EXPECT_EQ(t.traces[3].count, int(kHistoryLines / 2));
    // Padded to the window with no-value marks, which the traces draw as
    // nothing.
    ASSERT_GE(t.traces[3].values.size(), size_t(kHistoryLines));
    EXPECT_EQ(t.traces[3].values[kHistoryLines - 1], DBL_MAX);
    graph->EndInitialView(false); // the cursor stays where it is put
    buffer->Window().cursor = int(kHistoryLines) - 10;
    graph->Refresh();
    ASSERT_EQ(buffer->Window().cursor, int(kHistoryLines) - 10);
    EXPECT_EQ(graph->Traces().cursorValues[3], DBL_MAX);
    Open(CGraphSpectrumViews::kSpectrograph);
    EXPECT_EQ(graph->Traces().traces.size(), 6u);
}

TEST_F(GraphSpectrumViewsTest, FallbacksWithoutHistoryOrRecord) {
    WriteHistory(4);
    // A window without records draws no traces and the no-data text (no
    // record shown: the window does not follow the time cursor).
    Open(CGraphSpectrumViews::kWaterfall, false);
    graph->SetTimeWindow(0.2, 0.8);
    graph->Refresh();
    EXPECT_TRUE(graph->Traces().traces.empty());

    // Without a history range: the amplitude face, whatever the view.
    HistoryPosition::Global().last = HistoryPosition::Global().first;
    Open(CGraphSpectrumViews::kSpectrograph);
    EXPECT_EQ(graph->Traces().traces.size(), 0u);
    EXPECT_GT(graph->Total(), 0) << "the amplitude face of the record";
}

} // namespace
