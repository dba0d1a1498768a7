#include "core/numeric/WholeMultiple.h"

#include <cmath>

#include "core/numeric/NumericHelpers.h"

namespace k2200 {

namespace {

WholeMultipleRange default_range() { return {}; }

WholeMultipleRangeSource g_rangeSource = &default_range;

double tolerance_of(const WholeMultipleRange& range) {
    return range.resolutionMax == 0 ? 0.0 : 1.0 / static_cast<double>(range.resolutionMax);
}

} // namespace

void set_whole_multiple_range_source(WholeMultipleRangeSource source) {
    g_rangeSource = source ? source : &default_range;
}

WholeMultipleRange whole_multiple_range() { return g_rangeSource(); }

bool is_whole_multiple(uint32_t i, float x, const WholeMultipleRange& range) {
    const double product = static_cast<double>(i) * static_cast<double>(x);
    const int32_t r = round_to_int(product);
    return r > 3 && std::fabs(product - r) <= tolerance_of(range);
}

bool is_whole_multiple(uint32_t i, float x) { return is_whole_multiple(i, x, whole_multiple_range()); }

uint32_t find_whole_multiple(float x, const WholeMultipleRange& range) {
    // 64-bit counter: a maximum of 2^32 - 1 must not wrap the loop.
    for (uint64_t i = range.resolutionMin; i <= range.resolutionMax; ++i) {
        if (is_whole_multiple(static_cast<uint32_t>(i), x, range)) return static_cast<uint32_t>(i);
    }
    return range.resolutionMax;
}

uint32_t find_whole_multiple(float x) { return find_whole_multiple(x, whole_multiple_range()); }

int32_t first_whole_multiple(float x, int32_t count) {
    const double tolerance = tolerance_of(whole_multiple_range());
    for (int32_t i = 1; i < count; ++i) {
        const double product = static_cast<double>(i) * static_cast<double>(x);
        if (std::fabs(product - round_to_int(product)) <= tolerance) return i;
    }
    return 1;
}

std::vector<uint32_t> whole_multiple_list(float x, const WholeMultipleRange& conditions) {
    std::vector<uint32_t> list;
    const uint64_t base = find_whole_multiple(x);
    const uint64_t max = conditions.resolutionMax;
    if (base == 0 || base > max) return list;
    if (is_power_of_two(static_cast<uint32_t>(base))) {
        for (uint64_t n = base; n <= max; n *= 2) list.push_back(static_cast<uint32_t>(n));
    } else {
        for (uint64_t factor : {1u, 2u, 5u, 10u, 100u}) {
            const uint64_t n = base * factor;
            if (n > max) break;
            list.push_back(static_cast<uint32_t>(n));
        }
    }
    return list;
}

} // namespace k2200
