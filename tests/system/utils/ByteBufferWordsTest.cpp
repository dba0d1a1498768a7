/*
 * Checks 32-bit words in a byte buffer. Writes append to the bytes while reads advance a separate
 * position, so one buffer can be filled and then read back in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "system/utils/ByteBuffer.h"

namespace {

TEST(ByteBufferWords, WritesLittleEndianAndReadsBack) {
    utils::ByteBuffer b;
    b.WriteU32(0x11223344u);
    b.WriteI32(-2);
    b.WriteF32(1.0f);
    // -2 is 0xFFFFFFFE, so FE comes first; 1.0f has the bits 0x3F800000 and is stored as 00 00 80
    // 3F.
    const std::vector<uint8_t> expected = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(b.bytes, expected);
    EXPECT_EQ(b.ReadU32(), 0x11223344u);
    EXPECT_EQ(b.ReadI32(), -2);
    EXPECT_EQ(b.ReadF32(), 1.0f);
    EXPECT_EQ(b.readPos, 12u);
}

TEST(ByteBufferWords, AWordBeyondOrAcrossTheEndReadsZero) {
    utils::ByteBuffer b;
    b.WriteU32(7);
    b.bytes.push_back(0xFF);
    b.bytes.push_back(0xFF);  // half a word
    EXPECT_EQ(b.ReadU32(), 7u);
    EXPECT_EQ(b.ReadU32(), 0u);  // across the end
    EXPECT_EQ(b.ReadU32(), 0u);  // wholly beyond
    EXPECT_EQ(b.ReadF32(), 0.0f);
    EXPECT_EQ(b.Rewind().ReadU32(), 7u);
}

TEST(ByteBufferWords, ThePositionSaturatesInsteadOfWrapping) {
    utils::ByteBuffer b;
    b.WriteU32(9);
    // Adding 4 to 0xFFFFFFFE in 32 bits would wrap to 2, back inside the buffer.
    b.readPos = std::numeric_limits<uint32_t>::max() - 1;
    EXPECT_EQ(b.ReadU32(), 0u);
    EXPECT_EQ(b.readPos, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(b.ReadU32(), 0u);
}

TEST(ByteBufferWords, FloatsKeepEveryBit) {
    utils::ByteBuffer b;
    b.WriteF32(std::numeric_limits<float>::quiet_NaN());
    b.WriteF32(-0.0f);
    EXPECT_TRUE(std::isnan(b.ReadF32()));
    const float z = b.ReadF32();
    // -0.0f compares equal to 0.0f, so only the sign bit shows that it survived.
    EXPECT_TRUE(z == 0.0f && std::signbit(z));
}

} // namespace
