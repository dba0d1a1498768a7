// The ultrasound path of the stethoscope device on blocks of 24576 samples at
// 196608 Hz (the decoder's block at the default block length): its speed as
// times real time ("x_realtime") and its time per block beside the two band
// filters alone over the same blocks ("x_filter_time", run just before it in
// the same process). The rest of the path (statistics, carrier, histories)
// should add little to the filters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/BenchFixtures.h"
#include "engine/stethoscope/UltrasoundProcessor.h"
#include "processing/filters/IirFilter.h"
#include "settings/paths/AppPaths.h"

namespace {

constexpr double kFs = 196608.0;
constexpr int32_t kN = 24576;

double g_filterSecondsPerBlock = 0.0;

std::vector<double> Input() {
    std::vector<double> x(kN);
    for (int32_t i = 0; i < kN; ++i)
        x[static_cast<size_t>(i)] = std::sin(2 * M_PI * 40000.0 * i / kFs) + 0.5 * std::sin(2 * M_PI * 900.0 * i / kFs);
    return x;
}

void BM_BandFiltersOnly(benchmark::State& state) {
    benchfix::UseTreeCoefficients("bench_ultrasound");
    const std::vector<double> input = Input();
    std::vector<double> band(kN);
    SignalAnalysis::IirFilter high, low;
    if (!high.InitHighPass(false, kFs, 30000, 0, 1, 1) || !low.InitLowPass(false, kFs, 50000))
        state.SkipWithError("no coefficient files");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        high.FilterTo(input.data(), band.data(), kN);
        low.Filter(band.data(), kN);
        benchmark::DoNotOptimize(band.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_filterSecondsPerBlock = seconds / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kN);
}

void BM_UltrasoundBlocks(benchmark::State& state) {
    benchfix::UseTreeCoefficients("bench_ultrasound");
    const std::vector<double> input = Input();
    UltrasoundProcessor processor(input.data(), kN, kFs);
    UltrasoundResult result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        processor.Process(result);
        benchmark::DoNotOptimize(processor.Product());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double blocks = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kN);
    state.counters["x_realtime"] = blocks * kN / kFs / seconds;
    if (g_filterSecondsPerBlock > 0) state.counters["x_filter_time"] = seconds / blocks / g_filterSecondsPerBlock;
}

BENCHMARK(BM_BandFiltersOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UltrasoundBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
