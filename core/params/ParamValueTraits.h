#pragma once
// The binary form and the equality of each parameter value type. A typed
// parameter writes its field as exactly kSize little-endian bytes and compares
// values with Equal. Record types specialise ParamValueTraits beside their
// definition.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/units/Unit.h"
#include "platform/ByteOrder.h"

namespace k2200 {

template <class T, class Enable = void>
struct ParamValueTraits;

// Integers, reals and the 32-bit parameter enumerations. Equality is the
// type's own: a NaN equals nothing, so setting a NaN always proceeds.
template <class T>
struct ParamValueTraits<T, std::enable_if_t<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ||
                                            std::is_enum_v<T>>> {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);
    static_assert(!std::is_enum_v<T> || sizeof(T) == 4, "parameter enumerations are 32-bit");
    static constexpr uint32_t kSize = sizeof(T);

    static void Encode(const T& value, uint8_t* out) { plat::store_le(out, value); }
    static T Decode(const uint8_t* in) { return plat::load_le<T>(in); }
    static bool Equal(const T& a, const T& b) { return a == b; }
};

// One byte; any byte other than 0 reads as true.
template <>
struct ParamValueTraits<bool> {
    static constexpr uint32_t kSize = 1;

    static void Encode(const bool& value, uint8_t* out) { out[0] = value ? 1 : 0; }
    static bool Decode(const uint8_t* in) { return in[0] != 0; }
    static bool Equal(bool a, bool b) { return a == b; }
};

// The unit record as held: size word, id, prefix, user text, code page.
template <>
struct ParamValueTraits<Unit> {
    static constexpr uint32_t kSize = Unit::kSerializedSize;

    static void Encode(const Unit& unit, uint8_t* out) {
        plat::store_le(out, unit.size);
        plat::store_le(out + 4, unit.id);
        plat::store_le(out + 8, unit.prefix);
        std::memcpy(out + 12, unit.userText, Unit::kUserTextSize);
        plat::store_le(out + 12 + Unit::kUserTextSize, unit.codePage);
    }
    static Unit Decode(const uint8_t* in) {
        Unit unit;
        unit.size = plat::load_le<uint32_t>(in);
        unit.id = plat::load_le<uint32_t>(in + 4);
        unit.prefix = plat::load_le<uint32_t>(in + 8);
        std::memcpy(unit.userText, in + 12, Unit::kUserTextSize);
        unit.codePage = plat::load_le<uint32_t>(in + 12 + Unit::kUserTextSize);
        return unit;
    }
    static bool Equal(const Unit& a, const Unit& b) { return a == b; }
};
static_assert(12 + Unit::kUserTextSize + 4 == Unit::kSerializedSize);

} // namespace k2200
