#pragma once
// Small checks of single stored settings, for records that check themselves
// (record and signal-source settings). Each takes the value, its default, the
// parameter identifier and the check context: a value that passes stays; with
// auto-correction on and a usable default the value becomes the default and
// the check passes; otherwise an issue is appended (when the context has a
// list) and the check fails. Nothing throws.
#include <cstdint>
#include <memory>
#include <span>

#include "core/params/LimitValue.h"
#include "core/params/ParamsConditions.h"

namespace k2200 {

// value >= 0; the default is usable when it is >= 0. Kind 9. NaN fails.
bool check_not_negative(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx);
// value <= the limit's value (inclusive); the default is usable when it is
// within the limit. Kind 4, the issue carries the limit object. NaN fails.
bool check_not_above(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx,
                     const std::shared_ptr<const LimitValueTempl<float>>& limit);
// 0 <= value < count; the correction is the default when it is in range, else 0.
// Kind 1.
bool check_index(int32_t& value, int32_t defaultValue, int32_t count, uint32_t id, ParamCheckContext& ctx);
// value < count; the default is usable when it is below count. Kind 1.
bool check_below(uint8_t& value, uint8_t defaultValue, uint8_t count, uint32_t id, ParamCheckContext& ctx);
// value != 0; the default is usable when it is not 0. Kind 10.
bool check_not_zero(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx);
// value is one of the listed values; the default is usable when it is listed.
// Kind 1.
bool check_in_list(int32_t& value, int32_t defaultValue, std::span<const int32_t> list, uint32_t id,
                   ParamCheckContext& ctx);

// Element-wise equality of count values (floats compare as floats). Two null
// arrays are equal only for a count of 0; a null and a present array never.
bool values_equal(const int32_t* a, const int32_t* b, uint32_t count);
bool values_equal(const float* a, const float* b, uint32_t count);

} // namespace k2200
