// The generator source filling four-channel board frames, each channel a sum
// of a sine and uniform noise, at 65536 Hz: its speed as times real time
// ("x_realtime") and its time per sample beside a plain loop of sin calls over
// the same number of samples ("x_sin_time", run just before it in the same
// process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/generators/SignalSourceGenerator.h"
#include "settings/instrument/SourceSlot.h"

namespace {

constexpr int32_t kFs = 65536;
constexpr size_t kSamplesPerBlock = 8 * 1024;  // per channel
constexpr size_t kChannels = 4;

// Seconds per sine call, written by BM_PlainSinLoop and read by BM_GeneratorBlocks. Zero means the
// plain loop has not run in this process.
double g_sinSecondsPerSample = 0.0;

void BM_PlainSinLoop(benchmark::State& state) {
    const double step = 2 * M_PI * 1000.0 / kFs;
    double phase = 0.0;
    double sum = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (size_t i = 0; i < kSamplesPerBlock * kChannels; ++i) {
            sum += std::sin(phase);
            phase += step;
            // A single subtraction is enough because a step, about 0.096 rad, is far below a full
            // turn. The phase carries on from one iteration to the next.
            if (phase > 2 * M_PI)
                phase -= 2 * M_PI;
        }
        benchmark::DoNotOptimize(sum);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double samples = static_cast<double>(kSamplesPerBlock * kChannels) * static_cast<double>(state.iterations());
    // The library may call the function several times with different iteration counts; the last
    // call's figure stays.
    g_sinSecondsPerSample = seconds / samples;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
}

void BM_GeneratorBlocks(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_generators.json";
    {
        // The inner scope closes the stream, so the whole text is on disk before LoadGenerators
        // opens the file.
        std::ofstream out(file);
        out << "{";
        for (int n = 1; n <= 4; ++n)
            out << (n > 1 ? "," : "") << "\"AC" << n
                << R"(":{"type":"sum","generators":[{"type":"sine","ampl":100,"freq":)" << 100 * n
                << R"(},{"type":"uniform","ampl":5}]})";
        out << "}";
    }
    SourceSlot slot;
    SignalSourceGenerator src;
    src.Init(&slot);
    k2200::SignalSourceSettings settings;
    settings.fs = kFs;
    settings.acEnabled = {true, true, true, true};
    src.SetRecordSettings(settings);
    src.Setup();
    src.LoadGenerators(file.string());
    std::filesystem::remove(file);
    src.StartGenerators();
    // Sized from the source's own settings, read back after Setup and LoadGenerators.
    std::vector<uint8_t> block(static_cast<size_t>(src.GetSettings().GetBlockSize()));

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!src.ReadBlock(block.data(), static_cast<uint32_t>(block.size())))
            state.SkipWithError("ReadBlock failed");
        benchmark::DoNotOptimize(block.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double blocks = static_cast<double>(state.iterations());
    const double samples = static_cast<double>(kSamplesPerBlock * kChannels) * blocks;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    // One block counts as 8192 / 65536 = 0.125 s of signal, so 80 blocks read in 0.5 s give 10 /
    // 0.5 = 20. This holds only if ReadBlock delivers kSamplesPerBlock samples per channel; that
    // constant is not passed to the source here. As blocks is a double, no integer division takes
    // place.
    state.counters["x_realtime"] = blocks * kSamplesPerBlock / kFs / seconds;
    // Without a baseline, as when a filter selects this benchmark alone, the counter is left out
    // instead of dividing by zero.
    if (g_sinSecondsPerSample > 0.0)
        state.counters["x_sin_time"] = seconds / samples / g_sinSecondsPerSample;
}

} // namespace

// Benchmarks run in registration order by default, so the plain loop must stay registered first.
BENCHMARK(BM_PlainSinLoop);
BENCHMARK(BM_GeneratorBlocks);
