#pragma once
// The samples of a stream before a trigger, for a spectrum of the signal that
// led up to it. SampleHistory ignores `delay` samples, then keeps the next
// delay + length and stops; a trigger before it is full discards it and
// ignores the next 5 x delay samples. SamplePairHistory keeps pairs (the
// in-phase and quadrature samples of a zoom), always the latest delay +
// length of them. Init allocates; the pushes never do.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class SampleBuffer;

// What both histories keep over their rings: the write position, the samples
// still to skip and whether the ring is full.
class HistoryRing {
public:
    bool IsFull() const { return full_; }
    // No trigger: false. A trigger on a full history: true (the flag stays).
    // A trigger before: the history starts over, ignores 5 x delay samples,
    // the flag is cleared; false.
    bool Restart(bool& trigger);
    void Rewind();

    uint32_t Capacity() const { return capacity_; }
    uint32_t Skip() const { return skip_; }

protected:
    // capacity = delay + length, empty and at the ring's start; full at once
    // for capacity 0.
    void Start(uint32_t delay, uint32_t length, uint32_t skip);
    // True (and one fewer to skip) while samples are being skipped.
    bool Skipping();
    // Moves past a written sample; the ring is full once it wraps.
    void Advance();

    uint32_t delay_ = 0;
    bool full_ = true;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t skip_ = 0;
};

class SampleHistory : public HistoryRing {
public:
    // capacity = delay + length; skip = delay; full at once for capacity 0.
    void Init(uint32_t delay, uint32_t length);
    void Push(double x);
    // The values oldest first (from the write position to the end, then from
    // the start), at most the target's capacity; the target's fill is their
    // number (it is full when that reaches its capacity).
    void CopyTo(SampleBuffer& target) const;

    uint32_t Position() const { return position_; }
    const double* Values() const { return values_.data(); }

private:
    std::vector<double> values_;
};

class SamplePairHistory : public HistoryRing {
public:
    // capacity = delay + length; skip = 2 x delay.
    void Init(uint32_t delay, uint32_t length);
    // Keeps overwriting the oldest pair once full.
    void Push(double x, double y);
    void CopyTo(SampleBuffer& first, SampleBuffer& second) const;

private:
    std::vector<double> first_;
    std::vector<double> second_;
};

} // namespace SignalAnalysis
