#include "system/utils/SystemHelpers.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace utils {

uint8_t ComputeXorChecksum(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return 0;
    uint8_t x = 0;
    for (int32_t i = 0; i < length; ++i) x ^= bytes[i];
    return x;
}

uint8_t ComputeXorChecksum(std::span<const uint8_t> bytes) {
    uint8_t x = 0;
    for (uint8_t b : bytes) x ^= b;
    return x;
}

// no program calls this: the record writers put the magic into their heads themselves
void InitRecordMagic(uint8_t (&magic)[kRecordMagicSize]) {
    std::memset(magic, 0, kRecordMagicSize);
    std::memcpy(magic, "QR7", 3);
}

// no program calls this: the record writers put the magic into their heads themselves
void InitRecordMagic(std::array<uint8_t, kRecordMagicSize>& magic) {
    magic.fill(0);
    std::memcpy(magic.data(), "QR7", 3);
}

namespace {

// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* error_text_of(const char* result, const char*) { return result; }
[[maybe_unused]] const char* error_text_of(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}

} // namespace

std::string GetSystemErrorText(uint32_t code) {
    // A number the system has no name for gets no text (the system would
    // otherwise make one up: "Unknown error N").
    if (code > static_cast<uint32_t>(INT_MAX) || !strerrorname_np(static_cast<int>(code)))
        return {};
    char buffer[512] = {};
    std::string text = error_text_of(strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string GetLastErrorText() {
    const int err = errno;
    return GetSystemErrorText(static_cast<uint32_t>(err));
}

} // namespace utils
