// The Fourier transforms of the analysis objects beside a bare FFTW plan of
// the same kind, size and planner flags, in one run. The bare benchmarks run
// first; each counterpart reports its time per transform as a ratio to the
// bare one of its size ("time_vs_bare", goal at most 1.5). The analysis
// objects do more than the bare plan: the 1/n scaling, the phase sign, and
// for the complex transform the copies in and out of its work arrays.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "platform/dsp/Fft.h"
#include "settings/store/InstrumentGlobals.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/transforms/RealFft.h"

namespace {

std::vector<double> signal(size_t n, double phase) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = std::sin(0.001 * static_cast<double>(i) + phase) + 0.1 * std::cos(0.37 * i);
    return v;
}

// Times the loop; records a bare time per transform, or reports the ratio to one.
template <typename Body>
void run(benchmark::State& state, const std::string& key, bool bare, Body body) {
    const double perTransform = benchfix::TimeLoop(state, body);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
    benchfix::CompareWithBaseline(state, key, bare, perTransform, "time_vs_bare");
}

void BM_BareRealPlan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(static_cast<size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    const std::vector<double> x = signal(static_cast<size_t>(n), 0.1);
    std::copy(x.begin(), x.end(), in);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, plat::dsp::fft_planner_flags() | FFTW_PRESERVE_INPUT);
    run(state, "real " + std::to_string(n), true, [&] {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    });
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

void BM_RealFftForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    InstrumentGlobals::Global().SetAnglesCounting(true);
    const std::vector<double> x = signal(static_cast<size_t>(n), 0.1);
    std::vector<double> out(2 * (static_cast<size_t>(n) / 2 + 1));
    SignalAnalysis::RealFft fft;
    fft.Prepare(n);
    run(state, "real " + std::to_string(n), false, [&] {
        fft.Forward(x.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_BareComplexPlan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto count = static_cast<size_t>(n);
    double* ri = fftw_alloc_real(count);
    double* ii = fftw_alloc_real(count);
    double* ro = fftw_alloc_real(count);
    double* io = fftw_alloc_real(count);
    const std::vector<double> re = signal(count, 0.2), im = signal(count, 1.3);
    std::copy(re.begin(), re.end(), ri);
    std::copy(im.begin(), im.end(), ii);
    fftw_iodim dim{n, 1, 1};
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io,
                                              plat::dsp::fft_planner_flags() | FFTW_PRESERVE_INPUT);
    run(state, "complex " + std::to_string(n), true, [&] {
        fftw_execute(plan);
        benchmark::DoNotOptimize(ro);
    });
    fftw_destroy_plan(plan);
    for (double* p : {ri, ii, ro, io}) fftw_free(p);
}

// The analysis object's complex transform one way (way calls Forward or
// Inverse) against the bare plan of its size.
template <typename Way>
void complex_fft(benchmark::State& state, Way way) {
    const int n = static_cast<int>(state.range(0));
    InstrumentGlobals::Global().SetAnglesCounting(true);
    const auto count = static_cast<size_t>(n);
    const std::vector<double> re = signal(count, 0.2), im = signal(count, 1.3);
    std::vector<double> outRe(count), outIm(count);
    SignalAnalysis::ComplexFft fft;
    fft.Prepare(n);
    run(state, "complex " + std::to_string(n), false, [&] {
        way(fft, re.data(), im.data(), outRe.data(), outIm.data(), n);
        benchmark::DoNotOptimize(outRe.data());
    });
}

void BM_ComplexFftForward(benchmark::State& state) {
    complex_fft(state, [](SignalAnalysis::ComplexFft& fft, auto... args) { fft.Forward(args...); });
}

void BM_ComplexFftInverse(benchmark::State& state) {
    complex_fft(state, [](SignalAnalysis::ComplexFft& fft, auto... args) { fft.Inverse(args...); });
}

constexpr int64_t kNotPowerOfTwo = 100000;  // 2^5 5^5

} // namespace

BENCHMARK(BM_BareRealPlan)->Arg(1 << 17)->Arg(1 << 19)->Arg(kNotPowerOfTwo)->UseRealTime();
BENCHMARK(BM_RealFftForward)->Arg(1 << 17)->Arg(1 << 19)->Arg(kNotPowerOfTwo)->UseRealTime();
BENCHMARK(BM_BareComplexPlan)->Arg(1 << 17)->Arg(1 << 19)->UseRealTime();
BENCHMARK(BM_ComplexFftForward)->Arg(1 << 17)->Arg(1 << 19)->UseRealTime();
BENCHMARK(BM_ComplexFftInverse)->Arg(1 << 17)->Arg(1 << 19)->UseRealTime();
