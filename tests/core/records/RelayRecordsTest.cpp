/*
 * Covers the relay settings block, the extra block with its entries and limits, and the alarm
 * decision made from them. The block tests put bytes into a shared buffer, rewind the stream over
 * it and read, or clear it and write. The decision compares a value with up to four limits in a
 * fixed order, then looks up the entry's switch for the test that held. The log line is built from
 * that decision and the value.
 */
#include "core/records/ItemExtra.h"
#include "core/records/RelaySettings.h"

#include <cfloat>
#include <limits>

#include <gtest/gtest.h>

#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

// Both helpers work on the fixture's one buffer, so each call replaces the bytes of the previous
// one. The stream must be rewound each time, because its position survives the change of contents.
class RelayBlocks : public testsupport::MemoryStreamTest {
protected:
    template <typename Record>
    bool ReadFrom(const B& bytes, Record& record) {
        data = bytes.data;
        EXPECT_TRUE(stream.Rewind());
        return record.Read(stream);
    }
    template <typename Record>
    std::vector<uint8_t> Written(const Record& record) {
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(record.Write(stream)) << stream.lastResult;
        EXPECT_EQ(data.size(), record.StoredSize());
        return data;
    }
};

// The name counted in UTF-16 units, not bytes.
B relay_block(uint32_t length, const std::string& ascii) {
    B b;
    // Seven 32-bit words and one byte make 29 bytes before the text, with the name count at offset
    // 25. "Pump" adds 4 * 2 = 8, which gives 37. The negative delay is stored as its two's
    // complement, 0xFFFFFFFE.
    b.u32(length).u32(3).u32(5).u32(uint32_t(-2)).u8(1).u32(7).u32(2).u32(uint32_t(ascii.size()));
    for (char c : ascii) b.u8(uint8_t(c)).u8(0);
    return b;
}

TEST_F(RelayBlocks, RelaySettingsExactBytes) {
    RelaySettings r;
    r.relay = 3;
    r.startDelay = 5;
    r.stopDelay = -2;
    r.hold = true;
    r.mode1 = 7;
    r.polarity = 2;
    r.name = "Pump";
    EXPECT_EQ(Written(r), relay_block(37, "Pump").data);
    RelaySettings back;
    ASSERT_TRUE(ReadFrom(relay_block(37, "Pump"), back));
    EXPECT_EQ(back, r);
    // The two states swap with the polarity: 2 gives alarm 2 and idle 1, while polarity 1 gives
    // alarm 1.
    EXPECT_EQ(back.AlarmState(), 2u);
    EXPECT_EQ(back.IdleState(), 1u);

    r.name = "Ü\xF0\x9F\x94\x94";  // a character outside the basic plane: two units
    ASSERT_TRUE(ReadFrom(B{Written(r)}, back));
    // Ü is one unit and the second character a surrogate pair, so three units take 6 bytes
    // although the name has 6 bytes of UTF-8 for a different reason.
    EXPECT_EQ(data.size(), 29u + 2 * 3);
    EXPECT_EQ(back, r);
}

TEST_F(RelayBlocks, RelaySettingsShortLongAndDamaged) {
    RelaySettings r;
    // The block ends after the hold byte, at 4 + 3 * 4 + 1 = 17. Any nonzero byte counts as hold,
    // and the fields behind it have their defaults.
    ASSERT_TRUE(ReadFrom(B().u32(17).u32(3).u32(5).u32(6).u8(9), r));
    EXPECT_TRUE(r.hold);
    EXPECT_EQ(r.mode1, 1u);
    EXPECT_EQ(r.polarity, 1u);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.AlarmState(), 1u);

    B longer = relay_block(41, "Pump");
    longer.u32(0xABCDEF);
    ASSERT_TRUE(ReadFrom(longer, r));
    EXPECT_EQ(r.name, "Pump");
    // The 4 extra bytes belong to the declared block, so they are skipped and the position ends at
    // 41, not 37.
    EXPECT_EQ(stream.Tell(), 41);

    // A name count beyond the block, and beyond the data.
    for (uint32_t count : {5u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        B damaged = relay_block(37, "Pump");
        // The name has 8 bytes of room; a count of 5 needs 10. Doubling 0xFFFFFFFF no longer fits
        // in 32 bits, so the check has to hold for such counts as well.
        damaged.put32(25, count);
        EXPECT_FALSE(ReadFrom(damaged, r));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
        // Now the block claims nearly 4 GiB. A count of 5 fits that claim, and the end of the data
        // has to stop it.
        damaged.put32(0, 0xFFFFFFF0u);
        EXPECT_FALSE(ReadFrom(damaged, r));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    }
}

TEST_F(RelayBlocks, ItemExtraExactBytesAndParts) {
    ItemExtra extra;
    extra.AddEntry(ItemExtraEntry(4, 1, 0, 1, 0, 1));
    extra.values.valueA = 1.5;
    extra.values.valueD = DBL_MAX;
    B expected;
    // 57 is 4 + 4 for length and count, one entry of 13 and the values block of 36.
    expected.u32(57).u32(1).u32(13).u32(4).u8(1).u8(0).u8(1).u8(0).u8(1);
    expected.u32(36).f64(1.5).f64(0).f64(0).f64(DBL_MAX);
    EXPECT_EQ(Written(extra), expected.data);
    // EntriesSize covers the count word and the entries, 4 + 13, without the outer length or the
    // values.
    EXPECT_EQ(extra.EntriesSize(), 17u);
    EXPECT_EQ(Written(extra.entries[0]), B().u32(13).u32(4).u8(1).u8(0).u8(1).u8(0).u8(1).data);
    EXPECT_EQ(Written(extra.values), B().u32(36).f64(1.5).f64(0).f64(0).f64(DBL_MAX).data);

    ItemExtra back;
    ASSERT_TRUE(ReadFrom(expected, back));
    EXPECT_EQ(back, extra);

    // Stored switch bytes above 1 read as 1.
    expected.data[12] = 7;
    ASSERT_TRUE(ReadFrom(expected, back));
    EXPECT_EQ(back.entries[0].b0, 1);

    // A count the block cannot hold.
    B damaged;
    // Five entries would need 65 bytes, more than the whole block of 57.
    damaged.u32(57).u32(5).u32(13).u32(4).u8(1).u8(0).u8(1).u8(0).u8(1).u32(36).f64(0).f64(0).f64(0).f64(0);
    EXPECT_FALSE(ReadFrom(damaged, back));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    damaged.put32(4, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadFrom(damaged, back));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(ItemExtra, EqualityAndEmptiness) {
    ItemExtra a, b;
    // DBL_MAX marks a missing limit, and the record is empty when all four are missing; one real
    // limit is enough to make it non-empty.
    EXPECT_FALSE(a.values.IsEmpty());  // four zeros are limits
    a.values.valueA = a.values.valueB = a.values.valueC = DBL_MAX;
    EXPECT_FALSE(a.values.IsEmpty());
    a.values.valueD = DBL_MAX;
    EXPECT_TRUE(a.values.IsEmpty());

    a = b;
    // NaN differs from itself under ==, so equality of the values must treat two NaNs as a match.
    a.values.valueC = b.values.valueC = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(a, b);
    a.AddEntry(ItemExtraEntry(1, 0, 0, 0, 0, 1));
    EXPECT_FALSE(a.EntriesEqual(b));
    b.AddEntry(ItemExtraEntry(1, 0, 0, 0, 0, 1));
    EXPECT_TRUE(a.EntriesEqual(b));
    b.entries[0].b4 = 0;
    EXPECT_NE(a, b);
    b.ClearEntries();
    EXPECT_TRUE(b.entries.empty());
}

// Limits are tried in the order D, C, B, A, and the first that holds decides. At 12.0 both D and B
// hold, and D wins; 3.0 passes none and reports limit 0.
TEST(RelayAlarm, TestOrderAndSwitches) {
    ItemExtraValues limits;
    limits.valueA = 1.0;   // <=
    limits.valueB = 5.0;   // >=
    limits.valueC = 2.0;   // <=
    limits.valueD = 10.0;  // >=
    const ItemExtraEntry all(3, 1, 1, 1, 1, 1);
    const ItemExtraEntry none(3, 0, 0, 0, 0, 0);
    struct Case {
        double value;
        unsigned test;
        double limit;
    } cases[] = {
        {12.0, RelayAlarmDecision::kOverD, 10.0},
        {10.0, RelayAlarmDecision::kOverD, 10.0},
        {0.5, RelayAlarmDecision::kUnderC, 2.0},  // C is tested before A
        {2.0, RelayAlarmDecision::kUnderC, 2.0},
        {7.0, RelayAlarmDecision::kOverB, 5.0},
        {3.0, RelayAlarmDecision::kNoLimit, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RelayAlarmDecision d = decide_relay_alarm(all, limits, c.value, true);
        EXPECT_TRUE(d.defined);
        EXPECT_TRUE(d.alarm);
        EXPECT_EQ(d.test, c.test);
        EXPECT_EQ(d.limit, c.limit);
        // Switches don't influence which test is reported, they just decide whether it raises an
        // alarm.
        d = decide_relay_alarm(none, limits, c.value, true);
        EXPECT_EQ(d.test, c.test);
        EXPECT_FALSE(d.alarm);
    }
    // Only the switch of the test that held counts.
    EXPECT_FALSE(decide_relay_alarm(ItemExtraEntry(3, 1, 1, 1, 1, 0), limits, 12.0, true).alarm);
    EXPECT_TRUE(decide_relay_alarm(ItemExtraEntry(3, 0, 0, 0, 0, 1), limits, 12.0, true).alarm);

    // Limits at DBL_MAX do not count; A is reached when C is missing.
    limits.valueC = DBL_MAX;
    limits.valueD = DBL_MAX;
    RelayAlarmDecision d = decide_relay_alarm(ItemExtraEntry(3, 0, 1, 0, 0, 0), limits, 0.5, true);
    EXPECT_EQ(d.test, RelayAlarmDecision::kUnderA);
    EXPECT_TRUE(d.alarm);

    // An undefined value raises no alarm even with all switches on, and although 0.5 would be
    // under A.
    d = decide_relay_alarm(all, limits, 0.5, false);
    EXPECT_FALSE(d.defined);
    EXPECT_FALSE(d.alarm);
}

TEST(RelayAlarm, LogLines) {
    ItemExtraValues limits;
    limits.valueA = limits.valueC = DBL_MAX;
    limits.valueB = 5;
    limits.valueD = DBL_MAX;
    const ItemExtraEntry e(2, 1, 0, 1, 0, 0);
    EXPECT_EQ(relay_alarm_log_line(2, 17, 6.5, decide_relay_alarm(e, limits, 6.5, true)), "Relay 2: id 17 6.5 over 5");
    // No limit holds for 1, so the line has neither "over" nor "under". The same value with a
    // default entry ends in "ok", so the suffix depends on the entry and not on the limits alone.
    EXPECT_EQ(relay_alarm_log_line(2, 17, 1, decide_relay_alarm(e, limits, 1, true)), "Relay 2: id 17 1");
    EXPECT_EQ(relay_alarm_log_line(2, 17, 1, decide_relay_alarm(ItemExtraEntry(), limits, 1, true)),
              "Relay 2: id 17 1 ok");
    EXPECT_EQ(relay_alarm_log_line(2, 17, 0, decide_relay_alarm(e, limits, 0, false)), "Relay 2: id 17 undef");
    limits.valueA = 2;
    EXPECT_EQ(relay_alarm_log_line(2, 17, 1, decide_relay_alarm(ItemExtraEntry(2, 0, 1, 0, 0, 0), limits, 1, true)),
              "Relay 2: id 17 1 under 2");
}

} // namespace
