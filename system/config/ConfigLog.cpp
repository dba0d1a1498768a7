#include "system/config/ConfigLog.h"

#include <mutex>

namespace Tools {

namespace {

std::mutex& sink_lock() {
    static std::mutex lock;
    return lock;
}

ConfigLogSink& sink() {
    static ConfigLogSink current;
    return current;
}

} // namespace

void set_config_log(ConfigLogSink newSink) {
    std::lock_guard guard(sink_lock());
    sink() = std::move(newSink);
}

void config_log(int level, const std::string& line) {
    ConfigLogSink current;
    {
        std::lock_guard guard(sink_lock());
        current = sink();
    }
    // Called outside the lock, so that the sink may take its own locks.
    if (current) current(level, line);
}

} // namespace Tools
