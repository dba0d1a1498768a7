#pragma once
// Setting the computer's local date and time. The request goes through an
// interface in a service slot: the program installs the one that asks the
// system's time service (which decides who may set the clock), tests install
// the recording one. With none installed nothing is set.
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
    // Sets the local date and time (milliseconds and day of the week are not
    // used); 0 when done, else an error code for the log.
    virtual int SetLocalTime(const plat::SystemTime& time) = 0;
};

// "timedatectl set-time" started from an argument vector.
class TimedatectlClock : public SystemClock {
public:
    // Runs one command to its end: 0, the program's exit status, or an error
    // number when it could not start or did not end in time.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    TimedatectlClock();
    explicit TimedatectlClock(Runner runner);
    int SetLocalTime(const plat::SystemTime& time) override;

private:
    Runner runner_;
};

// Records "set-time <date> <time>" and answers the code it is given.
class RecordingClock : public SystemClock, public RequestRecorder<int> {
public:
    RecordingClock() : RequestRecorder<int>(0) {}
    int SetLocalTime(const plat::SystemTime& time) override;
};

// "YYYY-MM-DD HH:MM:SS".
std::string ClockTimeText(const plat::SystemTime& time);

ServiceSlot<SystemClock>& SystemClockSlot();

// Sets the clock through the installed interface; a failure (or no
// interface) is logged as "set time failed with error code %d". True when set.
bool SetSystemClock(const plat::SystemTime& time);

} // namespace utils
