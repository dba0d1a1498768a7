// One animation frame of the deflection-shape model view: a model of 1000
// vertices, 1500 edges and 1000 directions, displaced, projected and drawn with
// its arrows, labels and triad into a memory bitmap of 800 x 600 and blitted
// once, as the model window does every 50 ms. "time_vs_blit" is the frame time
// as a ratio to a plain fill and blit of the same bitmap in the same process;
// "fps" the frames per second and "fps_vs_20" that against the 20 the timer asks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchFixtures.h"
#include "modules/zev/ModelView.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// 40 rings of 25 vertices on a cylinder: 1000 vertices, each joined to the next
// on its ring and every other one to the ring above (1500 edges), one direction each.
zev::Model cylinder() {
    zev::Model m;
    constexpr int rings = 40, perRing = 25;
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < perRing; ++i) {
            const double a = 2 * M_PI * i / perRing;
            m.vertices.push_back({"v" + std::to_string(r * perRing + i), std::cos(a), std::sin(a), r * 0.1});
        }
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < perRing; ++i) {
            const int v = r * perRing + i;
            m.edges.push_back({"v" + std::to_string(v), "v" + std::to_string(r * perRing + (i + 1) % perRing)});
            if (i % 2 == 0 && r + 1 < rings)
                m.edges.push_back({"v" + std::to_string(v), "v" + std::to_string(v + perRing)});
        }
    while (m.edges.size() < 1500) m.edges.push_back(m.edges[m.edges.size() % 1000]);
    m.edges.resize(1500);
    for (int v = 0; v < rings * perRing; ++v)
        m.dirs.push_back({v + 1, "v" + std::to_string(v), 2 * M_PI * (v % 25) / 25, 0.2});
    return m;
}

void BM_FillAndBlit(benchmark::State& state) {
    plat::Bitmap window(kWidth, kHeight);
    plat::Dc dc(window);
    const double t = benchfix::TimeLoop(state, [&] {
        plat::Bitmap memory(kWidth, kHeight);
        {
            plat::Dc mem(memory);
            mem.FillRect({0, 0, kWidth, kHeight}, plat::RGB(0, 0, 0));
        }
        dc.BitBlt(0, 0, kWidth, kHeight, memory, 0, 0);
        benchmark::DoNotOptimize(window.Row(0));
    });
    benchfix::CompareWithBaseline(state, "frame", true, t);
}
BENCHMARK(BM_FillAndBlit)->Unit(benchmark::kMillisecond);

void BM_ModelFrame(benchmark::State& state) {
    zev::ModelView view;
    view.SetModel(cylinder());
    view.viewWidth = kWidth;
    view.viewHeight = kHeight;
    view.showDirLabels = true;
    view.measuredDirs = {1, 2, 3, 50, 51};
    view.selectedDirs = {7};
    view.Fit(kWidth, kHeight, 0.9 * kHeight, view.Radius());
    plat::Bitmap window(kWidth, kHeight);
    plat::Dc dc(window);
    zev::ModelView::Frame frame;
    frame.client = {0, 0, kWidth, kHeight};
    frame.deflection = 0.1;
    frame.font = plat::Font::FromPixels(12, "Arial");
    frame.colours.vertices = frame.colours.edges = plat::RGB(255, 255, 255);
    frame.colours.dirs = plat::RGB(0, 150, 255);
    frame.colours.measuredDirs = plat::RGB(0, 190, 0);
    frame.colours.selectedDirs = plat::RGB(255, 0, 0);
    frame.colours.axes = plat::RGB(148, 148, 148);
    double time = 0.0;
    const double t = benchfix::TimeLoop(state, [&] {
        time += 0.002;
        frame.value = [time](int id) { return std::sin(2 * M_PI * 10 * time + id * 0.1); };
        plat::Bitmap memory(kWidth, kHeight);
        {
            plat::Dc mem(memory);
            view.Paint(mem, frame);
        }
        dc.BitBlt(0, 0, kWidth, kHeight, memory, 0, 0);
        benchmark::DoNotOptimize(window.Row(0));
    });
    benchfix::CompareWithBaseline(state, "frame", false, t, "time_vs_blit");
    state.counters["fps"] = 1.0 / t;
    state.counters["fps_vs_20"] = 1.0 / t / 20.0;
}
BENCHMARK(BM_ModelFrame)->Unit(benchmark::kMillisecond);

} // namespace
