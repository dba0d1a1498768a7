#pragma once
// The optional extra record of a project item: its relay assignment. Each
// entry names a relay and says, per limit test, whether the relay alarms; the
// four limits are handed to the relay alarm of that relay. The test order the
// relay alarms apply is here as a pure function.
//
// Block: length (44 + 13 n), n, n entry blocks {length 13, value, b0..b4 one
// byte each}, the limits block {length 36, valueA..valueD}.
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {

class Stream;

struct ItemExtraEntry {
    static constexpr uint32_t kStoredSize = 13;

    ItemExtraEntry() = default;
    ItemExtraEntry(uint32_t relay, uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3, uint8_t s4)
        : value(relay), b0(s0), b1(s1), b2(s2), b3(s3), b4(s4) {}

    // value and the five stored bytes.
    bool operator==(const ItemExtraEntry& other) const;
    bool operator!=(const ItemExtraEntry& other) const { return !(*this == other); }
    // The switch of a limit test (0-4: b0..b4).
    uint8_t Switch(unsigned test) const;

    // Starts from the default entry; a stored byte above 1 reads as 1.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    static constexpr uint32_t StoredSize() { return kStoredSize; }

    uint32_t size = kStoredSize;  // not stored
    uint32_t value = 0;           // a relay number
    uint8_t b0 = 0;               // alarm when no limit test holds
    uint8_t b1 = 0;               // alarm when value <= valueA
    uint8_t b2 = 0;               // alarm when value >= valueB
    uint8_t b3 = 0;               // alarm when value <= valueC
    uint8_t b4 = 0;               // alarm when value >= valueD
};

struct ItemExtraValues {
    static constexpr uint32_t kStoredSize = 36;

    // The four limits equal, two NaNs counting as equal.
    bool operator==(const ItemExtraValues& other) const;
    bool operator!=(const ItemExtraValues& other) const { return !(*this == other); }
    // All four at or above DBL_MAX (no value): the item drives no relay alarm.
    bool IsEmpty() const;

    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    static constexpr uint32_t StoredSize() { return kStoredSize; }

    uint32_t size = kStoredSize;  // not stored
    double valueA = 0.0;
    double valueB = 0.0;
    double valueC = 0.0;
    double valueD = 0.0;
};

struct ItemExtra {
    // Entries, then the limits.
    bool operator==(const ItemExtra& other) const { return EntriesEqual(other) && values == other.values; }
    bool operator!=(const ItemExtra& other) const { return !(*this == other); }
    // The same number of entries, each with the same relay and switches.
    bool EntriesEqual(const ItemExtra& other) const { return entries == other.entries; }
    void AddEntry(const ItemExtraEntry& entry) { entries.push_back(entry); }
    void ClearEntries() { entries.clear(); }

    // Starts from the default record. An entry count beyond what the block can
    // hold (13 bytes each) is damage: 20 before anything is sized by it.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const { return 44 + ItemExtraEntry::kStoredSize * uint32_t(entries.size()); }
    // 4 + 13 n: the entry list alone.
    uint32_t EntriesSize() const { return 4 + ItemExtraEntry::kStoredSize * uint32_t(entries.size()); }

    std::vector<ItemExtraEntry> entries;
    ItemExtraValues values;
};

// ---- relay alarms -------------------------------------------------------------

// What the relay alarm of one entry makes of a measurement's current value.
struct RelayAlarmDecision {
    enum : unsigned {
        kNoLimit = 0,  // none of the limits held (switch b0)
        kUnderA = 1,   // value <= valueA (b1)
        kOverB = 2,    // value >= valueB (b2)
        kUnderC = 3,   // value <= valueC (b3)
        kOverD = 4,    // value >= valueD (b4)
    };
    bool defined = false;  // false: no value; the relay is left as it is
    bool alarm = false;    // the switch of the test that held is set
    unsigned test = kNoLimit;
    double limit = 0.0;    // the limit of the test that held (none for kNoLimit)
};

// Tests the value against the limits in the order valueD (>=), valueC (<=),
// valueB (>=), valueA (<=); a limit counts only below DBL_MAX. The first test
// that holds decides, through the entry's switch for it; when none holds,
// switch b0 decides. An undefined value decides nothing.
RelayAlarmDecision decide_relay_alarm(const ItemExtraEntry& entry, const ItemExtraValues& limits, double value,
                                      bool defined);

// The relay alarm log line of a decision: "Relay %d: id %d %g over %g",
// "... %g under %g", "... %g" (alarm without a limit), "... %g ok" (idle) or
// "Relay %d: id %d undef".
std::string relay_alarm_log_line(int relay, int id, double value, const RelayAlarmDecision& decision);

} // namespace k2200
