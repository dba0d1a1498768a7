/*
 * Checks the message checksum against known values, then builds a header the way a sender does:
 * sign, fields, check byte. The check byte makes the XOR over the whole header zero, so it has to
 * be set after every other field.
 */
#include "online/OnlineMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace onlinetest {
namespace {

using namespace k2200;

// Reference values from Python's zlib.crc32.
TEST(OnlineMessage, Crc32MatchesZlib) {
    // Holds 1024 bytes, each byte value four times, so zero bytes and values above 127 are covered
    // too.
    std::string kilobyte;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i) kilobyte.push_back(static_cast<char>(i));
    const std::pair<std::string, uint32_t> cases[] = {
        {"a", 0xe8b7be43u},
        {"123456789", 0xcbf43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
        {kilobyte, 0xb70b4c26u},
        // Eight bytes at a time: a start off the word boundary, a tail, too short for a step.
        {kilobyte.substr(1, 999), 0xc02003a2u},
        {kilobyte.substr(5, 13), 0xbc4dfd08u},
        {kilobyte.substr(0, 7), 0xad5809f9u},
    };
    for (const auto& [data, crc] : cases) EXPECT_EQ(MessageCrc32(data.data(), data.size()), crc) << data.size();
    // A null pointer gives 0 whatever the length, and so does a length of 0.
    EXPECT_EQ(MessageCrc32(nullptr, 10), 0u);
    EXPECT_EQ(MessageCrc32("abc", 0), 0u);
}

TEST(OnlineMessage, SignAndCheckByte) {
    MessageHeader h{};
    SetMessageSign(h.data());
    EXPECT_EQ(std::string(h.begin(), h.begin() + 5), "BROLT");
    EXPECT_TRUE(CheckMessageSign(h.data()));
    h[MessageField::kCommand] = 7;
    SetMessageInt(h.data(), MessageField::kAnswerValue, -5);
    SetMessageCheck(h.data());
    EXPECT_TRUE(CheckMessageCheck(h.data()));
    uint8_t x = 0;
    for (uint8_t b : h) x ^= b;
    EXPECT_EQ(x, 0) << "all 32 bytes XOR to 0";
    // -5 is 0xFFFFFFFB, stored low byte first: 0xFB at 19, then 0xFF up to 22.
    EXPECT_EQ(h[19], 0xFB);
    EXPECT_EQ(h[22], 0xFF);
    EXPECT_EQ(GetMessageInt(h.data(), MessageField::kAnswerValue), -5);

    for (size_t i = 0; i < 31; ++i) {
        MessageHeader bad = h;
        // One flipped bit in a byte always changes the XOR, so the check must fail at each
        // position.
        bad[i] ^= 0x10;
        EXPECT_FALSE(CheckMessageCheck(bad.data())) << i;
    }
    MessageHeader sign = h;
    sign[4] = 'X';
    EXPECT_FALSE(CheckMessageSign(sign.data()));
}

} // namespace
} // namespace onlinetest
