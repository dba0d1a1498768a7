// Drawing long signals into a plot. A 65536-sample signal drawn into a
// 1000-pixel plot through the polyline reducer, beside one raw anti-aliased
// polyline of all samples in the same process: "time_vs_raw" is the reducer's
// time as a ratio to the raw line (goal: at most 0.1, ten times faster), and
// "points_drawn" the points the reducer hands to the drawing call.
//
// Two whole scenes into a 1024 x 768 surface, each against a baseline of the
// same run (goal: within 2 times; the frame budget is 16 ms on one core):
// a 6400-line spectrum drawn through a plot area with axes, grid, curve and
// cross cursor ("time_vs_cairo" against one plain Cairo polyline of the same
// 6400 points), and a spectrogram of 100 traces x 1600 lines with its colour
// bar ("time_vs_blit" against the same cells written straight into an image
// and blitted once).
//
// The whole spectrum graph redrawn into a 1024 x 768 window on the headless
// desktop, on a 6400-line record with its axes, harmonic cursor, peak and
// synch tables and title ("time_vs_cairo" against the same plain polyline,
// "time_vs_scene" against the spectrum scene above; frame_ms is the frame
// time, budget 16 ms on one core).
//
// The spectrum views graph of the stored history redrawn the same way over
// 100 stored records of 1600 lines (written to a temporary folder by the
// buffer's own writer; the traces are read at the first frame and kept): the
// spectrograph face ("time_vs_blit" against the blitted cells above) and the
// waterfall face ("time_vs_scene" against the spectrum scene), frame_ms each.
// The waterfall's frames move the cursor only and reuse the kept picture of
// the filled traces; BM_WaterfallGraphNewData shows another stored record
// each frame (as after a new record), whose trace alone is filled again over
// the kept picture.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/kinds/GraphFftHistory.h"
#include "core/records/ProjectItem.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/plot/LineReducers.h"
#include "graphs/plot/Palette.h"
#include "graphs/plot/SignalWindow.h"
#include "graphs/plot/SignalWindowFlat.h"
#include "ui/widgets/ScreenLayout.h"
#include "settings/store/InstrumentGlobals.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"

namespace {

constexpr int kSamples = 65536;
constexpr int kPlotWidth = 1000;

// A sine with noise, as a vibration signal looks, in pixels of a 1000 x 600 plot.
std::vector<plat::Point> signal_pixels() {
    std::vector<plat::Point> px(kSamples);
    unsigned seed = 12345;
    for (int i = 0; i < kSamples; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        const double v = std::sin(2 * M_PI * 37 * i / kSamples) + 0.3 * noise;
        px[static_cast<size_t>(i)] = {10 + static_cast<int>(static_cast<long long>(i) * kPlotWidth / kSamples),
                                      static_cast<int>(std::lround(384 - 250 * v))};
    }
    return px;
}

const plat::AaPen kPen{plat::RGB(0, 0, 160), 1.0};

void BM_RawPolylineOfAllSamples(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    plat::Dc dc(bmp);
    std::vector<plat::PointF> pts;
    for (const plat::Point& p : signal_pixels()) pts.push_back({p.x + 0.5, p.y + 0.5});
    const double t = benchfix::TimeLoop(state, [&] {
        dc.PolylineAA(pts, kPen);
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    benchfix::CompareWithBaseline(state, "signal", true, t);
    state.counters["points_drawn"] = static_cast<double>(pts.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(BM_RawPolylineOfAllSamples)->Unit(benchmark::kMillisecond);

void BM_ReducedPolyline(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    plat::Dc dc(bmp);
    const std::vector<plat::Point> px = signal_pixels();
    size_t drawn = 0;
    const double t = benchfix::TimeLoop(state, [&] {
        k2200::PolylineReducer r(dc, kPen);
        for (const plat::Point& p : px) r.AddPoint(p.x, p.y);
        r.Flush();
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    {
        k2200::PolylineReducer counter([&](const std::vector<plat::PointF>& pts) { drawn += pts.size(); });
        for (const plat::Point& p : px) counter.AddPoint(p.x, p.y);
        counter.Flush();
    }
    benchfix::CompareWithBaseline(state, "signal", false, t, "time_vs_raw");
    state.SetLabel("goal: time_vs_raw <= 0.1");
    state.counters["points_drawn"] = static_cast<double>(drawn);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(BM_ReducedPolyline)->Unit(benchmark::kMillisecond);

constexpr int kLines = 6400;
constexpr int kTraces = 100;
constexpr int kTraceLines = 1600;

// A spectrum: a falling floor with harmonics of a running speed.
std::vector<double> spectrum(int lines, int shift) {
    std::vector<double> v(static_cast<size_t>(lines));
    unsigned seed = 777u + static_cast<unsigned>(shift);
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        double a = 0.002 * (1 + ((seed >> 16) & 0xFF) / 256.0) / (1 + i * 0.001);
        for (int h = 1; h <= 12; ++h) {
            const double d = i - h * (lines / 25.0) - shift;
            a += 1.0 / h / (1 + d * d * 0.05);
        }
        v[static_cast<size_t>(i)] = a;
    }
    return v;
}

void BM_CairoPolylineOfTheSpectrum(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    const std::vector<double> v = spectrum(kLines, 0);
    cairo_t* cr = cairo_create(bmp.Surface());
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0, 0, 0.6);
    const double t = benchfix::TimeLoop(state, [&] {
        cairo_move_to(cr, 60, 700 - 600 * v[0]);
        for (int i = 1; i < kLines; ++i) cairo_line_to(cr, 60 + i * 950.0 / kLines, 700 - 600 * v[static_cast<size_t>(i)]);
        cairo_stroke(cr);
        cairo_surface_flush(bmp.Surface());
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    cairo_destroy(cr);
    benchfix::CompareWithBaseline(state, "spectrum", true, t);
}
BENCHMARK(BM_CairoPolylineOfTheSpectrum)->Unit(benchmark::kMillisecond);

void BM_SpectrumScene(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    plat::Dc dc(bmp);
    const std::vector<double> v = spectrum(kLines, 0);
    k2200::SignalWindowPlain w;
    w.axisY.SetMode(k2200::Axe::kManual);
    w.SetRect({0, 0, 1024, 768}, 0, true);
    w.axisX.SetRange(0, kLines - 1);
    w.axisY.SetRange(0, 1.2);
    const plat::Pen curve = plat::SolidPen(plat::RGB(0, 0, 160));
    const plat::Pen cursor = plat::SolidPen(plat::RGB(200, 0, 0));
    int frame = 0;
    const double t = benchfix::TimeLoop(state, [&] {
        dc.FillRect({0, 0, 1024, 768}, plat::RGB(255, 255, 255));
        w.DrawAxesGridAndFrame(dc, true);
        w.SelectClip(dc);
        w.DrawCurve(dc, curve, v.data(), 0, kLines - 1);
        const int c = 100 + (frame++ % 5000);
        w.DrawCrossCursor(dc, cursor, c, v[static_cast<size_t>(c)], true, true);
        w.ReleaseClip(dc);
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    benchfix::CompareWithBaseline(state, "spectrum", false, t, "time_vs_cairo");
    benchfix::CompareWithBaseline(state, "spectrum_scene", true, t);
    state.counters["frame_ms"] = t * 1000;
}
BENCHMARK(BM_SpectrumScene)->Unit(benchmark::kMillisecond);

void BM_SpectrumGraphRedraw(benchmark::State& state) {
    plat::Desktop desktop(std::make_unique<plat::HeadlessBackend>(plat::Size{1024, 768}));
    plat::Window top;
    top.Create(nullptr, {0, 0, 1024, 768}, plat::WS_VISIBLE);
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = 7;
    item.Cell().typeParam.SetType(k2200::DataType::Spec, 0, true);
    if (int32_t* lines = item.Cell().typeParam.GetLines()) *lines = kLines;
    item.Cell().graph.usePeaksList = true;
    item.Cell().graph.synchTable() = true;
    item.Cell().graph.spectrumCursorType() = 1;
    k2200::FinalBuffer<k2200::DataBufferSpec> buffer;
    buffer.SetItem(item);
    const std::vector<double> v = spectrum(kLines, 0);
    {
        std::lock_guard<std::recursive_mutex> hold(buffer.Mutex());
        buffer.Allocate(kLines);
        std::copy(v.begin(), v.end(), buffer.Spectrum());
        k2200::MeasHeader h;
        h.valueCount = kLines;
        h.speed = 25.0;
        h.timeStamp = 133'000'000'000'000'000;
        buffer.StoreRecord(h, false, false);
    }
    k2200::CGraphSpectrum graph;
    if (!graph.Create(&top, &buffer)) {
        state.SkipWithError("the graph cannot be created");
        return;
    }
    graph.Place({0, 0, 1024, 768}, 0);
    graph.Refresh();
    int frame = 0;
    const double t = benchfix::TimeLoop(state, [&] {
        std::lock_guard<std::recursive_mutex> hold(buffer.Mutex());
        buffer.Window().cursor = 100 + (frame++ % 5000);
        graph.Redraw();
        benchmark::DoNotOptimize(graph.BackBuffer().Row(0));
    });
    benchfix::CompareWithBaseline(state, "spectrum", false, t, "time_vs_cairo");
    benchfix::CompareWithBaseline(state, "spectrum_scene", false, t, "time_vs_scene");
    state.counters["frame_ms"] = t * 1000;
}
BENCHMARK(BM_SpectrumGraphRedraw)->Unit(benchmark::kMillisecond);

struct SpectrogramData {
    std::vector<std::vector<double>> traces;
    std::vector<const double*> rows;
    std::vector<double> z;
    SpectrogramData() {
        for (int k = 0; k < kTraces; ++k) {
            traces.push_back(spectrum(kTraceLines, k / 4));
            z.push_back(k + 1);
        }
        for (const auto& t : traces) rows.push_back(t.data());
    }
};

void BM_SpectrogramCellsBlitted(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    plat::Dc dc(bmp);
    const SpectrogramData d;
    const k2200::Palette& p = k2200::Palette::Get();
    // The same plot rectangle and row heights as the plot area's layout.
    k2200::SignalWindowFlat w;
    w.SetRect({0, 0, 1024, 768}, 0, true);
    const plat::Rect plot = w.PlotRect();
    const int width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
    plat::Bitmap image(width, height);
    const double t = benchfix::TimeLoop(state, [&] {
        for (int y = 0; y < height; ++y) {
            const int k = std::min(kTraces - 1, (height - 1 - y) * kTraces / height);
            std::uint32_t* row = image.Row(y);
            const double* v = d.rows[static_cast<size_t>(k)];
            for (int x = 0; x < width; ++x) {
                const int line = 1 + static_cast<int>(static_cast<long long>(x) * (kTraceLines - 2) / width);
                const int i = std::clamp(k2200::LevelToPaletteIndex(v[line], 1.0, 60.0), 0, 255);
                row[x] = 0xFF000000u | (static_cast<std::uint32_t>(plat::GetRValue(p.ColourAt(i))) << 16) |
                         (static_cast<std::uint32_t>(plat::GetGValue(p.ColourAt(i))) << 8) |
                         plat::GetBValue(p.ColourAt(i));
            }
        }
        image.MarkDirty();
        dc.BitBlt(plot.left, plot.top, width, height, image, 0, 0);
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    benchfix::CompareWithBaseline(state, "spectrogram", true, t);
}
BENCHMARK(BM_SpectrogramCellsBlitted)->Unit(benchmark::kMillisecond);

void BM_SpectrogramScene(benchmark::State& state) {
    plat::Bitmap bmp(1024, 768);
    plat::Dc dc(bmp);
    const SpectrogramData d;
    k2200::SignalWindowFlat w;
    w.SetRect({0, 0, 1024, 768}, 0, true);
    ScreenMetrics::Global().workArea = {0, 0, 1024, 600};  // a bar of 300 pixels
    w.axisX.SetRange(0, kTraceLines - 1);
    w.axisY.SetRange(0, kTraces);
    const double t = benchfix::TimeLoop(state, [&] {
        w.SelectClip(dc);
        w.DrawSpectrogram(dc, d.rows, d.z.data(), 1.0, 60.0, 0, kTraceLines - 1);
        w.ReleaseClip(dc);
        benchmark::DoNotOptimize(bmp.Row(0));
    });
    benchfix::CompareWithBaseline(state, "spectrogram", false, t, "time_vs_blit");
    state.counters["frame_ms"] = t * 1000;
}
BENCHMARK(BM_SpectrogramScene)->Unit(benchmark::kMillisecond);

// The stored history of kTraces records of kTraceLines lines, in a
// temporary folder removed at the end.
class StoredHistory {
public:
    StoredHistory() {
        char pattern[] = "/tmp/k2200-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        k2200::DataBuffer::SetSavingLimits(&limits_);
    }
    ~StoredHistory() {
        k2200::DataBuffer::SetSavingLimits(nullptr);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    static k2200::k2200_item Item(int face) {
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = 9;
        item.Cell().typeParam.SetType(k2200::DataType::Spec, 0, true);
        if (int32_t* lines = item.Cell().typeParam.GetLines()) *lines = kTraceLines;
        item.Cell().graph.storedSpectrumView() = static_cast<uint32_t>(face);
        item.Cell().graph.zAxisKind() = 2;
        return item;
    }
    bool Write() {
        if (folder_.empty()) return false;
        k2200::FinalBuffer<k2200::DataBufferSpec> writer;
        writer.SetItem(Item(0));
        if (!writer.OpenForAppend(folder_)) return false;
        for (int k = 0; k < kTraces; ++k) {
            const std::vector<double> v = spectrum(kTraceLines, k / 4);
            writer.Allocate(kTraceLines);
            std::copy(v.begin(), v.end(), writer.Spectrum());
            k2200::MeasHeader h;
            h.valueCount = kTraceLines;
            h.speed = 25.0 + k * 0.1;
            h.timeStamp = kFirst + k * 10'000'000LL;
            if (!writer.StoreRecord(h, true, false)) return false;
        }
        writer.Close();
        return true;
    }
    const std::string& Folder() const { return folder_; }
    static constexpr int64_t kFirst = 133'000'000'000'000'000;

private:
    std::string folder_;
    k2200::ContSavingLimits limits_;
};

// full: every frame shows another stored record and takes its data anew.
void SpectrumViewsRedraw(benchmark::State& state, int face, bool full = false) {
    StoredHistory history;
    if (!history.Write()) {
        state.SkipWithError("the history cannot be written");
        return;
    }
    plat::Desktop desktop(std::make_unique<plat::HeadlessBackend>(plat::Size{1024, 768}));
    plat::Window top;
    top.Create(nullptr, {0, 0, 1024, 768}, plat::WS_VISIBLE);
    k2200::FinalBuffer<k2200::DataBufferSpec> buffer;
    buffer.SetItem(StoredHistory::Item(face));
    buffer.Open(history.Folder(), "history");
    k2200::HistoryPosition& position = k2200::HistoryPosition::Global();
    position.Reset();
    position.historyView = true;
    position.first = StoredHistory::kFirst;
    position.last = StoredHistory::kFirst + (kTraces - 1) * 10'000'000LL;
    position.current = position.last;
    // Every stored record becomes a trace.
    int32_t& cascade = InstrumentGlobals::Global().cascadeSpectra;
    const int32_t cascadeBefore = cascade;
    cascade = kTraces;
    k2200::CGraphSpectrumViews graph;
    graph.Init();
    if (!graph.Create(&top, &buffer)) {
        state.SkipWithError("the graph cannot be created");
        return;
    }
    graph.Place({0, 0, 1024, 768}, 0);
    graph.UpdateToTime(true);
    graph.Refresh();
    graph.Refresh();
    cascade = cascadeBefore;
    if (graph.Traces().traces.size() != static_cast<size_t>(kTraces)) {
        state.SkipWithError("the traces were not read");
        return;
    }
    int frame = 0;
    const double t = benchfix::TimeLoop(state, [&] {
        std::lock_guard<std::recursive_mutex> hold(buffer.Mutex());
        buffer.Window().cursor = 100 + (frame++ % 1400);
        if (full) {
            // Another stored record is shown each frame.
            position.current = StoredHistory::kFirst + (frame % kTraces) * 10'000'000LL;
            graph.UpdateToTime(true);
            graph.Refresh();
        } else
            graph.Redraw();
        benchmark::DoNotOptimize(graph.BackBuffer().Row(0));
    });
    if (face == k2200::CGraphSpectrumViews::kSpectrograph)
        benchfix::CompareWithBaseline(state, "spectrogram", false, t, "time_vs_blit");
    else
        benchfix::CompareWithBaseline(state, "spectrum_scene", false, t, "time_vs_scene");
    state.counters["frame_ms"] = t * 1000;
    position.Reset();
}

void BM_SpectrographGraphRedraw(benchmark::State& state) {
    SpectrumViewsRedraw(state, k2200::CGraphSpectrumViews::kSpectrograph);
}
BENCHMARK(BM_SpectrographGraphRedraw)->Unit(benchmark::kMillisecond);

void BM_WaterfallGraphRedraw(benchmark::State& state) {
    SpectrumViewsRedraw(state, k2200::CGraphSpectrumViews::kWaterfall);
}
BENCHMARK(BM_WaterfallGraphRedraw)->Unit(benchmark::kMillisecond);

void BM_WaterfallGraphNewData(benchmark::State& state) {
    SpectrumViewsRedraw(state, k2200::CGraphSpectrumViews::kWaterfall, true);
}
BENCHMARK(BM_WaterfallGraphNewData)->Unit(benchmark::kMillisecond);

} // namespace
