/*
 * Switches the board's relays from the latest readings of the cells bound to them. EvaluateAll
 * runs each relay once per round; the relay asks its alarms in turn, combines their answers,
 * applies the delay or hold, and sends a command only when the wanted state differs from the last
 * acknowledged one. Alarms must be added after the relays they refer to, because AddAlarmsOfCell
 * looks the relay up by number. Cell data is read under the buffer's mutex, which is released
 * before deciding and logging.
 */
#include "online/io/OnlineRelays.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/log/Logger.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "system/serial/SerialDevice.h"

namespace k2200 {

// ---- alarms ----

OnlineRelayAlarm::OnlineRelayAlarm(DataBuffer* buffer, int32_t relay, const ItemExtraEntry& entry,
                                   const ItemExtraValues& limits)
    : buffer_(buffer),
      measId_(static_cast<int32_t>(buffer->ItemId())),
      relay_(relay),
      entry_(entry),
      limits_(limits) {}

int32_t OnlineRelayAlarm::Decide(double value, bool defined) {
    const RelayAlarmDecision decision = decide_relay_alarm(entry_, limits_, value, defined);
    // An undefined decision wins over its alarm flag. As last_ starts undefined, a cell without
    // usable data logs nothing until its first real decision.
    const int32_t result = !decision.defined ? kUndefined : decision.alarm ? kAlarm : kOk;
    // Each change is logged once.
    if (result != last_) app_log().Log(0, relay_alarm_log_line(relay_, measId_, value, decision));
    last_ = result;
    return result;
}

int32_t OnlineRelayAlarmCommon::Evaluate() {
    double value = 0.0;
    bool defined = false;
    {
        std::lock_guard guard(buffer_->Mutex());
        if (buffer_->hasData && buffer_->CurrentHeader().status == 0 && !buffer_->complexValues.empty()) {
            // The magnitude is compared, not the parts: (3, 4) is tested as 5. A non-zero status
            // or an empty vector leaves the reading undefined.
            value = std::hypot(buffer_->complexValues[0].first, buffer_->complexValues[0].second);
            defined = true;
        }
    }
    return Decide(value, defined);
}

int32_t OnlineRelayAlarmBinary::Evaluate() {
    double value = 0.0;
    bool defined = false;
    {
        std::lock_guard guard(buffer_->Mutex());
        // A buffer of another type yields null here and so an undefined result.
        const auto* binary = dynamic_cast<const DataBufferBinary*>(buffer_);
        if (binary && buffer_->hasData && buffer_->CurrentHeader().status == 0) {
            value = binary->state;
            defined = true;
        }
    }
    return Decide(value, defined);
}

// ---- relay ----

OnlineRelay::OnlineRelay(const RelaySettings& settings, Ticks ticks) : settings_(settings), ticks_(std::move(ticks)) {
    char command[32];
    std::snprintf(command, sizeof command, "REL:%.02X,0;", settings_.relay);
    command_ = command;
    // The digit to switch is the last character before the semicolon: "REL:0A,0;" has 9
    // characters, so it is at index 7.
    digitAt_ = command_.size() - 2;
}

bool OnlineRelay::TimerRunOut() const {
    // The unsigned difference survives a wrap of the 32-bit clock: started at 0xFFFFFF00 and read
    // at 0x100, it gives 512 ms.
    return timerRunning_ && static_cast<uint32_t>(ticks_() - timerStart_) > timerLength_;
}

void OnlineRelay::StartTimer(int32_t seconds) {
    timerRunning_ = true;
    timerStart_ = ticks_();
    timerLength_ = static_cast<uint32_t>(seconds) * 1000u;
}

void OnlineRelay::Reset() {
    state_ = kUnknown;
    inAlarm_ = false;
    timerRunning_ = false;
}

void OnlineRelay::WriteEntry(const utils::SerialDevice& line, uint8_t* entry) const {
    plat::store_le<int32_t>(entry, line.GetStatus());
    plat::store_le<int32_t>(entry + 4, line.GetAnswerCode());
    plat::store_le<int32_t>(entry + 8, state_);
}

// A relay without alarms leaves its status entry untouched. Without the port no alarm is asked,
// but a running delay goes on, since it is measured by the clock and not by rounds.
void OnlineRelay::Evaluate(utils::SerialDevice& line, uint8_t* entry) {
    if (alarms_.empty()) return;
    if (!line.HoldsPort()) {
        WriteEntry(line, entry);
        return;
    }
    // The deciding alarm ends the round: later ones are not asked.
    int32_t combined = alarms_.front()->Evaluate();
    const int32_t decisive = settings_.mode1 != 0 ? OnlineRelayAlarm::kAlarm : OnlineRelayAlarm::kOk;
    // If no alarm is decisive, the last answer stands: in "any" mode, ok followed by undefined is
    // undefined and the relay stays as it is.
    for (size_t i = 1; i < alarms_.size() && combined != decisive; ++i) combined = alarms_[i]->Evaluate();
    if (combined == OnlineRelayAlarm::kUndefined) {
        WriteEntry(line, entry);
        return;
    }
    const int32_t alarmState = static_cast<int32_t>(settings_.AlarmState());
    const int32_t idleState = static_cast<int32_t>(settings_.IdleState());
    // An unknown state is replaced by idle, so a relay that starts in alarm with a 5 s delay is
    // first sent to idle and switched only once more than 5000 ms have passed.
    const int32_t kept = state_ == kUnknown ? idleState : state_;
    const bool alarm = combined == OnlineRelayAlarm::kAlarm;
    int32_t target = state_;
    if (alarm != inAlarm_) {
        inAlarm_ = alarm;
        if (alarm) {
            if (settings_.startDelay <= 0) {
                timerRunning_ = false;
                target = alarmState;
            } else {
                app_log().Logf(0, "Relay %d: start alarm %d sec", Number(), settings_.startDelay);
                StartTimer(settings_.startDelay);
                target = kept;
            }
        } else if (settings_.hold) {
            app_log().Logf(0, "Relay %d: hold", Number());
            timerRunning_ = false;
            // A relay already switched stays in its alarm state after the alarm ends; Reset makes
            // the state unknown, and the next defined round without alarm sends idle.
            target = kept;
        } else if (settings_.stopDelay < 1) {
            timerRunning_ = false;
            target = idleState;
        } else {
            app_log().Logf(0, "Relay %d: start dealarm %d sec", Number(), settings_.stopDelay);
            StartTimer(settings_.stopDelay);
            target = kept;
        }
    } else if (TimerRunOut() || state_ == kUnknown) {
        // An expired timer is not stopped here, so this branch is taken again in later rounds and
        // keeps asking for the same state until the alarm changes.
        target = inAlarm_ ? alarmState : idleState;
    }
    if (target != state_) {
        command_[digitAt_] = target == kEnergised ? '1' : '0';
        // A refused or failed send leaves the state: the next round sends again.
        if (line.SendAckExact(command_.c_str(), command_.size(), true, false, false)) state_ = target;
    }
    WriteEntry(line, entry);
}

// ---- list ----

OnlineRelayList::OnlineRelayList(OnlineRelay::Ticks ticks) : ticks_(std::move(ticks)) {
    if (!ticks_) ticks_ = [] { return plat::tick_count(); };
}

OnlineRelay* OnlineRelayList::Find(int32_t number) {
    for (const auto& relay : relays_)
        if (relay->Number() == number) return relay.get();
    return nullptr;
}

bool OnlineRelayList::AddRelay(const RelaySettings& settings) {
    if (Find(static_cast<int32_t>(settings.relay))) return false;
    relays_.push_back(std::make_unique<OnlineRelay>(settings, ticks_));
    return true;
}

void OnlineRelayList::AddAlarmsOfCell(DataBuffer* buffer) {
    if (!buffer) return;
    const k2200_item& item = buffer->Item();
    if (!item.hasExtra || item.extra.values.IsEmpty()) return;
    for (const ItemExtraEntry& entry : item.extra.entries) {
        OnlineRelay* relay = Find(static_cast<int32_t>(entry.value));
        if (!relay) continue;
        // An entry with no switch on creates no alarm, so a relay named only by such entries is
        // dropped by RemoveRelaysWithoutAlarms.
        if (!entry.b0 && !entry.b1 && !entry.b2 && !entry.b3 && !entry.b4) continue;
        const int32_t number = relay->Number();
        if (buffer->IsBinaryInput())
            relay->AddAlarm(std::make_unique<OnlineRelayAlarmBinary>(buffer, number, entry, item.extra.values));
        else
            relay->AddAlarm(std::make_unique<OnlineRelayAlarmCommon>(buffer, number, entry, item.extra.values));
    }
}

void OnlineRelayList::RemoveRelaysWithoutAlarms() {
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = relays_.size(); i-- > 0;)
        if (relays_[i]->AlarmCount() == 0) relays_.erase(relays_.begin() + static_cast<std::ptrdiff_t>(i));
}

void OnlineRelayList::EvaluateAll(utils::SerialDevice& line, size_t relayCount, uint8_t* entries) {
    for (const auto& relay : relays_) {
        const int32_t number = relay->Number();
        // The check keeps the write inside the caller's record: relay 5 uses bytes 60 to 71 and
        // needs a relayCount of at least 6.
        if (number < 0 || static_cast<size_t>(number) >= relayCount) continue;
        relay->Evaluate(line, entries + static_cast<size_t>(number) * kEntryBytes);
    }
}

void OnlineRelayList::ResetAll() {
    for (const auto& relay : relays_) relay->Reset();
}

} // namespace k2200
