// The bench measurement's block work (KpMeasProcessor::ProcessBlock) on
// blocks of 1024 samples at 32768 Hz, beside a bare copy and RMS of the same
// blocks run just before it in the same process ("time_vs_baseline"): without
// filters the processor should cost a small multiple of the baseline (one
// copy, the crossing loop, the measurement's append and RMS); with the FIR and
// an integrating high-pass its extra time is the filters'. Also "x_realtime".
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/BenchFixtures.h"
#include "modules/calibration/KpMeasProcessor.h"
#include "platform/dsp/VectorOps.h"
#include "settings/paths/AppPaths.h"

namespace {

constexpr double kFs = 32768.0;
constexpr int kBlock = 1024;
constexpr int kBlocks = 64;

const std::vector<double>& Signal() {
    static const std::vector<double> x = benchfix::NoisyTone(kBlock * kBlocks, static_cast<size_t>(kFs), [](size_t) {});
    return x;
}

// The same blocks copied and their RMS taken, the least any processing does.
void BM_CopyAndRms(benchmark::State& state) {
    const std::vector<double>& x = Signal();
    std::vector<double> work(kBlock);
    double sum = 0;
    const double seconds = benchfix::TimeLoop(state, [&] {
        for (int b = 0; b < kBlocks; ++b) {
            plat::dsp::copy(&x[static_cast<size_t>(b) * kBlock], work.data(), kBlock);
            sum += std::sqrt(plat::dsp::dot(work.data(), work.data(), kBlock) / kBlock);
        }
        benchmark::DoNotOptimize(sum);
    });
    benchfix::CompareWithBaseline(state, "kp", true, seconds);
    state.SetItemsProcessed(state.iterations() * kBlock * kBlocks);
}

void BM_KpMeasBlocks(benchmark::State& state) {
    benchfix::UseTreeCoefficients("bench_kp_meas");
    const bool filters = state.range(0) != 0;
    const std::vector<double>& x = Signal();
    calibration::KpMeasProcessor processor;
    k2200::KpProcSettings proc;
    proc.settlingLen = 0;
    proc.measLen = 8192;
    proc.measCnt = 1;
    k2200::KpFilterSettings settings;
    settings.useFir = filters;
    settings.hp = filters ? 10 : 0;
    processor.Init(proc, settings, kFs, 0.01, filters ? 1 : 0, 1.0, 1.0);
    const double seconds = benchfix::TimeLoop(state, [&] {
        for (int b = 0; b < kBlocks; ++b) processor.ProcessBlock(&x[static_cast<size_t>(b) * kBlock], kBlock);
        benchmark::DoNotOptimize(processor.Values().levels.data());
    });
    benchfix::CompareWithBaseline(state, "kp", false, seconds);
    state.SetItemsProcessed(state.iterations() * kBlock * kBlocks);
    state.counters["x_realtime"] = kBlock * kBlocks / kFs / seconds;
}

BENCHMARK(BM_CopyAndRms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KpMeasBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
