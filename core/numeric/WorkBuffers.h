#pragma once
// A pair of work buffers that a processor keeps between blocks: they grow to the
// largest count asked for and are reused below it. The first buffer holds
// doubles; the second doubles, or bytes in the byte form.
#include <cstdint>
#include <new>
#include <vector>

namespace k2200 {

template <typename Second>
class BasicWorkBuffers {
public:
    // Counts from here on make the first buffer's byte size leave the 32-bit
    // range that the stored sizes use; such a resize fails.
    static constexpr uint32_t kMaxCount = 0x20000000;

    // Stores the count; above the capacity both buffers are freed and made
    // anew with count elements each (contents not kept). A count of kMaxCount
    // or more, or memory that cannot be had, leaves no buffers, all fields 0,
    // and false.
    bool Resize(uint32_t count) {
        count_ = count;
        if (count <= capacity_) return true;
        Free();
        if (count >= kMaxCount) return false;
        try {
            first_.resize(count);
            second_.resize(count);
        } catch (const std::bad_alloc&) {
            Free();
            return false;
        }
        count_ = capacity_ = count;
        return true;
    }
    // Both buffers freed, all fields 0.
    void Free() {
        std::vector<double>().swap(first_);
        std::vector<Second>().swap(second_);
        count_ = capacity_ = 0;
    }
    // All fields 0; the memory stays for the next Resize to reuse or replace
    // and is freed at the latest with the object.
    void Clear() { count_ = capacity_ = 0; }

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    // Null when there is no capacity.
    double* First() { return capacity_ ? first_.data() : nullptr; }
    const double* First() const { return capacity_ ? first_.data() : nullptr; }
    Second* SecondBuffer() { return capacity_ ? second_.data() : nullptr; }
    const Second* SecondBuffer() const { return capacity_ ? second_.data() : nullptr; }

private:
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    std::vector<double> first_;
    std::vector<Second> second_;
};

using WorkBuffers = BasicWorkBuffers<double>;
using WorkBuffersBytes = BasicWorkBuffers<uint8_t>;

} // namespace k2200
