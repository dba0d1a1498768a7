// One formula of a dozen operations over three variables, computed as a tree,
// as a prepared formula and as a stack program, each as a ratio to the same
// formula written as a plain C++ function ("x_plain", run first in the same
// process). Each iteration computes the formula for 256 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFixtures.h"
#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaReader.h"

namespace {

using benchfix::CompareWithBaseline;
using benchfix::TimeLoop;

const char* const kFormula = "(x*y+sin(z))/(1+x*x)-exp(-y)*cos(x*z)+sqrt(abs(z)+4)";

double plain_formula(double x, double y, double z) {
    return (x * y + std::sin(z)) / (1 + x * x) - std::exp(-y) * std::cos(x * z) + std::sqrt(std::fabs(z) + 4);
}

struct Points {
    std::vector<double> x, y, z;
    Points() {
        for (int i = 0; i < 256; ++i) {
            x.push_back(0.01 * i - 1.0);
            y.push_back(0.5 + 0.003 * i);
            z.push_back(std::sin(0.1 * i));
        }
    }
};

const Points& points() {
    static const Points p;
    return p;
}

void BM_x_plain(benchmark::State& state) {
    const Points& p = points();
    const double s = TimeLoop(state, [&] {
        double sum = 0;
        for (size_t i = 0; i < p.x.size(); ++i) {
            double x = p.x[i];
            benchmark::DoNotOptimize(x);
            sum += plain_formula(x, p.y[i], p.z[i]);
        }
        benchmark::DoNotOptimize(sum);
    });
    CompareWithBaseline(state, "formula", true, s);
}

// Times `compute()` over the points, with the variables written through x, y, z.
template <typename Compute>
void time_formula(benchmark::State& state, double& x, double& y, double& z, Compute compute) {
    const Points& p = points();
    const double s = TimeLoop(state, [&] {
        double sum = 0;
        for (size_t i = 0; i < p.x.size(); ++i) {
            x = p.x[i], y = p.y[i], z = p.z[i];
            sum += compute();
        }
        benchmark::DoNotOptimize(sum);
    });
    CompareWithBaseline(state, "formula", false, s);
}

void BM_tree(benchmark::State& state) {
    const Lepton::ParsedExpression tree = Lepton::FormulaReader().readFormula(kFormula);
    Lepton::VariableMap vars = {{"x", 0}, {"y", 0}, {"z", 0}};
    time_formula(state, vars["x"], vars["y"], vars["z"], [&] { return tree.compute(vars); });
}

void BM_prepared(benchmark::State& state) {
    Lepton::PreparedFormula f = Lepton::FormulaReader().readFormula(kFormula).makePreparedFormula();
    time_formula(state, f.getVariableReference("x"), f.getVariableReference("y"), f.getVariableReference("z"),
                 [&] { return f.compute(); });
}

void BM_program(benchmark::State& state) {
    const Lepton::StackProgram program = Lepton::FormulaReader().readFormula(kFormula).makeStackProgram();
    Lepton::VariableMap vars = {{"x", 0}, {"y", 0}, {"z", 0}};
    time_formula(state, vars["x"], vars["y"], vars["z"], [&] { return program.compute(vars); });
}

} // namespace

BENCHMARK(BM_x_plain);
BENCHMARK(BM_tree);
BENCHMARK(BM_prepared);
BENCHMARK(BM_program);
