#pragma once
// A byte stream over memory the caller owns: a fixed block, or a byte vector that
// grows as it is written. Sizes and positions are 32-bit. The stream owns nothing;
// the block or vector must outlive its use.
#include <cstdint>
#include <vector>

#include "core/streams/Stream.h"

namespace k2200 {

class StreamMem : public Stream {
public:
    static constexpr int64_t kMaxSize = 0xFFFFFFFF;

    // Works on a fixed block of size bytes that may be read and overwritten; its
    // size never changes. Clears the stream first; null or size 0: code 26.
    bool Open(void* data, uint32_t size);
    // As Open, for memory that must not be written: Write fails with code 24.
    bool OpenReadOnly(const void* data, uint32_t size);
    // Works on a caller's vector, position 0. Writes at or past its end grow it by
    // exactly what runs past the end; a vector without storage grows on the first
    // write like any other. The vector is looked at anew on every operation, so
    // the caller may change it between operations. Null: code 26.
    bool OpenVector(std::vector<uint8_t>* vector);
    // Forgets the memory; always true.
    bool Close();

    // No memory: 24. At or past the end: 2. A read that runs past the end copies
    // what there is, moves to the end and fails with 2.
    bool Read(void* data, uint32_t length) override;
    // No (writable) memory: 24. A fixed block takes what fits and fails with 2
    // when the write runs past its end; a vector grows (24 beyond 32-bit sizes).
    bool Write(const void* data, uint32_t length) override;
    int64_t Size() override;
    // A position below 0, above the data size or above the 32-bit range gives
    // code 2 and leaves the position at the end of the data.
    bool Seek(int64_t position) override;
    bool Skip(int64_t delta) override;
    bool SeekFromEnd(int64_t delta) override;
    bool Rewind() override;
    int64_t Tell() override;
    // A vector is resized (new bytes zero); a fixed block keeps its size. The
    // position moves back to size when it lies beyond. A negative size, or one
    // beyond the 32-bit range for a vector: code 24.
    bool Truncate(int64_t size) override;

private:
    void Clear();
    bool HasMemory() const { return data_ != nullptr || vector_ != nullptr; }
    uint32_t DataSize() const;
    const uint8_t* Data() const { return vector_ ? vector_->data() : data_; }
    uint8_t* WritableData() { return vector_ ? vector_->data() : writable_; }
    uint32_t ClampedPosition() const;

    const uint8_t* data_ = nullptr;
    uint8_t* writable_ = nullptr; // null for read-only memory
    uint32_t size_ = 0;
    std::vector<uint8_t>* vector_ = nullptr;
    uint32_t position_ = 0;
};

} // namespace k2200
