// One module's processors on one core: a minute of samples at 65536 Hz goes
// block by block (1024 samples) through the module's cycle (start check,
// one ProcessBlock call per sample for every processor, AfterBlock), feeding
// an FFT-line processor, an overall value, an overall value over whole
// revolutions, a waveform and a waveform over whole revolutions (a
// revolution mark every 1024 samples). Each processor stores its readings
// into its own buffer.
//
// "x_real_time" is signal seconds per processing second; "time_vs_baseline"
// compares with one plain pass over the same samples (minimum, maximum, sum
// of squares) run in the same process, and, per processor alone, with the
// same pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchFixtures.h"
#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorTimeSpeedControled.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace {

using namespace proctest;

constexpr size_t kRate = 65536;
constexpr size_t kSamples = 60 * kRate;
constexpr size_t kBlock = 1024;

struct Minute {
    std::vector<double> x;
    std::vector<uint8_t> marks;
};

const Minute& minute() {
    static const Minute m = [] {
        Minute v;
        v.marks.assign(kSamples, 0);
        v.x = benchfix::NoisyTone(kSamples, kRate, [&](size_t i) {
            if (i % kBlock == 0) v.marks[i] = 1;
        });
        return v;
    }();
    return m;
}

template <typename Body>
void run(benchmark::State& state, bool isBaseline, Body body) {
    const double per = benchfix::TimeLoop(state, body);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
    state.counters["x_real_time"] = 60.0 / per;
    benchfix::CompareWithBaseline(state, "plain pass", isBaseline, per);
}

void BM_PlainPass(benchmark::State& state) {
    const std::vector<double>& x = minute().x;
    run(state, true, [&] {
        double lo = 1e300, hi = -1e300, sq = 0.0;
        for (double v : x) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sq += v * v;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(sq);
    });
}

// A processor with its buffer, bound to the shared module.
struct Member {
    std::unique_ptr<k2200::DataBuffer> buffer;
    std::unique_ptr<SignalAnalysis::DataProcessor> processor;
};

template <class P, class B>
bool add(std::vector<Member>& set, Rig& rig, k2200::DataType type, uint32_t id,
         void (*adjust)(k2200::DataCellTypeParam&)) {
    k2200::k2200_item item = MakeTimeItem(id);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    if (adjust) adjust(cell);
    std::unique_ptr<k2200::FinalBuffer<B>> buffer;
    auto p = std::make_unique<P>();
    if (!benchfix::BindOver(rig, item, buffer, *p)) return false;
    set.push_back({std::move(buffer), std::move(p)});
    return true;
}

// Which processors a run holds: 1 << index of the list in Build.
bool Build(std::vector<Member>& set, Rig& rig, unsigned mask) {
    using namespace SignalAnalysis;
    bool ok = true;
    if (mask & 1)
        ok &= add<DataProcessorSpec, k2200::DataBufferSpec>(set, rig, k2200::DataType::Spec, 1,
                                                            [](k2200::DataCellTypeParam& c) {
                                                                if (int32_t* l = c.GetLines()) *l = 400;
                                                                if (uint32_t* a = c.GetAvgNum()) *a = 4;
                                                                if (uint8_t* o = c.GetOverlap()) *o = 0;
                                                            });
    if (mask & 2)
        ok &= add<DataProcessorWideband, k2200::DataBufferStatic>(set, rig, k2200::DataType::Wideband, 2, nullptr);
    if (mask & 4)
        ok &= add<DataProcessorWidebandSpeedControled, k2200::DataBufferStatic>(
            set, rig, k2200::DataType::Wideband, 3, [](k2200::DataCellTypeParam& c) {
                const bool on = true;
                c.SetTrigControl(&on);
                *c.GetNumSamples() = 4;
            });
    if (mask & 8)
        ok &= add<DataProcessorTime, k2200::DataBufferTime>(set, rig, k2200::DataType::Time, 4,
                                                            [](k2200::DataCellTypeParam& c) {
                                                                if (int32_t* n = c.GetNumSamples()) *n = 2048;
                                                            });
    if (mask & 16)
        ok &= add<DataProcessorTimeSpeedControled, k2200::DataBufferTime>(
            set, rig, k2200::DataType::Time, 5, [](k2200::DataCellTypeParam& c) {
                const bool on = true;
                c.SetTrigControl(&on);
                *c.GetNumSamples() = 4;
            });
    return ok;
}

void BM_ProcessorSet(benchmark::State& state) {
    const Minute& m = minute();
    Rig rig;
    std::vector<Member> set;
    if (!Build(set, rig, unsigned(state.range(0)))) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = m.x;
    rig.module.cursor.marks = m.marks;
    std::vector<SignalAnalysis::DataProcessor*> processors;
    for (Member& p : set) processors.push_back(p.processor.get());
    run(state, false, [&] {
        for (size_t start = 0; start < kSamples; start += kBlock) {
            benchfix::CycleBlock(rig.module, processors, start, kBlock);
            rig.module.Advance(kBlock);
        }
    });
    size_t records = 0;
    for (const Member& p : set) records += size_t(p.buffer->recordCount);
    state.counters["records"] = double(records);
}

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
// Each processor alone, then all five together.
BENCHMARK(BM_ProcessorSet)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(31)->Unit(benchmark::kMillisecond);

} // namespace
