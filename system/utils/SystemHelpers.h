#pragma once
// Small helpers shared by the protocols, the recordings and the logs: the XOR
// check byte, the record magic and the system's text of an error number.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace utils {

// The XOR of all bytes; 0 for a null pointer or a length of 0 or below.
uint8_t ComputeXorChecksum(const uint8_t* bytes, int32_t length);
uint8_t ComputeXorChecksum(std::span<const uint8_t> bytes);

// The 16-byte magic of a recording record: "QR7" followed by 13 zero bytes.
constexpr size_t kRecordMagicSize = 16;
void InitRecordMagic(uint8_t (&magic)[kRecordMagicSize]);
void InitRecordMagic(std::array<uint8_t, kRecordMagicSize>& magic);

// The system's message for an error number (errno) in the user's language,
// without trailing white space; empty for a number the system does not know.
std::string GetSystemErrorText(uint32_t code);
// GetSystemErrorText of the calling thread's errno.
std::string GetLastErrorText();

} // namespace utils
