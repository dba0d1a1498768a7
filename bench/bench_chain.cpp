// The analyser chain end to end on one core: 4 AC channels at 196608 Hz go
// block by block through a ProcessingChain, and per channel four processors
// read their streams through connectors and rate counters as the data
// processors do: a 3200-line spectrum (the stream decimated to 4096 Hz by 3,
// then four times by 2; 8192-point hanning records, RMS-averaged), an
// envelope (high-passed at 500 Hz, envelope at 4096 Hz, low-passed), overall
// values (BlockStatistics of a stream high-passed at 10 Hz and integrated,
// one per second) and a waveform record at 16384 Hz.
//
// The counter "realtime" is signal seconds per processing second (goal at
// least 100). After the timed runs the signal, the stage coefficients and
// the results are written to a temporary folder and bench/chain_reference.py
// runs the same decimation, spectrum and overall-value paths in scipy on it:
// it checks that spectra and overall values agree and times itself; the
// counters "scipy_realtime" and "ratio" (goal at least 20) report it. Without
// /usr/bin/python3 and scipy the comparison is skipped with a note.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/averaging/BlockAverager.h"
#include "processing/chain/IirStage.h"
#include "processing/chain/ProcessingChain.h"
#include "processing/filters/FirTables.h"
#include "processing/tools/BlockStatistics.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/SampleBuffer.h"
#include "processing/transforms/WindowVector.h"
#include "settings/paths/AppPaths.h"
#include "system/process/Process.h"
#include "tests/processing/chain/ArrayBoard.h"

using namespace SignalAnalysis;

namespace {

constexpr int kFs = 196608;
constexpr int kBlock = 6144;
constexpr int kSeconds = 8;
constexpr int kChannels = 4;
constexpr int kRecord = 8192;
constexpr int kLines = 3201;  // 3200 lines and line 0
constexpr unsigned kAverages = 4;

// The same signal every run: two tones per channel and noise from a
// linear congruential sequence.
const std::array<std::vector<double>, kChannels>& input() {
    static const auto signals = [] {
        std::array<std::vector<double>, kChannels> s;
        uint32_t state = 2024;
        for (int c = 0; c < kChannels; ++c) {
            auto& x = s[static_cast<size_t>(c)];
            x.resize(static_cast<size_t>(kFs) * kSeconds);
            for (size_t i = 0; i < x.size(); ++i) {
                state = 1664525u * state + 1013904223u;
                const double t = static_cast<double>(i) / kFs;
                x[i] = 2.0 * std::sin(2 * std::numbers::pi * (100.25 + 20 * c) * t) +
                       0.5 * std::sin(2 * std::numbers::pi * 1234.5 * t + c) + 0.2 * (state / 4294967296.0 - 0.5);
            }
        }
        return s;
    }();
    return signals;
}

struct Channel {
    StreamConnector* spectrum = nullptr;
    StreamConnector* envelope = nullptr;
    StreamConnector* overall = nullptr;
    StreamConnector* waveform = nullptr;
    SampleBuffer record;
    WindowVector hann;
    RealFft fft;
    std::vector<double> transform = std::vector<double>(kRecord + 2);
    std::vector<double> magnitude = std::vector<double>(kLines);
    BlockAverager averager;
    double envelopeSum = 0;
    BlockStatistics stats;
    std::vector<double> overallValues;
    SampleBuffer wave;
    int waves = 0;

    void TakeSpectrumSample(double x) {
        record.Append(&x, 1);
        if (!record.IsFull()) return;
        hann.ApplyInPlace(record.Data(), kRecord);
        fft.Forward(record.Data(), transform.data(), kRecord);
        for (size_t k = 0; k < magnitude.size(); ++k)
            magnitude[k] = std::hypot(transform[2 * k], transform[2 * k + 1]) * std::numbers::sqrt2;
        averager.AddEnergy(magnitude.data());
        record.Clear();
    }
    void TakeOverallSample(double x) {
        stats.Add(x);
        if (stats.Count() < 65536) return;
        overallValues.push_back(stats.Rms());
        stats.Reset();
    }
};

struct Analyser {
    testsupport::ArrayBoard board{kFs, kBlock};
    ProcessingChain chain;
    std::array<Channel, kChannels> channels;

    bool Setup() {
        chain.Setup(&board, nullptr, 0, nullptr);
        for (int c = 0; c < kChannels; ++c) {
            Channel& ch = channels[static_cast<size_t>(c)];
            StreamRequest spectrum;
            spectrum.channel = static_cast<uint8_t>(c);
            spectrum.fs = 4096;
            spectrum.f2 = 0;
            StreamRequest envelope;
            envelope.channel = static_cast<uint8_t>(c);
            envelope.fs = 65536;
            envelope.f1 = 500;
            envelope.f2 = 0;
            envelope.envelope = true;
            envelope.envFs = 4096;
            envelope.envF2 = 1000;
            StreamRequest overall;
            overall.channel = static_cast<uint8_t>(c);
            overall.fs = 65536;
            overall.f1 = 10;
            overall.integration = 1;
            overall.f2 = 0;
            StreamRequest waveform;
            waveform.channel = static_cast<uint8_t>(c);
            waveform.fs = 16384;
            waveform.f2 = 0;
            if (!chain.RequestStream(spectrum, nullptr, ch.spectrum) ||
                !chain.RequestStream(envelope, nullptr, ch.envelope) ||
                !chain.RequestStream(overall, nullptr, ch.overall) ||
                !chain.RequestStream(waveform, nullptr, ch.waveform))
                return false;
            ch.record.Reset(kRecord);
            ch.hann.SetHanning(kRecord);
            ch.fft.Prepare(kRecord);
            ch.averager.Init(kLines, kAverages, BlockAverager::Linear, false);
            ch.stats.Init(65536, 1, nullptr);
            ch.overallValues.clear();
            ch.envelopeSum = 0;
            ch.wave.Reset(4096);
            ch.waves = 0;
        }
        return true;
    }

    void Run() {
        const auto& x = input();
        for (size_t at = 0; at + kBlock <= x[0].size(); at += kBlock) {
            for (int c = 0; c < kChannels; ++c)
                std::copy_n(x[static_cast<size_t>(c)].begin() + static_cast<long>(at), kBlock,
                            board.channels[static_cast<size_t>(c)].begin());
            chain.ProcessBlock();
            do {
                for (Channel& ch : channels) {
                    if (ch.spectrum->Counter().IsReady()) ch.TakeSpectrumSample(ch.spectrum->Value());
                    if (ch.envelope->Counter().IsReady()) ch.envelopeSum += ch.envelope->Value();
                    if (ch.overall->Counter().IsReady()) ch.TakeOverallSample(ch.overall->Value());
                    if (ch.waveform->Counter().IsReady()) {
                        const double v = ch.waveform->Value();
                        ch.wave.Append(&v, 1);
                        if (ch.wave.IsFull()) {
                            ++ch.waves;
                            ch.wave.Clear();
                        }
                    }
                }
            } while (chain.Step());
        }
    }
};

double g_realtime = 0.0;

bool write_doubles(std::ofstream& out, const double* v, size_t n) {
    out.write(reinterpret_cast<const char*>(v), static_cast<std::streamsize>(n * sizeof(double)));
    return static_cast<bool>(out);
}

// The program folder's "QR7coef" is the coefficients folder: a program folder
// of the benchmark's own whose entry points at the committed files.
void use_committed_coefficients() {
    static const bool done = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "k2200-bench-chain";
        const std::filesystem::path bin = root / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::remove(bin / "QR7coef");
        std::filesystem::create_directory_symlink(K2200_SOURCE_DIR "/data/coefficients", bin / "QR7coef");
        AppPaths::Init((root / "work").string(), (bin / "prog").string());
        return true;
    }();
    (void)done;
}

void BM_AnalyserChain(benchmark::State& state) {
    use_committed_coefficients();
    input();
    auto analyser = std::make_unique<Analyser>();
    double seconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        if (!analyser->Setup()) {
            state.SkipWithError("a stream request failed");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        analyser->Run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    g_realtime = runs * kSeconds / seconds;
    state.counters["realtime"] = g_realtime;
    state.SetItemsProcessed(static_cast<int64_t>(runs) * kSeconds * kFs * kChannels);

    // The scipy chain on the same signal.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("k2200_bench_chain_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream signal(dir / "signal.f64", std::ios::binary);
        for (const auto& x : input()) write_doubles(signal, x.data(), x.size());
        // The overall stream's IIR design as its stage holds it.
        SignalStream at65536;
        at65536.fs = 65536;
        at65536.count = 1;
        IirStage stage;
        stage.InitHighPass(at65536, false, 10.0f, 1, 1.0, 1.0);
        std::ofstream iir(dir / "iir.f64", std::ios::binary);
        write_doubles(iir, stage.Coefficients(), 30);
        const double gains[2] = {stage.InputGain(), stage.OutputGain()};
        write_doubles(iir, gains, 2);
        std::ofstream results(dir / "results.f64", std::ios::binary);
        for (const Channel& ch : analyser->channels) {
            write_doubles(results, ch.magnitude.data(), ch.magnitude.size());
            write_doubles(results, ch.overallValues.data(), ch.overallValues.size());
        }
    }
    const std::string script = K2200_SOURCE_DIR "/bench/chain_reference.py";
    if (!fs::exists("/usr/bin/python3")) {
        std::printf("bench_chain: /usr/bin/python3 missing, scipy comparison skipped\n");
    } else {
        utils::ChildProcess python;
        const int error = python.Spawn({"/usr/bin/python3", script, dir.string(), K2200_SOURCE_DIR});
        const bool ran = error == 0 && python.Wait(600000) == utils::ChildProcess::WaitResult::Exited;
        const int code = ran && python.ExitCode() ? *python.ExitCode() : -1;
        double scipyRealtime = 0.0;
        std::ifstream answer(dir / "scipy_realtime.txt");
        if (code == 0 && answer >> scipyRealtime && scipyRealtime > 0.0) {
            state.counters["scipy_realtime"] = scipyRealtime;
            state.counters["ratio"] = g_realtime / scipyRealtime;
            std::printf("bench_chain: %.1f x real time, scipy %.2f x real time, ratio %.1f\n", g_realtime,
                        scipyRealtime, g_realtime / scipyRealtime);
        } else if (code == 3) {
            std::printf("bench_chain: scipy not available, comparison skipped\n");
        } else {
            state.SkipWithError("the scipy chain does not agree (see chain_reference.py's output)");
        }
    }
    fs::remove_all(dir);
}

BENCHMARK(BM_AnalyserChain)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
