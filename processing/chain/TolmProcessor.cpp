#include "processing/chain/TolmProcessor.h"

namespace SignalAnalysis {

bool TolmProcessor::Init(const SignalStream& parent, int n) {
    if (n < 1) return false;
    detector_.Init(n);
    samples_.assign(parent.count > 0 ? static_cast<size_t>(parent.count / n) : 0, 0.0);
    stream_.DeriveFrom(parent);
    stream_.reduction = n;
    stream_.samples = samples_.data();
    stream_.count = static_cast<int32_t>(samples_.size());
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
        // A block that is no whole number of windows can complete one more
        // window than the stream holds; its pair is dropped.
        if (k + 2 <= room) {
            samples_[k++] = detector_.First();
            samples_[k++] = detector_.Second();
        }
    }
    written_ = static_cast<int32_t>(k);
}

} // namespace SignalAnalysis
