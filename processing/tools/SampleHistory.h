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

class SampleHistory {
public:
    // capacity = delay + length; skip = delay; full at once for capacity 0.
    void Init(uint32_t delay, uint32_t length);
    void Push(double x);
    bool IsFull() const { return full_; }
    // No trigger: false. A trigger on a full history: true (the flag stays).
    // A trigger before: the history starts over, ignores 5 x delay samples,
    // the flag is cleared; false.
    bool Restart(bool& trigger);
    void Rewind();
    // The values oldest first (from the write position to the end, then from
    // the start), at most the target's capacity; the target's fill is their
    // number (it is full when that reaches its capacity).
    void CopyTo(SampleBuffer& target) const;

    uint32_t Capacity() const { return capacity_; }
    uint32_t Position() const { return position_; }
    uint32_t Skip() const { return skip_; }
    const double* Values() const { return values_.data(); }

private:
    uint32_t delay_ = 0;
    bool hasCapacity_ = false;
    bool full_ = true;
    std::vector<double> values_;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t skip_ = 0;
};

class SamplePairHistory {
public:
    // capacity = delay + length; skip = 2 x delay.
    void Init(uint32_t delay, uint32_t length);
    // Keeps overwriting the oldest pair once full.
    void Push(double x, double y);
    bool IsFull() const { return full_; }
    bool Restart(bool& trigger);
    void Rewind();
    void CopyTo(SampleBuffer& first, SampleBuffer& second) const;

    uint32_t Capacity() const { return capacity_; }
    uint32_t Skip() const { return skip_; }

private:
    uint32_t delay_ = 0;
    bool hasCapacity_ = false;
    bool full_ = true;
    std::vector<double> first_;
    std::vector<double> second_;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t skip_ = 0;
};

} // namespace SignalAnalysis
