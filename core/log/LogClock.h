#pragma once
// The clock behind every log time stamp and the retry pause of the log files.
// The system clock serves by default; tests install a fixed one.
#include <cstdint>

#include "platform/Time.h"

namespace k2200 {

class LogClock {
public:
    virtual ~LogClock() = default;
    // The current local wall-clock time.
    virtual plat::SystemTime LocalTime() const = 0;
    // Milliseconds of a monotonic tick count that wraps at 2^32.
    virtual uint32_t TickCount() const = 0;
};

// Installs a clock for every log; nullptr restores the system clock. The clock
// must outlive its use; install it while no other thread logs.
void set_log_clock(const LogClock* clock);
const LogClock& log_clock();

} // namespace k2200
