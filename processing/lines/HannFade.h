#pragma once
// Multiplies the first n samples of a stream by the rising half of a Hann
// window (0.5 (1 - cos(2 pi i / (2n - 1)))); later samples pass unchanged.
#include <cstdint>

namespace SignalAnalysis {

class HannFade {
public:
    void Init(int32_t n) {
        length_ = n;
        position_ = 0;
        span_ = 2 * n;
    }
    void Apply(double* values, int count);
    bool Done() const { return position_ >= length_; }

private:
    int32_t length_ = 0;
    int32_t position_ = 0;
    int32_t span_ = 0;
};

} // namespace SignalAnalysis
