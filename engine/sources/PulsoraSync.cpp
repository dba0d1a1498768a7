#include "engine/sources/PulsoraSync.h"

namespace k2200 {

PulsoraHeadMatch FindPulsoraHead(const uint8_t* window, size_t length) {
    static constexpr uint8_t kSign[3] = {'Q', 'R', '7'};
    PulsoraHeadMatch match;
    match.position = length;
    if (!window) return match;
    for (size_t s = 0; s < length; ++s) {
        const size_t left = length - s;
        const size_t n = left < 3 ? left : 3;
        bool sign = true;
        for (size_t i = 0; i < n && sign; ++i) sign = window[s + i] == kSign[i];
        if (!sign) continue;
        match.position = s;
        if (left >= 16) {
            uint8_t x = 0;
            for (size_t i = 0; i < 15; ++i) x ^= window[s + i];
            match.computed = x;
            match.received = window[s + 15];
            match.xorMismatch = x != window[s + 15];
        }
        return match;
    }
    return match;
}

} // namespace k2200
