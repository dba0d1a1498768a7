#pragma once
// Reads one block: a 32-bit little-endian length that counts its own 4 bytes,
// then the record's fields. A field at or past the block's end is absent: the
// reader succeeds and the target keeps its value (the record's default), so
// blocks of older versions load. Close skips fields that newer versions added.
// A field cut short by the end of the data fails with code 20. Failures are
// reported through the stream's result code; nothing throws.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

class BlockReader {
public:
    // Takes the position (25 when it cannot be told) and reads the length; a
    // failed read keeps the stream's code (2 at the end of the data, 25).
    bool Open(Stream& stream);
    // Moves to the block's end. 25 when the position cannot be told; 20 when more
    // than the block was read, or when the block claims bytes the data lacks.
    bool Close();

    Stream* GetStream() const { return stream_; }
    int64_t EndPosition() const { return end_; }
    uint32_t BlockLength() const { return length_; }
    // True when the position lies before the block's end (an optional field or
    // nested record is present).
    bool HasMore();

    // Fixed-width fields, little-endian. Position not told: false, no code.
    bool ReadU8(uint8_t& value) { return ReadField(value); }
    bool ReadI8(int8_t& value) { return ReadField(value); }
    bool ReadU16(uint16_t& value) { return ReadField(value); }
    bool ReadI16(int16_t& value) { return ReadField(value); }
    bool ReadU32(uint32_t& value) { return ReadField(value); }
    bool ReadI32(int32_t& value) { return ReadField(value); }
    bool ReadU64(uint64_t& value) { return ReadField(value); }
    bool ReadI64(int64_t& value) { return ReadField(value); }
    bool ReadF32(float& value) { return ReadField(value); }
    bool ReadF64(double& value) { return ReadField(value); }
    // One byte; any stored value above 1 reads as 1.
    bool ReadBool(bool& value);
    bool ReadBool(uint8_t& value);

    // count fields of one type, as count calls of the single reader would read
    // them: the elements behind the block's end keep their values.
    template <typename T>
    bool ReadArray(T* values, uint32_t count);
    // count single bytes under the field rule, unclamped.
    bool ReadBytes(void* data, uint32_t count) { return ReadArray(static_cast<uint8_t*>(data), count); }
    // length bytes without the end check, for fields known to be present; the
    // stream's result and code.
    bool ReadRaw(void* data, uint32_t length);

    // Narrow text: 32-bit byte count, then the bytes as stored. An absent field or
    // a count of 0 leaves the text untouched. A count beyond the bytes left in
    // the block or the data fails with 20 before anything is allocated.
    bool ReadString(std::string& text);
    // Wide text: 32-bit byte count, then UTF-16LE; the text becomes UTF-8. An odd
    // count's last byte is read and dropped. Same rules as ReadString.
    bool ReadWString(std::string& text);
    // Wide text counted in characters: 32-bit count of UTF-16 units, then the
    // units; the text becomes UTF-8. Same rules as ReadString (the count is
    // checked as 2 x count bytes).
    bool ReadWideText(std::string& text);
    // ReadWString for each text in order; stops at the first failure.
    bool ReadWStrings(std::span<std::string> texts);
    // Fixed-capacity fields: as ReadString and ReadWString, the result kept to the
    // field's capacity in bytes or UTF-16 units (see StoredSize.h).
    bool ReadChars(std::string& text, size_t capacity);
    bool ReadWChars(std::string& text, size_t capacity);

    // A nested record (anything with Read(Stream&)) read only while this block
    // has bytes left; an absent record keeps its value. Data that ends inside
    // the nested block fails with 20, as a field cut short does.
    template <typename Record>
    bool ReadNested(Record& record);

    // A reserved nested block: its length is read into length (0 when the block
    // has ended) and the block is skipped. 1 to 3 is no length: 25. A nested
    // length that cannot be read, or one that runs past the data: 20.
    bool SkipBlock(uint32_t& length);

private:
    template <typename T>
    bool ReadField(T& value);
    // The number of bytes that remain before the block's end (<= 0: none);
    // false when the position cannot be told.
    bool Remaining(int64_t& remaining);
    // Reads bytes of a field that starts inside the block; 2 becomes 20.
    bool ReadPresent(void* data, uint64_t length);
    // Reads a text field's bytes into bytes, a view of shortText_ or of long;
    // present is false when the field is absent or empty.
    // unitBytes: the bytes of one counted unit (1 for byte counts, 2 for
    // counts of UTF-16 units).
    bool ReadTextBytes(std::string_view& bytes, std::string& longText, bool& present,
                       uint32_t unitBytes = 1);
    bool FieldEndedEarly();

    Stream* stream_ = nullptr;
    int64_t end_ = 0;
    uint32_t length_ = 0;
    bool endWithinData_ = false; // the data was seen to reach the block's end
    // Short texts are read here: a count the data does not hold fails before
    // anything is allocated, without asking the stream for its size.
    static constexpr uint32_t kShortText = 1024;
    char shortText_[kShortText];
};

// Opens a block on the stream and reads its fields with readFields(block); data
// that ends inside the block (also inside a nested one) fails with 20. A block
// that cannot be opened keeps the stream's code.
template <typename ReadFields>
bool read_block(Stream& stream, ReadFields&& readFields) {
    BlockReader block;
    if (!block.Open(stream)) return false;
    if (readFields(block)) return true;
    if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
    return false;
}

template <typename T>
bool BlockReader::ReadField(T& value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    int64_t remaining;
    if (!Remaining(remaining)) return false;
    if (remaining <= 0) return true;
    unsigned char bytes[sizeof(T)];
    if (!stream_->Read(bytes, sizeof(T))) return FieldEndedEarly();
    value = plat::load_le<T>(bytes);
    return true;
}

template <typename Record>
bool BlockReader::ReadNested(Record& record) {
    if (!HasMore()) return true;
    if (record.Read(*stream_)) return true;
    return FieldEndedEarly();
}

template <typename T>
bool BlockReader::ReadArray(T* values, uint32_t count) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    int64_t remaining;
    if (!Remaining(remaining)) return false;
    if (remaining <= 0 || count == 0) return true;
    // An element that starts before the end is present, even if it overruns.
    const uint64_t present = (static_cast<uint64_t>(remaining) + sizeof(T) - 1) / sizeof(T);
    const uint64_t n = present < count ? present : count;
    if (!ReadPresent(values, n * sizeof(T))) return false;
    if constexpr (std::endian::native != std::endian::little && sizeof(T) > 1) {
        for (uint64_t i = 0; i < n; ++i) values[i] = plat::load_le<T>(&values[i]);
    }
    return true;
}

} // namespace k2200
