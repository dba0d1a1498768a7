#pragma once
// The TOLM min/max reduction of a stream: of every 2 n samples it keeps the
// minimum and the maximum, the one that came first first, so the stream holds
// 2 samples per 2 n input samples (a real rate of fs / n) and keeps the
// envelope of the signal's extremes. Windows run on across blocks.
#include <cstdint>
#include <vector>

#include "processing/chain/SignalStream.h"
#include "processing/wrappers/MinMaxDetector.h"

namespace SignalAnalysis {

class TolmProcessor {
public:
    TolmProcessor() = default;
    TolmProcessor(const TolmProcessor&) = delete;
    TolmProcessor& operator=(const TolmProcessor&) = delete;

    // The stream copies the parent with reduction n and count parent count /
    // n. False for n < 1.
    bool Init(const SignalStream& parent, int n);
    // Feeds the parent's block; each completed window appends its two extremes.
    void Process();

    const SignalStream& Stream() const { return stream_; }
    // Values written by the last Process.
    int32_t OutputCount() const { return written_; }

private:
    MinMaxDetector detector_;
    SignalStream stream_;
    std::vector<double> samples_;
    const SignalStream* parent_ = nullptr;
    int32_t written_ = 0;
};

} // namespace SignalAnalysis
