#pragma once
// Spectrum averaging: each new spectrum is folded into the state and the
// array is overwritten with the current average. Init allocates (also the
// room the minimum and maximum holds take later); Add never does.
#include <cstdint>
#include <memory>
#include <vector>

namespace SignalAnalysis {

class AvgSpec {
public:
    virtual ~AvgSpec() = default;

    // When unlimited or count > 1, room for `length` lines; then Reset.
    void Init(int count, unsigned length);
    // n = 0, the holds emptied, the sum zeroed.
    void Reset();
    // Folds one spectrum in (at most the lines Init made room for) and
    // overwrites it with the average. With count <= 1 and not unlimited the
    // spectrum stays as it is.
    void Add(double* values, unsigned length);

    void SetUnlimited(bool unlimited) { unlimited_ = unlimited; }
    bool Unlimited() const { return unlimited_; }
    int32_t Count() const { return count_; }
    int32_t Folded() const { return n_; }
    const std::vector<double>& Sum() const { return sum_; }
    const std::vector<double>& Lower() const { return lower_; }
    const std::vector<double>& Upper() const { return upper_; }

protected:
    // Folds the spectrum in; n already counts it.
    virtual void Average(double* values, unsigned length) = 0;

    int32_t count_ = 0;
    int32_t n_ = 0;
    std::vector<double> sum_;
    std::vector<double> lower_;
    std::vector<double> upper_;
    bool unlimited_ = false;
};

// sum += v; v = sum / n.
class AvgSpecLinear : public AvgSpec {
protected:
    void Average(double* values, unsigned length) override;
};

// Up to its count the linear mean; past it a running average in which
// each new spectrum weighs 1/count.
class AvgSpecExponential : public AvgSpec {
protected:
    void Average(double* values, unsigned length) override;
};

// Maximum hold in the sum, minimum hold in the lower hold.
class AvgSpecPeak : public AvgSpec {
protected:
    void Average(double* values, unsigned length) override;
};

// Linear average with minimum and maximum holds.
class AvgSpecMinMaxAvg : public AvgSpec {
protected:
    void Average(double* values, unsigned length) override;
};

// 1 peak hold, 2 exponential, any other type linear.
std::unique_ptr<AvgSpec> CreateAvgSpec(int type);

// sum += values; values = sum / n.
void AddAndDivide(double* values, double* sum, int length, double n);

// The phase (degrees) of a spectrum, or of the sums of the spectra of a cycle
// of `count`: the real and imaginary parts are summed and the phase taken of
// the sums. Init allocates; the Add functions never do.
class PhaseAverager {
public:
    void Init(unsigned count, int length);
    void Reset();
    // The phase of min(Length(), length) lines is written (never more than
    // the call's length).
    void Add(const double* re, const double* im, double* phase, int length);
    // From interleaved pairs; phase is also the work array.
    void AddComplex(const double* pairs, double* phase, int length);
    // A two-sided spectrum with its zero line at centre: the positive half
    // (half lines) goes to centre + 1 ... centre + half, the negative half
    // (its first line the farthest from the centre) to centre - half ...
    // centre - 1. Without summing only those lines are written; when summing
    // the phase of the whole sums (Length() lines). False (nothing written)
    // when the range does not fit into Length() lines.
    bool AddTwoSided(const double* posRe, const double* posIm, const double* negRe, const double* negIm,
                     double* phase, int centre, int half);

    void SetResetWhenFull(bool on) { resetWhenFull_ = on; }
    void SetAccumulate(bool on) { accumulate_ = on; }
    uint32_t Added() const { return n_; }
    int32_t Length() const { return length_; }

private:
    bool Summing() const { return !sumRe_.empty(); }
    bool Direct() const { return !accumulate_ && count_ <= 1; }
    void StartCall();

    std::vector<double> sumRe_;
    std::vector<double> sumIm_;
    uint32_t count_ = 1;
    uint32_t n_ = 0;
    int32_t length_ = 0;
    bool resetWhenFull_ = true;
    bool accumulate_ = false;
};

} // namespace SignalAnalysis
