#pragma once
// A fixed first-order high-pass with a corner of 0.1 Hz at the board rates,
// chosen by the sampling frequency: it removes the DC part of a channel.
#include <cstdint>

#include "processing/wrappers/IirState.h"

namespace SignalAnalysis {

class DcBlocker {
public:
    DcBlocker() = default;
    DcBlocker(const DcBlocker&) = delete;
    DcBlocker& operator=(const DcBlocker&) = delete;

    // The section for fs <= 32768, for fs up to 65536, or above; restarts the state.
    void Init(int fs);
    // Remembers a buffer of count doubles (not owned) for FilterBound, then Init.
    void Bind(double* data, int count, int fs);
    // In place; false without a state.
    bool Filter(double* values, int n);
    bool FilterBound();
    void Free() { state_.Free(); }

    // The section used for a sampling frequency: b0 b1 b2 a0 a1 a2.
    static const double* SectionFor(int fs);

private:
    int32_t count_ = 0;
    double* data_ = nullptr;
    IirState state_;
};

} // namespace SignalAnalysis
