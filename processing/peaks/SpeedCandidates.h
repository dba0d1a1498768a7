#pragma once
// The running-speed (or line-frequency) candidates of a detection spectrum:
// the peaks the peak search finds above 5 % of the spectrum's maximum, in the
// order it reports them.
#include <cstdint>
#include <vector>

// peakSchema: the lines of a peak window (the "peak schema" setting; below 3
// counts as 3); windowKind: the spectrum's window (0 hanning, 1 rectangular).
std::vector<double> SpeedCandidates(const double* values, int32_t count, double lineSpacing, int32_t peakSchema,
                                    int32_t windowKind);
