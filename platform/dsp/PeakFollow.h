#pragma once
// Peak followers stepped side by side: a new peak is taken at once, otherwise
// the value decays by a factor per sample.
#include <cstddef>

namespace plat::dsp {

// For each lane c < count (1 ... 4) and i < n, from v = values[c]:
//     v = src[c][i] > v ? src[c][i] : v * decay;   dst[c][i] = v
// values[c] ends as the last v. The four lanes step in one vector, every
// lane exactly as this loop alone. dst[c] may be src[c]; other overlaps are
// not allowed.
void follow_peaks_lanes(const double* const* src, double* const* dst, size_t count, size_t n, double decay,
                        double* values);

} // namespace plat::dsp
