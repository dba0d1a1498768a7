#include "modules/balancing/AdvBalancerAlgorithm.h"

#include <Eigen/Core>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/log/Logger.h"
#include "core/numeric/PolarForm.h"

namespace k2200 {

namespace {

constexpr float kTolerancePercents[] = {5.0f, 10.0f, 20.0f};

// Magnitudes and angles in [0, 360), as the results are stored and shown.
AdvPolarList to_polar_list(std::span<const Complex> v) {
    AdvPolarList out;
    out.reserve(v.size());
    for (const Complex& c : v) out.emplace_back(complex_magnitude(c), complex_angle_deg(c));
    return out;
}

bool all_finite(const std::vector<Complex>& v) {
    return std::all_of(v.begin(), v.end(),
                       [](const Complex& c) { return std::isfinite(c.real()) && std::isfinite(c.imag()); });
}

} // namespace

bool solve_least_squares(const ComplexSystem& s, std::vector<Complex>& x) {
    x.assign(s.cols, Complex(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()));
    // The SVD refuses non-finite input and its solve is then undefined.
    if (s.rows == 0 || s.cols == 0 || !all_finite(s.a) || !all_finite(s.b)) return false;
    const Eigen::Map<const Eigen::MatrixXcd> a(s.a.data(), s.rows, s.cols);
    const Eigen::Map<const Eigen::VectorXcd> b(s.b.data(), s.rows);
    // Jacobi's SVD: what the divide-and-conquer one runs itself below 16
    // planes (the same solution bit for bit; above, to rounding), at a third
    // of the compile time.
    const Eigen::JacobiSVD<Eigen::MatrixXcd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXcd solution = svd.solve(b);
    std::copy(solution.data(), solution.data() + s.cols, x.begin());
    return true;
}

AdvBalancerAlgorithm::AdvBalancerAlgorithm(Callbacks callbacks, DirectionSearch::TickSource ticks)
    : callbacks_(std::move(callbacks)), ticks_(std::move(ticks)) {}

AdvBalancerAlgorithm::~AdvBalancerAlgorithm() { StopAndWait(); }

void AdvBalancerAlgorithm::StopAndWait() {
    running_ = false;
    worker_.Stop(UINT32_MAX);
}

bool AdvBalancerAlgorithm::Start(AdvBalancerProject& project, uint32_t run) {
    StopAndWait();
    requestedRun_ = run;
    calcRun_ = std::max(run, project.PlaneCount());
    if (!project.RunAmplitudesValid(calcRun_) || !project.RunAmplitudesValid(requestedRun_)) {
        project.CheckRun(requestedRun_, true);
        return false;
    }
    project.CheckRunsUpTo(calcRun_);
    if (project.GetErrorFlags() != 0) return false;
    project_ = project;
    points_ = project_.PointCount();
    planes_ = project_.PlaneCount();
    running_ = true;
    if (worker_.Start([this] { Body(); })) return true;
    running_ = false;
    return false;
}

void AdvBalancerAlgorithm::Body() {
    if (callbacks_.started && ShouldRun()) callbacks_.started();
    try {
        Calculate();
    } catch (const std::exception& e) {
        app_log().Log(0, std::string("AdvBalancerAlgorithm: calculation failed: ") + e.what());
        project_.SetErrorFlags(kAdvCalculationFailed);
    } catch (...) {
        app_log().Log(0, "AdvBalancerAlgorithm: calculation failed");
        project_.SetErrorFlags(kAdvCalculationFailed);
    }
    const bool stopped = !ShouldRun();
    running_ = false;
    if (callbacks_.finished && !stopped) callbacks_.finished();
}

void AdvBalancerAlgorithm::BuildSystem() {
    system_.rows = points_;
    system_.cols = planes_;
    system_.a.assign(static_cast<size_t>(points_) * planes_, Complex());
    system_.b.assign(points_, Complex());
    const auto vibration = [&](uint32_t run, uint32_t point) {
        const AdvBalancerReading r = project_.GetReading(run, point);
        return complex_from_polar_deg(r.amplitude, r.phase);
    };
    std::vector<Complex> baseline(points_);
    for (uint32_t i = 0; i < points_; ++i) {
        baseline[i] = vibration(0, i);
        system_.b[i] = -baseline[i];
    }
    const AdvBalancerSettings& s = project_.GetSettings();
    for (uint32_t k = 0; k < planes_; ++k) {
        const uint32_t j = k + 1;
        const AdvBalancerPolar w = project_.GetTrialWeight(k);
        const Complex weight = complex_from_polar_deg(w.magnitude, w.angle);
        const bool usable = std::isfinite(weight.real()) && std::isfinite(weight.imag()) && weight != Complex();
        for (uint32_t i = 0; i < points_; ++i)
            system_.A(i, k) = usable ? (vibration(j, i) - baseline[i]) / weight
                                     : Complex(std::numeric_limits<double>::quiet_NaN(), 0.0);
        const bool removed = k >= s.removeTrial.size() || s.removeTrial[k] != 0;
        if (project_.TrialStaysOn(k))
            for (uint32_t i = 0; i < points_; ++i) baseline[i] = vibration(j, i);
        if (!removed)
            for (uint32_t i = 0; i < points_; ++i) system_.b[i] = -vibration(j, i);
    }
    if (calcRun_ != planes_)
        for (uint32_t i = 0; i < points_; ++i) system_.b[i] = -vibration(calcRun_, i);
}

void AdvBalancerAlgorithm::DumpSystem() {
    log_.clear();
    char field[64];
    const auto element = [&](const Complex& c) {
        std::snprintf(field, sizeof field, "%8.3g%8.3g%8.3g%8.3g", c.real(), c.imag(), complex_magnitude(c),
                      complex_angle_deg(c));
        log_ += field;
    };
    log_ += "A:\n";
    for (uint32_t i = 0; i < points_; ++i) {
        for (uint32_t k = 0; k < planes_; ++k) element(system_.A(i, k));
        log_ += '\n';
    }
    log_ += "b:\n";
    for (const Complex& c : system_.b) element(c);
    log_ += '\n';
}

void AdvBalancerAlgorithm::Calculate() {
    BuildSystem();
    DumpSystem();
    if (!ShouldRun()) return;
    std::vector<std::vector<Complex>> solutions(1);
    const bool solvable = solve_least_squares(system_, solutions[0]);
    if (!ShouldRun()) return;
    const bool refine = points_ > planes_;
    DirectionSearch search(system_, [this] { return !ShouldRun(); }, ticks_);
    if (refine) {
        solutions.push_back(solutions[0]);
        // Without a defined least-squares solution there is nothing to refine.
        if (solvable) {
            refinementEnd_ = search.Refine(solutions[1]);
            refinementEvaluations_ = search.Evaluations();
        }
    }
    if (!ShouldRun()) return;
    std::vector<AdvPolarList> corrections;
    std::vector<AdvPolarList> residuals;
    std::vector<AdvBalancerToleranceSet> tolerances;
    std::vector<Complex> r(points_);
    for (const std::vector<Complex>& x : solutions) {
        corrections.push_back(to_polar_list(x));
        if (refine) {
            system_.Residual(x, r);
            residuals.push_back(to_polar_list(r));
        }
    }
    for (const std::vector<Complex>& x : solutions) {
        AdvBalancerToleranceSet set;
        for (float percent : kTolerancePercents) {
            AdvBalancerTolerance t;
            t.percent = percent;
            t.values.assign(points_, std::numeric_limits<double>::quiet_NaN());
            if (solvable) search.Sample(x, percent, t.values);
            if (!ShouldRun()) return;
            set.entries.push_back(std::move(t));
        }
        tolerances.push_back(std::move(set));
    }
    if (!ShouldRun()) return;
    project_.StoreResults(calcRun_, std::move(corrections), std::move(residuals), std::move(tolerances));
}

// no program calls this: the residuals a set of weights would leave, for checking a solution; the screen shows the solver's own
AdvPolarList AdvBalancerAlgorithm::PredictResiduals(const AdvPolarList& weights) const {
    std::vector<Complex> x(system_.cols);
    for (uint32_t k = 0; k < system_.cols && k < weights.size(); ++k)
        x[k] = complex_from_polar_deg(weights[k].magnitude, weights[k].angle);
    std::vector<Complex> r(system_.rows);
    system_.Residual(x, r);
    return to_polar_list(r);
}

} // namespace k2200
