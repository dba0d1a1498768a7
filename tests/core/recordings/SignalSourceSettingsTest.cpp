/*
 * Checks the stored form of SignalSourceSettings, its sampling rate check and its channel counts
 * against values worked out by hand. settings_block builds the expected bytes without the class,
 * so a mistake shared by Write and Read still shows up. The block tests run on the fixture's
 * stream in memory: Load supplies bytes for Read, Bytes returns what Write left, and Rewind has to
 * come between a Write and the Read that follows it.
 */
#include "core/recordings/SignalSourceSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "platform/ByteOrder.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using plat::append_le;

// The 34-byte block at its offsets, from the given fields.
std::string settings_block(int32_t fs, uint8_t board, uint32_t ac, uint32_t dc, uint32_t tacho,
                           const std::string& acOn, const std::string& dcOn, uint8_t tachoOn, uint32_t group,
                           uint32_t length = 34) {
    std::string s;
    // The length word counts itself: 4 + 4 + 1 + 3 x 4 + 4 + 4 + 1 + 4 = 34. Another length is
    // passed to describe a block that is longer than these fields.
    append_le(s, length);
    append_le(s, fs);
    s += char(board);
    append_le(s, ac);
    append_le(s, dc);
    append_le(s, tacho);
    s += acOn;
    s += dcOn;
    s += char(tachoOn);
    append_le(s, group);
    return s;
}

class SignalSourceSettingsBlock : public testsupport::MemoryStreamTest {};

TEST_F(SignalSourceSettingsBlock, DefaultsWriteTheDocumentedImage) {
    SignalSourceSettings s;
    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(Bytes(), settings_block(65536, 1, 4, 4, 1, std::string("\1\0\0\0", 4), std::string(4, '\0'), 0, 0));
    EXPECT_EQ(SignalSourceSettings::GetBlockLength(), 34u);
}

TEST_F(SignalSourceSettingsBlock, WriteRestoresTheSlotCountsInTheRecord) {
    SignalSourceSettings s;
    s.fs = 196608;
    s.boardOption = false;
    s.acSlots = 9;
    s.dcSlots = 0;
    s.tachoSlots = 7;
    s.acEnabled = {1, 1, 0, 1};
    s.dcEnabled = {0, 1, 1, 0};
    s.tachoEnabled = 1;
    s.group = 3;
    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(Bytes(), settings_block(196608, 0, 4, 4, 1, std::string("\1\1\0\1", 4), std::string("\0\1\1\0", 4), 1, 3));
    // Write puts the fixed counts into the object as well as into the stream, which is why back
    // can equal s further down.
    EXPECT_EQ(s.acSlots, 4u);
    EXPECT_EQ(s.dcSlots, 4u);
    EXPECT_EQ(s.tachoSlots, 1u);

    ASSERT_TRUE(stream.Rewind());
    SignalSourceSettings back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.GetAcCount(), 3u);
    EXPECT_EQ(back.GetDcCount(), 2u);
    EXPECT_TRUE(back.HasTacho());
}

TEST_F(SignalSourceSettingsBlock, StoredFlagsAboveOneReadAsOne) {
    Load(settings_block(1024, 7, 4, 4, 1, std::string("\5\0\2\0", 4), std::string("\0\x80\0\0", 4), 9, 2));
    SignalSourceSettings s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_TRUE(s.boardOption);
    EXPECT_EQ(s.acEnabled, (std::array<bool, 4>{1, 0, 1, 0}));
    EXPECT_EQ(s.dcEnabled, (std::array<bool, 4>{0, 1, 0, 0}));
    EXPECT_EQ(s.tachoEnabled, 1);
    EXPECT_EQ(s.group, 2u);
}

TEST_F(SignalSourceSettingsBlock, ShorterBlockKeepsDefaultsLongerBlockIsSkipped) {
    // Ends after the tacho slot count: the enabled arrays and group stay default.
    std::string shortBlock = settings_block(512, 0, 4, 4, 1, "", "", 0, 0).substr(0, 21);
    // The 21 bytes are length 4, fs 4, board 1 and three counts of 4. The length word still says
    // 34 here, so it is overwritten to make this a complete short block instead of a cut one.
    plat::store_le(shortBlock.data(), uint32_t{21});
    std::string longBlock = settings_block(2048, 1, 4, 4, 1, std::string("\0\1\0\0", 4), std::string(4, '\0'), 1, 5, 40);
    longBlock += "extra!";
    Load(shortBlock + longBlock + "next");

    SignalSourceSettings a;
    ASSERT_TRUE(a.Read(stream));
    EXPECT_EQ(a.fs, 512);
    EXPECT_FALSE(a.boardOption);
    EXPECT_EQ(a.acEnabled, (std::array<bool, 4>{1, 0, 0, 0}));
    EXPECT_EQ(a.group, 0u);

    SignalSourceSettings b;
    ASSERT_TRUE(b.Read(stream));
    EXPECT_EQ(b.fs, 2048);
    EXPECT_EQ(b.group, 5u);
    EXPECT_EQ(stream.Tell(), 21 + 40);
}

TEST_F(SignalSourceSettingsBlock, DataEndingInsideTheBlockIs20) {
    // The length still claims 34, but the data stops at 27, two bytes into the DC flags that begin
    // at offset 25.
    Load(settings_block(2048, 1, 4, 4, 1, std::string(4, '\0'), std::string(4, '\0'), 0, 0).substr(0, 27));
    SignalSourceSettings s;
    EXPECT_FALSE(s.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

// ctx keeps the address of the issues member beside it, so a Checked has to be used where it was
// built: a copy would still report into the first one's list.
struct Checked {
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx{&issues, false, 0, {}, false};
};

TEST(SignalSourceSettingsCheck, FsList) {
    for (int32_t fs : {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 196608}) {
        Checked c;
        SignalSourceSettings s;
        s.fs = fs;
        EXPECT_TRUE(s.CheckFs(c.ctx)) << fs;
        EXPECT_TRUE(c.issues.empty());
    }
    for (int32_t fs : {131072, 0, -65536, 44100, 16}) {
        Checked c;
        SignalSourceSettings s;
        s.fs = fs;
        EXPECT_FALSE(s.CheckFs(c.ctx)) << fs;
        ASSERT_EQ(c.issues.size(), 1u);
        EXPECT_EQ(c.issues[0].kind, kIssueInvalidValue);
        EXPECT_EQ(c.issues[0].paramId, 106u);
        EXPECT_EQ(s.fs, fs);

        // With autoCorrect set, the same call succeeds and replaces the value, and the list stays
        // at one entry.
        c.ctx.autoCorrect = true;
        EXPECT_TRUE(s.CheckFs(c.ctx));
        EXPECT_EQ(s.fs, 65536);
        EXPECT_EQ(c.issues.size(), 1u);
    }
    // Without a list the verdict alone.
    SignalSourceSettings s;
    s.fs = 131072;
    ParamCheckContext bare{nullptr, false, 0, {}, false};
    EXPECT_FALSE(s.CheckFs(bare));
}

TEST(SignalSourceSettingsCounts, ChannelsAndDataRate) {
    SignalSourceSettings none;
    none.acEnabled = {0, 0, 0, 0};
    EXPECT_FALSE(none.HasAnyChannel());
    // The plus turns each lambda into a function pointer. Without it the three would have
    // different types and could not share one braced list.
    for (auto change : {+[](SignalSourceSettings& s) { s.acEnabled[3] = 1; },
                        +[](SignalSourceSettings& s) { s.dcEnabled[2] = 1; },
                        +[](SignalSourceSettings& s) { s.tachoEnabled = 1; }}) {
        SignalSourceSettings s = none;
        change(s);
        EXPECT_TRUE(s.HasAnyChannel());
    }

    struct Case {
        int32_t fs;
        std::array<bool, 4> ac, dc;
        bool tacho;
        int64_t bytes;
    };
    // Fs / 8 + (4 x (tacho + 2 AC + DC) + 131) x k + 3 Fs AC; k 24 / 8 / 4.
    const Case cases[] = {
        {65536, {1, 0, 0, 0}, {0, 0, 0, 0}, 0, 8192 + (8 + 131) * 8 + 196608},
        {196608, {1, 1, 1, 1}, {1, 1, 1, 1}, 1, 24576 + (4 * 13 + 131) * 24 + 3 * 196608 * 4},
        {32768, {0, 1, 0, 0}, {1, 0, 0, 0}, 1, 4096 + (16 + 131) * 4 + 98304},
        {100, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 12 + 131 * 4},
    };
    // Fs 196608 takes k = 24, 65536 takes 8, and 32768 and 100 take 4. In the last row 100 / 8 is
    // cut to 12, and with no channel enabled 131 x 4 = 524 remains, 536 in total.
    for (const Case& c : cases) {
        SignalSourceSettings s;
        s.fs = c.fs;
        s.acEnabled = c.ac;
        s.dcEnabled = c.dc;
        s.tachoEnabled = c.tacho;
        EXPECT_EQ(s.GetRecordBytesPerSecond(), c.bytes) << c.fs;
    }
}

} // namespace
