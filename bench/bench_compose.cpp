// Composing a full 1024x768 screen of 20 child windows on the headless backend and
// presenting it; the baseline is a plain copy of one frame's pixels in the same process.
#include "bench/ComposeScene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
using benchscene::Scene;

namespace {

void BM_ComposeFullFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.top.Invalidate();
        scene.desktop->Compose();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeFullFrame)->Unit(benchmark::kMillisecond);

// Baseline: copying one frame's pixels once.
void BM_CopyFrameBaseline(benchmark::State& state)
{
    std::vector<std::uint32_t> a(1024 * 768, 0x00FF00FFu), b(1024 * 768);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof a[0]);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyFrameBaseline)->Unit(benchmark::kMillisecond);

} // namespace
