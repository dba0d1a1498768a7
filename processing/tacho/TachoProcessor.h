#pragma once
// Turns a per-sample tacho pulse flag into a machine speed: the time between
// counted pulses in samples, pulses that come too soon after the previous one
// rejected, the mean of the last two pulse frequencies, and the speed dropped
// to zero after a time-out without pulses. A whole number of pulses per
// revolution other than 1 goes through a PulseDivider, so that whole
// revolutions are timed. Nothing allocates after Init.
#include <cstdint>
#include <memory>

#include "processing/tacho/PulseDivider.h"

namespace SignalAnalysis {

class TachoProcessor {
public:
    // minFrequency: revolutions per second below which the speed is 0 (0 or
    // below: no time-out). Pulses per revolution of 0 or below, not finite or
    // beyond 32 bits are refused: logged, false, and the processor then gives
    // no speed until initialised again.
    bool Init(double fs, double pulsesPerRevolution, double unitFactor, double minFrequency, int32_t rejectionRatio,
              int32_t maxRejectedInRow);
    // One sample. The result is true only when this sample's time-out cleared
    // the speed; counted is true when the sample's pulse was counted as a revolution.
    // Inline for the samples without a pulse and before the time-out, which
    // are nearly all: the decoders call it for every sample.
    bool ProcessSample(bool pulse, bool& counted) {
        counted = false;
        if (!pulse && !refused_ && count_ < timeout_) {
            ++count_;
            return false;
        }
        return ProcessOtherSample(pulse, counted);
    }
    // output frequency / pulses per revolution x unit factor, worked out when
    // the frequency changes (the decoders read it for every sample).
    double GetSpeed() const { return speed_; }
    // Clears the measurement (not the updated flag).
    void Reset();

    bool IsUpdated() const { return updated_; }
    bool IsArmed() const { return armed_; }
    int32_t Period() const { return period_; }
    int32_t TimeoutSamples() const { return timeout_; }
    int32_t Divisor() const { return divisor_; }
    bool HasDivider() const { return divider_ != nullptr; }

private:
    bool ProcessOtherSample(bool pulse, bool& counted);
    void UpdateSpeed() { speed_ = refused_ ? 0.0 : outputFrequency_ / pulsesPerRevolution_ * unitFactor_; }

    bool armed_ = false;
    double fs_ = 0.0;
    double lastFrequency_ = 0.0;
    double outputFrequency_ = 0.0;
    double speed_ = 0.0;
    int32_t count_ = 0;
    int32_t period_ = 0;
    int32_t rejectionRatio_ = 8;
    int32_t rejectedAt_ = 0;
    int32_t rejectedInRow_ = 0;
    int32_t maxRejectedInRow_ = 10;
    int32_t timeout_ = INT32_MAX;
    double pulsesPerRevolution_ = 1.0;
    int32_t divisor_ = 1;
    double unitFactor_ = 1.0;
    bool updated_ = false;
    bool refused_ = false;
    std::unique_ptr<PulseDivider> divider_;
};

} // namespace SignalAnalysis
