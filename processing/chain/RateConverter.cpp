/*
 * Resamples one whole signal with the filter banks' stages: Init wraps the caller's samples as a
 * stream and builds a decimator set, an interpolation path or neither, Run computes the stages,
 * and GetOutput copies the last stream.
 */
#include "processing/chain/RateConverter.h"

namespace SignalAnalysis {

void RateConverter::Init(int sourceFs, int targetFs, const std::vector<double>& samples) {
    // The stages hold pointers into the old source stream: they go first.
    decimators_.reset();
    interpolators_.reset();
    output_ = nullptr;
    sourceStream_ = std::make_unique<SignalStream>();
    sourceStream_->fs = sourceFs;
    sourceStream_->f2 = static_cast<float>(sourceFs);
    sourceStream_->samples = samples.data();
    sourceStream_->count = static_cast<int32_t>(samples.size());
    StreamRequest request;
    request.channel = sourceStream_->channel;
    request.fs = targetFs;
    request.f2 = static_cast<float>(targetFs);
    source_ = sourceStream_.get();
    // From 48000, a target of 16000 goes down by 3 and 96000 goes up by 2. At equal rates the
    // output is the source itself, and Run has nothing to do.
    if (targetFs < sourceFs) {
        decimators_ = std::make_unique<DecimatorSet>();
        decimators_->SetRoot(source_);
        output_ = decimators_->GetPath(request);
    } else if (targetFs > sourceFs) {
        interpolators_ = std::make_unique<InterpolationPath>();
        interpolators_->SetSource(source_);
        output_ = interpolators_->GetPath(request);
    } else {
        output_ = source_;
    }
}

void RateConverter::Run() {
    if (decimators_) decimators_->Process();
    if (interpolators_) interpolators_->Process();
}

// no program calls this: no processor converts a stream's rate through this converter
std::vector<double> RateConverter::GetOutput() const {
    // output_ is null when GetPath could not reach the target rate.
    if (!output_ || !output_->samples || output_->count <= 0) return {};
    return std::vector<double>(output_->samples, output_->samples + output_->count);
}

} // namespace SignalAnalysis
