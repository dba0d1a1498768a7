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
    if (!endWithinData_ && stream_->Size() < end_) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return stream_->Seek(end_);
}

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

bool BlockReader::FieldEndedEarly() {
    if (stream_->lastResult == RC_END_OF_DATA) stream_->lastResult = RC_SIZE_MISMATCH;
    return false;
}

bool BlockReader::ReadPresent(void* data, uint64_t length) {
    auto* p = static_cast<unsigned char*>(data);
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

bool BlockReader::ReadTextBytes(std::string& bytes, bool& present) {
    present = false;
    int64_t remaining;
    if (!Remaining(remaining)) return false;
    if (remaining <= 0) return true;
    uint32_t count = 0;
    if (!ReadField(count)) return false;
    if (count == 0) return true;
    // The count comes from the data: it must fit what is left before anything
    // is sized by it.
    const int64_t start = end_ - remaining + 4;
    if (count > end_ - start) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (!endWithinData_) {
        const int64_t size = stream_->Size();
        if (size >= end_) {
            endWithinData_ = true;
        } else if (count > size - start) {
            stream_->lastResult = RC_SIZE_MISMATCH;
            return false;
        }
    }
    try {
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (!ReadPresent(bytes.data(), count)) return false;
    present = true;
    return true;
}

bool BlockReader::ReadString(std::string& text) {
    std::string bytes;
    bool present;
    if (!ReadTextBytes(bytes, present)) return false;
    if (present) text = std::move(bytes);
    return true;
}

bool BlockReader::ReadWString(std::string& text) {
    std::string bytes;
    bool present;
    if (!ReadTextBytes(bytes, present)) return false;
    if (present) text = plat::utf16le_bytes_to_utf8(bytes);
    return true;
}

bool BlockReader::ReadWStrings(std::span<std::string> texts) {
    for (std::string& text : texts)
        if (!ReadWString(text)) return false;
    return true;
}

bool BlockReader::ReadChars(std::string& text, size_t capacity) {
    std::string bytes;
    bool present;
    if (!ReadTextBytes(bytes, present)) return false;
    if (present) text = bounded_chars(bytes, capacity);
    return true;
}

bool BlockReader::ReadWChars(std::string& text, size_t capacity) {
    std::string bytes;
    bool present;
    if (!ReadTextBytes(bytes, present)) return false;
    if (present) text = bounded_wchars(plat::utf16le_bytes_to_utf8(bytes), capacity);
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
            stream_->lastResult = stream_->lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : RC_READ;
            return false;
        }
        length = plat::load_le<uint32_t>(bytes);
    }
    if (length == 0) return true;
    if (length < 4) {
        stream_->lastResult = RC_READ;
        return false;
    }
    if (length == 4) return true;
    // A nested block that runs past the data is as damaged as a cut field.
    const int64_t target = end_ - remaining + length;
    if (stream_->Size() < target) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return stream_->Skip(length - 4);
}

} // namespace k2200
