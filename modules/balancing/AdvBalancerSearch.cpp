/*
 * Searches complex weight vectors by trying random unit directions around a current point and
 * measuring the worst residual of a linear system. Refine moves the point whenever a trial
 * improves it and shrinks the step when trials keep failing; Sample keeps the point fixed and
 * records the worst residual of each row. Both share the generator, the candidate and residual
 * buffers and the evaluation counter, so one object runs one search at a time. Each restarts the
 * generator first, which makes its directions repeatable.
 */
#include "modules/balancing/AdvBalancerSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Time.h"

namespace k2200 {

// Starts from -b and adds one scaled column at a time, following the column-wise storage. x needs
// cols entries and r needs rows entries; neither length is checked.
double ComplexSystem::Residual(std::span<const Complex> x, std::span<Complex> r) const {
    for (uint32_t i = 0; i < rows; ++i) r[i] = -b[i];
    for (uint32_t k = 0; k < cols; ++k) {
        const Complex xk = x[k];
        const Complex* column = &a[static_cast<size_t>(k) * rows];
        for (uint32_t i = 0; i < rows; ++i) r[i] += column[i] * xk;
    }
    double worst = 0.0;
    for (uint32_t i = 0; i < rows; ++i) worst = std::max(worst, std::abs(r[i]));
    return worst;
}

DirectionGeneratorRandom::DirectionGeneratorRandom(int size, uint32_t maxIterations)
    : directions_(static_cast<size_t>(std::max(size, 0))), size_(std::max(size, 0)),
      maxIterations_(maxIterations) {}

bool DirectionGeneratorRandom::Next() {
    ++iteration_;
    return iteration_ <= maxIterations_;
}

double DirectionGeneratorRandom::DrawAngle() {
    for (;;) {
        const double u = std::generate_canonical<double, 53>(engine_);
        const double angle = u * (max_ - min_) + min_;
        // Rounding can bring the draw up to the upper bound itself; drawing again keeps 360 out of
        // the range.
        if (angle != max_) return angle;
    }
}

std::span<const Complex> DirectionGeneratorRandom::Generate() {
    constexpr double kRadians = 0.017453292519943295;
    for (Complex& d : directions_) {
        const double angle = DrawAngle() * kRadians;
        d = Complex(std::cos(angle), std::sin(angle));
    }
    return directions_;
}

std::string DirectionGeneratorRandom::GetName() const {
    char text[64];
    std::snprintf(text, sizeof text, "Direction Generator Random (%d iterations)", static_cast<int>(maxIterations_));
    return text;
}

void DirectionGeneratorRandom::Restart() {
    engine_.seed(std::mt19937::default_seed);
    iteration_ = 0;
}

// The system is held by reference and the buffers take their sizes from it here, so it must
// outlive the search and keep its dimensions.
DirectionSearch::DirectionSearch(const ComplexSystem& system, StopRequested stop, TickSource ticks)
    : system_(system), stop_(std::move(stop)), ticks_(ticks ? std::move(ticks) : TickSource(plat::tick_count)),
      generator_(static_cast<int>(system.cols)), candidate_(system.cols), residual_(system.rows),
      spread_(system.cols) {}

SearchEnd DirectionSearch::Refine(std::span<Complex> x) {
    generator_.Restart();
    evaluations_ = 0;
    double largest = 0.0;
    for (const Complex& v : x) largest = std::max(largest, std::abs(v));
    // The step starts at half the largest weight: 10 gives 5, then 1, 0.2, 0.04, 0.008, 0.0016 and
    // 0.00032, which ends the search. All-zero weights give step 0 and end at once.
    double step = 0.5 * largest;
    double best = system_.Residual(x, residual_);
    ++evaluations_;
    const uint32_t start = ticks_();
    while (!Stopped()) {
        if (!(step >= kMinStep)) return SearchEnd::StepRule;
        // The unsigned difference stays right when the tick counter wraps. The limit is looked at
        // after an improvement or a step cut, not between failing directions.
        if (static_cast<uint32_t>(ticks_() - start) >= kTimeLimitMs) return SearchEnd::TimeLimit;
        uint32_t count = 1;
        for (;;) {
            const std::span<const Complex> d = generator_.Generate();
            for (uint32_t k = 0; k < system_.cols; ++k) candidate_[k] = x[k] + step * d[k];
            const double f = system_.Residual(candidate_, residual_);
            ++evaluations_;
            if (f < best) {
                std::copy(candidate_.begin(), candidate_.end(), x.begin());
                best = f;
                break;
            }
            // The count starts at 1, so the step is cut after exactly 10000 failures in a row.
            if (++count > kFailedDirections) {
                step /= 5.0;
                break;
            }
            // A stop is looked at while directions keep failing as well.
            if ((count & 0xFF) == 0 && Stopped()) return SearchEnd::Stopped;
        }
    }
    return SearchEnd::Stopped;
}

void DirectionSearch::Sample(std::span<const Complex> x, float percent, std::span<double> worst) {
    generator_.Restart();
    evaluations_ = 0;
    // Each weight gets an error of fixed size in a random direction: magnitude 20 at 5 percent is
    // displaced by 1.
    for (uint32_t k = 0; k < system_.cols; ++k) spread_[k] = std::abs(x[k]) * percent / 100.0;
    std::fill(worst.begin(), worst.end(), 0.0);
    // A stop ends the sampling early and leaves in worst the maxima found so far.
    while (!Stopped() && generator_.Next()) {
        const std::span<const Complex> d = generator_.Generate();
        for (uint32_t k = 0; k < system_.cols; ++k) candidate_[k] = x[k] + spread_[k] * d[k];
        system_.Residual(candidate_, residual_);
        ++evaluations_;
        for (uint32_t i = 0; i < system_.rows; ++i) worst[i] = std::max(worst[i], std::abs(residual_[i]));
    }
}

} // namespace k2200
