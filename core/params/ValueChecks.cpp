/*
 * Each check returns early when its value passes and otherwise hands over to settle, which alone
 * chooses between writing the default and appending an issue. The checks differ in their
 * condition, in how they judge the default and in the issue kind. The array comparisons share one
 * template and use no context.
 */
#include "core/params/ValueChecks.h"

#include <algorithm>
#include <utility>

namespace k2200 {

namespace {

// Correction comes before reporting, so a corrected value leaves no issue behind. On failure the
// value stays as it was.
template <class T>
bool settle(T& value, T defaultValue, bool defaultUsable, uint32_t kind, uint32_t id, ParamCheckContext& ctx,
            std::shared_ptr<const LimitValue> limit = {}) {
    if (ctx.autoCorrect && defaultUsable) {
        value = defaultValue;
        return true;
    }
    if (ctx.issues) ctx.issues->push_back(ParamIssue{kind, id, 0, std::move(limit)});
    return false;
}

// A count of 0 is settled before the pointers are looked at. A NaN element makes even an array
// compared with itself unequal.
template <class T>
bool arrays_equal(const T* a, const T* b, uint32_t count) {
    if (count == 0) return true;
    if (!a || !b) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

} // namespace

bool check_not_negative(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx) {
    if (value >= 0.0f) return true;
    return settle(value, defaultValue, defaultValue >= 0.0f, kIssueMustBeNonNegative, id, ctx);
}

bool check_not_above(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx,
                     const std::shared_ptr<const LimitValueTempl<float>>& limit) {
    // Without a limit the value fails and no default is usable, so auto-correction cannot help;
    // the 0 is then never compared.
    const float bound = limit ? limit->GetValue() : 0.0f;
    if (limit && value <= bound) return true;
    return settle(value, defaultValue, limit && defaultValue <= bound, kIssueMustBeLessOrEq, id, ctx, limit);
}

bool check_index(int32_t& value, int32_t defaultValue, int32_t count, uint32_t id, ParamCheckContext& ctx) {
    if (value >= 0 && value < count) return true;
    // With count 3 and value 5, a default of 2 gives 2, a default of 7 gives 0.
    const int32_t correction = defaultValue >= 0 && defaultValue < count ? defaultValue : 0;
    return settle(value, correction, true, kIssueInvalidValue, id, ctx);
}

bool check_below(uint8_t& value, uint8_t defaultValue, uint8_t count, uint32_t id, ParamCheckContext& ctx) {
    if (value < count) return true;
    return settle(value, defaultValue, defaultValue < count, kIssueInvalidValue, id, ctx);
}

bool check_not_zero(float& value, float defaultValue, uint32_t id, ParamCheckContext& ctx) {
    // NaN differs from 0, so it passes here.
    if (value != 0.0f) return true;
    return settle(value, defaultValue, defaultValue != 0.0f, kIssueMustNotBeZero, id, ctx);
}

bool check_in_list(int32_t& value, int32_t defaultValue, std::span<const int32_t> list, uint32_t id,
                   ParamCheckContext& ctx) {
    auto listed = [&](int32_t v) { return std::find(list.begin(), list.end(), v) != list.end(); };
    if (listed(value)) return true;
    return settle(value, defaultValue, listed(defaultValue), kIssueInvalidValue, id, ctx);
}

bool values_equal(const int32_t* a, const int32_t* b, uint32_t count) { return arrays_equal(a, b, count); }
bool values_equal(const float* a, const float* b, uint32_t count) { return arrays_equal(a, b, count); }

} // namespace k2200
