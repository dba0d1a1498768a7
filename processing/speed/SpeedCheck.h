#pragma once
// The speed check of one channel: collects the channel's samples until a
// record of N points (the power of two that gives the wanted resolution) is
// full, then takes the flat-top magnitude spectrum and reports the strongest
// peak within the tolerance band around the expected speed (the whole
// spectrum when no speed is expected). Runs on the module's data-processing
// thread only.
//
// Settings that make no usable record (a resolution that is not a positive
// finite number, a sampling frequency that is not positive, a record of more
// than 2^24 points, or memory that cannot be had) make a check that is not
// valid: the refusal is logged once, nothing is allocated and the speed stays
// 0.
#include <cstdint>
#include <memory>

#include "core/records/SpeedCheckSettings.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/SampleBuffer.h"
#include "processing/transforms/WindowVector.h"

namespace SignalAnalysis {

class PeakSearch;

class SpeedCheck {
public:
    static constexpr int64_t kMaxPoints = int64_t{1} << 24;

    SpeedCheck(const k2200::SpeedCheckSettings& settings, double fs, int channelIndex);
    ~SpeedCheck();
    SpeedCheck(const SpeedCheck&) = delete;
    SpeedCheck& operator=(const SpeedCheck&) = delete;

    // Appends the block; when the record becomes full a new speed is taken
    // and the next block starts a new record (the rest of this one is
    // dropped). The current speed in Hz, 0 while there is none.
    double Process(const double* values, int n);
    // An empty record and no speed.
    void Reset();

    bool IsValid() const { return valid_; }
    double Speed() const { return speed_; }
    const k2200::SpeedCheckSettings& Settings() const { return settings_; }
    int32_t ChannelIndex() const { return channelIndex_; }
    // N; 0 for a check that is not valid.
    int32_t RecordLength() const { return valid_ ? samples_.Capacity() : 0; }
    double LineSpacing() const { return lineSpacing_; }
    double LowerHz() const { return lowerHz_; }
    double UpperHz() const { return upperHz_; }

private:
    double speed_ = 0.0;
    k2200::SpeedCheckSettings settings_;
    SampleBuffer samples_;
    SampleBuffer spectrum_;
    RealFft fft_;
    WindowVector window_;
    std::unique_ptr<PeakSearch> search_;
    int32_t channelIndex_ = 0;
    double lowerHz_ = 0.0;
    double upperHz_ = 0.0;
    double lineSpacing_ = 0.0;
    bool valid_ = false;
};

} // namespace SignalAnalysis
