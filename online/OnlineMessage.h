#pragma once
// Framing of the engine protocol between the engine's servers and the
// service: a 32-byte header (little-endian, packed) in front of every request
// and answer, and the CRC-32 of the payload that follows it.
//
//   0  5 bytes  sign "BROLT"
//   5  uint8    command code; the answer repeats it
//   6  int32    first argument        10 int32  second argument (CMD_SPEED: float)
//  14  int32    third argument        18 uint8  answer code (kAnswer*)
//  19  int32    answer value or payload length
//  23  uint32   CRC-32 of the payload 27 int32  answer sequence number or flag
//  31  uint8    check byte: XOR of bytes 0-30
#include <array>
#include <cstddef>
#include <cstdint>

namespace k2200 {

inline constexpr size_t kMessageHeaderSize = 32;
using MessageHeader = std::array<uint8_t, kMessageHeaderSize>;

struct MessageField {
    static constexpr size_t kSign = 0, kCommand = 5, kArg1 = 6, kArg2 = 10, kArg3 = 14, kAnswerCode = 18,
                            kAnswerValue = 19, kCrc = 23, kSequence = 27, kCheck = 31;
};

enum MessageAnswer : uint8_t {
    kAnswerAccepted = 0,
    kAnswerWrongSign = 1,
    kAnswerUnknownCommand = 2,  // command code above kMaxCommandCode, or a request not carried out
    kAnswerWrongCheck = 4,
};
inline constexpr uint8_t kMaxCommandCode = 15;

void SetMessageSign(uint8_t* header);
bool CheckMessageSign(const uint8_t* header);
// The XOR of bytes 0-30 into byte 31, and its test.
void SetMessageCheck(uint8_t* header);
bool CheckMessageCheck(const uint8_t* header);
// Standard CRC-32 (IEEE 802.3, reflected 0xEDB88320, initial value and final
// XOR all ones); 0 for no data or length 0.
uint32_t MessageCrc32(const void* data, size_t length);
// The same continued over data that follows bytes whose CRC is `crc` (0 for
// none), so that data in pieces gives the CRC of the whole.
uint32_t MessageCrc32Update(uint32_t crc, const void* data, size_t length);

// Fields of a header, little-endian.
int32_t GetMessageInt(const uint8_t* header, size_t offset);
void SetMessageInt(uint8_t* header, size_t offset, int32_t value);

} // namespace k2200
