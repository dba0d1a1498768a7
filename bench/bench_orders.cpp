// The order path at 65536 Hz: the order analyser with an order and an APS
// dependent over ten seconds of a 32 Hz shaft, against the bare resampler and
// post-processor doing the same records (time_vs_baseline: the cost of the
// processors around them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/order/OrdaPostProcessor.h"
#include "processing/order/OrderResampler.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/processors/DataProcessorOrders.h"
#include "tests/processing/processors/AuxiliaryRig.h"

namespace {

constexpr size_t kRate = 65536;
constexpr size_t kSeconds = 10;
// Ten seconds come to 655360 samples. The shaft turns 32 times a second, so a revolution is 65536
// / 32 = 2048 samples and the record holds exactly 320 turns. Replaying it from index 0 therefore
// continues both the phase and the spacing of the marks.
constexpr size_t kSamples = kSeconds * kRate;
constexpr size_t kPerRev = kRate / 32;

struct Shaft {
    std::vector<double> x;
    std::vector<uint8_t> marks;
    Shaft() : x(kSamples), marks(kSamples, 0) {
        for (size_t i = 0; i < kSamples; ++i) {
            const double t = 2 * M_PI * 32.0 * double(i) / kRate;
            // One component at shaft speed with amplitude 2 and one at three times that speed with
            // amplitude 0.6, each with a fixed phase.
            x[i] = 2 * std::cos(t + 0.3) + 0.6 * std::cos(3 * t + 2.0);
            if (i % kPerRev == 0) marks[i] = 1;
        }
    }
};

const Shaft& shaft() {
    // Built on the first call. Both benchmarks fetch it before their timed loop, so generating the
    // signal is not measured.
    static const Shaft s;
    return s;
}

template <typename Body>
void run(benchmark::State& state, const std::string& key, bool baseline, Body body) {
    const double per = benchfix::TimeLoop(state, body);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
    // per is used as seconds for one pass over the ten seconds, so a pass of 0.05 s reports 200.
    state.counters["x_real_time"] = double(kSeconds) / per;
    benchfix::CompareWithBaseline(state, key, baseline, per);
}

void BM_BareResampler(benchmark::State& state) {
    const Shaft& s = shaft();
    SignalAnalysis::OrderResampler resampler;
    k2200::SpecWindowSettings rectangular;
    rectangular.kind = k2200::WinRectangular;
    k2200::SpecWindowSettings hanning;
    resampler.Init(float(kRate), 3200.0f, 4, 1.0, 0.0, 1.0, false, &rectangular);
    // The post-processor is given the resampler's address, so it is declared second and destroyed
    // first.
    SignalAnalysis::OrdaPostProcessor post("bench", &resampler);
    // The registered lines are multiples of the 4 handed to Init.
    for (uint32_t line : {4u, 8u, 12u, 16u, 20u}) post.RegisterValue(hanning, line);
    size_t records = 0;
    run(state, "orders", true, [&] {
        // Each pass starts from Restart, unlike the processor benchmark, whose state runs on from
        // pass to pass.
        resampler.Restart();
        for (size_t i = 0; i < kSamples; ++i) {
            const char pulse = char(s.marks[i]);
            // The same mark byte, 0 or 1, serves both pulse arguments. Post-processing runs only
            // on the sample that completes a record; other results just move on to the next
            // sample.
            if (resampler.Add(&s.x[i], 1, &pulse, &pulse) == SignalAnalysis::OrderResampler::RecordReady) {
                post.Process();
                ++records;
            }
        }
    });
    benchmark::DoNotOptimize(records);
}

void BM_OrderProcessors(benchmark::State& state) {
    const Shaft& s = shaft();
    proctest::AuxiliaryRig rig;
    k2200::k2200_item item = proctest::MakeTimeItem(1);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Orders, 0, true);
    uint32_t revolutions = 4;
    // Both cells are set from this one variable, so the two processors work at the same
    // resolution.
    cell.SetResolution(&revolutions);
    if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
    k2200::FinalBuffer<k2200::DataBufferOrda> orders;
    orders.SetItem(item);
    k2200::k2200_item apsItem = proctest::MakeTimeItem(2);
    apsItem.Cell().typeParam.SetType(k2200::DataType::Aps, 0, true);
    apsItem.Cell().typeParam.SetResolution(&revolutions);
    k2200::FinalBuffer<k2200::DataBufferAps> aps;
    aps.SetItem(apsItem);
    // Declared after the buffers they are bound to, so they are destroyed before them.
    SignalAnalysis::DataProcessorOrdaNew p;
    SignalAnalysis::DataProcessorApsNew q;
    if (!rig.BindHere(p, &orders) || !rig.BindHere(q, &aps)) {
        state.SkipWithError("the processors did not start");
        return;
    }
    rig.channelModule.channels[0].samples = s.x;
    rig.channelModule.channels[0].marks = s.marks;
    // The same ten seconds again each time; the processors go on measuring.
    run(state, "orders", false, [&] { rig.Run(kSamples, 4096); });
    // The buffer's count after all passes, not divided by the number of iterations.
    state.counters["records"] = double(orders.recordCount);
}

} // namespace

BENCHMARK(BM_BareResampler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderProcessors)->Unit(benchmark::kMillisecond);
