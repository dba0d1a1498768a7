// The hardware module's block work against the bare device in the same
// process: frames decoded by the board data path alone (baseline), then the
// module with one and with eight processors that read the same stream. The
// chain filters each block once, so eight processors sharing a stream should
// cost little more than one. The readers read a stream at the module's rate,
// which has a sample at every step: step gating saves them nothing, but they
// take the block's samples as one run each (DataProcessor::TakeRun) instead
// of a call per sample. Reported as samples per second and as the ratio to
// the baseline ("ratio_to_decode_only", goals: at least 0.8 with one
// processor, at least 0.5 with eight; the label says which), and the same
// ratio on the process's processor time ("ratio_to_decode_only_cpu": on a
// loaded machine the clock also counts the time other programs had the core).
// Each module pass has a baseline pass on either side of it and the ratio is
// the median over the passes, so a machine whose speed drifts during the run
// weighs on both sides of each ratio alike.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchGoals.h"
#include "tests/processing/processors/ProcessorFakes.h"

#include "engine/devices/HwModul.h"
#include "engine/devices/SourceFactory.h"
#include "processing/chain/SignalStream.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/devices/FeedSource.h"

namespace {

using enginetest::FeedSource;

constexpr uint64_t kFrames = 3000;

class Maker : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override { return std::move(next); }
    std::unique_ptr<SignalSource> next;
};

// Reads channel 0 at the module's rate and sums it; never ends its reading.
class Reader : public proctest::BlockProcessor {
public:
    void ProcessBlock() override {
        if (cursor && cursor->HasSample()) sum += cursor->Sample();
    }
    int32_t TakeRun(const SignalAnalysis::SampleRun& run) override {
        if (!run.first) return 0;
        for (int32_t i = 0; i < run.count; ++i) sum += run.Sample(i);
        return run.count;
    }
    bool StepsWith(const SignalAnalysis::SampleCursor*& stepCursor) const override {
        stepCursor = cursor;
        return true;
    }
    double sum = 0.0;

protected:
    bool BeginMeasuring(int flag) override {
        proctest::BlockProcessor::BeginMeasuring(flag);
        SignalAnalysis::StreamRequest request;
        request.channel = 0;
        cursor = blockFormat->RequestStream(request, nullptr);
        return cursor != nullptr;
    }
    SignalAnalysis::SampleCursor* cursor = nullptr;
};

class Bare : public QR7Device {
public:
    ~Bare() override { StopMeasLoop(); }
};

void wait_end(const QR7Device& device) {
    while (device.IsThreadAlive()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One measured pass over kFrames frames: clock and processor seconds.
struct Pass {
    double seconds = 0.0;
    double cpu = 0.0;
};

// Starts the device's loop and waits for its end.
template <class Start>
Pass measure(const QR7Device& device, Start start) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = process_cpu_seconds();
    start();
    wait_end(device);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), process_cpu_seconds() - cpu0};
}

Pass decode_pass() {
    Bare device;
    auto source = std::make_unique<FeedSource>();
    source->Endless(kFrames);
    device.SetSignalSource(std::move(source), nullptr);
    return measure(device, [&] { device.StartMeasLoop(); });
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr double kSamples = double(kFrames) * FeedSource::kSamples;

void BM_DecodeOnly(benchmark::State& state) {
    InstrumentGlobals::Global().remeasuring = false;
    double seconds = 0.0;
    for (auto _ : state) seconds += decode_pass().seconds;
    state.counters["samples_per_s"] = kSamples * double(state.iterations()) / seconds;
}

void BM_Module(benchmark::State& state) {
    InstrumentGlobals::Global().remeasuring = false;
    auto maker = std::make_shared<Maker>();
    signal_source_maker().Set(maker);
    proctest::Rig rig;
    SourceSlot slot;
    slot.activeTrigger = 1;
    meas_settings::Trig(slot.active) = 0;
    const int count = static_cast<int>(state.range(0));
    double seconds = 0.0;
    std::vector<double> ratios, cpuRatios;
    Pass before = decode_pass();
    for (auto _ : state) {
        std::vector<std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>>> buffers;
        auto source = std::make_unique<FeedSource>();
        source->Endless(kFrames);
        maker->next = std::move(source);
        HwModul module;
        int code = 0;
        std::vector<std::string> errors, warnings;
        module.Init(&slot, false, 0, &code, errors);
        for (int i = 0; i < count; ++i) {
            buffers.push_back(proctest::MakeTimeBuffer(static_cast<uint32_t>(i + 1)));
            auto p = std::make_unique<Reader>();
            p->Init(buffers.back().get(), 0, &code, errors, &warnings, rig.naming);
            module.AddDataProcessor(std::move(p), &code, errors, &warnings);
        }
        module.EndInitialisation(nullptr, errors);
        const Pass pass = measure(module, [&] { module.StartMeas(); });
        module.Clear();
        const Pass after = decode_pass();
        seconds += pass.seconds;
        ratios.push_back((before.seconds + after.seconds) / 2.0 / pass.seconds);
        cpuRatios.push_back((before.cpu + after.cpu) / 2.0 / pass.cpu);
        before = after;
    }
    signal_source_maker().Set(nullptr);
    state.counters["samples_per_s"] = kSamples * double(state.iterations()) / seconds;
    state.counters["ratio_to_decode_only"] = median(ratios);
    state.counters["ratio_to_decode_only_cpu"] = median(cpuRatios);
    const double goal = count == 1 ? 0.8 : 0.5;
    const std::string name = std::to_string(count) + (count == 1 ? " processor" : " processors");
    benchfix::print_goal("bench_module", (name + ", ratio_to_decode_only").c_str(), median(ratios),
                         benchfix::Goal::AtLeast, goal);
    benchfix::print_goal("bench_module", (name + ", ratio_to_decode_only_cpu").c_str(), median(cpuRatios),
                         benchfix::Goal::AtLeast, goal);
}

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Module)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
