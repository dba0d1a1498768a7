#pragma once
// Writes one block: the caller announces the whole block's length (its 4 length
// bytes included, computed with the helpers of StoredSize.h and the nested
// records' own sizes), writes the fields, and Close checks that exactly that
// many bytes were written (code 20 otherwise). Failures are reported through the
// stream's result code; nothing throws.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/streams/StoredSize.h"
#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

class BlockWriter {
public:
    // Takes the position (24 when it cannot be told) and writes the length.
    bool Open(Stream& stream, uint32_t length);
    // True when the position is the announced end; 24 when it cannot be told,
    // 20 when another number of bytes was written.
    bool Close();

    Stream* GetStream() const { return stream_; }
    int64_t EndPosition() const { return end_; }

    bool WriteRaw(const void* data, uint32_t length) { return stream_->Write(data, length); }

    // Fixed-width fields, little-endian.
    bool WriteU8(uint8_t value) { return WriteField(value); }
    bool WriteI8(int8_t value) { return WriteField(value); }
    bool WriteU16(uint16_t value) { return WriteField(value); }
    bool WriteI16(int16_t value) { return WriteField(value); }
    bool WriteU32(uint32_t value) { return WriteField(value); }
    bool WriteI32(int32_t value) { return WriteField(value); }
    bool WriteU64(uint64_t value) { return WriteField(value); }
    bool WriteI64(int64_t value) { return WriteField(value); }
    bool WriteF32(float value) { return WriteField(value); }
    bool WriteF64(double value) { return WriteField(value); }
    // One byte, 0 or 1.
    bool WriteBool(bool value) { return WriteField(static_cast<uint8_t>(value ? 1 : 0)); }

    // count fields of one type, one after another.
    template <typename T>
    bool WriteArray(const T* values, uint32_t count);

    // Narrow text: 32-bit byte count, then the bytes as they are.
    bool WriteString(std::string_view text);
    // Wide text: 32-bit byte count (2 x UTF-16 units), then UTF-16LE.
    bool WriteWString(std::string_view text);
    // Wide text counted in characters: 32-bit count of UTF-16 units, then
    // UTF-16LE (stored size: stored_size_wstring).
    bool WriteWideText(std::string_view text);
    // WriteWString for each text in order.
    bool WriteWStrings(std::span<const std::string> texts);
    // Fixed-capacity fields: the text up to its first zero, at most capacity
    // bytes or UTF-16 units, in the narrow or wide form.
    bool WriteChars(std::string_view text, size_t capacity);
    bool WriteWChars(std::string_view text, size_t capacity);

    // A reserved nested block, written empty: stores 4 in length and writes it.
    bool WriteEmptyBlock(uint32_t& length);
    bool WriteEmptyBlock();

private:
    template <typename T>
    bool WriteField(T value) {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        unsigned char bytes[sizeof(T)];
        plat::store_le(bytes, value);
        return stream_->Write(bytes, sizeof(T));
    }
    bool WriteLarge(const void* data, uint64_t length);
    // unitBytes: the bytes of one counted unit (1 or 2).
    bool WriteCounted(std::string_view bytes, uint32_t unitBytes = 1);

    Stream* stream_ = nullptr;
    int64_t end_ = 0;
};

template <typename T>
bool BlockWriter::WriteArray(const T* values, uint32_t count) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        return WriteLarge(values, uint64_t{count} * sizeof(T));
    } else {
        for (uint32_t i = 0; i < count; ++i)
            if (!WriteField(values[i])) return false;
        return true;
    }
}

} // namespace k2200
