#pragma once
// Brings one finished signal to another sampling frequency through the same
// decimating or interpolating stages the filter banks use (factors 3 and 2).
// The caller's samples must stay alive and unchanged until Run has finished.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/chain/RateStages.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

class RateConverter {
public:
    // Sets up the stages from sourceFs to targetFs over the samples. The
    // output is empty when the rates are no multiples of each other by 2s
    // and 3s.
    void Init(int sourceFs, int targetFs, const std::vector<double>& samples);
    // One pass of the stages over the whole signal.
    void Run();
    // A copy of the output stream's samples.
    std::vector<double> GetOutput() const;

private:
    std::unique_ptr<DecimatorSet> decimators_;
    std::unique_ptr<InterpolationPath> interpolators_;
    const SignalStream* source_ = nullptr;
    const SignalStream* output_ = nullptr;
    std::unique_ptr<SignalStream> sourceStream_;
};

} // namespace SignalAnalysis
