/*
 * Runs a peak search over a whole spectrum whose abscissa starts at 0 and returns the interpolated
 * frequency of each band found, or an empty list for unusable input.
 */
#include "processing/peaks/SpeedCandidates.h"

#include <algorithm>
#include <memory>

#include "processing/peaks/PeakSearch.h"

std::vector<double> SpeedCandidates(const double* values, int32_t count, double lineSpacing, int32_t peakSchema,
                                    int32_t windowKind) {
    std::vector<double> out;
    // The negated comparison also rejects a NaN spacing.
    if (!values || count < 3 || !(lineSpacing > 0)) return out;
    const double maximum = *std::max_element(values, values + count);
    if (!(maximum > 0)) return out;
    auto abscissa = std::make_shared<SignalAnalysis::AbscissaForPeakByParams>(0.0, lineSpacing);
    SignalAnalysis::PeakSearch search(values, count, abscissa, windowKind);
    // The end line -1 stands for the last line; a peakSchema of 0 gives windows of 3.
    std::vector<SignalAnalysis::SpectralBand> bands = search.FindBands(std::max(3, peakSchema), 0.05 * maximum, 0, -1);
    for (auto& band : bands) out.push_back(search.PeakFrequency(band));
    return out;
}
