#pragma once
// Setting the computer's clock sits behind an interface, beside SystemPower:
// the service sets the real one at start, tests a recording one, so no test
// ever touches the machine's time.
#include <memory>

#include "platform/Time.h"
#include "system/utils/RequestRecorder.h"

namespace utils {

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual plat::SystemTime LocalNow() { return plat::local_now(); }
    virtual plat::SystemTime UtcNow() { return plat::utc_now(); }
    // Each sets the clock; false when refused (no right, impossible date).
    virtual bool SetLocalTime(const plat::SystemTime& time) = 0;
    virtual bool SetUtcTime(const plat::SystemTime& time) = 0;
};

// clock_settime on CLOCK_REALTIME (needs CAP_SYS_TIME).
class RealtimeClock : public SystemClock {
public:
    bool SetLocalTime(const plat::SystemTime& time) override;
    bool SetUtcTime(const plat::SystemTime& time) override;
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

} // namespace utils
