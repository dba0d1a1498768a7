#include "system/utils/ByteBuffer.h"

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

} // namespace utils
