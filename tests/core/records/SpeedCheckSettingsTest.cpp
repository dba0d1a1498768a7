// The stored block of the speed-check settings: exact bytes, short and long
// blocks, damage.
#include <gtest/gtest.h>

#include <cmath>

#include "core/records/SpeedCheckSettings.h"
#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"

namespace {

using k2200::SpeedCheckSettings;
using recordtest::Bytes;

// A failed write is reported without ending the test, so a caller still compares whatever bytes
// reached the vector.
std::vector<uint8_t> written(const SpeedCheckSettings& s) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    EXPECT_TRUE(s.Write(mem));
    return bytes;
}

// Reads the bytes into a record that holds other values first; the stream's
// code and the position afterwards are returned too.
bool read(const std::vector<uint8_t>& bytes, SpeedCheckSettings& s, int& code, int64_t& position) {
    k2200::StreamMem mem;
    mem.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // These five values all differ from the defaults. A short block therefore passes only if Read
    // puts the defaults back itself: a 14-byte block must end with tolerance 5, not the 77 set
    // here.
    s.on = 1;
    s.channel = 9;
    s.expectedSpeed = -1;
    s.tolerancePercent = 77;
    s.resolution = -1;
    const bool ok = s.Read(mem);
    code = mem.lastResult;
    position = mem.Tell();
    return ok;
}

TEST(SpeedCheckSettingsBlock, ExactBytesAndRoundTrip) {
    SpeedCheckSettings s;
    s.on = 1;
    s.channel = 6;
    s.expectedSpeed = 24.75;
    s.tolerancePercent = 12;
    s.resolution = 0.125;
    // The leading length counts its own four bytes: 4 + 1 + 1 + 8 + 4 + 8 = 26.
    const std::vector<uint8_t> expected = Bytes().u32(26).u8(1).u8(6).f64(24.75).i32(12).f64(0.125).data;
    EXPECT_EQ(written(s), expected);
    EXPECT_EQ(written(SpeedCheckSettings()), Bytes().u32(26).u8(0).u8(0).f64(50).i32(5).f64(0.5).data);
    EXPECT_EQ(SpeedCheckSettings::BlockSize(), 26u);

    SpeedCheckSettings back;
    int code;
    int64_t position;
    ASSERT_TRUE(read(expected, back, code, position));
    EXPECT_EQ(back, s);
    ASSERT_TRUE(read(written(SpeedCheckSettings()), back, code, position));
    EXPECT_EQ(back, SpeedCheckSettings());
}

TEST(SpeedCheckSettingsBlock, ShortLongAndDamagedBlocks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        SpeedCheckSettings expected;
        int64_t end;
    };
    // Tolerance and resolution stay at their defaults, 5 and 0.5. The 30-byte case stores just
    // those two numbers, so the same record serves as its expected result as well.
    SpeedCheckSettings first3;  // a 14-byte block: on, channel, expected speed
    first3.on = 1;
    first3.channel = 2;
    first3.expectedSpeed = 30;
    SpeedCheckSettings onAsOne;
    onAsOne.on = 1;
    // The cut case has 4 + 1 + 1 + 8 + 2 = 16 bytes, so only two of the tolerance's four are
    // present. In failing cases the empty record and the end of -1 are fillers that are not
    // compared.
    const std::vector<Case> cases = {
        {"14 bytes keep the default tolerance and resolution", Bytes().u32(14).u8(1).u8(2).f64(30).data, true,
         first3, 14},
        {"a stored on above 1 reads as 1", Bytes().u32(26).u8(7).u8(0).f64(50).i32(5).f64(0.5).data, true,
         onAsOne, 26},
        {"a longer block's tail is skipped",
         Bytes().u32(30).u8(1).u8(2).f64(30).i32(5).f64(0.5).u32(0xdeadbeef).data, true, first3, 30},
        {"data ending inside a field", Bytes().u32(26).u8(1).u8(2).f64(30).u16(5).data, false, {}, -1},
        {"a block claiming bytes the data lacks", Bytes().u32(40).u8(1).u8(2).f64(30).i32(5).f64(0.5).data, false,
         {}, -1},
        {"a length below its own four bytes", Bytes().u32(2).u8(1).data, false, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeedCheckSettings s;
        int code;
        int64_t position;
        const bool ok = read(c.bytes, s, code, position);
        ASSERT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(s, c.expected);
            EXPECT_EQ(position, c.end);
        } else {
            // A failed read must leave a nonzero code on the stream; which code it is stays open
            // here, and so does the state of the record.
            EXPECT_NE(code, 0);
        }
    }
}

// One field at a time is moved off its default, so a comparison that skipped a field would fail on
// exactly that line.
TEST(SpeedCheckSettingsBlock, EqualityTakesEveryField) {
    const SpeedCheckSettings d;
    auto changed = [&](auto change) {
        SpeedCheckSettings s;
        change(s);
        return s;
    };
    EXPECT_NE(d, changed([](auto& s) { s.on = 1; }));
    EXPECT_NE(d, changed([](auto& s) { s.channel = 1; }));
    EXPECT_NE(d, changed([](auto& s) { s.expectedSpeed = 49; }));
    EXPECT_NE(d, changed([](auto& s) { s.tolerancePercent = 4; }));
    EXPECT_NE(d, changed([](auto& s) { s.resolution = 1; }));
    // A NaN is unequal to itself under the plain floating-point operator, so the record's
    // comparison has to treat two NaNs as equal for this to hold.
    const SpeedCheckSettings nan = changed([](auto& s) { s.resolution = std::nan(""); });
    EXPECT_EQ(nan, nan);
}

} // namespace
