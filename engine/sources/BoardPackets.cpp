#include "engine/sources/BoardPackets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace BoardPackets {

namespace {

uint32_t ReadBe32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

} // namespace

uint8_t Xor(std::span<const uint8_t> bytes) {
    uint8_t x = 0;
    for (uint8_t b : bytes) x ^= b;
    return x;
}

void Seal(Packet& packet, uint8_t n) {
    n = std::clamp<uint8_t>(n, 3, kFullLength);
    packet[1] = 0xFF;
    packet[2] = n;
    packet[n] = Xor(std::span<const uint8_t>(packet.data(), n));
}

Packet MakeCommand(uint8_t code, uint8_t n, std::span<const uint8_t> params) {
    Packet packet{};
    n = std::clamp<uint8_t>(n, 3, kFullLength);
    packet[0] = code;
    // Copied byte by byte: an empty list may come with a null pointer.
    const size_t count = std::min<size_t>(params.size(), n - 3u);
    for (size_t i = 0; i < count; ++i) packet[3 + i] = params[i];
    Seal(packet, n);
    return packet;
}

Packet StartCommand() {
    const uint8_t params[] = {0};
    return MakeCommand(kCmdStart, 4, params);
}

Packet StopCommand() { return MakeCommand(kCmdStop, 3); }

Packet ClearCommand() { return MakeCommand(kCmdClear, 3); }

Packet ServiceCommand(bool flagged, float value) {
    Packet packet{};
    packet[0] = kCmdService;
    if (flagged) {
        packet[4] = kServiceFlagged;
    } else if (value > 0) {
        packet[4] = kServiceValue;
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        packet[5] = static_cast<uint8_t>(bits >> 24);
        packet[6] = static_cast<uint8_t>(bits >> 16);
        packet[7] = static_cast<uint8_t>(bits >> 8);
        packet[8] = static_cast<uint8_t>(bits);
    } else {
        packet[4] = kServicePlain;
    }
    packet[9] = 1;
    Seal(packet, kFullLength);
    return packet;
}

Packet ServiceEndCommand() { return MakeCommand(kCmdService, kFullLength); }

Packet FlashAccessCommand(const std::string& code) {
    std::array<uint8_t, kFlashCodeSize> params{};
    for (size_t i = 0; i < params.size() && i < code.size(); ++i) params[i] = static_cast<uint8_t>(code[i]);
    return MakeCommand(kCmdFlashAccess, 10, params);
}

Packet FlashReadCommand() {
    const uint8_t params[] = {0x10, 0};
    return MakeCommand(kCmdFlashRead, 5, params);
}

Packet FlashWriteCommand() {
    const uint8_t params[] = {0x10, 0};
    return MakeCommand(kCmdFlashWrite, 5, params);
}

std::optional<uint8_t> FrequencyCode(int32_t fs) {
    switch (fs) {
    case 32768: return 0x00;
    case 65536: return 0x48;
    case 196608: return 0x90;
    default: return std::nullopt;
    }
}

int32_t TachoDelay(int32_t fs) {
    switch (fs) {
    case 32768: return 12;
    case 65536: return 9;
    case 196608: return 5;
    default: return 0;
    }
}

uint8_t TachoLevelByte(float level, int32_t slope) {
    uint8_t byte;
    if (level > 10.0f) {
        byte = 255;
    } else {
        double scaled = std::isnan(level) ? 0.0 : std::trunc(static_cast<double>(level) / 10.0 * 255.0);
        // What the board's conversion gives for levels below the integer range.
        scaled = std::max(scaled, static_cast<double>(std::numeric_limits<int32_t>::min()));
        byte = static_cast<uint8_t>(static_cast<int64_t>(scaled) & 0xFF);
        if (byte < 2) byte = 2;
    }
    return slope == 0 ? static_cast<uint8_t>(byte | 1) : static_cast<uint8_t>(byte & 0xFE);
}

Packet SetupCommand(const SetupFields& fields) {
    Packet packet{};
    packet[0] = kCmdSetup;
    packet[3] = static_cast<uint8_t>(fields.frequencyCode | (fields.codecCanceller ? 3 : 0));
    uint8_t channels = 0;
    for (int i = 0; i < 4; ++i) {
        if (fields.enabled[i]) channels |= static_cast<uint8_t>(0x80 >> i);
        if (fields.icp[i]) channels |= static_cast<uint8_t>(0x08 >> i);
    }
    packet[4] = channels;
    packet[7] = fields.tachoByte;
    Seal(packet, kFullLength);
    return packet;
}

std::array<uint8_t, 4> IcpFlagsOf(const Packet& setupCommand) {
    std::array<uint8_t, 4> flags{};
    for (int i = 0; i < 4; ++i)
        flags[i] = (setupCommand[4] & (0x80 >> i)) && (setupCommand[4] & (0x08 >> i)) ? 1 : 0;
    return flags;
}

AnswerError CheckAnswer(const Packet& answer, uint8_t command) {
    if (answer[1] != command) return AnswerError::WrongCode;
    if (Xor(std::span<const uint8_t>(answer.data(), kFullLength)) != answer[kFullLength])
        return AnswerError::WrongChecksum;
    return AnswerError::None;
}

SetupAnswer ParseSetupAnswer(const Packet& answer) {
    SetupAnswer out;
    for (int i = 0; i < 4; ++i) out.icpWasOn[i] = (answer[4] & (0x08 >> i)) != 0;
    std::array<bool, 4> seen{};
    for (int i = 0; i < 4; ++i) {
        out.rawMap[i] = (answer[6] >> (6 - 2 * i)) & 3;
        if (seen[out.rawMap[i]]) out.mapIsPermutation = false;
        seen[out.rawMap[i]] = true;
    }
    out.channelMap = out.mapIsPermutation ? out.rawMap : std::array<int32_t, 4>{0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) out.scales[i] = std::bit_cast<float>(ReadBe32(answer.data() + 13 + 4 * i));
    return out;
}

ServiceAnswer ParseServiceAnswer(const Packet& answer) {
    ServiceAnswer out;
    out.battery = ReadBe16(answer.data() + 18);
    out.temperatureIn = ReadBe16(answer.data() + 26);
    out.temperatureOut = ReadBe16(answer.data() + 28);
    out.periodCount = static_cast<int32_t>(ReadBe32(answer.data() + 30));
    return out;
}

std::string HexDump(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const bool hideCode = bytes.size() == kPacketSize && bytes[0] == kCmdFlashAccess;
    std::string out = " ";
    out.reserve(1 + 3 * bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (hideCode && i >= 3 && i <= 10) {
            out += "** ";
            continue;
        }
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
        out += ' ';
    }
    return out;
}

} // namespace BoardPackets
