#pragma once
// The rising half of a Hann window over the first samples of a device's
// initialisation interval, so the filters settle on a signal that starts at 0.
// The interval has the same length pass after pass, so its weights are
// computed once per length and shared by every device (under a lock; a table
// stays valid while a device holds it, also after the cache drops it).
#include <cstdint>
#include <memory>
#include <vector>

class SettlingTaper {
public:
    // The tables kept hold at most this many weights in all (16 MB); the
    // oldest go first. A longer interval gets no table at all.
    static constexpr uint64_t kMaxTableLength = uint64_t{1} << 21;

    // 0.5 (1 - cos(2 pi n / (2 length - 1))) for n < length.
    static double Weight(uint64_t n, uint64_t length);
    // The weights for n = 0 .. length - 1, each exactly Weight(n, length);
    // null for length 0 and above kMaxTableLength (the caller then weighs
    // sample by sample).
    static std::shared_ptr<const std::vector<double>> Table(uint64_t length);
};
