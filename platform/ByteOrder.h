#pragma once
// Explicit little-endian reads and writes for everything stored or sent.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace plat {

template <typename T>
inline T load_le(const void* src) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, src, sizeof(T));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    }
    return value;
}

template <typename T>
inline void store_le(void* dst, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    }
    std::memcpy(dst, &value, sizeof(T));
}

// Appends the little-endian bytes of a value to a byte string.
template <typename T>
inline void append_le(std::string& out, T value) {
    char buf[sizeof(T)];
    store_le(buf, value);
    out.append(buf, sizeof(T));
}

} // namespace plat
