/*
 * Runs the board's statistics mode on a thread: connect, send the strobe request, then read values
 * until asked to stop. Callers exchange requests, values and error text with it through copies,
 * each kind under its own mutex, and none of these locks is held during board traffic.
 */
#include "modules/calibration/StatEngine.h"

#include "settings/instrument/Instrument.h"

namespace calibration {

StatEngine::StatEngine() = default;

StatEngine::~StatEngine() {
    // The thread uses the members below, so it must have ended before they are destroyed.
    Stop();
    Join();
}

void StatEngine::SetRequest(const StatRequest& request) {
    std::lock_guard lock(requestLock_);
    request_ = request;
}

StatValues StatEngine::GetValues() const {
    std::lock_guard lock(valueLock_);
    return values_;
}

std::string StatEngine::ErrorText() const {
    std::lock_guard lock(errorLock_);
    return errorText_;
}

void StatEngine::Fail(const char* text) {
    std::lock_guard lock(errorLock_);
    errorText_ = text;
}

void StatEngine::Run() {
    source_.Init(Instrument::Global().GetSlot(0));
    if (!source_.Connect()) return Fail("Error while connecting.");

    StatRequest sent;
    {
        std::lock_guard lock(requestLock_);
        sent = request_;
    }
    if (!source_.SendStatCommand(sent.tachoMode, sent.frequency)) return Fail("Error while starting.");

    StatValues local;
    while (ShouldRun()) {
        // Counted before the read, but published only after a successful one; a failed read leaves
        // the previous set in place.
        ++local.count;
        if (!source_.ReceiveStat(local.period, local.batteryRaw, local.temperature1Raw, local.temperature2Raw)) {
            Fail("Error while reading values.");
            break;
        }
        {
            std::lock_guard lock(valueLock_);
            values_ = local;
        }
        StatRequest wanted;
        {
            std::lock_guard lock(requestLock_);
            wanted = request_;
        }
        // A frequency that is not a number never equals itself: sent again.
        if (wanted.tachoMode != sent.tachoMode || !(wanted.frequency == sent.frequency)) {
            if (!source_.SendStatCommand(wanted.tachoMode, wanted.frequency)) return Fail("Error while setting.");
            // Remembered only after the board took the command, so later passes compare with what
            // was really sent.
            sent = wanted;
        }
    }
    source_.StopStat();
    source_.Close();
}

} // namespace calibration
