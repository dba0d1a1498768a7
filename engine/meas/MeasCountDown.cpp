/*
 * Picks the longest reading of a set as the reference and turns its progress into whole elapsed
 * seconds, a text and a bar position. Reset comes first, then Consider for the readings, then
 * Start, which fixes the durations Update calculates with. OnTimer polls the result through
 * Elapsed.
 */
#include "engine/meas/MeasCountDown.h"
#include "core/policy/EngineBuildPolicy.h"

#include <cstdio>

namespace SignalAnalysis {

MeasCountDown& MeasCountDown::Global() {
    static MeasCountDown countDown;
    return countDown;
}

void MeasCountDown::SetMinimums(double graphSeconds, double globalSeconds) {
    minGraph_ = graphSeconds;
    minGlobal_ = globalSeconds;
}

void MeasCountDown::Reset() {
    valid_ = false;
    reference_ = nullptr;
    {
        std::lock_guard guard(lock_);
        elapsed_ = 0;
    }
    started_ = false;
    total_ = 0.0;
}

void MeasCountDown::Consider(CountDownReading* reading) {
    if (!reading) return;
    if (const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy(); policy && !policy->countDown) return;
    const double d = reading->TotalSeconds();
    // The strict comparison keeps the earlier of two equal readings. With minimums 4 and 6, a
    // reading of 5 s is passed over and one of 8 s taken.
    if (d > total_ && d >= minGraph_ && d >= minGlobal_) {
        reference_ = reading;
        total_ = d;
    }
}

bool MeasCountDown::Start() {
    if (!reference_) {
        valid_ = false;
        return false;
    }
    reference_->EnableCountDown();
    first_ = reference_->FirstSeconds();
    perReading_ = reference_->PerReadingSeconds();
    offset_ = first_ - perReading_;
    valid_ = true;
    return true;
}

void MeasCountDown::Update() {
    if (!reference_) return;
    const int32_t n = reference_->CompletedReadings();
    const double t = reference_->ElapsedSeconds();
    const double c = n == 0 ? t : (n - 1) * perReading_ + first_ + t - offset_;
    std::lock_guard guard(lock_);
    if (c >= 1.0) {
        elapsed_ = static_cast<int32_t>(c + 0.5);
        started_ = true;
    } else {
        // Below one second a started count shows the full total, so 12.4 s stands at 12 instead of
        // falling back to 0.
        elapsed_ = started_ ? static_cast<int32_t>(total_ + 0.5) : 0;
    }
}

int32_t MeasCountDown::Elapsed() const {
    std::lock_guard guard(lock_);
    return elapsed_;
}

void MeasCountDownView::Init() {
    total_ = static_cast<int32_t>(countDown_.Total() + 0.5);
    // Show divides by total_, so it must not be 0.
    if (total_ == 0) total_ = 1;
    shown_ = 0;
    Show();
}

bool MeasCountDownView::OnTimer() {
    const int32_t elapsed = countDown_.Elapsed();
    if (elapsed == shown_) return false;
    shown_ = elapsed;
    Show();
    return true;
}

void MeasCountDownView::Show() {
    char text[32];
    std::snprintf(text, sizeof text, "%ds/%ds", shown_, total_);
    text_ = text;
    // Widened before multiplying to avoid overflow; width 200 at 3 of 12 s gives 50.
    position_ = static_cast<int32_t>(int64_t{width_} * shown_ / total_);
}

} // namespace SignalAnalysis
