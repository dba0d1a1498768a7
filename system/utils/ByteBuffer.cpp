/*
 * Builds packets by appending at the end of bytes and parses them from readPos, so writing never
 * moves the read position. Floats pass through the U32 methods as their bit pattern.
 */
#include "system/utils/ByteBuffer.h"

#include <bit>
#include <stdexcept>

namespace utils {

namespace {
constexpr size_t kMaxBytes = 2147483647;
}

ByteBuffer::ByteBuffer(size_t n) {
    if (n > kMaxBytes) throw std::length_error("vector too long");
    bytes.assign(n, 0);
}

void ByteBuffer::Resize(uint32_t count, uint8_t fill) {
    readPos = 0;
    bytes.resize(count, fill);
}

void ByteBuffer::Append(const uint8_t* data, size_t count) {
    if (!data) return;
    bytes.insert(bytes.end(), data, data + count);
}

uint32_t ByteBuffer::ReadU32() {
    // Held in 64 bits so that adding 4 cannot wrap near the top of the range.
    const uint64_t at = readPos;
    // The position saturates instead of wrapping round to the start.
    readPos = at + 4 > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(at + 4);
    // The position has already moved on: with 6 bytes, a second read starts at 4, returns 0 and
    // leaves readPos at 8.
    if (at + 4 > bytes.size()) return 0;
    const uint8_t* p = bytes.data() + at;
    // The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

float ByteBuffer::ReadF32() {
    return std::bit_cast<float>(ReadU32());
}

void ByteBuffer::WriteU32(uint32_t value) {
    const uint8_t word[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    bytes.insert(bytes.end(), word, word + 4);
}

void ByteBuffer::WriteF32(float value) {
    static_assert(sizeof(float) == 4);
    WriteU32(std::bit_cast<uint32_t>(value));
}

} // namespace utils
