#pragma once
// Little-endian 32-bit fields as the simulated engine-protocol peers read and
// write them, from their own code.
#include <cstdint>

namespace testpeers {

inline int32_t get_i32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline void put_i32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

} // namespace testpeers
