/*
 * Collects samples piece by piece into storage allocated beforehand. Fill and capacity count
 * elements, and the width turns them into doubles, so real and complex buffers share the same
 * code.
 */
#include "processing/transforms/SampleBuffer.h"

#include <algorithm>
#include <new>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

bool SampleBuffer::Allocate(int capacity, int width) {
    // Swapping with an empty vector frees the old memory before the new block is requested, so the
    // two never exist together. With the counters at 0, a failure leaves a buffer without room.
    std::vector<double>().swap(values_);
    fill_ = capacity_ = 0;
    width_ = width;
    if (capacity < 0) return false;
    try {
        values_.assign(static_cast<size_t>(capacity) * static_cast<size_t>(width), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity_ = capacity;
    return true;
}

bool SampleBuffer::Reset(int capacity) { return Allocate(capacity, 1); }

bool SampleBuffer::ResetComplex(int capacity) { return Allocate(capacity, 2); }

int SampleBuffer::Append(const double* src, int n) {
    // The upper bound is kept at 0 or more because clamp needs its bounds in order. With capacity
    // 1024 and fill 1000, appending 100 takes 24.
    const int count = std::clamp(capacity_ - fill_, 0, std::max(n, 0));
    if (count > 0)
        plat::dsp::copy(src, values_.data() + static_cast<size_t>(fill_) * width_,
                        static_cast<size_t>(count) * width_);
    fill_ += count;
    return count;
}

} // namespace SignalAnalysis
