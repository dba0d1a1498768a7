#pragma once
// Reads the measurement board's housekeeping values (tacho period, battery and
// two temperature words) in its statistics mode, on a thread of its own with
// its own board connection, and passes changes of the strobe request on to
// the board after the current read. The service screens own one each.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/sources/SignalSourceHw.h"
#include "system/threads/Thread.h"

namespace calibration {

struct StatRequest {
    bool tachoMode = false; // the strobe follows the tacho input
    float frequency = 0;    // Hz, when not following the tacho
};

struct StatValues {
    int32_t count = 0; // reads started in this run; 0: none arrived
    int32_t period = 0;
    uint16_t batteryRaw = 0;
    uint16_t temperature1Raw = 0;
    uint16_t temperature2Raw = 0;
};

class StatEngine : public Thread {
public:
    StatEngine();
    ~StatEngine() override;

    void SetRequest(const StatRequest& request);
    // The latest set; the previous run's until the first read of a new run.
    StatValues GetValues() const;
    // The last failure's text; empty until one happens.
    std::string ErrorText() const;

    // The engine's own board connection (tests set its clock and status).
    SignalSourceHw& Source() { return source_; }

protected:
    void Run() override;

private:
    void Fail(const char* text);

    SignalSourceHw source_;
    mutable std::mutex errorLock_;
    std::string errorText_;
    mutable std::mutex requestLock_;
    StatRequest request_;
    mutable std::mutex valueLock_;
    StatValues values_;
};

} // namespace calibration
