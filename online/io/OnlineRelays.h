#pragma once
// The relays of an I/O board switched by alarms. A relay alarm watches one
// cell's latest reading against the cell's limits (the item's relay entries)
// and says alarm, ok or undefined; a relay combines its alarms ("any" mode:
// alarm when one says alarm; otherwise ok when one says ok), waits its start
// or release delay or holds the alarm, and switches with "REL:%02X,<0|1>;".
// Everything runs on the board's thread under the board's lock; an alarm
// reads its cell under the cell buffer's lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/ItemExtra.h"
#include "core/records/RelaySettings.h"

namespace utils {
class SerialDevice;
}

namespace k2200 {

class DataBuffer;

class OnlineRelayAlarm {
public:
    enum Result : int32_t { kUndefined = 0, kAlarm = 1, kOk = 2 };

    OnlineRelayAlarm(DataBuffer* buffer, int32_t relay, const ItemExtraEntry& entry, const ItemExtraValues& limits);
    virtual ~OnlineRelayAlarm() = default;
    // Tests the cell's latest value, logging each change of result.
    virtual int32_t Evaluate() = 0;
    int32_t LastResult() const { return last_; }

protected:
    // The decision on a value read under the buffer's lock.
    int32_t Decide(double value, bool defined);

    DataBuffer* buffer_;
    int32_t measId_;
    int32_t relay_;
    ItemExtraEntry entry_;
    ItemExtraValues limits_;
    int32_t last_ = kUndefined;
};

// The magnitude of the first complex value of a reading without error.
class OnlineRelayAlarmCommon : public OnlineRelayAlarm {
public:
    using OnlineRelayAlarm::OnlineRelayAlarm;
    int32_t Evaluate() override;
};

// The state byte of a binary input.
class OnlineRelayAlarmBinary : public OnlineRelayAlarm {
public:
    using OnlineRelayAlarm::OnlineRelayAlarm;
    int32_t Evaluate() override;
};

class OnlineRelay {
public:
    enum State : int32_t { kUnknown = 0, kEnergised = 1, kReleased = 2 };
    using Ticks = std::function<uint32_t()>;

    OnlineRelay(const RelaySettings& settings, Ticks ticks);

    int32_t Number() const { return static_cast<int32_t>(settings_.relay); }
    int32_t GetState() const { return state_; }
    bool InAlarm() const { return inAlarm_; }
    const std::string& Command() const { return command_; }
    size_t AlarmCount() const { return alarms_.size(); }
    void AddAlarm(std::unique_ptr<OnlineRelayAlarm> alarm) { alarms_.push_back(std::move(alarm)); }
    // One round: combine, time, switch through the line; then the status
    // entry (line status, answer code, relay state: three u32).
    void Evaluate(utils::SerialDevice& line, uint8_t* entry);
    // Unknown state, no alarm, timer stopped: the next defined round switches.
    void Reset();

private:
    bool TimerRunOut() const;
    void StartTimer(int32_t seconds);
    void WriteEntry(const utils::SerialDevice& line, uint8_t* entry) const;

    RelaySettings settings_;
    Ticks ticks_;
    std::vector<std::unique_ptr<OnlineRelayAlarm>> alarms_;
    bool inAlarm_ = false;
    int32_t state_ = kUnknown;
    std::string command_;
    size_t digitAt_ = 0;
    bool timerRunning_ = false;
    uint32_t timerStart_ = 0;
    uint32_t timerLength_ = 0;
};

class OnlineRelayList {
public:
    static constexpr size_t kEntryBytes = 12;

    // ticks: milliseconds, 32 bits (null: the system's tick count).
    explicit OnlineRelayList(OnlineRelay::Ticks ticks = nullptr);

    // False (ignored) for a number already in the list.
    bool AddRelay(const RelaySettings& settings);
    // The alarms of a cell whose item has relay entries and a limit set:
    // one per entry whose relay exists and which has a switch on.
    void AddAlarmsOfCell(DataBuffer* buffer);
    void RemoveRelaysWithoutAlarms();
    // Every relay whose number is below relayCount, with its status entry
    // (kEntryBytes at entries + number * kEntryBytes).
    void EvaluateAll(utils::SerialDevice& line, size_t relayCount, uint8_t* entries);
    void ResetAll();
    void Clear() { relays_.clear(); }

    size_t Count() const { return relays_.size(); }
    OnlineRelay* Find(int32_t number);

private:
    OnlineRelay::Ticks ticks_;
    std::vector<std::unique_ptr<OnlineRelay>> relays_;
};

} // namespace k2200
