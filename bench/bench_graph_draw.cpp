// Drawing long signals into a plot. A 65536-sample signal drawn into a
// 1000-pixel plot through the polyline reducer, beside one raw anti-aliased
// polyline of all samples in the same process: "time_vs_raw" is the reducer's
// time as a ratio to the raw line (goal: at most 0.1, ten times faster), and
// "points_drawn" the points the reducer hands to the drawing call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFixtures.h"
#include "graphs/plot/LineReducers.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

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
    state.counters["points_drawn"] = static_cast<double>(drawn);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSamples);
}
BENCHMARK(BM_ReducedPolyline)->Unit(benchmark::kMillisecond);

} // namespace
