#include "engine/sources/BoardPackets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace BoardPackets;

namespace {

uint8_t XorOf(const Packet& p, size_t n) {
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= p[i];
    return x;
}

Packet Answer(uint8_t command, uint8_t mapByte = 0x1B) {
    Packet a{};
    a[0] = 0x5A;
    a[1] = command;
    a[2] = 61;
    a[6] = mapByte;
    a[61] = XorOf(a, 61);
    return a;
}

} // namespace

TEST(BoardPackets, FixedCommandsHaveTheirLengthAndCheckByte) {
    struct Case {
        Packet packet;
        uint8_t code, n;
        std::vector<uint8_t> params;
    };
    const std::vector<Case> cases = {
        {StartCommand(), 0xDE, 4, {0}},
        {StopCommand(), 0xDD, 3, {}},
        {ClearCommand(), 0xB4, 3, {}},
        {FlashReadCommand(), 0xFD, 5, {0x10, 0}},
        {FlashWriteCommand(), 0xFE, 5, {0x10, 0}},
        {FlashAccessCommand("ABCDEFG"), 0xAE, 10, {'A', 'B', 'C', 'D', 'E', 'F', 'G'}},
        {ServiceEndCommand(), 0x09, 61, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(c.packet[0], c.code);
        EXPECT_EQ(c.packet[1], 0xFF);
        EXPECT_EQ(c.packet[2], c.n);
        for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(c.packet[3 + i], c.params[i]);
        EXPECT_EQ(c.packet[c.n], XorOf(c.packet, c.n));
        for (size_t i = c.n + 1; i < kPacketSize; ++i) EXPECT_EQ(c.packet[i], 0) << i;
    }
}

TEST(BoardPackets, EmptyParameterListAndOversizedOnesAreSafe) {
    const Packet empty = MakeCommand(0xDD, 3, std::span<const uint8_t>());
    EXPECT_EQ(empty[3], XorOf(empty, 3));
    std::vector<uint8_t> many(200, 0x11);
    const Packet cut = MakeCommand(0x05, 10, many);
    EXPECT_EQ(cut[9], 0x11);
    EXPECT_EQ(cut[10], XorOf(cut, 10));
    EXPECT_EQ(cut[11], 0);
    // A length outside 3..61 is kept inside the packet.
    EXPECT_EQ(MakeCommand(1, 0)[2], 3);
    EXPECT_EQ(MakeCommand(1, 250)[2], 61);
}

TEST(BoardPackets, ServiceCommandModes) {
    const Packet plain = ServiceCommand(false, 0.0f);
    EXPECT_EQ(plain[4], 0x01);
    EXPECT_EQ(plain[9], 1);
    const Packet flagged = ServiceCommand(true, 50.0f);
    EXPECT_EQ(flagged[4], 0x81);
    EXPECT_EQ(flagged[5], 0);
    const Packet value = ServiceCommand(false, 50.0f);
    EXPECT_EQ(value[4], 0x41);
    const uint32_t bits = std::bit_cast<uint32_t>(50.0f);
    EXPECT_EQ(value[5], bits >> 24);
    EXPECT_EQ(value[8], bits & 0xFF);
    EXPECT_EQ(value[61], XorOf(value, 61));
}

TEST(BoardPackets, FrequencyCodesAndTachoDelays) {
    struct Case {
        int32_t fs;
        std::optional<uint8_t> code;
        int32_t delay;
    };
    for (const Case& c : std::vector<Case>{{32768, 0x00, 12}, {65536, 0x48, 9}, {196608, 0x90, 5},
                                           {44100, std::nullopt, 0}, {0, std::nullopt, 0}}) {
        EXPECT_EQ(FrequencyCode(c.fs), c.code) << c.fs;
        EXPECT_EQ(TachoDelay(c.fs), c.delay) << c.fs;
    }
}

TEST(BoardPackets, TachoLevelByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float level;
        int32_t slope;
        uint8_t byte;
    };
    const std::vector<Case> cases = {
        {12.0f, 1, 254},   // 255 with bit 0 cleared
        {12.0f, 0, 255},
        {10.0f, 1, 254},   // 10 / 10 x 255 = 255, not above 10 V
        {0.05f, 1, 2},     // 1.275 -> 1, raised to 2
        {0.05f, 0, 3},
        {1.0f, 1, 24},     // 25.5 -> 25, bit 0 cleared
        {1.0f, 0, 25},
        {5.0f, 1, 126},    // 127.5 -> 127
        {-1.0f, 1, 230},   // -25 -> low byte 0xE7
        {0.0f, 1, 2},
        {nan, 1, 2},       // NaN counts as 0 V
        {nan, 0, 3},
        {-1e30f, 1, 2},    // below the integer range: low byte 0
        {-std::numeric_limits<float>::infinity(), 0, 3},
        {std::numeric_limits<float>::infinity(), 1, 254},
    };
    for (const Case& c : cases) EXPECT_EQ(TachoLevelByte(c.level, c.slope), c.byte) << c.level << " " << c.slope;
}

TEST(BoardPackets, SetupCommandBytes) {
    struct Case {
        SetupFields fields;
        uint8_t byte3, byte4, byte7;
    };
    const std::vector<Case> cases = {
        {{0x00, false, {true, false, false, false}, {}, 0x19}, 0x00, 0x80, 0x19},
        {{0x48, true, {true, true, true, true}, {true, false, true, false}, 2}, 0x4B, 0xFA, 2},
        {{0x90, false, {false, true, false, true}, {false, true, false, true}, 255}, 0x90, 0x55, 255},
        {{0x90, true, {false, false, true, false}, {false, false, true, false}, 3}, 0x93, 0x22, 3},
    };
    for (const Case& c : cases) {
        const Packet p = SetupCommand(c.fields);
        EXPECT_EQ(p[0], 0x05);
        EXPECT_EQ(p[1], 0xFF);
        EXPECT_EQ(p[2], 61);
        EXPECT_EQ(p[3], c.byte3);
        EXPECT_EQ(p[4], c.byte4);
        EXPECT_EQ(p[5], 0);
        EXPECT_EQ(p[6], 0);
        EXPECT_EQ(p[7], c.byte7);
        EXPECT_EQ(p[8], 0);
        EXPECT_EQ(p[61], XorOf(p, 61));
    }
}

TEST(BoardPackets, IcpFlagsNeedEnableAndIcpBit) {
    Packet p{};
    p[4] = 0x80 | 0x08 | 0x04 | 0x20 | 0x02;  // 1 both, 2 ICP only, 3 both
    EXPECT_EQ(IcpFlagsOf(p), (std::array<uint8_t, 4>{1, 0, 1, 0}));
}

TEST(BoardPackets, AnswerCheckLooksAtTheCodeFirst) {
    EXPECT_EQ(CheckAnswer(Answer(0x05), 0x05), AnswerError::None);
    EXPECT_EQ(CheckAnswer(Answer(0xEF), 0x05), AnswerError::WrongCode);
    Packet bad = Answer(0x05);
    bad[61] ^= 1;
    EXPECT_EQ(CheckAnswer(bad, 0x05), AnswerError::WrongChecksum);
    bad[1] = 0x06;
    EXPECT_EQ(CheckAnswer(bad, 0x05), AnswerError::WrongCode);
}

TEST(BoardPackets, SetupAnswerFields) {
    Packet a = Answer(0x05, (2 << 6) | (0 << 4) | (1 << 2) | 3);
    a[4] = 0x0A;
    const float scales[6] = {1.0f, -2.5f, 0.125f, 3.0f, 7.0f, 1e-3f};
    for (int i = 0; i < 6; ++i) {
        const uint32_t bits = std::bit_cast<uint32_t>(scales[i]);
        for (int b = 0; b < 4; ++b) a[13 + 4 * i + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
    }
    const SetupAnswer s = ParseSetupAnswer(a);
    EXPECT_EQ(s.icpWasOn, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(s.mapIsPermutation);
    EXPECT_EQ(s.channelMap, (std::array<int32_t, 4>{2, 0, 1, 3}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.scales[i], scales[i]);
}

TEST(BoardPackets, ChannelMapThatIsNoPermutationFallsBackToPlainOrder) {
    const SetupAnswer s = ParseSetupAnswer(Answer(0x05, (1 << 6) | (1 << 4) | (2 << 2) | 3));
    EXPECT_FALSE(s.mapIsPermutation);
    EXPECT_EQ(s.rawMap, (std::array<int32_t, 4>{1, 1, 2, 3}));
    EXPECT_EQ(s.channelMap, (std::array<int32_t, 4>{0, 1, 2, 3}));
}

TEST(BoardPackets, ServiceAnswerValuesAreBigEndian) {
    Packet a = Answer(0x09);
    a[18] = 0x9C;
    a[19] = 0x40;
    a[26] = 0x3A;
    a[27] = 0x98;
    a[28] = 0xE1;
    a[29] = 0x2C;
    a[30] = 0xFF;
    a[31] = 0xFF;
    a[32] = 0xFF;
    a[33] = 0xFE;
    const ServiceAnswer s = ParseServiceAnswer(a);
    EXPECT_EQ(s.battery, 40000);
    EXPECT_EQ(s.temperatureIn, 15000);
    EXPECT_EQ(s.temperatureOut, 57644);
    EXPECT_EQ(s.periodCount, -2);
}

TEST(BoardPackets, HexDumpFormat) {
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(HexDump(bytes), " 00 ab 7f ");
    EXPECT_EQ(HexDump(std::span<const uint8_t>()), " ");
}

TEST(BoardPackets, HexDumpHidesTheFlashAccessCodeAndItsCheckByte) {
    const Packet p = FlashAccessCommand("Zq9!x#7");
    const std::string dump = HexDump(p);
    EXPECT_EQ(dump.substr(0, 37), " ae ff 0a ** ** ** ** ** ** ** ** 00 ");
    EXPECT_EQ(dump.find("5a 71"), std::string::npos);
    EXPECT_EQ(dump.size(), 1 + 3 * 62u);
    // Other packets show all their bytes.
    EXPECT_EQ(HexDump(StopCommand()).find('*'), std::string::npos);
}
