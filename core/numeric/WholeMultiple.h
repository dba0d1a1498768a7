#pragma once
// Counts of samples, lines or periods whose product with a ratio (a frequency
// resolution, a ratio of two rates) is a whole number, searched within the
// count range of the global parameter conditions (resolutionMin to
// resolutionMax, by default 4 to 100000). The tolerance of "whole" is
// 1 / resolutionMax; a maximum of 0 leaves no tolerance.
#include <cstdint>
#include <vector>

namespace k2200 {

struct ParamsConditions;

// round(i x) > 3 and |i x - round(i x)| <= tolerance (halves rounded away from
// zero).
bool is_whole_multiple(uint32_t i, float x);
// The smallest count of the range for which is_whole_multiple holds; the
// maximum count when none does.
uint32_t find_whole_multiple(float x);
// The smallest i from 1 to count - 1 with |i x - round(i x)| <= tolerance (no
// "above 3" condition); 1 when there is none or count <= 1.
int32_t first_whole_multiple(float x, int32_t count);
// The counts offered: base = find_whole_multiple(x); none when base exceeds the
// given conditions' resolutionMax (or is 0); a power of two gives base,
// 2 base, 4 base ...; otherwise base, 2, 5, 10 and 100 times base, up to that
// maximum.
std::vector<uint32_t> whole_multiple_list(float x, const ParamsConditions& conditions);

} // namespace k2200
