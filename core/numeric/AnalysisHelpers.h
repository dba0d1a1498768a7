#pragma once
// Small numeric helpers of the processors and graphs: exponential averaging,
// sample index and time in milliseconds, and version numbers.
#include <cstdint>
#include <vector>

namespace k2200 {

// The factor by which a value's weight shrinks per step so that after n steps
// it is 5 %: 0.05^(1/n). n below 1 (and NaN) counts as 1.
double exp_avg_coefficient(double n);

// (index - offset) x step x 1000: the time of a sample in milliseconds for a
// sample step in seconds.
double index_to_ms(int64_t index, double step, int64_t offset);
// offset + the integer part (towards zero) of ms / (step x 1000). A quotient
// that is not a number (a step of 0 with ms 0) adds nothing; the result
// saturates at the 64-bit range instead of being undefined.
int64_t ms_to_index(double ms, double step, int64_t offset);

// Version numbers as components, most significant first; a missing component
// counts as 0. True when a is b or later.
bool version_at_least(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

} // namespace k2200
