// Turning Wendle data packets into board-format blocks: four channels and the
// digital input at 131072 Hz, one packet of 8192 sample times per block. The
// rate is reported in times real time ("x_real_time") and as a ratio to
// copying the same packet bytes ("x_copy"), which runs just before it in the
// same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "engine/sources/wendle/WendleProtocol.h"

namespace {

using namespace k2200::wendle;

constexpr double kRate = 131072.0;
constexpr int kPackets = 64;

struct Fixture {
    k2200::SignalSourceSetup setup;
    ChannelPlan plan;
    PacketConverter converter;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> block;
    std::vector<uint8_t> copy;
    double copyRate = 0.0;

    Fixture() {
        WendleDeviceInfo device;
        device.words[2] = 4;
        device.channelFactors = {1000.0f, 2000.0f, 3000.0f, 4000.0f, 1.0f, 1.0f};
        for (uint32_t c = 0; c < 4; ++c) {
            setup.settings.acEnabled[c] = true;
            setup.sensors[c].sourceType = k2200::Sensor::kSourceDevice;
            setup.sensors[c].sourceChannel = c;
        }
        plan = BuildChannelPlan(setup, device);
        converter.Prepare(plan, setup);
        const size_t words = converter.PacketBytes() / 4;
        for (int p = 0; p < kPackets; ++p) {
            std::vector<uint8_t> packet(converter.PacketBytes());
            for (size_t w = 0; w < words; ++w) {
                const float f = static_cast<float>(200.0 * std::sin(0.001 * static_cast<double>(w + p * words)));
                std::memcpy(packet.data() + 4 * w, &f, 4);
            }
            packets.push_back(std::move(packet));
        }
        block.resize(converter.BlockBytes());
        copy.resize(converter.PacketBytes());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CopyPackets(benchmark::State& state) {
    Fixture& fx = fixture();
    const auto start = std::chrono::steady_clock::now();
    size_t n = 0;
    for (auto _ : state) {
        const auto& packet = fx.packets[n++ % kPackets];
        std::memcpy(fx.copy.data(), packet.data(), packet.size());
        benchmark::DoNotOptimize(fx.copy.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fx.copyRate = static_cast<double>(state.iterations()) / seconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fx.copy.size()));
}

void BM_PacketToBlock(benchmark::State& state) {
    Fixture& fx = fixture();
    const auto start = std::chrono::steady_clock::now();
    size_t n = 0;
    for (auto _ : state) {
        const auto& packet = fx.packets[n++ % kPackets];
        if (!fx.converter.Convert(packet.data(), packet.size(), fx.block.data(), fx.block.size()))
            state.SkipWithError("a packet was refused");
        benchmark::DoNotOptimize(fx.block.data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(state.iterations()) / seconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fx.copy.size()));
    state.counters["x_real_time"] = rate * kSamplesPerBlock / kRate;
    // The copy is far faster: this ratio is below 1, its inverse the cost.
    if (fx.copyRate > 0.0) state.counters["x_copy"] = rate / fx.copyRate;
}

} // namespace

BENCHMARK(BM_CopyPackets)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PacketToBlock)->UseRealTime()->Unit(benchmark::kMicrosecond);
