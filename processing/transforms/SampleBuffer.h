#pragma once
// A block of samples filled piece by piece until it is full: doubles, or
// complex values as interleaved pairs. Reset allocates; Append never does.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class SampleBuffer {
public:
    // Room for capacity doubles (capacity pairs), fill 0. False (and no room)
    // for a negative capacity or when the memory cannot be had.
    bool Reset(int capacity);
    bool ResetComplex(int capacity);
    // Copies min(n, Capacity() - Fill()) elements (pairs for a complex buffer)
    // behind the filled part; returns how many.
    int Append(const double* src, int n);
    bool IsFull() const { return fill_ == capacity_; }
    void Clear() { fill_ = 0; }

    int32_t Fill() const { return fill_; }
    int32_t Capacity() const { return capacity_; }
    bool IsComplex() const { return width_ == 2; }
    double* Data() { return values_.data(); }
    const double* Data() const { return values_.data(); }

private:
    bool Allocate(int capacity, int width);

    int32_t fill_ = 0;
    int32_t capacity_ = 0;
    int32_t width_ = 1;
    std::vector<double> values_;
};

} // namespace SignalAnalysis
