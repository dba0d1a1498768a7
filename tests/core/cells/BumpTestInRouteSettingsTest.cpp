/*
 * Checks the stored form of the route's bump-test settings: a size word that counts itself, two
 * 32-bit values and a flag byte. Writing is compared with bytes built by hand, and ReadBytes feeds
 * such bytes back to Read, whole, short, long or cut off.
 */
#include "core/cells/BumpTestInRouteSettings.h"

#include <gtest/gtest.h>

#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

class BumpTestInRoute : public testsupport::MemoryStreamTest {
protected:
    bool ReadBytes(const B& b, BumpTestInRouteSettings& s) {
        data = b.data;
        // Earlier reads and writes leave the stream further on, so it must return to the start for
        // the new bytes.
        EXPECT_TRUE(stream.Rewind());
        return s.Read(stream);
    }
};

TEST_F(BumpTestInRoute, WritesThirteenBytes) {
    BumpTestInRouteSettings s;
    s.negAveraging = true;
    s.value1 = 40;
    s.triggerLevelPercent = 60;
    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(data, B().u32(13).u32(40).u32(60).u8(1).data);
    BumpTestInRouteSettings back;
    ASSERT_TRUE(ReadBytes(B().u32(13).u32(40).u32(60).u8(1), back));
    EXPECT_EQ(back, s);
}

TEST_F(BumpTestInRoute, ShortLongAndDamagedBlocks) {
    BumpTestInRouteSettings s;
    s.negAveraging = true;
    // The flag is set beforehand to show that a 12-byte block, which ends before the flag byte,
    // resets it to false.
    ASSERT_TRUE(ReadBytes(B().u32(12).u32(30).u32(70), s));
    EXPECT_FALSE(s.negAveraging);
    EXPECT_EQ(s.value1, 30u);
    EXPECT_EQ(s.triggerLevelPercent, 70u);

    ASSERT_TRUE(ReadBytes(B().u32(13).u32(30).u32(70).u8(7), s));
    EXPECT_TRUE(s.negAveraging);

    // A newer writer's tail is skipped.
    ASSERT_TRUE(ReadBytes(B().u32(17).u32(1).u32(2).u8(0).u32(99).u8(0xEE), s));
    EXPECT_EQ(stream.Tell(), 17);

    // Data that ends inside the block.
    EXPECT_FALSE(ReadBytes(B().u32(13).u32(1).u32(2), s));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(BumpTestInRouteSettings, EqualityIgnoresTheSizeWord) {
    BumpTestInRouteSettings a, b;
    b.size = 0;
    EXPECT_EQ(a, b);
    b.triggerLevelPercent = 26;
    EXPECT_NE(a, b);
}

} // namespace
