/*
 * Reads, writes and compares an item's relay entries and its four limits, and decides from them
 * whether a relay alarms. The stored form is nested: an outer block holds the entry count, one
 * block per entry and then the limits block, and Read and Write must go through the fields in the
 * same order. The decision and its log line keep no state; the RelayAlarmDecision made by the one
 * is the input of the other.
 */
#include "core/records/ItemExtra.h"

#include <algorithm>
#include <cfloat>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/text/Format.h"

namespace k2200 {

// ---- ItemExtraEntry -----------------------------------------------------------

bool ItemExtraEntry::operator==(const ItemExtraEntry& o) const {
    return value == o.value && b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && b3 == o.b3 && b4 == o.b4;
}

uint8_t ItemExtraEntry::Switch(unsigned test) const {
    switch (test) {
        case 0: return b0;
        case 1: return b1;
        case 2: return b2;
        case 3: return b3;
        case 4: return b4;
        // A test number above 4 reads as a switch that is off.
        default: return 0;
    }
}

bool ItemExtraEntry::Read(Stream& stream) {
    *this = ItemExtraEntry();
    BlockReader b;
    // The chain stops at the first failure. The fields read by then keep their new values; the old
    // entry is not restored.
    return b.Open(stream) && b.ReadU32(value) && b.ReadBool(b0) && b.ReadBool(b1) && b.ReadBool(b2) &&
           b.ReadBool(b3) && b.ReadBool(b4) && b.Close();
}

bool ItemExtraEntry::Write(Stream& stream) const {
    BlockWriter b;
    // 13 bytes are 4 for the block length, 4 for value and 5 for the switches, so the length
    // counts itself.
    return b.Open(stream, kStoredSize) && b.WriteU32(value) && b.WriteU8(b0) && b.WriteU8(b1) && b.WriteU8(b2) &&
           b.WriteU8(b3) && b.WriteU8(b4) && b.Close();
}

// ---- ItemExtraValues ----------------------------------------------------------

bool ItemExtraValues::operator==(const ItemExtraValues& o) const {
    return equal_or_both_nan(valueA, o.valueA) && equal_or_both_nan(valueB, o.valueB) &&
           equal_or_both_nan(valueC, o.valueC) && equal_or_both_nan(valueD, o.valueD);
}

bool ItemExtraValues::IsEmpty() const {
    // A NaN limit fails this comparison, so limits holding one are not empty. Default limits are
    // not empty either: they are 0.0, which is a real limit.
    return valueA >= DBL_MAX && valueB >= DBL_MAX && valueC >= DBL_MAX && valueD >= DBL_MAX;
}

bool ItemExtraValues::Read(Stream& stream) {
    *this = ItemExtraValues();
    BlockReader b;
    return b.Open(stream) && b.ReadF64(valueA) && b.ReadF64(valueB) && b.ReadF64(valueC) && b.ReadF64(valueD) &&
           b.Close();
}

bool ItemExtraValues::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, kStoredSize) && b.WriteF64(valueA) && b.WriteF64(valueB) && b.WriteF64(valueC) &&
           b.WriteF64(valueD) && b.Close();
}

// ---- ItemExtra ----------------------------------------------------------------

bool ItemExtra::Read(Stream& stream) {
    *this = ItemExtra();
    BlockReader block;
    uint32_t count = 0;
    if (!block.Open(stream) || !block.ReadU32(count)) return false;
    if (count > 0) {
        // Every entry takes 13 bytes of the block and of the data: a count that
        // either cannot hold is damage, not a reason to make entries out of
        // nothing. The block's claimed end alone is no bound (it comes from the
        // same damaged bytes), so the data's size bounds the list too.
        const int64_t position = stream.Tell();
        if (position < 0) {
            stream.lastResult = RC_READ;
            return false;
        }
        const int64_t left = std::min(block.EndPosition(), stream.Size()) - position;
        // The count is widened before multiplying, because 4294967295 * 13 does not fit in 32
        // bits. For 3 entries in an intact block, 39 is compared with 39 + 36 = 75 bytes, as the
        // limits block still follows.
        if (static_cast<int64_t>(count) * ItemExtraEntry::kStoredSize > left) {
            stream.lastResult = RC_SIZE_MISMATCH;
            return false;
        }
        entries.resize(count);
        for (ItemExtraEntry& entry : entries)
            if (!block.ReadNested(entry)) return false;
    }
    return block.ReadNested(values) && block.Close();
}

bool ItemExtra::Write(Stream& stream) const {
    BlockWriter block;
    // The block length is fixed before the entries are written: 2 entries give 44 + 26 = 70.
    if (!block.Open(stream, StoredSize()) || !block.WriteU32(static_cast<uint32_t>(entries.size()))) return false;
    for (const ItemExtraEntry& entry : entries)
        if (!entry.Write(stream)) return false;
    return values.Write(stream) && block.Close();
}

// ---- relay alarms -------------------------------------------------------------

RelayAlarmDecision decide_relay_alarm(const ItemExtraEntry& entry, const ItemExtraValues& limits, double value,
                                      bool defined) {
    RelayAlarmDecision d;
    if (!defined) return d;
    d.defined = true;
    struct Test {
        unsigned test;
        double limit;
        bool over;
    };
    // The order of the rows is the priority. With valueD = 10, valueB = 5 and a value of 12 both
    // upper tests hold, but valueD comes first; if b4 is 0 the relay does not alarm, even with b2
    // set.
    const Test tests[] = {
        {RelayAlarmDecision::kOverD, limits.valueD, true},
        {RelayAlarmDecision::kUnderC, limits.valueC, false},
        {RelayAlarmDecision::kOverB, limits.valueB, true},
        {RelayAlarmDecision::kUnderA, limits.valueA, false},
    };
    for (const Test& t : tests) {
        // The negated comparison also skips a NaN limit, which a plain >= DBL_MAX would let
        // through.
        if (!(t.limit < DBL_MAX)) continue;
        if (t.over ? value >= t.limit : value <= t.limit) {
            d.test = t.test;
            d.limit = t.limit;
            d.alarm = entry.Switch(t.test) != 0;
            return d;
        }
    }
    d.test = RelayAlarmDecision::kNoLimit;
    // A defined value that is NaN ends here too, since it fails both kinds of comparison.
    d.alarm = entry.b0 != 0;
    return d;
}

std::string relay_alarm_log_line(int relay, int id, double value, const RelayAlarmDecision& d) {
    if (!d.defined) return format("Relay %d: id %d undef", relay, id);
    // A limit can hold with its switch off, so the alarm flag is looked at before the test that
    // decided.
    if (!d.alarm) return format("Relay %d: id %d %g ok", relay, id, value);
    switch (d.test) {
        case RelayAlarmDecision::kOverD:
        case RelayAlarmDecision::kOverB: return format("Relay %d: id %d %g over %g", relay, id, value, d.limit);
        case RelayAlarmDecision::kUnderC:
        case RelayAlarmDecision::kUnderA: return format("Relay %d: id %d %g under %g", relay, id, value, d.limit);
        default: return format("Relay %d: id %d %g", relay, id, value);
    }
}

} // namespace k2200
