#pragma once
// A growable byte buffer with a read position, for building and parsing the
// packets of the wireless devices.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace utils {

class ByteBuffer {
public:
    std::vector<uint8_t> bytes;
    uint32_t readPos = 0;

    ByteBuffer() = default;
    // n zero bytes; a count above 2147483647 throws std::length_error.
    explicit ByteBuffer(size_t n);

    // Cuts or extends the bytes to the count (new bytes take the fill byte) and
    // rewinds the read position.
    void Resize(uint32_t count, uint8_t fill = 0);
    ByteBuffer& Rewind() {
        readPos = 0;
        return *this;
    }
    // Appends count bytes; a null pointer appends nothing.
    void Append(const uint8_t* data, size_t count);
    std::vector<uint8_t> GetBytes() const { return bytes; }

    // Little-endian 32-bit words at the read position, which moves on by 4.
    // A word that does not lie wholly inside the bytes reads 0 (a short answer
    // reads as zeros, never as bytes beyond the buffer).
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();
    // Appends one little-endian 32-bit word.
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteF32(float value);
};

} // namespace utils
