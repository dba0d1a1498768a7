#pragma once
// Setting the computer's clock sits behind an interface, beside SystemPower:
// the service sets the real one at start, tests a recording one, so no test
// ever touches the machine's time. The instrument program asks the system's
// time service (which decides who may) through the clock in SystemClockSlot.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "system/utils/RequestRecorder.h"
#include "system/utils/ServiceSlot.h"

namespace utils {

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual plat::SystemTime LocalNow() { return plat::local_now(); }
    virtual plat::SystemTime UtcNow() { return plat::utc_now(); }
    // Each sets the clock; false when refused (no right, impossible date).
    virtual bool SetLocalTime(const plat::SystemTime& time) = 0;
    virtual bool SetUtcTime(const plat::SystemTime& time) = 0;
    // The error code of the last refused setting for the log; -1 when unknown.
    virtual int LastErrorCode() const { return -1; }
};

// clock_settime on CLOCK_REALTIME (needs CAP_SYS_TIME).
class RealtimeClock : public SystemClock {
public:
    bool SetLocalTime(const plat::SystemTime& time) override;
    bool SetUtcTime(const plat::SystemTime& time) override;
};

// "timedatectl set-time" started from an argument vector: the system's time
// service decides who may set the clock, no program of ours runs as root.
class TimedatectlClock : public SystemClock {
public:
    // Runs one command to its end: 0, the program's exit status, or an error
    // number when it could not start or did not end in time.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    TimedatectlClock();
    explicit TimedatectlClock(Runner runner);
    bool SetLocalTime(const plat::SystemTime& time) override;
    // Turned into local time first: the service takes the local clock.
    bool SetUtcTime(const plat::SystemTime& time) override;
    int LastErrorCode() const override { return lastCode_; }

private:
    Runner runner_;
    int lastCode_ = 0;
};

// Records the requests ("local yyyy-mm-dd hh:mm:ss.mmm", "utc ...") and
// answers with the set result; the current time can be fixed.
class RecordingClock : public SystemClock, public RequestRecorder<bool> {
public:
    RecordingClock() : RequestRecorder<bool>(true) {}
    plat::SystemTime LocalNow() override;
    plat::SystemTime UtcNow() override;
    bool SetLocalTime(const plat::SystemTime& time) override;
    bool SetUtcTime(const plat::SystemTime& time) override;
    // The times LocalNow and UtcNow give from now on (both the same).
    void SetNow(const plat::SystemTime& time);

private:
    std::mutex nowMutex_;
    bool fixed_ = false;
    plat::SystemTime now_{};
};

// The text of a time in the recorded requests.
std::string SystemTimeText(const plat::SystemTime& time);
// "YYYY-MM-DD HH:MM:SS", as the time service takes it.
std::string ClockTimeText(const plat::SystemTime& time);

// The clock the instrument program sets; empty in tests unless they install
// a recording one.
ServiceSlot<SystemClock>& SystemClockSlot();
// Sets the local time through the installed clock; a refusal (or no clock)
// is logged as "set time failed with error code %d". True when set.
bool SetSystemClock(const plat::SystemTime& time);

} // namespace utils
