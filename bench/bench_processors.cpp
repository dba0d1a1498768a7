// The line, zoom-line and overall-value processors over a minute of samples at 65536 Hz,
// fed one sample per call through the module's cursor as the module does,
// each beside a baseline run in the same process: the bare windowed
// transforms of the same frames (complex ones for the zoom), and one plain pass (sum of squares) over the
// same samples. Each processor reports "time_vs_baseline".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorFftZoom.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace {

constexpr size_t kRate = 65536;
// A minute is 3932160 samples, which divides evenly into 3840 blocks of 1024 or 7680 frames of
// 512, so no pass in this file leaves a remainder.
constexpr size_t kSamples = 60 * kRate;

const std::vector<double>& minute() {
    static const std::vector<double> x = benchfix::NoisyTone(kSamples, kRate);
    return x;
}

template <typename Body>
void run(benchmark::State& state, const std::string& key, bool baseline, Body body) {
    const double per = benchfix::TimeLoop(state, body);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
    // The 60.0 is the signal length in seconds and has to change together with kSamples.
    state.counters["x_real_time"] = 60.0 / per;
    // The key ties a processor to its own baseline: "lines", "zoom" or "overall". Both benchmarks
    // of a pair must pass the same text.
    benchfix::CompareWithBaseline(state, key, baseline, per);
}

// The processor fed the minute through the module's cycle, block by block.
template <class Processor>
void feed(benchmark::State& state, const std::string& key, proctest::Rig& rig, Processor& p) {
    const std::vector<double>& x = minute();
    // The list CycleBlock expects, holding a borrowed pointer to the caller's processor. It is
    // built once, outside the measured body.
    const std::vector<SignalAnalysis::DataProcessor*> one{&p};
    run(state, key, false, [&] {
        // The loop has no check for a short last block; it relies on the length being a multiple
        // of 1024. The last block starts at 3931136 and ends exactly at the end of the data.
        // Nothing resets the processor between passes, so its state carries over into the next
        // one.
        for (size_t start = 0; start < x.size(); start += 1024) benchfix::CycleBlock(rig.module, one, start, 1024);
    });
}

void BM_BareWindowedTransforms(benchmark::State& state) {
    const std::vector<double>& x = minute();
    const int n = 1024;
    SignalAnalysis::WindowVector window;
    window.SetHanning(n);
    SignalAnalysis::RealFft fft;
    fft.Prepare(n);
    // The output has room for n / 2 + 1 = 513 complex values, which is 1026 doubles.
    std::vector<double> frame(n), out(n + 2);
    run(state, "lines", true, [&] {
        // Frames follow each other without overlap, which is why the processor's overlap is set to
        // 0 below.
        for (size_t start = 0; start + n <= x.size(); start += n) {
            // The windowed copy goes into frame, so the shared samples stay unchanged for the
            // other benchmarks.
            window.Apply(x.data() + start, frame.data(), n);
            fft.Forward(frame.data(), out.data(), n);
            // The spectrum is not read anywhere else; this keeps the compiler from treating the
            // work as unused.
            benchmark::DoNotOptimize(out.data());
        }
    });
}

void BM_LineProcessor(benchmark::State& state) {
    using namespace proctest;
    const std::vector<double>& x = minute();
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(1);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Spec, 0, true);
    // Each getter returns a pointer that is tested first, so a setting is written only if the cell
    // type has it.
    if (int32_t* l = cell.GetLines()) *l = 400;
    if (uint32_t* a = cell.GetAvgNum()) *a = 4;
    if (uint8_t* o = cell.GetOverlap()) *o = 0;
    // Declared before the processor, so the buffer outlives the processor that is bound over it.
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    SignalAnalysis::DataProcessorSpec p;
    // SkipWithError does not leave the function by itself, so the return is needed to keep an
    // unbound processor out of the timed loop.
    if (!benchfix::BindOver(rig, item, buffer, p)) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    feed(state, "lines", rig, p);
}

void BM_BareComplexTransforms(benchmark::State& state) {
    const std::vector<double>& x = minute();
    // Complex frames of 512 points, so one pass makes 7680 transforms.
    const int n = 512;
    SignalAnalysis::WindowVector window;
    window.SetHanning(n);
    SignalAnalysis::ComplexFft fft;
    fft.Prepare(n);
    std::vector<double> i(n), q(n), re(n), im(n);
    run(state, "zoom", true, [&] {
        // The same samples stand for both parts of the I/Q stream.
        for (size_t start = 0; start + n <= x.size(); start += n) {
            // Both parts are windowed separately although their source is the same, so the
            // baseline pays for two window passes per frame as a real I/Q pair would.
            window.Apply(x.data() + start, i.data(), n);
            window.Apply(x.data() + start, q.data(), n);
            fft.Forward(i.data(), q.data(), re.data(), im.data(), n);
            benchmark::DoNotOptimize(re.data());
        }
    });
}

void BM_ZoomProcessor(benchmark::State& state) {
    using namespace proctest;
    const std::vector<double>& x = minute();
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(3);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    // The cell type is the same as for the line processor; the true-zoom flag and the 400.0
    // maximum frequency below set this cell apart.
    cell.SetType(k2200::DataType::Spec, 0, true);
    *cell.GetLines() = 400;
    *cell.GetFmax() = 400.0f;
    *cell.GetTrueZoom() = true;
    *cell.GetAvgNum() = 4;
    *cell.GetOverlap() = 0;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    SignalAnalysis::DataProcessorSpecZoom p;
    if (!benchfix::BindOver(rig, item, buffer, p)) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    // The second stream is the same data as the first, matching the baseline, which also uses one
    // signal for both parts.
    rig.module.cursor.samples2 = x;
    feed(state, "zoom", rig, p);
}

void BM_PlainPass(benchmark::State& state) {
    const std::vector<double>& x = minute();
    run(state, "overall", true, [&] {
        // The sum starts afresh on each pass and is handed to DoNotOptimize, since a loop with an
        // unused result could be removed altogether.
        double s = 0.0;
        for (double v : x) s += v * v;
        benchmark::DoNotOptimize(s);
    });
}

void BM_OverallProcessor(benchmark::State& state) {
    using namespace proctest;
    const std::vector<double>& x = minute();
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(2);
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    SignalAnalysis::DataProcessorWideband p;
    if (!benchfix::BindOver(rig, item, buffer, p)) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    feed(state, "overall", rig, p);
}

// Benchmarks run in the order they are registered, so each baseline stands directly before the
// processor compared with it.
BENCHMARK(BM_BareWindowedTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareComplexTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverallProcessor)->Unit(benchmark::kMillisecond);

} // namespace
