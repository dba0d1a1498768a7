// The line, zoom-line and overall-value processors over a minute of samples at 65536 Hz,
// fed one sample per call through the module's cursor as the module does,
// each beside a baseline run in the same process: the bare windowed
// transforms of the same frames (complex ones for the zoom), and one plain pass (sum of squares) over the
// same samples. Each processor reports "time_vs_baseline".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessorSpec.h"
#include "processing/processors/DataProcessorSpecZoom.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace {

constexpr size_t kRate = 65536;
constexpr size_t kSamples = 60 * kRate;

const std::vector<double>& minute() {
    static const std::vector<double> x = [] {
        std::vector<double> v(kSamples);
        uint32_t s = 12345;
        for (size_t i = 0; i < v.size(); ++i) {
            s = 1664525u * s + 1013904223u;
            v[i] = std::sin(2 * M_PI * 1000.0 * double(i) / kRate) + (s / 4294967296.0 - 0.5);
        }
        return v;
    }();
    return x;
}

std::map<std::string, double>& baselines() {
    static std::map<std::string, double> t;
    return t;
}

template <typename Body>
void run(benchmark::State& state, const std::string& key, bool baseline, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double per = seconds / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
    state.counters["x_real_time"] = 60.0 / per;
    if (baseline)
        baselines()[key] = per;
    else if (auto it = baselines().find(key); it != baselines().end())
        state.counters["time_vs_baseline"] = per / it->second;
}

void BM_BareWindowedTransforms(benchmark::State& state) {
    const std::vector<double>& x = minute();
    const int n = 1024;
    SignalAnalysis::WindowVector window;
    window.SetHanning(n);
    SignalAnalysis::RealFft fft;
    fft.Prepare(n);
    std::vector<double> frame(n), out(n + 2);
    run(state, "lines", true, [&] {
        for (size_t start = 0; start + n <= x.size(); start += n) {
            window.Apply(x.data() + start, frame.data(), n);
            fft.Forward(frame.data(), out.data(), n);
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
    if (int32_t* l = cell.GetLines()) *l = 400;
    if (uint32_t* a = cell.GetAvgNum()) *a = 4;
    if (uint8_t* o = cell.GetOverlap()) *o = 0;
    if (const k2200::Unit* unit = cell.GetUnit())
        for (auto& [ch, s] : rig.slot.sensors) s.unit = *unit;
    auto buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
    buffer->SetItem(item);
    SignalAnalysis::DataProcessorSpec p;
    if (!rig.Bind(p, buffer.get())) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    run(state, "lines", false, [&] {
        for (size_t start = 0; start < x.size(); start += 1024) {
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&rig.module);
            for (size_t i = start; i < start + 1024; ++i) {
                rig.module.cursor.pos = i;
                p.ProcessBlock();
            }
            p.AfterBlock();
        }
    });
}

void BM_BareComplexTransforms(benchmark::State& state) {
    const std::vector<double>& x = minute();
    const int n = 512;
    SignalAnalysis::WindowVector window;
    window.SetHanning(n);
    SignalAnalysis::ComplexFft fft;
    fft.Prepare(n);
    std::vector<double> i(n), q(n), re(n), im(n);
    run(state, "zoom", true, [&] {
        // The same samples stand for both parts of the I/Q stream.
        for (size_t start = 0; start + n <= x.size(); start += n) {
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
    cell.SetType(k2200::DataType::Spec, 0, true);
    *cell.GetLines() = 400;
    *cell.GetFmax() = 400.0f;
    *cell.GetTrueZoom() = true;
    *cell.GetAvgNum() = 4;
    *cell.GetOverlap() = 0;
    if (const k2200::Unit* unit = cell.GetUnit())
        for (auto& [ch, s] : rig.slot.sensors) s.unit = *unit;
    auto buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
    buffer->SetItem(item);
    SignalAnalysis::DataProcessorSpecZoom p;
    if (!rig.Bind(p, buffer.get())) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    rig.module.cursor.samples2 = x;
    run(state, "zoom", false, [&] {
        for (size_t start = 0; start < x.size(); start += 1024) {
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&rig.module);
            for (size_t i = start; i < start + 1024; ++i) {
                rig.module.cursor.pos = i;
                p.ProcessBlock();
            }
            p.AfterBlock();
        }
    });
}

void BM_PlainPass(benchmark::State& state) {
    const std::vector<double>& x = minute();
    run(state, "overall", true, [&] {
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
    if (const k2200::Unit* unit = item.Cell().typeParam.GetUnit())
        for (auto& [ch, s] : rig.slot.sensors) s.unit = *unit;
    auto buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    buffer->SetItem(item);
    SignalAnalysis::DataProcessorWideband p;
    if (!rig.Bind(p, buffer.get())) {
        state.SkipWithError("set-up failed");
        return;
    }
    rig.module.cursor.samples = x;
    run(state, "overall", false, [&] {
        for (size_t start = 0; start < x.size(); start += 1024) {
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&rig.module);
            for (size_t i = start; i < start + 1024; ++i) {
                rig.module.cursor.pos = i;
                p.ProcessBlock();
            }
            p.AfterBlock();
        }
    });
}

BENCHMARK(BM_BareWindowedTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareComplexTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverallProcessor)->Unit(benchmark::kMillisecond);

} // namespace
