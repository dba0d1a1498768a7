#pragma once
// Lets every divisor-th pulse through.
#include <cstdint>

namespace SignalAnalysis {

class PulseDivider {
public:
    // A divisor below 1 lets no pulse through.
    void Init(int32_t divisor) {
        divisor_ = divisor;
        count_ = 0;
    }
    int32_t GetDivisor() const { return divisor_; }
    void Clear() { count_ = 0; }
    // True for the pulse that completes a group of divisor pulses; the result
    // is also kept as the last output.
    bool Feed(bool pulse);
    // Feed for each byte (non-zero = pulse): out[i] = in[i] when let through, else 0.
    void FeedBlock(const uint8_t* in, uint8_t* out, int n);
    bool LastOutput() const { return last_; }

private:
    bool last_ = false;
    int32_t divisor_ = 1;
    int32_t count_ = 0;
};

} // namespace SignalAnalysis
