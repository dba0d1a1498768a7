#include "engine/stethoscope/UltrasoundProcessor.h"

#include <algorithm>
#include <cfloat>

#include "core/log/Logger.h"
#include "processing/tools/BlockStatistics.h"

UltrasoundProcessor::UltrasoundProcessor(const double* input, int32_t n, double fs)
    : input_(input), n_(std::max<int32_t>(0, n)), fs_(fs), band_(static_cast<size_t>(n_), 0.0),
      product_(static_cast<size_t>(n_), 0.0), carrier_(1.0, 0.0, kCarrierHz, fs) {
    filtersReady_ = highPass_.InitHighPass(false, fs, kLowCornerHz, 0, 1.0, 1.0) &&
                    lowPass_.InitLowPass(false, fs, kHighCornerHz);
    if (!filtersReady_)
        k2200::app_log().Logf(0, "UltrasoundProcessor: band filters for %g Hz cannot be set up, the band reads 0", fs);
    const int64_t blocks = n_ > 0 ? static_cast<int64_t>(fs) / (4 * static_cast<int64_t>(n_)) : 0;
    window_ = static_cast<int32_t>(std::min<int64_t>(blocks, INT32_MAX));
    // A chunk never grows past this: no reallocation while it fills.
    bandHistory_.reserve(kHistorySamples + static_cast<size_t>(n_));
    productHistory_.reserve(kHistorySamples + static_cast<size_t>(n_));
    const uint32_t w = window_ > 0 ? static_cast<uint32_t>(window_) : 0;
    // The first block restarts both statistics.
    rms_.count = peak_.count = w;
    rms_.done = peak_.done = w;
}

void UltrasoundProcessor::Process(UltrasoundResult& result) {
    if (n_ == 0) return;
    double* band = band_.data();
    if (!input_ || !filtersReady_ || !highPass_.FilterTo(input_, band, n_) || !lowPass_.Filter(band, n_))
        std::fill(band_.begin(), band_.end(), 0.0);

    bandHistory_.insert(bandHistory_.end(), band_.begin(), band_.end());
    if (bandHistory_.size() >= kHistorySamples) {
        result.bandHistory.swap(bandHistory_);
        bandHistory_.clear();
    }

    double peak = SignalAnalysis::MaxAbsInRange(band, 0, n_ - 1, n_, 0.0);
    double rms = SignalAnalysis::RmsInRange(band, 0, n_ - 1, n_, 0.0);
    bool publish = true;
    if (window_ > 1) {
        for (SignalAnalysis::AvgStat<double>* stat :
             {static_cast<SignalAnalysis::AvgStat<double>*>(&rms_), static_cast<SignalAnalysis::AvgStat<double>*>(&peak_)}) {
            if (stat->done >= stat->count) {
                stat->done = 0;
                stat->Reset();
            }
            ++stat->done;
        }
        rms_.Add(rms);
        peak_.Add(peak);
        publish = rms_.done >= rms_.count;
    }
    if (publish) {
        result.level = peak;
        // A silent band has no crest factor: the no-value mark, never a division by 0.
        result.crestFactor = rms > 0.0 ? peak / rms : DBL_MAX;
    }

    for (int32_t i = 0; i < n_; ++i) product_[static_cast<size_t>(i)] = carrier_.Next() * band[i];
    productHistory_.insert(productHistory_.end(), product_.begin(), product_.end());
    if (productHistory_.size() >= kHistorySamples) {
        result.productHistory.swap(productHistory_);
        productHistory_.clear();
    }
}
