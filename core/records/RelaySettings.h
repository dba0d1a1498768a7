#pragma once
// The settings of one relay output of the online unit: its number, the delays
// before it switches on an alarm and back, whether it holds the alarm, its
// polarity and a name. A plain record; stored as a block.
//
// Block: length (29 + 2 c), relay, startDelay, stopDelay, hold (one byte),
// mode1, polarity, the name as a count of c UTF-16 units and the units.
#include <cstdint>
#include <string>

namespace k2200 {

class Stream;

struct RelaySettings {
    static constexpr uint32_t kRecordSize = 32;
    static constexpr uint32_t kFixedSize = 29;

    // Every stored field; names by their UTF-16 units.
    bool operator==(const RelaySettings& other) const;
    bool operator!=(const RelaySettings& other) const { return !(*this == other); }

    // Starts from the defaults; fields behind the block's end keep them, a
    // hold byte above 1 reads as 1. A name count beyond the bytes left in the
    // block or the data is damage (20) before anything is sized by it.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const;

    // The relay state for an alarm (1 or 2) and for its end, by polarity.
    uint32_t AlarmState() const { return polarity == 1 ? 1 : 2; }
    uint32_t IdleState() const { return polarity == 1 ? 2 : 1; }

    uint32_t size = kRecordSize;  // not stored
    uint32_t relay = 0;
    int32_t startDelay = 0;  // seconds an alarm must last before the relay switches
    int32_t stopDelay = 0;   // seconds an alarm must have cleared before it switches back
    bool hold = false;       // the relay keeps its alarm state
    uint32_t mode1 = 1;
    uint32_t polarity = 1;   // 1: state 1 on alarm, 2 when it clears; else the reverse
    std::string name;        // UTF-8; stored as UTF-16
};

} // namespace k2200
