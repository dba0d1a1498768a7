// The analyser chain end to end on one core: 4 AC channels at 196608 Hz go
// block by block through a ProcessingChain driven as the hardware module
// drives it (start checks, the processors called at the steps where each
// one's stream has a sample and taking runs of samples, see StepGate.h and
// ConnectorCursor.h, AfterBlock), and per channel the data processors read their
// streams through the module's cursors: a 3200-line FFT-line processor
// (1600 Hz, the stream decimated to 4096 Hz by 3, then four times by 2;
// 8192-point hanning frames, 4 averages), an overall-value processor (RMS of
// the stream high-passed at 10 Hz and integrated, 65536 samples a reading)
// and a waveform processor (4096 samples at 16384 Hz). An envelope stream
// (high-passed at 500 Hz, envelope at 4096 Hz) is read beside them.
//
// The counter "realtime" is signal seconds per processing second (goal at
// least 120 with the processors, 200 for the streams alone); "realtime_cpu", "ratio_cpu" and "time_vs_bare_cpu" count the
// thread's processor time instead of the clock (on a loaded machine the
// clock also counts the time other programs had the core). BM_BareChain runs the same streams read by bare primitives
// (windowed transforms, BlockStatistics) as a baseline in the same process,
// and BM_ProcessorStreamsOnly computes the processors' streams without
// calling the processors (the chain's share); BM_ProcessorChain reports
// "time_vs_bare" and "time_vs_streams_only" against them. After the timed runs
// the signal, the overall stream's IIR design, the processors' gains and
// their results are written to a temporary folder and
// bench/chain_reference.py runs the same decimation, FFT-line and
// overall-value paths in scipy on it: it checks that the results agree and
// times itself; the counters "scipy_realtime" and "ratio" (goal at least 10)
// report it: the ratio is the comparison within the run, as the twin and the
// chain share the machine's minute. The real-time figures are printed on the
// clock and in processor time beside their goals; neither is scaled by the
// twin's speed, which moves with the machine's memory load apart from the
// chain's. Without /usr/bin/python3 and scipy the comparison is skipped with a
// note.
//
// Every stage runs in double precision: the twin checks the FFT lines and
// overall values to 1e-9 of their scale, and single precision (about 6e-8
// per operation, more through the IIR recursions) cannot hold that.
#include <benchmark/benchmark.h>
#include <time.h>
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

#include "bench/BenchFixtures.h"
#include "bench/BenchGoals.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/units/UnitTable.h"
#include "platform/dsp/Fir.h"
#include "platform/dsp/Iir.h"
#include "processing/averaging/BlockAverager.h"
#include "processing/chain/IirStage.h"
#include "processing/chain/ProcessingChain.h"
#include "processing/chain/RateStages.h"
#include "processing/chain/StepGate.h"
#include "processing/filters/FirTables.h"
#include "processing/processors/ConnectorCursor.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/tools/BlockStatistics.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/SampleBuffer.h"
#include "processing/transforms/WindowVector.h"
#include "settings/paths/AppPaths.h"
#include "system/process/Process.h"
#include "tests/processing/chain/ArrayBoard.h"
#include "tests/processing/processors/ChainRig.h"
#include "tests/processing/processors/ProcessorFakes.h"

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

// The number of whole blocks of the input.
size_t input_blocks() { return input()[0].size() / kBlock; }

// Block `index` of every channel of the input onto the board.
void load_block(testsupport::ArrayBoard& board, size_t index) {
    const auto& x = input();
    const size_t at = index * kBlock;
    for (int c = 0; c < kChannels; ++c)
        std::copy_n(x[static_cast<size_t>(c)].begin() + static_cast<long>(at), kBlock,
                    board.channels[static_cast<size_t>(c)].begin());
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

struct BareAnalyser {
    testsupport::ArrayBoard board{kFs, kBlock};
    ProcessingChain chain;
    std::array<Channel, kChannels> channels;
    StepGate gate;

    bool Setup() {
        chain.Setup(&board, nullptr, 0, nullptr);
        for (int c = 0; c < kChannels; ++c) {
            Channel& ch = channels[static_cast<size_t>(c)];
            StreamRequest spectrum;
            spectrum.channel = static_cast<uint8_t>(c);
            spectrum.fs = 4096;
            spectrum.f2 = 0;
            auto envelope = benchfix::EnvelopeRequest<StreamRequest>(static_cast<uint8_t>(c));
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
        for (size_t block = 0; block < input_blocks(); ++block) {
            load_block(board, block);
            chain.ProcessBlock();
            // Only the steps where one of the streams has a sample.
            gate.Clear();
            for (Channel& ch : channels) {
                gate.Add(&ch.spectrum->Counter());
                gate.Add(&ch.envelope->Counter());
                gate.Add(&ch.overall->Counter());
                gate.Add(&ch.waveform->Counter());
            }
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
            } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
        }
    }
};

// A processor with its buffer.
struct Member {
    std::unique_ptr<k2200::DataBuffer> buffer;
    std::unique_ptr<DataProcessor> processor;
    const ConnectorCursor* cursor = nullptr;  // its own, for the block's walk
};

// The sensors measure acceleration; the FFT lines and the waveform keep it,
// the overall value is a velocity (one integration).
const k2200::Unit kAcceleration(k2200::kUnitG, 4);
const k2200::Unit kVelocity(k2200::kUnitMeterPerSecond, 5);

struct ProcessorChannel {
    DataProcessorSpec* lines = nullptr;
    DataProcessorWideband* overall = nullptr;
    DataProcessorTime* waveform = nullptr;
    StreamConnector* envelope = nullptr;
    double envelopeSum = 0;
    int32_t overallRecords = 0;
    std::vector<double> overallValues;
};

struct ProcessorAnalyser {
    testsupport::ArrayBoard board{kFs, kBlock};
    ProcessingChain chain;
    proctest::FakeSlot slot;
    std::shared_ptr<proctest::FakeNaming> naming = std::make_shared<proctest::FakeNaming>();
    std::unique_ptr<proctest::ChainModule> module;
    std::vector<Member> members;
    std::array<ProcessorChannel, kChannels> channels;
    std::string error;
    StepGate gate;
    // False: the chain computes the processors' streams, but no processor
    // reads them (the chain's own share of the time).
    bool callProcessors = true;

    // Init, attach and start a processor of type P over a buffer of type B for
    // a cell of that type on channel c.
    template <class P, class B, class Adjust>
    P* Add(k2200::DataType type, int c, const k2200::Unit& unit, Adjust adjust) {
        k2200::k2200_item item = proctest::MakeTimeItem(static_cast<uint32_t>(members.size() + 1));
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(type, 0, true);
        if (uint8_t* ch = cell.GetChannel()) *ch = static_cast<uint8_t>(c);
        cell.SetUnit(&unit);
        adjust(cell);
        auto buffer = std::make_unique<k2200::FinalBuffer<B>>();
        buffer->SetItem(item);
        auto p = std::make_unique<P>();
        std::vector<std::string> errors, warnings;
        int code = 0;
        if (!p->Init(buffer.get(), 0, &code, errors, &warnings, naming)) {
            error = "Init " + std::to_string(code) + (errors.empty() ? "" : ": " + errors[0]);
            return nullptr;
        }
        p->Attach(module.get(), &code, errors, 0);
        module->processors.push_back(p.get());
        if (!p->Start(module.get(), 0)) {
            error = "Start failed";
            return nullptr;
        }
        P* raw = p.get();
        members.push_back({std::move(buffer), std::move(p)});
        return raw;
    }

    bool Setup() {
        members.clear();
        module.reset();
        chain.Clear();
        chain.Setup(&board, nullptr, 0, nullptr);
        module = std::make_unique<proctest::ChainModule>(chain, kFs);
        naming->slot = &slot;
        for (unsigned ch = 0; ch < kChannels; ++ch) {
            k2200::Sensor s;
            s.unit = kAcceleration;
            s.sensitivity = 100.0f;
            slot.sensors[ch] = s;
            module->sensors[ch] = s;
        }
        for (int c = 0; c < kChannels; ++c) {
            ProcessorChannel& ch = channels[static_cast<size_t>(c)];
            ch = ProcessorChannel{};
            ch.lines = Add<DataProcessorSpec, k2200::DataBufferSpec>(
                k2200::DataType::Spec, c, kAcceleration, [](k2200::DataCellTypeParam& cell) {
                    *cell.GetLines() = kLines - 1;
                    *cell.GetFmin() = 0.0f;
                    *cell.GetFmax() = 1600.0f;
                    *cell.GetAvgNum() = kAverages;
                    *cell.GetOverlap() = 0;
                    if (k2200::SpecWindowSettings* w = cell.GetWindow()) w->kind = k2200::WinHanning;
                });
            ch.overall = Add<DataProcessorWideband, k2200::DataBufferStatic>(
                k2200::DataType::Wideband, c, kVelocity, [](k2200::DataCellTypeParam& cell) {
                    const k2200::DetectTypes rms = k2200::DetectTypes::Rms;
                    cell.SetDetectType(&rms);
                    *cell.GetFmin() = 10.0f;
                    *cell.GetFmax() = 25600.0f;
                    *cell.GetAvgNum() = 1;
                    if (int32_t* n = cell.GetNumSamples()) *n = 65536;
                });
            ch.waveform = Add<DataProcessorTime, k2200::DataBufferTime>(
                k2200::DataType::Time, c, kAcceleration, [](k2200::DataCellTypeParam& cell) {
                    *cell.GetFmin() = 0.0f;
                    *cell.GetFmax() = 6400.0f;
                    *cell.GetNumSamples() = 4096;
                });
            if (!ch.lines || !ch.overall || !ch.waveform) return false;
            auto envelope = benchfix::EnvelopeRequest<StreamRequest>(static_cast<uint8_t>(c));
            if (!chain.RequestStream(envelope, nullptr, ch.envelope)) {
                error = "envelope stream refused";
                return false;
            }
        }
        return true;
    }

    // The module's cycle per block.
    void Run() {
        for (size_t block = 0; block < input_blocks(); ++block) {
            load_block(board, block);
            chain.ProcessBlock();
            if (!callProcessors) {
                gate.Clear();
                for (ProcessorChannel& ch : channels) gate.Add(&ch.envelope->Counter());
                do {
                    size_t i = 0;
                    for (ProcessorChannel& ch : channels)
                        if (gate.IsDue(i++)) ch.envelopeSum += ch.envelope->Value();
                } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
                continue;
            }
            for (Member& m : members) {
                m.processor->GetStarter()->UpdateMayStart();
                m.processor->CheckStart(module.get());
            }
            // As the module steps: each processor and envelope reader only at
            // the steps where its stream has a sample, the processors taking
            // runs of samples where they can.
            gate.Clear();
            for (Member& m : members) {
                const SampleCursor* cursor = nullptr;
                m.cursor = m.processor->StepsWith(cursor) ? dynamic_cast<const ConnectorCursor*>(cursor) : nullptr;
                gate.Add(m.cursor ? &m.cursor->Counter() : nullptr);
            }
            for (ProcessorChannel& ch : channels) gate.Add(&ch.envelope->Counter());
            do {
                const int32_t step = chain.CurrentStep();
                size_t i = 0;
                for (Member& m : members) {
                    if (gate.IsDue(i, step))
                        gate.Skip(i, step,
                                  StepProcessor(*m.processor, m.cursor, board.TriggerBytes(), step, kBlock, true));
                    ++i;
                }
                for (ProcessorChannel& ch : channels)
                    if (gate.IsDue(i++)) ch.envelopeSum += ch.envelope->Value();
            } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
            for (Member& m : members) m.processor->AfterBlock();
            module->Advance(kBlock);
            // Every overall reading as it is stored (at most one a block).
            for (ProcessorChannel& ch : channels) {
                const int32_t records = ch.overall->GetBuffer()->recordCount;
                if (records != ch.overallRecords) ch.overallValues.push_back(ch.overall->LastValue());
                ch.overallRecords = records;
            }
        }
    }
};

// Seconds of one run: on the clock and on the thread's processor time (on a
// shared, loaded machine the second counts only the work).
struct RunTime {
    double wall = 0.0;
    double cpu = 0.0;
};

RunTime g_bare;
RunTime g_streams;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The mean time of a run; wall < 0 when the set-up failed.
template <class A>
RunTime timed_runs(benchmark::State& state, A& analyser) {
    RunTime total;
    int runs = 0;
    for (auto _ : state) {
        if (!analyser.Setup()) return {-1.0, -1.0};
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = thread_cpu_seconds();
        analyser.Run();
        total.cpu += thread_cpu_seconds() - cpuStart;
        total.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["realtime"] = runs * kSeconds / total.wall;
    state.counters["realtime_cpu"] = runs * kSeconds / total.cpu;
    state.SetItemsProcessed(static_cast<int64_t>(runs) * kSeconds * kFs * kChannels);
    return {total.wall / runs, total.cpu / runs};
}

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

void BM_BareChain(benchmark::State& state) {
    use_committed_coefficients();
    input();
    auto analyser = std::make_unique<BareAnalyser>();
    const RunTime t = timed_runs(state, *analyser);
    if (t.wall < 0) {
        state.SkipWithError("a stream request failed");
        return;
    }
    g_bare = t;
}

void BM_ProcessorStreamsOnly(benchmark::State& state) {
    use_committed_coefficients();
    input();
    auto analyser = std::make_unique<ProcessorAnalyser>();
    analyser->callProcessors = false;
    const RunTime t = timed_runs(state, *analyser);
    if (t.wall < 0) {
        state.SkipWithError(("set-up failed: " + analyser->error).c_str());
        return;
    }
    g_streams = t;
    benchfix::print_goal("bench_chain", "streams only realtime", kSeconds / t.wall, benchfix::Goal::AtLeast, 200);
    benchfix::print_goal("bench_chain", "streams only realtime_cpu", kSeconds / t.cpu, benchfix::Goal::AtLeast, 200);
}

// Runs chain_reference.py on what the processors computed; the scipy chain's
// real-time factor, 0 when it was skipped, -1 when it disagrees; cpu the same
// on its processor time.
double compare_with_scipy(const ProcessorAnalyser& analyser, double& cpu) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/python3")) {
        std::printf("bench_chain: /usr/bin/python3 missing, scipy comparison skipped\n");
        return 0.0;
    }
    const fs::path dir = fs::temp_directory_path() / ("k2200_bench_chain_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream signal(dir / "signal.f64", std::ios::binary);
        for (const auto& x : input()) write_doubles(signal, x.data(), x.size());
        // The IIR designs as the processors' stages hold them: the overall
        // stream's integrating high-pass at 10 Hz and low-pass at 25600 Hz,
        // and the FFT-line stream's low-pass at 1600 Hz.
        std::ofstream iir(dir / "iir.f64", std::ios::binary);
        auto write_stage = [&](const IirStage& stage) {
            write_doubles(iir, stage.Coefficients(), 30);
            const double gains[2] = {stage.InputGain(), stage.OutputGain()};
            write_doubles(iir, gains, 2);
        };
        SignalStream at65536;
        at65536.fs = 65536;
        at65536.count = 1;
        SignalStream at4096;
        at4096.fs = 4096;
        at4096.count = 1;
        IirStage highPass, lowPass, lineLowPass;
        highPass.InitHighPass(at65536, false, 10.0f, 1, 1.0, 1.0);
        lowPass.InitLowPass(at65536, false, 25600.0f);
        lineLowPass.InitLowPass(at4096, false, 1600.0f);
        write_stage(highPass);
        write_stage(lowPass);
        write_stage(lineLowPass);
        std::ofstream results(dir / "results.f64", std::ios::binary);
        std::vector<double> values;
        for (const ProcessorChannel& ch : analyser.channels) {
            const auto* lines =
                dynamic_cast<const k2200::DataBufferSpec*>(static_cast<const DataProcessor*>(ch.lines)->GetBuffer());
            values.assign(kLines + kSeconds, 0.0);
            if (lines && lines->Spectrum()) std::copy_n(lines->Spectrum(), kLines, values.begin());
            std::copy_n(ch.overallValues.begin(), std::min<size_t>(kSeconds, ch.overallValues.size()),
                        values.begin() + kLines);
            const double g[2] = {ch.lines->AcGains().at(0), ch.overall->AcGains().at(0)};
            write_doubles(results, g, 2);
            write_doubles(results, values.data(), values.size());
        }
    }
    utils::ChildProcess python;
    const int error = python.Spawn({"/usr/bin/python3", K2200_SOURCE_DIR "/bench/chain_reference.py", dir.string(),
                                    K2200_SOURCE_DIR});
    const bool ran = error == 0 && python.Wait(600000) == utils::ChildProcess::WaitResult::Exited;
    const int code = ran && python.ExitCode() ? *python.ExitCode() : -1;
    double scipyRealtime = 0.0;
    std::ifstream answer(dir / "scipy_realtime.txt");
    const bool answered = static_cast<bool>(answer >> scipyRealtime);
    if (!(answer >> cpu)) cpu = 0.0;
    fs::remove_all(dir);
    if (code == 0 && answered && scipyRealtime > 0.0) return scipyRealtime;
    if (code == 3) {
        std::printf("bench_chain: scipy not available, comparison skipped\n");
        return 0.0;
    }
    return -1.0;
}

void BM_ProcessorChain(benchmark::State& state) {
    use_committed_coefficients();
    input();
    auto analyser = std::make_unique<ProcessorAnalyser>();
    const RunTime t = timed_runs(state, *analyser);
    if (t.wall < 0) {
        state.SkipWithError(("set-up failed: " + analyser->error).c_str());
        return;
    }
    const double realtime = kSeconds / t.wall;
    benchfix::print_goal("bench_chain", "realtime", realtime, benchfix::Goal::AtLeast, 120);
    benchfix::print_goal("bench_chain", "realtime_cpu", kSeconds / t.cpu, benchfix::Goal::AtLeast, 120);
    if (g_bare.wall > 0) {
        state.counters["time_vs_bare"] = t.wall / g_bare.wall;
        state.counters["time_vs_bare_cpu"] = t.cpu / g_bare.cpu;
    }
    if (g_streams.wall > 0) state.counters["time_vs_streams_only"] = t.wall / g_streams.wall;
    for (const ProcessorChannel& ch : analyser->channels) {
        if (ch.overallValues.size() != kSeconds ||
            static_cast<int>(ch.waveform->GetBuffer()->recordCount) != kSeconds * 16384 / 4096) {
            state.SkipWithError("the processors stored too few readings");
            return;
        }
    }
    double scipyRealtimeCpu = 0.0;
    const double scipyRealtime = compare_with_scipy(*analyser, scipyRealtimeCpu);
    if (scipyRealtime < 0) {
        state.SkipWithError("the scipy chain does not agree (see chain_reference.py's output)");
        return;
    }
    if (scipyRealtime > 0) {
        state.counters["scipy_realtime"] = scipyRealtime;
        state.counters["ratio"] = realtime / scipyRealtime;
        if (scipyRealtimeCpu > 0) state.counters["ratio_cpu"] = kSeconds / t.cpu / scipyRealtimeCpu;
        std::printf("bench_chain: %.1f x real time, scipy %.2f x real time\n", realtime, scipyRealtime);
        benchfix::print_goal("bench_chain", "ratio", realtime / scipyRealtime, benchfix::Goal::AtLeast, 10);
        if (scipyRealtimeCpu > 0)
            benchfix::print_goal("bench_chain", "ratio_cpu", kSeconds / t.cpu / scipyRealtimeCpu,
                                 benchfix::Goal::AtLeast, 10);
    }
}

// The FIR kernel alone: four channels side by side through
// FirDecimator::FilterLanes over blocks of the chain's size, with the chain's
// factor-2 and factor-3 tables; "gmacs" counts the multiply-adds the outputs
// need (outputs x taps x 4 channels) per second of processor time.
void BM_FirLanes(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    int taps = 0;
    const double* coefficients = FirStage::Taps(factor, taps);
    constexpr size_t kLanes = plat::dsp::FirDecimator::kLanes;
    std::array<plat::dsp::FirDecimator, kLanes> decimators;
    plat::dsp::FirDecimator* lanes[kLanes] = {};
    const double* src[kLanes] = {};
    std::array<std::vector<double>, kLanes> out;
    double* dst[kLanes] = {};
    for (size_t c = 0; c < kLanes; ++c) {
        if (!decimators[c].Init(coefficients, static_cast<size_t>(taps), factor)) {
            state.SkipWithError("no FIR set-up");
            return;
        }
        lanes[c] = &decimators[c];
        src[c] = input()[c].data();
        out[c].resize(kBlock);
        dst[c] = out[c].data();
    }
    size_t outputs = 0;
    for (auto _ : state) {
        size_t produced = 0;
        plat::dsp::FirDecimator::FilterLanes(lanes, src, kLanes, kBlock, dst, produced);
        outputs += produced;
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["gmacs"] = benchmark::Counter(static_cast<double>(outputs) * taps * kLanes * 1e-9,
                                                 benchmark::Counter::kIsRate);
}

// The IIR lanes alone: four channels through one five-section design side
// by side (BiquadCascade::FilterLanes, in place); "msamples" counts the
// samples of all four channels per second of processor time.
void BM_IirLanes(benchmark::State& state) {
    constexpr size_t kLanes = plat::dsp::BiquadCascade::kLanes;
    double sos[6 * 5] = {};
    std::array<plat::dsp::BiquadCascade, kLanes> cascades;
    plat::dsp::BiquadCascade* lanes[kLanes] = {};
    std::array<std::vector<double>, kLanes> blocks;
    double* values[kLanes] = {};
    if (!plat::dsp::butterworth_bandpass(5, 65536.0, 100.0, 2000.0, sos)) {
        state.SkipWithError("no IIR design");
        return;
    }
    for (size_t c = 0; c < kLanes; ++c) {
        cascades[c].Init(sos, 5);
        lanes[c] = &cascades[c];
        blocks[c].assign(input()[c].begin(), input()[c].begin() + kBlock);
        values[c] = blocks[c].data();
    }
    size_t samples = 0;
    for (auto _ : state) {
        plat::dsp::BiquadCascade::FilterLanes(lanes, values, kLanes, kBlock);
        samples += kBlock * kLanes;
        benchmark::DoNotOptimize(blocks[0].data());
    }
    state.counters["msamples"] = benchmark::Counter(static_cast<double>(samples) * 1e-6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FirLanes)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IirLanes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareChain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProcessorStreamsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProcessorChain)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
