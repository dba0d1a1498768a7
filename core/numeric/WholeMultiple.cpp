/*
 * Finds counts whose product with a float ratio lands on an integer within a tolerance. The test
 * and the searches share that tolerance, read afresh from the global conditions at each call. The
 * list builder scales the searched base up to the cap it is given.
 */
#include "core/numeric/WholeMultiple.h"

#include <cmath>

#include "core/numeric/NumericHelpers.h"
#include "core/params/ParamsConditions.h"

namespace k2200 {

namespace {

double tolerance() {
    const uint32_t max = params_conditions().resolutionMax;
    return max == 0 ? 0.0 : 1.0 / static_cast<double>(max);
}

bool is_whole(uint32_t i, float x, double tol) {
    const double product = static_cast<double>(i) * static_cast<double>(x);
    const int32_t r = round_to_int(product);
    // With x = 0.5, a count of 4 gives 2 and is refused, while 8 gives 4 and passes.
    return r > 3 && std::fabs(product - r) <= tol;
}

} // namespace

bool is_whole_multiple(uint32_t i, float x) { return is_whole(i, x, tolerance()); }

uint32_t find_whole_multiple(float x) {
    const ParamsConditions& conditions = params_conditions();
    const double tol = tolerance();
    // A 64-bit counter: a maximum of 2^32 - 1 must not wrap the loop.
    for (uint64_t i = conditions.resolutionMin; i <= conditions.resolutionMax; ++i) {
        if (is_whole(static_cast<uint32_t>(i), x, tol)) return static_cast<uint32_t>(i);
    }
    // This fallback has not passed the test; is_whole_multiple tells it from a real match.
    return conditions.resolutionMax;
}

// no program calls this: one of the whole-multiple counts; callers use find_whole_multiple
int32_t first_whole_multiple(float x, int32_t count) {
    const double tol = tolerance();
    for (int32_t i = 1; i < count; ++i) {
        const double product = static_cast<double>(i) * static_cast<double>(x);
        if (std::fabs(product - round_to_int(product)) <= tol) return i;
    }
    return 1;
}

std::vector<uint32_t> whole_multiple_list(float x, const ParamsConditions& conditions) {
    std::vector<uint32_t> list;
    // Searched in the global range, not the argument's, so base can exceed max.
    const uint64_t base = find_whole_multiple(x);
    const uint64_t max = conditions.resolutionMax;
    // A base of 0 would stay 0 under doubling and never pass max.
    if (base == 0 || base > max) return list;
    if (is_power_of_two(static_cast<uint32_t>(base))) {
        for (uint64_t n = base; n <= max; n *= 2) list.push_back(static_cast<uint32_t>(n));
    } else {
        // For x = 2.56 and the default range, base 25 gives 25, 50, 125, 250 and 2500.
        for (uint64_t factor : {1u, 2u, 5u, 10u, 100u}) {
            const uint64_t n = base * factor;
            if (n > max) break;
            list.push_back(static_cast<uint32_t>(n));
        }
    }
    return list;
}

} // namespace k2200
