/*
 * Serves speeds to readers from either a single value or a stored block, and derives a search
 * interval from another source's speed. Both kinds of source fill the caller's arrays to the
 * requested length, whatever they hold. The stored data is read under lock_, so a reader never
 * sees a half-written update. The interval code keeps no copy of the speed and asks its source on
 * each call.
 */
#include "processing/speed/SpeedSource.h"

#include <algorithm>

#include "platform/dsp/VectorOps.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

// Publish needs no lock here, because no other thread can know the object yet.
ValueSpeedSource::ValueSpeedSource(double value) { Publish(value); }

void ValueSpeedSource::SetValue(double value) {
    std::lock_guard<std::mutex> guard(lock_);
    Publish(value);
}

void ValueSpeedSource::GetSpeeds(bool, double* speeds, uint8_t* flags, unsigned count, bool& valid) {
    double value = 0.0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        valid = hasValue_;
        value = value_;
    }
    // The fill works on local copies, so a long block does not hold up whoever sets the value.
    plat::dsp::set(value, speeds, count);
    std::fill(flags, flags + count, uint8_t{0});
}

double ValueSpeedSource::GetSpeed(unsigned) {
    std::lock_guard<std::mutex> guard(lock_);
    // 0 can mean a present speed of 0 or none at all; HasSpeed tells them apart.
    return value_;
}

bool ValueSpeedSource::HasSpeed() {
    std::lock_guard<std::mutex> guard(lock_);
    return hasValue_;
}

void SignalSpeedSource::GetSpeeds(bool withFlags, double* speeds, uint8_t* flags, unsigned count, bool& valid) {
    std::lock_guard<std::mutex> guard(lock_);
    const size_t n = speeds_.size();
    valid = n > 0;
    if (n == 0) {
        plat::dsp::set(0.0, speeds, count);
        std::fill(flags, flags + count, uint8_t{0});
        return;
    }
    // With 3 stored speeds and a count of 5, 3 are copied and the third is repeated twice; with a
    // count of 2 nothing is left to fill.
    const size_t copied = std::min<size_t>(n, count);
    plat::dsp::copy(speeds_.data(), speeds, copied);
    plat::dsp::set(speeds_[n - 1], speeds + copied, count - copied);
    if (withFlags) {
        std::copy_n(flags_.data(), copied, flags);
        std::fill(flags + copied, flags + count, flags_[n - 1]);
    } else {
        std::fill(flags, flags + count, uint8_t{0});
    }
}

double SignalSpeedSource::GetSpeed(unsigned index) {
    std::lock_guard<std::mutex> guard(lock_);
    return index < speeds_.size() ? speeds_[index] : 0.0;
}

bool SignalSpeedSource::HasSpeed() {
    std::lock_guard<std::mutex> guard(lock_);
    return !speeds_.empty();
}

double SpeedIntervalSpeedSource::Base() { return source_ ? source_->GetSpeed(0) * factor_ : 0.0; }

std::pair<double, double> SpeedIntervalSpeedSource::GetInterval() {
    const double b = Base();
    if (b == 0.0) return {0.0, 0.0};
    const double t = ::InstrumentGlobals::Global().speedDetectionTolerancePercent;
    // A base of 50 Hz and a tolerance of 4 % give 48 to 50 Hz.
    return {b - b * t / 100.0, b};
}

double SpeedIntervalSpeedSource::GetSpeed() {
    const double b = Base();
    // A negative base would give a negative estimate, so it is raised to 0.
    return std::max(b - 0.005 * b, 0.0);
}

} // namespace SignalAnalysis
