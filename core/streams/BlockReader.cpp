/*
 * Reads length-prefixed records field by field, measuring each field against the block's end that
 * Open computes. Scalars and texts first ask how many bytes remain, so an absent field is told
 * apart from a damaged one. Texts share one routine that checks the stored count before allocating
 * and reports separately whether there was anything to assign. Close finally puts the stream at
 * the block's end, whatever was left unread.
 */
#include "core/streams/BlockReader.h"

#include <new>

#include "core/streams/StoredSize.h"
#include "platform/Encoding.h"

namespace k2200 {

bool BlockReader::Open(Stream& stream) {
    stream_ = &stream;
    length_ = 0;
    endWithinData_ = false;
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastResult = RC_READ;
        return false;
    }
    unsigned char bytes[4];
    if (!stream.Read(bytes, 4)) return false;
    length_ = plat::load_le<uint32_t>(bytes);
    // Counted from before the length field: a block at 100 with length 20 ends at 120, and its
    // fields start at 104.
    end_ = position + length_;
    return true;
}

bool BlockReader::Close() {
    const int64_t position = stream_->Tell();
    if (position < 0) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (position > end_) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    // Already at the end: no seek, which would also drop a runtime read buffer.
    if (position == end_) return true;
    // The size is asked for only if no long text has already shown that the data reaches the
    // block's end.
    if (!endWithinData_ && stream_->Size() < end_) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return stream_->Seek(end_);
}

// The result turns negative once a field has overrun the block's end, so callers test for <= 0
// rather than for 0.
bool BlockReader::Remaining(int64_t& remaining) {
    const int64_t position = stream_->Tell();
    if (position < 0) return false;
    remaining = end_ - position;
    return true;
}

bool BlockReader::HasMore() {
    int64_t remaining;
    return Remaining(remaining) && remaining > 0;
}

// For a field that has begun inside the block, running out of data means damage, not a normal end.
// Other codes stay as they are, and the constant false lets callers return this call directly.
bool BlockReader::FieldEndedEarly() {
    if (stream_->lastResult == RC_END_OF_DATA) stream_->lastResult = RC_SIZE_MISMATCH;
    return false;
}

bool BlockReader::ReadPresent(void* data, uint64_t length) {
    auto* p = static_cast<unsigned char*>(data);
    // Stream reads take a 32-bit length, while an array's byte count can exceed that, so large
    // reads go in pieces of 1 GiB.
    constexpr uint64_t kChunk = 1u << 30;
    while (length > 0) {
        const auto n = static_cast<uint32_t>(length < kChunk ? length : kChunk);
        if (!stream_->Read(p, n)) return FieldEndedEarly();
        p += n;
        length -= n;
    }
    return true;
}

bool BlockReader::ReadBool(uint8_t& value) {
    // Starting from the current value lets an absent field, which ReadField reports as success,
    // leave it in place.
    uint8_t stored = value;
    if (!ReadField(stored)) return false;
    value = stored > 1 ? 1 : stored;
    return true;
}

bool BlockReader::ReadBool(bool& value) {
    uint8_t stored = value ? 1 : 0;
    if (!ReadBool(stored)) return false;
    value = stored != 0;
    return true;
}

bool BlockReader::ReadRaw(void* data, uint32_t length) { return stream_->Read(data, length); }

bool BlockReader::ReadTextBytes(std::string_view& bytes, std::string& longText, bool& present,
                                uint32_t unitBytes) {
    // Success with present still false means absent or empty; callers must then leave their text
    // alone.
    present = false;
    int64_t remaining;
    if (!Remaining(remaining)) return false;
    if (remaining <= 0) return true;
    uint32_t units = 0;
    if (!ReadField(units)) return false;
    if (units == 0) return true;
    // Widened before multiplying: 0x80000000 units of 2 bytes would wrap to 0 in 32 bits.
    const uint64_t count = uint64_t{units} * unitBytes;
    // The count comes from the data: it must fit what is left before anything
    // is sized by it.
    const int64_t start = end_ - remaining + 4;
    // The text starts after its 4-byte count: with end_ 120 and 20 bytes remaining, start is 104
    // and at most 16 bytes fit. If the count itself overran the block, the difference is negative
    // and every nonzero count fails.
    if (static_cast<int64_t>(count) > end_ - start) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (count <= kShortText) {
        if (!ReadPresent(shortText_, count)) return false;
        // This view points into the reader's own buffer, so it holds only until the next short
        // text is read.
        bytes = std::string_view(shortText_, count);
        present = true;
        return true;
    }
    // A long text is checked against the data's real size before allocation. Once the data is
    // known to reach end_, the check against the block above is enough for later texts.
    if (!endWithinData_) {
        const int64_t size = stream_->Size();
        if (size >= end_) {
            endWithinData_ = true;
        } else if (static_cast<int64_t>(count) > size - start) {
            stream_->lastResult = RC_SIZE_MISMATCH;
            return false;
        }
    }
    // Running out of memory is turned into a result code, since callers expect no exception.
    try {
        longText.resize(count);
    } catch (const std::bad_alloc&) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (!ReadPresent(longText.data(), count)) return false;
    bytes = longText;
    present = true;
    return true;
}

namespace {

// UTF-16LE bytes to UTF-8, with a shortcut for the common all-ASCII text.
void assign_wide(std::string& text, std::string_view bytes) {
    // Halving drops an odd last byte: 5 bytes give 2 units.
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        // A unit is ASCII when its high byte is 0 and its low byte is below 0x80. The first other
        // unit hands the whole text to the converter; nothing has been written to text by then.
        if (static_cast<unsigned char>(bytes[2 * i]) >= 0x80 || bytes[2 * i + 1] != 0) {
            text = plat::utf16le_bytes_to_utf8(bytes);
            return;
        }
    }
    text.resize(units);
    for (size_t i = 0; i < units; ++i) text[i] = bytes[2 * i];
}

} // namespace

bool BlockReader::ReadString(std::string& text) {
    std::string_view bytes;
    std::string longText;
    bool present;
    if (!ReadTextBytes(bytes, longText, present)) return false;
    if (present) text.assign(bytes);
    return true;
}

bool BlockReader::ReadWString(std::string& text) {
    std::string_view bytes;
    std::string longText;
    bool present;
    if (!ReadTextBytes(bytes, longText, present)) return false;
    if (present) assign_wide(text, bytes);
    return true;
}

bool BlockReader::ReadWideText(std::string& text) {
    std::string_view bytes;
    std::string longText;
    bool present;
    if (!ReadTextBytes(bytes, longText, present, 2)) return false;
    if (present) assign_wide(text, bytes);
    return true;
}

// kept for the stored format: a run of wide texts as BlockWriter::WriteWStrings writes them
bool BlockReader::ReadWStrings(std::span<std::string> texts) {
    // Texts read before a failure keep their new values.
    for (std::string& text : texts)
        if (!ReadWString(text)) return false;
    return true;
}

bool BlockReader::ReadChars(std::string& text, size_t capacity) {
    std::string_view bytes;
    std::string longText;
    bool present;
    if (!ReadTextBytes(bytes, longText, present)) return false;
    if (present) text = bounded_chars(bytes, capacity);
    return true;
}

bool BlockReader::ReadWChars(std::string& text, size_t capacity) {
    std::string_view bytes;
    std::string longText;
    bool present;
    if (!ReadTextBytes(bytes, longText, present)) return false;
    if (present) {
        std::string wide;
        // Converted into a local first, because the capacity limit is applied to the UTF-8 form.
        assign_wide(wide, bytes);
        text = bounded_wchars(wide, capacity);
    }
    return true;
}

bool BlockReader::SkipBlock(uint32_t& length) {
    length = 0;
    int64_t remaining;
    if (!Remaining(remaining)) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (remaining > 0) {
        unsigned char bytes[4];
        if (!stream_->Read(bytes, 4)) {
            // The end of the data counts as a size mismatch here; every other failure becomes a
            // read error.
            stream_->lastResult = stream_->lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : RC_READ;
            return false;
        }
        length = plat::load_le<uint32_t>(bytes);
    }
    // Covers both an ended block and a stored length of 0, where only the length field is
    // consumed.
    if (length == 0) return true;
    if (length < 4) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (length == 4) return true;
    // A nested block that runs past the data is as damaged as a cut field.
    const int64_t target = end_ - remaining + length;
    // The nested block starts at end_ - remaining, so a start of 200 and a length of 12 give 212.
    // Only the data's end is tested; passing the enclosing block's end is caught by Close.
    if (stream_->Size() < target) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    // The 4 length bytes are already consumed, so only the rest is skipped.
    return stream_->Skip(length - 4);
}

} // namespace k2200
