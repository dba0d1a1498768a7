/*
 * Covers small helpers: the XOR checksum, the record magic, system error texts, a growable byte
 * buffer and the summary of measurement status flags. The summary collects flags and channels
 * through Add, and GetText then turns them into one line of text. Its wording comes from global
 * text objects, which a test that changes them has to restore.
 */
#include "system/utils/ByteBuffer.h"
#include "system/utils/MeasStatusSummary.h"
#include "core/texts/ErrorSection.h"
#include "system/utils/SystemHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

using namespace utils;

TEST(SystemHelpers, XorChecksum) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0xA5};
    // 0x01 ^ 0x02 gives 0x03, and 0x03 ^ 0x03 gives 0, so adding the fourth byte leaves 0xA5.
    EXPECT_EQ(ComputeXorChecksum(bytes, 3), 0x00);
    EXPECT_EQ(ComputeXorChecksum(bytes + 3, 1), 0xA5);
    EXPECT_EQ(ComputeXorChecksum(bytes, 4), 0xA5);
    EXPECT_EQ(ComputeXorChecksum(bytes, 0), 0);
    // A negative length or a null pointer counts as no data and gives 0.
    EXPECT_EQ(ComputeXorChecksum(bytes, -4), 0);
    EXPECT_EQ(ComputeXorChecksum(nullptr, 4), 0);
    EXPECT_EQ(ComputeXorChecksum(std::span<const uint8_t>(bytes, 2)), 0x03);
    EXPECT_EQ(ComputeXorChecksum(std::span<const uint8_t>()), 0);
}

TEST(SystemHelpers, RecordMagic) {
    const uint8_t expected[16] = {'Q', 'R', '7'};
    uint8_t raw[16];
    // The filler shows that all 16 bytes are written: three letters, then 13 zeros.
    std::memset(raw, 0xEE, sizeof raw);
    InitRecordMagic(raw);
    EXPECT_EQ(std::memcmp(raw, expected, 16), 0);
    std::array<uint8_t, 16> arr;
    arr.fill(0xEE);
    InitRecordMagic(arr);
    EXPECT_EQ(std::memcmp(arr.data(), expected, 16), 0);
}

TEST(SystemHelpers, SystemErrorText) {
    // The test program runs in the C locale.
    EXPECT_EQ(GetSystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(GetSystemErrorText(0), "Success");
    EXPECT_EQ(GetSystemErrorText(99999), "");
    EXPECT_EQ(GetSystemErrorText(0xFFFFFFFFu), "");
    // GetLastErrorText reads errno, so nothing may run between this line and the call.
    errno = EACCES;
    EXPECT_EQ(GetLastErrorText(), "Permission denied");
}

TEST(ByteBuffer, ConstructResizeAppend) {
    ByteBuffer empty;
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_EQ(empty.readPos, 0u);

    ByteBuffer b(3);
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{0, 0, 0}));
    const uint8_t more[] = {7, 8};
    b.Append(more, 2);
    // A null source adds nothing, even with a length of 5.
    b.Append(nullptr, 5);
    EXPECT_EQ(b.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 7, 8}));

    b.readPos = 4;
    // Shrinking keeps the first bytes and sends the read position, now past the end, back to 0.
    // The fill value is used only for bytes that growing adds.
    b.Resize(2, 0xFF);
    EXPECT_EQ(b.readPos, 0u);
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{0, 0}));
    b.Resize(4, 0xFF);
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));

    b.readPos = 3;
    EXPECT_EQ(&b.Rewind(), &b);
    EXPECT_EQ(b.readPos, 0u);

    // 2147483648 is 2^31, one more than a signed 32-bit size can hold.
    EXPECT_THROW(ByteBuffer(size_t{2147483648u}), std::length_error);
}

TEST(MeasStatusSummary, ChannelLists) {
    MeasStatusSummary s;
    EXPECT_EQ(s.GetText(), "");
    s.Add(0x4, 2);           // ICP error
    s.Add(0x1 | 0x8, 0);     // overload and ICP error
    s.Add(1u << 17, 1);      // machine not running: no list, no text
    EXPECT_EQ(s.status, 0x4u | 0x1 | 0x8 | (1u << 17));
    EXPECT_EQ(s.icpChannels, (std::vector<uint8_t>{2, 0}));
    EXPECT_EQ(s.overloadChannels, (std::vector<uint8_t>{0}));
    // Channels are stored from 0 and shown from 1, so 2 and 0 become "3, 1". The ICP error hides
    // the overload that was also recorded.
    EXPECT_EQ(s.GetText(), "ICP error 3, 1");  // order of adding
}

TEST(MeasStatusSummary, FirstRuleWins) {
    struct Step { uint32_t status; uint8_t channel; };
    struct Case { std::vector<Step> steps; const char* text; };
    // Many rows set two flags to fix which one wins. Bits 7 to 12 rank in ascending order, so bits
    // 8 and 9 together give the text of bit 8, and bit 14 comes before bit 9. The last row holds
    // flags that have no text.
    const std::vector<Case> cases = {
        {{{0x2, 1}, {1u << 15, 0}}, "Stream error"},
        {{{1u << 16, 0}, {0x4000000, 3}}, "End of Record"},
        {{{0x02000000, 3}, {0x10, 2}}, "overload 4, 3"},
        {{{(1u << 7) | (1u << 8), 0}}, "Low speed"},
        {{{(1u << 8) | (1u << 9), 0}}, "High speed"},
        {{{(1u << 14) | (1u << 9), 0}}, "Unstable line frequency"},
        {{{(1u << 9) | (1u << 10), 0}}, "Unstable amplitude"},
        {{{(1u << 10) | (1u << 11), 0}}, "Unstable phase"},
        {{{(1u << 11) | (1u << 12), 0}}, "Unstable speed"},
        {{{1u << 12, 0}}, "Line frequency error"},
        {{{(1u << 13) | (1u << 18) | (1u << 19) | (1u << 22), 0}}, ""},
    };
    for (const auto& c : cases) {
        MeasStatusSummary s;
        for (const auto& st : c.steps) s.Add(st.status, st.channel);
        EXPECT_EQ(s.GetText(), c.text);
    }
}

TEST(MeasStatusSummary, TextsFollowTheBoundLanguage) {
    k2200::texts::Error.Icp = "ICP-Fehler";
    MeasStatusSummary s;
    s.Add(0x8, 1);
    EXPECT_EQ(s.GetText(), "ICP-Fehler 2");
    // The summary keeps flags and channels, not text, so the same object changes its wording after
    // the reset.
    k2200::texts::Error.ResetToDefaults();
    EXPECT_EQ(s.GetText(), "ICP error 2");
}
