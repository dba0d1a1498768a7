#pragma once
// The command and answer packets of the measurement board. Every command is
// 62 bytes: code, 0xFF, n (the index of the check byte), parameters from byte
// 3, and at byte n the XOR of bytes 0 to n-1; the rest is 0. Answers have the
// same shape with an answer code in byte 0 and the command answered in byte
// 1. Multi-byte values are big-endian on the wire.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace BoardPackets {

constexpr uint32_t kPacketSize = 62;
constexpr uint32_t kHeadSize = 16;
constexpr uint32_t kFlashSize = 528;
constexpr uint32_t kFlashCodeSize = 7;
// The check byte of a full packet.
constexpr uint8_t kFullLength = 61;

using Packet = std::array<uint8_t, kPacketSize>;

enum : uint8_t {
    kCmdSetup = 0x05,
    kCmdService = 0x09,
    kCmdFlashAccess = 0xAE,
    kCmdClear = 0xB4,
    kCmdStop = 0xDD,
    kCmdStart = 0xDE,
    kCmdFlashRead = 0xFD,
    kCmdFlashWrite = 0xFE,
    // Byte 1 of a setup answer that asks for kCmdClear before the next try.
    kAnswerRetry = 0xEF,
};

// Service modes of kCmdService (byte 4).
enum : uint8_t { kServicePlain = 0x01, kServiceFlagged = 0x81, kServiceValue = 0x41 };

// Code, 0xFF and n in bytes 0-2, the parameters from byte 3 (at most n - 3
// of them; an empty list is fine) and the check byte at n (n is kept within
// 3..61).
Packet MakeCommand(uint8_t code, uint8_t n, std::span<const uint8_t> params = {});
// Sets bytes 1 and 2 and the check byte of a packet whose code and
// parameters are already in place.
void Seal(Packet& packet, uint8_t n);
// XOR of the bytes.
uint8_t Xor(std::span<const uint8_t> bytes);

Packet StartCommand();
Packet StopCommand();
Packet ClearCommand();
// The service mode: flagged, or a strobe value in Hz (> 0), else plain.
Packet ServiceCommand(bool flagged, float value);
// All parameters 0: ends the service mode.
Packet ServiceEndCommand();
// The access code's first 7 bytes (shorter codes are padded with 0).
Packet FlashAccessCommand(const std::string& code);
Packet FlashReadCommand();
Packet FlashWriteCommand();

// Frequency code of byte 3 and the board's tacho delay in samples; nothing
// for a rate the board cannot run.
std::optional<uint8_t> FrequencyCode(int32_t fs);
int32_t TachoDelay(int32_t fs);

// Byte 7 of the setup command: 255 above 10 V, else the low byte of the
// truncated level / 10 x 255 (at least 2), with bit 0 set for slope 0. A NaN
// level counts as 0 V and a level far below 0 as the most negative integer
// (whose low byte is 0), so every level gives a defined byte.
uint8_t TachoLevelByte(float level, int32_t slope);

// What goes into a setup command besides its fixed bytes.
struct SetupFields {
    uint8_t frequencyCode = 0;
    bool codecCanceller = false;
    std::array<bool, 4> enabled{};
    std::array<bool, 4> icp{};
    uint8_t tachoByte = 0;
};
// Code 0x05, n = 61.
Packet SetupCommand(const SetupFields& fields);
// Whether channel i has both its enable bit and its ICP bit in byte 4.
std::array<uint8_t, 4> IcpFlagsOf(const Packet& setupCommand);

enum class AnswerError { None, WrongCode, WrongChecksum };
// The answer code is looked at before the check byte (byte 61).
AnswerError CheckAnswer(const Packet& answer, uint8_t command);

struct SetupAnswer {
    // Bits of byte 4: ICP power of channels 1-4 was on before this setup.
    std::array<bool, 4> icpWasOn{};
    // Byte 6, channel 1 in bits 7-6. Entry i is the channel in place i.
    std::array<int32_t, 4> channelMap = {0, 1, 2, 3};
    // False when the map is not a permutation of 0-3; channelMap is then
    // 0, 1, 2, 3 and rawMap holds what came.
    bool mapIsPermutation = true;
    std::array<int32_t, 4> rawMap = {0, 1, 2, 3};
    // Bytes 13-36: gains of channels 1-4 and two further calibration values.
    std::array<float, 6> scales{};
};
SetupAnswer ParseSetupAnswer(const Packet& answer);

struct ServiceAnswer {
    int32_t periodCount = 0;
    uint16_t battery = 0;
    uint16_t temperatureIn = 0;
    uint16_t temperatureOut = 0;
};
ServiceAnswer ParseServiceAnswer(const Packet& answer);

// " " and then every byte as "%02x ". In a packet of the flash access
// command the access code and the check byte (which would give it away) show
// as "** ".
std::string HexDump(std::span<const uint8_t> bytes);

} // namespace BoardPackets
