/*
 * Runs the stream operations over memory the caller owns, either a fixed buffer or a std::vector
 * that can grow. Each opening call clears the previous state first, so the two modes never mix and
 * a failed open leaves the stream detached. The vector's size is looked up again on each
 * operation, so the caller may resize it in between, and position_ is clamped to what is there.
 */
#include "core/streams/StreamMem.h"

#include <algorithm>
#include <cstring>

namespace k2200 {

void StreamMem::Clear() {
    data_ = nullptr;
    writable_ = nullptr;
    size_ = 0;
    vector_ = nullptr;
    position_ = 0;
}

bool StreamMem::Open(void* data, uint32_t size) {
    Clear();
    // An empty buffer is refused because it could never hold anything, while OpenVector accepts an
    // empty vector.
    if (!data || size == 0) return Fail(RC_OPEN);
    data_ = static_cast<const uint8_t*>(data);
    writable_ = static_cast<uint8_t*>(data);
    size_ = size;
    return true;
}

bool StreamMem::OpenReadOnly(const void* data, uint32_t size) {
    Clear();
    if (!data || size == 0) return Fail(RC_OPEN);
    data_ = static_cast<const uint8_t*>(data);
    // writable_ stays null here, which is what makes Write refuse this memory.
    size_ = size;
    return true;
}

bool StreamMem::OpenVector(std::vector<uint8_t>* vector) {
    Clear();
    if (!vector || static_cast<uint64_t>(vector->size()) > static_cast<uint64_t>(kMaxSize)) return Fail(RC_OPEN);
    // Existing contents stay and the position is 0, so writes overwrite from the start unless the
    // caller seeks to the end.
    vector_ = vector;
    return true;
}

bool StreamMem::Close() {
    Clear();
    return true;
}

uint32_t StreamMem::DataSize() const {
    if (!vector_) return size_;
    return static_cast<uint32_t>(std::min<uint64_t>(vector_->size(), static_cast<uint64_t>(kMaxSize)));
}

// A vector the caller shortened since the last operation pulls the position back.
uint32_t StreamMem::ClampedPosition() const { return std::min(position_, DataSize()); }

bool StreamMem::Read(void* data, uint32_t length) {
    if (!HasMemory()) return Fail(RC_WRITE);
    if (length == 0) return true;
    const uint32_t size = DataSize();
    const uint32_t pos = ClampedPosition();
    if (pos >= size) {
        position_ = size;
        return Fail(RC_END_OF_DATA);
    }
    // A short read still delivers: with 4 bytes left and 10 asked, 4 are copied, the position
    // moves to the end and the call fails.
    const uint32_t n = std::min(length, size - pos);
    std::memcpy(data, Data() + pos, n);
    position_ = pos + n;
    if (n < length) return Fail(RC_END_OF_DATA);
    return true;
}

// For a vector, data must not point into that same vector, since insert does not allow its own
// elements as the source range.
bool StreamMem::Write(const void* data, uint32_t length) {
    const auto* src = static_cast<const uint8_t*>(data);
    // Appending to a vector is what a record writer does, a few bytes at a
    // time: one check and one copy.
    if (vector_ && position_ == vector_->size() && uint64_t{position_} + length <= static_cast<uint64_t>(kMaxSize)) {
        // Growing may throw, and streams report failures by code, so the exception stops here with
        // position_ unchanged.
        try {
            vector_->insert(vector_->end(), src, src + length);
        } catch (...) {
            return Fail(RC_WRITE);
        }
        position_ += length;
        return true;
    }
    if (!HasMemory() || (!vector_ && !writable_)) return Fail(RC_WRITE);
    if (length == 0) return true;
    const uint32_t size = DataSize();
    const uint32_t pos = ClampedPosition();
    if (!vector_) {
        // A fixed buffer takes what fits: size 10, position 8 and length 5 store 2 bytes, then
        // fail.
        const uint32_t n = pos < size ? std::min(length, size - pos) : 0;
        if (n > 0) std::memcpy(writable_ + pos, src, n);
        position_ = pos + n;
        if (n < length) return Fail(RC_END_OF_DATA);
        return true;
    }
    // Checked before any byte is copied, so a refused write leaves the vector as it was.
    if (static_cast<int64_t>(pos) + length > kMaxSize) return Fail(RC_WRITE);
    // The write may straddle the end: size 10, position 8 and length 5 overwrite 2 bytes and
    // append 3, giving size 13.
    const uint32_t inside = std::min(length, size - pos);
    if (inside > 0) std::memcpy(vector_->data() + pos, src, inside);
    if (inside < length) {
        try {
            vector_->insert(vector_->end(), src + inside, src + length);
        } catch (...) {
            // The overwritten part stays, so the position ends just behind it.
            position_ = pos + inside;
            return Fail(RC_WRITE);
        }
    }
    position_ = pos + length;
    return true;
}

int64_t StreamMem::Size() { return DataSize(); }

bool StreamMem::Seek(int64_t position) {
    const uint32_t size = DataSize();
    // The end itself is a valid position. Anything outside moves to the end and fails, even a
    // negative target, so a failed Skip also changes the position.
    if (position < 0 || position > kMaxSize || position > size) {
        position_ = size;
        return Fail(RC_END_OF_DATA);
    }
    position_ = static_cast<uint32_t>(position);
    return true;
}

// Both bases are below 2^32, so a sum that overflows lies outside the data anyway.
static int64_t offset_position(int64_t base, int64_t delta) {
    int64_t sum;
    if (__builtin_add_overflow(base, delta, &sum)) return -1;
    return sum;
}

bool StreamMem::Skip(int64_t delta) { return Seek(offset_position(ClampedPosition(), delta)); }

bool StreamMem::SeekFromEnd(int64_t delta) { return Seek(offset_position(DataSize(), delta)); }

bool StreamMem::Rewind() {
    position_ = 0;
    return true;
}

int64_t StreamMem::Tell() { return ClampedPosition(); }

bool StreamMem::Truncate(int64_t size) {
    if (size < 0) return Fail(RC_WRITE);
    if (vector_) {
        if (size > kMaxSize) return Fail(RC_WRITE);
        try {
            vector_->resize(static_cast<size_t>(size));
        } catch (...) {
            return Fail(RC_WRITE);
        }
    }
    // Without this, a vector that grew again later would bring the old position back into range.
    if (static_cast<int64_t>(position_) > size) position_ = static_cast<uint32_t>(size);
    return true;
}

} // namespace k2200
