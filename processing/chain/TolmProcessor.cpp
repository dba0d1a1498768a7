#include "processing/chain/TolmProcessor.h"

#include <algorithm>

namespace SignalAnalysis {

bool TolmProcessor::Init(const SignalStream& parent, int n) {
    if (n < 1) return false;
    detector_.Init(n);
    // Windows run on across blocks: a block that is no whole number of
    // windows (a recording's block of 800 samples, windows of 128) completes
    // one window more in some blocks than in others, and the stream's rate
    // counter reads one sample past count / n in each. Room for the most a
    // block completes.
    const int32_t count = parent.count > 0 ? parent.count / n : 0;
    const int32_t pairs = parent.count > 0 ? (parent.count - 1) / (2 * n) + 1 : 0;
    samples_.assign(static_cast<size_t>(std::max(count, 2 * pairs)), 0.0);
    stream_.DeriveFrom(parent);
    stream_.reduction = n;
    stream_.samples = samples_.data();
    stream_.count = count;
    stream_.ScaleRateDown(n);
    parent_ = &parent;
    written_ = 0;
    return true;
}

void TolmProcessor::Process() {
    written_ = 0;
    if (!parent_ || !parent_->samples) return;
    const double* x = parent_->samples;
    const size_t room = samples_.size();
    size_t k = 0;
    for (int32_t i = 0; i < parent_->count; ++i) {
        if (!detector_.Process(x[i])) continue;
        if (k + 2 <= room) {
            samples_[k++] = detector_.First();
            samples_[k++] = detector_.Second();
        }
    }
    written_ = static_cast<int32_t>(k);
}

} // namespace SignalAnalysis
