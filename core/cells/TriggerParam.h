#pragma once
// The trigger settings record that the parameter conditions may point to for
// the averaging checks. Only its trigger mode, the third 32-bit word, is read
// by the cell code; the record is copied whole. The trigger settings
// themselves live in the source slot's measurement settings, which fill the
// mode; the other words are reserved so that the record keeps its 64 bytes.
#include <array>
#include <cstdint>

namespace k2200 {

struct TriggerParam {
    static constexpr uint32_t kSize = 64;

    uint32_t size = kSize;
    uint32_t reserved0 = 0;
    int32_t mode = 0;  // trigger mode
    std::array<uint32_t, 13> reserved{};
};
static_assert(sizeof(TriggerParam) == TriggerParam::kSize);

} // namespace k2200
