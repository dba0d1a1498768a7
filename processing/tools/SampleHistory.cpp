/*
 * Keeps the recent samples of a stream in a ring and copies them out in time order. The base class
 * holds the counters alone, and the two histories write their values at its position before they
 * call Advance. A push first uses up the samples to skip; after that the single history stops at a
 * full ring, while the pair history goes on overwriting.
 */
#include "processing/tools/SampleHistory.h"

#include "processing/transforms/SampleBuffer.h"

namespace SignalAnalysis {

namespace {

// The ring oldest first into a buffer that takes what fits.
void copy_ring(const std::vector<double>& ring, uint32_t position, SampleBuffer& target) {
    target.Clear();
    const auto n = static_cast<uint32_t>(ring.size());
    if (n == 0) return;
    // In a full ring the write position is also the oldest slot: with 5 slots and position 2 the
    // order is 2, 3, 4, 0, 1. A target that is too small therefore loses the newest values.
    target.Append(ring.data() + position, static_cast<int>(n - position));
    target.Append(ring.data(), static_cast<int>(position));
}

} // namespace

void HistoryRing::Start(uint32_t delay, uint32_t length, uint32_t skip) {
    delay_ = delay;
    capacity_ = delay + length;
    skip_ = skip;
    position_ = 0;
    // With no capacity the position could never reach the wrap in Advance, so the ring counts as
    // full from the start.
    full_ = capacity_ == 0;
}

bool HistoryRing::Skipping() {
    if (skip_ == 0) return false;
    --skip_;
    return true;
}

void HistoryRing::Advance() {
    if (++position_ == capacity_) {
        full_ = true;
        position_ = 0;
    }
}

bool HistoryRing::Restart(bool& trigger) {
    if (!trigger) return false;
    if (full_) return true;
    // The old values stay in memory; a history that fills up again overwrites every one of them.
    position_ = 0;
    full_ = capacity_ == 0;
    skip_ = 5 * delay_;
    trigger = false;
    return false;
}

// Starts filling again but leaves the skip count as it is, unlike Restart.
void HistoryRing::Rewind() {
    position_ = 0;
    full_ = capacity_ == 0;
}

void SampleHistory::Init(uint32_t delay, uint32_t length) {
    Start(delay, length, delay);
    values_.assign(capacity_, 0.0);
}

void SampleHistory::Push(double x) {
    // Skipping has to come first, because the call itself counts the skipped sample.
    if (Skipping() || full_) return;
    values_[position_] = x;
    Advance();
}

void SampleHistory::CopyTo(SampleBuffer& target) const { copy_ring(values_, position_, target); }

void SamplePairHistory::Init(uint32_t delay, uint32_t length) {
    Start(delay, length, 2 * delay);
    first_.assign(capacity_, 0.0);
    second_.assign(capacity_, 0.0);
}

void SamplePairHistory::Push(double x, double y) {
    // Tests the capacity and not full_, since a full pair ring must keep taking samples; with
    // capacity 0 there is no slot to write.
    if (Skipping() || capacity_ == 0) return;
    first_[position_] = x;
    second_[position_] = y;
    Advance();
}

void SamplePairHistory::CopyTo(SampleBuffer& first, SampleBuffer& second) const {
    copy_ring(first_, position_, first);
    copy_ring(second_, position_, second);
}

} // namespace SignalAnalysis
