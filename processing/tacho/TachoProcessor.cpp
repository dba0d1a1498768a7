/*
 * Times the gaps between tacho pulses by counting samples, and turns each accepted period into a
 * frequency and a speed. Init chooses between dividing the pulses and dividing the frequency, and
 * must run before samples are fed. The inline ProcessSample handles quiet samples;
 * ProcessOtherSample takes the pulses and the time-out, and both advance the same count_.
 */
#include "processing/tacho/TachoProcessor.h"

#include <cmath>

#include "core/log/Logger.h"

namespace SignalAnalysis {

bool TachoProcessor::Init(double fs, double pulsesPerRevolution, double unitFactor, double minFrequency,
                          int32_t rejectionRatio, int32_t maxRejectedInRow) {
    refused_ = !std::isfinite(pulsesPerRevolution) || pulsesPerRevolution <= 0.0 || pulsesPerRevolution > INT32_MAX;
    if (refused_) {
        k2200::app_log().Logf(0, "TachoProcessor::Init: %g pulses per revolution refused, no speed",
                              pulsesPerRevolution);
        divider_.reset();
        divisor_ = 1;
        pulsesPerRevolution_ = 1.0;
    } else if (pulsesPerRevolution == 1.0 || pulsesPerRevolution != std::floor(pulsesPerRevolution)) {
        // A fractional number such as 2.5 cannot be reached by counting pulses, so every accepted
        // pulse is timed and UpdateSpeed divides by 2.5 instead.
        divider_.reset();
        divisor_ = 1;
        pulsesPerRevolution_ = pulsesPerRevolution;
    } else {
        divisor_ = static_cast<int32_t>(pulsesPerRevolution);
        divider_ = std::make_unique<PulseDivider>();
        divider_->Init(divisor_);
        pulsesPerRevolution_ = 1.0;
    }
    fs_ = fs;
    unitFactor_ = unitFactor;
    rejectionRatio_ = rejectionRatio;
    maxRejectedInRow_ = maxRejectedInRow;
    updated_ = false;
    // Comes after the assignments above, since Reset clears the new divider and works out the
    // speed from the new factors.
    Reset();
    // No time-out for a minimum frequency of 0 or below, or beyond the counter.
    const double samples = std::trunc(fs / (pulsesPerRevolution_ * minFrequency) + 0.5);
    timeout_ = (minFrequency > 0.0 && samples >= 0.0 && samples < INT32_MAX) ? static_cast<int32_t>(samples)
                                                                             : INT32_MAX;
    return !refused_;
}

void TachoProcessor::Reset() {
    armed_ = false;
    period_ = count_ = rejectedAt_ = rejectedInRow_ = 0;
    lastFrequency_ = outputFrequency_ = 0.0;
    if (divider_) divider_->Clear();
    UpdateSpeed();
}

bool TachoProcessor::ProcessOtherSample(bool pulse, bool& counted) {
    if (refused_) return false;
    if (count_ < INT32_MAX) ++count_;  // held at the top when there is no time-out
    if (!pulse) {
        if (count_ > timeout_) {
            // With a time-out of 2000 the 2001st sample without a counted pulse lands here. Reset
            // also sets count_ to 0, so a lasting silence reports again after the same number of
            // samples.
            Reset();
            updated_ = true;
            return true;
        }
        return false;
    }
    if (!armed_) {
        // The first pulse only starts the timing.
        armed_ = true;
        count_ = 0;
        return false;
    }
    // As doubles: the product of three 32-bit counts does not overflow there.
    if (static_cast<double>(count_ - rejectedAt_) * divisor_ * rejectionRatio_ < period_) {
        // Without a divider, a period of 800 and a ratio of 8 reject gaps below 100 samples. While
        // period_ is 0 nothing is rejected.
        rejectedAt_ = count_;
        if (++rejectedInRow_ >= maxRejectedInRow_) Reset();
        return false;
    }
    rejectedAt_ = 0;
    rejectedInRow_ = 0;
    if (divider_) {
        counted = divider_->Feed(true);
        if (!counted) return false;  // the pulse only advanced the divider
    } else {
        counted = true;
    }
    updated_ = true;
    const int32_t previous = period_;
    period_ = count_;
    count_ = 0;
    // count_ was raised on entry, so the period is at least 1 here.
    const double f = fs_ / period_;
    if (previous == 0) {
        lastFrequency_ = outputFrequency_ = f;
    } else {
        outputFrequency_ = (f + lastFrequency_) * 0.5;
        lastFrequency_ = f;
    }
    UpdateSpeed();
    return false;
}

} // namespace SignalAnalysis
