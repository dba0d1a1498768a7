// Cost of the advanced balancer's calculation steps for the largest systems the
// window allows (8 points x 8 or 7 planes): the least-squares solve, the minimax
// refinement and one tolerance sampling, each reported as "x_svd", its time
// over one plain divide-and-conquer SVD solve of the same matrix measured in
// the same process. The refinement also reports its residual evaluations and
// whether the step rule (end 0) or the 5000 ms bound (end 1) ended it.
#include <benchmark/benchmark.h>

#include <Eigen/SVD>
#include <chrono>
#include <random>
#include <vector>

#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "modules/balancing/AdvBalancerSearch.h"

namespace {

using namespace k2200;

ComplexSystem make_system(uint32_t rows, uint32_t cols) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    ComplexSystem s;
    s.rows = rows;
    s.cols = cols;
    for (uint32_t i = 0; i < rows * cols; ++i) s.a.emplace_back(u(engine), u(engine));
    for (uint32_t i = 0; i < rows; ++i) s.b.emplace_back(u(engine), u(engine));
    return s;
}

// Seconds of one plain SVD solve of the system, as the baseline.
double svd_seconds(const ComplexSystem& s) {
    const Eigen::Map<const Eigen::MatrixXcd> a(s.a.data(), s.rows, s.cols);
    const Eigen::Map<const Eigen::VectorXcd> b(s.b.data(), s.rows);
    constexpr int kRepeats = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i) {
        Eigen::BDCSVD<Eigen::MatrixXcd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        Eigen::VectorXcd x = svd.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRepeats;
}

void report_ratio(benchmark::State& state, double baseline) {
    state.counters["x_svd"] = benchmark::Counter(baseline * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LeastSquares(benchmark::State& state) {
    const ComplexSystem s = make_system(8, static_cast<uint32_t>(state.range(0)));
    const double baseline = svd_seconds(s);
    std::vector<Complex> x;
    for (auto _ : state) {
        solve_least_squares(s, x);
        benchmark::DoNotOptimize(x.data());
    }
    report_ratio(state, baseline);
}
BENCHMARK(LeastSquares)->Arg(8)->Arg(7)->UseRealTime();

void MinimaxRefinement(benchmark::State& state) {
    const ComplexSystem s = make_system(8, 7);
    const double baseline = svd_seconds(s);
    std::vector<Complex> x0;
    solve_least_squares(s, x0);
    DirectionSearch search(s, {});
    uint64_t evaluations = 0;
    SearchEnd end = SearchEnd::StepRule;
    for (auto _ : state) {
        std::vector<Complex> x = x0;
        end = search.Refine(x);
        evaluations = search.Evaluations();
        benchmark::DoNotOptimize(x.data());
    }
    report_ratio(state, baseline);
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["end"] = end == SearchEnd::TimeLimit ? 1 : 0;
}
BENCHMARK(MinimaxRefinement)->UseRealTime()->Unit(benchmark::kMillisecond);

void ToleranceSampling(benchmark::State& state) {
    const ComplexSystem s = make_system(8, 7);
    const double baseline = svd_seconds(s);
    std::vector<Complex> x0;
    solve_least_squares(s, x0);
    DirectionSearch search(s, {});
    std::vector<double> worst(8);
    for (auto _ : state) {
        search.Sample(x0, 10.0f, worst);
        benchmark::DoNotOptimize(worst.data());
    }
    report_ratio(state, baseline);
}
BENCHMARK(ToleranceSampling)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
