#pragma once
// Follows the positive peaks of a signal with a release time constant of
// 4.7 ms: a new peak is taken at once, otherwise the envelope decays.
#include <cstddef>

namespace SignalAnalysis {

class EnvelopeFollower {
public:
    // Envelope 0; decay per sample exp(-1 / (0.0047 fs)).
    void Init(double fs);
    double Process(double x) {
        value_ = x > value_ ? x : value_ * decay_;
        return value_;
    }
    void ProcessBlock(double* values, int n) {
        for (int i = 0; i < n; ++i) values[i] = Process(values[i]);
    }
    void ProcessBlock(const double* src, double* dst, int n) {
        for (int i = 0; i < n; ++i) dst[i] = Process(src[i]);
    }
    // Up to four followers of one decay, each from its own src into its own
    // dst (which may be src), stepped side by side in one vector; each
    // result is exactly its own ProcessBlock's. Followers of another decay
    // than the first run alone.
    static constexpr size_t kLanes = 4;
    static void ProcessLanes(EnvelopeFollower* const* followers, const double* const* src, double* const* dst,
                             size_t count, int n);
    double Value() const { return value_; }
    double Decay() const { return decay_; }

private:
    double value_ = 0.0;
    double decay_ = 0.0;
};

} // namespace SignalAnalysis
