// The board data decoder over a stream of four-channel frames at 196608 Hz,
// reported in times real time ("x_real_time": seconds of signal decoded per
// second) and as a ratio to copying the same bytes in the same run
// ("time_vs_copy"); and the hand-over of the signal-source ring between its
// reading thread and a consumer, in blocks per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "core/log/Logger.h"
#include "engine/sources/BoardDataDecoder.h"
#include "engine/sources/SignalSource.h"

namespace {

constexpr int32_t kFs = 196608;
constexpr int32_t kGroups = 1024;
constexpr int kFramesPerPass = 64;

double& copy_seconds_per_pass() {
    static double seconds = 0.0;
    return seconds;
}

k2200::SignalSourceSetup four_channels() {
    k2200::SignalSourceSetup s;
    s.settings.fs = kFs;
    s.settings.acEnabled = {true, true, true, true};
    s.blockLength = kGroups;
    s.headLength = 16;
    s.tachoDelay = 5;
    for (auto& sensor : s.sensors) sensor.sensitivity = 100.0f;
    return s;
}

// kFramesPerPass frames of random codes with good heads.
std::vector<uint8_t> frame_stream(size_t frameBytes) {
    std::vector<uint8_t> bytes(frameBytes * kFramesPerPass);
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<uint8_t>(random() >> 24);
    for (int f = 0; f < kFramesPerPass; ++f) {
        uint8_t* h = bytes.data() + frameBytes * (f + 1) - 16;
        h[0] = 'Q';
        h[1] = 'R';
        h[2] = '7';
        h[3] = static_cast<uint8_t>(f);
        uint8_t x = 0;
        for (int i = 0; i < 15; ++i) x ^= h[i];
        h[15] = x;
    }
    return bytes;
}

template <typename Body>
double timed(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

void BM_CopyFrames(benchmark::State& state) {
    BoardDataDecoder probe;
    probe.Init(four_channels(), false, true, true);
    const std::vector<uint8_t> stream = frame_stream(probe.GetFrameSize());
    std::vector<uint8_t> target(stream.size());
    copy_seconds_per_pass() = timed(state, [&] {
        std::memcpy(target.data(), stream.data(), stream.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_DecodeFourChannelFrames(benchmark::State& state) {
    BoardDataDecoder decoder;
    decoder.Init(four_channels(), false, true, true);
    decoder.SetHolds(2);
    const size_t frame = decoder.GetFrameSize();
    const std::vector<uint8_t> stream = frame_stream(frame);
    const double seconds = timed(state, [&] {
        for (int f = 0; f < kFramesPerPass; ++f) decoder.DecodeFrame(stream.data() + frame * f, frame);
        benchmark::DoNotOptimize(decoder.GetSamples(0));
    });
    const double signalSeconds = static_cast<double>(kFramesPerPass) * 8 * kGroups / kFs;
    state.counters["x_real_time"] = signalSeconds / seconds;
    if (copy_seconds_per_pass() > 0) state.counters["time_vs_copy"] = seconds / copy_seconds_per_pass();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

// A kind that fills each block with one store, so that the ring's own work is
// what is measured.
class BenchSource final : public SignalSource {
public:
    explicit BenchSource(uint32_t bytes) : bytes_(bytes) { name = "bench"; }
    ~BenchSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool Close() override { return true; }
    bool SetRecordSettings(const k2200::SignalSourceSettings&) override { return true; }
    bool Setup() override { return true; }
    bool StartTransfer(uint32_t) override {
        AllocBlocks(bytes_, 15 * bytes_, 0, 0);
        return StartReading();
    }
    bool StopTransfer() override {
        StopReading();
        return true;
    }
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }

protected:
    bool ReadBlock(uint8_t* block, uint32_t) override {
        block[0] = static_cast<uint8_t>(++count_);
        return true;
    }
    bool OnReadingStart() override { return true; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return true; }

private:
    uint32_t bytes_;
    uint32_t count_ = 0;
};

void BM_RingHandOver(benchmark::State& state) {
    k2200::app_log().SetThreshold(-100);
    BenchSource source(static_cast<uint32_t>(state.range(0)));
    source.StartTransfer(0);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    for (auto _ : state) {
        source.GetNextBlock(data, length);
        benchmark::DoNotOptimize(data);
    }
    state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    source.StopTransfer();
}

} // namespace

BENCHMARK(BM_CopyFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeFourChannelFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingHandOver)->Arg(4096)->Arg(31744)->UseRealTime();
