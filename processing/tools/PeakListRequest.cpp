/*
 * Lists the strong peaks of a spectrum by energy. Init only stores the pointer and the settings,
 * so the array must stay alive until Find has run. Find derives its threshold from the spectrum
 * itself, sorts what the search returns and appends it to the caller's list.
 */
#include "processing/tools/PeakListRequest.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "processing/peaks/PeakSearch.h"
#include "processing/peaks/VectorStats.h"

namespace SignalAnalysis {

void PeakListRequest::Init(const double* values, int32_t count, double spacing, int32_t width, int32_t kind) {
    values_ = values;
    count_ = count;
    spacing_ = spacing;
    width_ = width;
    kind_ = kind;
}

void PeakListRequest::Find(std::vector<std::pair<double, double>>& out) const {
    // The negated comparison turns away a NaN spacing as well as zero and negative ones; out is
    // then left as it was.
    if (!values_ || count_ <= 0 || !(spacing_ > 0.0)) return;
    auto abscissa = std::make_shared<AbscissaForPeakByParams>(0.0, spacing_);
    const double threshold = 5.0 / 100.0 * Energy(values_, count_);
    PeakSearch search(values_, count_, abscissa, kind_);
    auto bands = search.FindBands(width_, threshold, 0, INT_MAX);
    // Collected and sorted apart from out, so pairs already in out keep their places. Equal
    // energies stay in the order in which FindBands gave them.
    std::vector<std::pair<double, double>> found;
    found.reserve(bands.size());
    for (auto& band : bands) found.emplace_back(search.PeakFrequency(band), band.Energy());
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    out.insert(out.end(), found.begin(), found.end());
}

} // namespace SignalAnalysis
