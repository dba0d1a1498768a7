#pragma once
// Reversing the byte order of 32-bit values in place.
#include <cstdint>
#include <vector>

namespace utils {

inline void SwapBytes32(uint32_t& value) { value = __builtin_bswap32(value); }

inline void SwapBytes32(std::vector<uint32_t>& values) {
    for (uint32_t& value : values)
        SwapBytes32(value);
}

} // namespace utils
