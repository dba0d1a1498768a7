/*
 * Writes a length-prefixed block through a Stream. Open remembers the stream and the expected end
 * position, the field writers then append at the stream's current position without counting, and
 * Close compares the final position with that end. Open has to come first, because the other calls
 * dereference stream_, which is null until then. The stream is borrowed and must stay alive until
 * Close.
 */
#include "core/streams/BlockWriter.h"

#include <cstring>

#include "platform/Encoding.h"

namespace k2200 {

bool BlockWriter::Open(Stream& stream, uint32_t length) {
    stream_ = &stream;
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastResult = RC_WRITE;
        return false;
    }
    // The position was taken before the length field, so the field counts itself: position 100 and
    // length 12 give end 112, leaving 8 bytes for fields.
    end_ = position + length;
    return WriteField(length);
}

bool BlockWriter::Close() {
    const int64_t position = stream_->Tell();
    if (position < 0) {
        stream_->lastResult = RC_WRITE;
        return false;
    }
    if (position != end_) {
        stream_->lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    return true;
}

bool BlockWriter::WriteLarge(const void* data, uint64_t length) {
    auto* p = static_cast<const unsigned char*>(data);
    // Stream::Write takes a 32-bit length, but an array of 2^30 doubles is 8 GiB, so it goes out
    // in 1 GiB pieces.
    constexpr uint64_t kChunk = 1u << 30;
    while (length > 0) {
        const auto n = static_cast<uint32_t>(length < kChunk ? length : kChunk);
        if (!stream_->Write(p, n)) return false;
        p += n;
        length -= n;
    }
    return true;
}

bool BlockWriter::WriteCounted(std::string_view bytes, uint32_t unitBytes) {
    // The headroom of 4 keeps prefix plus bytes within 32 bits.
    if (bytes.size() > UINT32_MAX - 4) {
        stream_->lastResult = RC_WRITE;
        return false;
    }
    const auto length = static_cast<uint32_t>(bytes.size());
    const uint32_t count = length / unitBytes;
    // Short texts go out with their count in one write: one system call on an
    // unbuffered file.
    constexpr size_t kJoined = 252;
    if (length <= kJoined) {
        unsigned char buffer[4 + kJoined];
        plat::store_le(buffer, count);
        // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
        if (length > 0) std::memcpy(buffer + 4, bytes.data(), length);
        return stream_->Write(buffer, 4 + length);
    }
    return WriteField(count) && stream_->Write(bytes.data(), length);
}

bool BlockWriter::WriteString(std::string_view text) { return WriteCounted(text); }

bool BlockWriter::WriteWString(std::string_view text) {
    // The common short all-ASCII text is widened on the stack, one write.
    // Both loops run without an early exit, so the compiler can vectorise them.
    constexpr size_t kShort = 126;
    if (text.size() <= kShort) {
        unsigned char high = 0;
        // Any non-ASCII byte leaves bit 7 set in high. Otherwise each byte is one UTF-16 unit:
        // "AB" becomes count 4, then 41 00 42 00.
        for (const char c : text) high |= static_cast<unsigned char>(c);
        if (high < 0x80) {
            unsigned char buffer[4 + 2 * kShort];
            for (size_t i = 0; i < text.size(); ++i) {
                buffer[4 + 2 * i] = static_cast<unsigned char>(text[i]);
                buffer[5 + 2 * i] = 0;
            }
            const auto count = static_cast<uint32_t>(2 * text.size());
            plat::store_le(buffer, count);
            return stream_->Write(buffer, 4 + count);
        }
    }
    return WriteCounted(plat::utf8_to_utf16le_bytes(text));
}

bool BlockWriter::WriteWideText(std::string_view text) {
    return WriteCounted(plat::utf8_to_utf16le_bytes(text), 2);
}

// kept for the stored format: a run of wide texts, read back by BlockReader::ReadWStrings
bool BlockWriter::WriteWStrings(std::span<const std::string> texts) {
    for (const std::string& text : texts)
        if (!WriteWString(text)) return false;
    return true;
}

bool BlockWriter::WriteChars(std::string_view text, size_t capacity) {
    return WriteCounted(text.substr(0, bounded_length(text, capacity)));
}

bool BlockWriter::WriteWChars(std::string_view text, size_t capacity) {
    // The temporary string lives until the full expression ends, so the view stays valid during
    // the write.
    return WriteWString(bounded_wchars(text, capacity));
}

bool BlockWriter::WriteEmptyBlock(uint32_t& length) {
    length = 4;
    return WriteField(length);
}

bool BlockWriter::WriteEmptyBlock() {
    uint32_t length;
    return WriteEmptyBlock(length);
}

} // namespace k2200
