#pragma once
// Random direction searches over the complex correction weights of the advanced
// balancer: the minimax refinement (smallest worst residual over the points)
// and the tolerance sampling (worst residual when each weight is placed with a
// relative error). Residual r(x) = A x - b; F(x) = max |r_i(x)|.
//
// All buffers are made when a search object is built; the searches themselves
// allocate nothing.
#include <complex>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace k2200 {

using Complex = std::complex<double>;

// A dense complex system: A (rows x cols, column by column) and b (rows).
struct ComplexSystem {
    uint32_t rows = 0;
    uint32_t cols = 0;
    std::vector<Complex> a;
    std::vector<Complex> b;

    const Complex& A(uint32_t i, uint32_t k) const { return a[static_cast<size_t>(k) * rows + i]; }
    Complex& A(uint32_t i, uint32_t k) { return a[static_cast<size_t>(k) * rows + i]; }
    // r = A x - b into r (rows); returns max |r_i| (0 without rows).
    double Residual(std::span<const Complex> x, std::span<Complex> r) const;
};

class DirectionGenerator {
public:
    virtual ~DirectionGenerator() = default;
    // Counts one iteration: true while at most the maximum were counted.
    virtual bool Next() = 0;
    // Fills the directions anew and returns them (a view of the generator's
    // own buffer, valid until the next Generate).
    virtual std::span<const Complex> Generate() = 0;
    virtual void Reset() = 0;
    virtual std::string GetName() const = 0;
};

// One random unit complex number per component; the angles come from an
// mt19937 with its default seed, so every generator yields the same sequence.
class DirectionGeneratorRandom : public DirectionGenerator {
public:
    static constexpr uint32_t kIterations = 10000;

    explicit DirectionGeneratorRandom(int size, uint32_t maxIterations = kIterations);

    bool Next() override;
    std::span<const Complex> Generate() override;
    void Reset() override { iteration_ = 0; }
    // "Direction Generator Random (%d iterations)".
    std::string GetName() const override;
    // Back to the state of a new generator (engine re-seeded, count 0).
    void Restart();
    // The next angle in degrees, in [0, 360).
    double DrawAngle();

private:
    std::vector<Complex> directions_;
    int size_;
    uint32_t maxIterations_;
    uint32_t iteration_ = 0;
    double min_ = 0.0;
    double max_ = 360.0;
    std::mt19937 engine_;
};

// What ended a minimax refinement.
enum class SearchEnd { StepRule, TimeLimit, Stopped };

class DirectionSearch {
public:
    using StopRequested = std::function<bool()>;
    // Milliseconds of a monotonic clock (the platform's tick by default).
    using TickSource = std::function<uint32_t()>;

    static constexpr double kMinStep = 0.001;
    static constexpr uint32_t kTimeLimitMs = 5000;
    static constexpr uint32_t kFailedDirections = 10000;

    DirectionSearch(const ComplexSystem& system, StopRequested stop, TickSource ticks = {});

    // Refines x in place (it holds the least-squares weights on entry).
    SearchEnd Refine(std::span<Complex> x);
    // Worst |r_i| per point over the sampled placements of x with errors of
    // percent of each weight's magnitude; into worst (rows values).
    void Sample(std::span<const Complex> x, float percent, std::span<double> worst);

    // Residual evaluations of the last search.
    uint64_t Evaluations() const { return evaluations_; }

private:
    bool Stopped() const { return stop_ && stop_(); }

    const ComplexSystem& system_;
    StopRequested stop_;
    TickSource ticks_;
    DirectionGeneratorRandom generator_;
    std::vector<Complex> candidate_;
    std::vector<Complex> residual_;
    std::vector<double> spread_;
    uint64_t evaluations_ = 0;
};

} // namespace k2200
