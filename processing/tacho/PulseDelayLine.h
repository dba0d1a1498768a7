#pragma once
// Delays a byte stream (tacho flags) by a fixed number of samples, so that it
// lines up with channels that pass through delaying filters. Init allocates;
// Push never does.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class PulseDelayLine {
public:
    // delay + 1 bytes, all 0; a delay of 2147483647 or more gives no delay.
    // False (and no delay) when the memory cannot be had.
    bool Init(uint32_t delay);
    // Stores the value and gives the one pushed `delay` samples earlier (0
    // during the first `delay` samples). Without Init, the value itself.
    void Push(uint8_t value, uint8_t& out);
    // All bytes 0, back to the start.
    void Clear();
    uint32_t Delay() const { return storage_.empty() ? 0 : static_cast<uint32_t>(storage_.size() - 1); }

private:
    std::vector<uint8_t> storage_;
    std::size_t write_ = 0;
};

} // namespace SignalAnalysis
