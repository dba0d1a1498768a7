#pragma once
// Counts of samples, lines or periods whose product with a ratio (a frequency
// resolution, a ratio of two rates) is a whole number, searched within the
// count range of the parameter conditions (resolutionMin to resolutionMax,
// by default 4 to 100000). The tolerance of "whole" is 1 / resolutionMax.
#include <cstdint>
#include <vector>

namespace k2200 {

struct WholeMultipleRange {
    uint32_t resolutionMin = 4;
    uint32_t resolutionMax = 100000;
};

// The range the functions without a range argument use: the global parameter
// conditions' resolution range. The source is replaceable so that the
// conditions record can provide it; null restores the defaults.
using WholeMultipleRangeSource = WholeMultipleRange (*)();
void set_whole_multiple_range_source(WholeMultipleRangeSource source);
WholeMultipleRange whole_multiple_range();

// round(i x) > 3 and |i x - round(i x)| <= tolerance (halves rounded away from
// zero). A maximum count of 0 leaves no tolerance.
bool is_whole_multiple(uint32_t i, float x);
bool is_whole_multiple(uint32_t i, float x, const WholeMultipleRange& range);
// The smallest count of the range for which is_whole_multiple holds; the
// maximum count when none does.
uint32_t find_whole_multiple(float x);
uint32_t find_whole_multiple(float x, const WholeMultipleRange& range);
// The smallest i from 1 to count - 1 with |i x - round(i x)| <= tolerance (no
// "above 3" condition); 1 when there is none or count <= 1.
int32_t first_whole_multiple(float x, int32_t count);
// The counts offered: base = find_whole_multiple(x); none when base exceeds the
// conditions' maximum (or is 0); a power of two gives base, 2 base, 4 base ...;
// otherwise base, 2, 5, 10 and 100 times base, up to the maximum.
std::vector<uint32_t> whole_multiple_list(float x, const WholeMultipleRange& conditions);
// Any conditions record with a resolutionMax field.
template <class Conditions>
std::vector<uint32_t> whole_multiple_list(float x, const Conditions& conditions) {
    WholeMultipleRange range = whole_multiple_range();
    range.resolutionMax = conditions.resolutionMax;
    return whole_multiple_list(x, range);
}

} // namespace k2200
