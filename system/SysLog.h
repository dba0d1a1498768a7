#pragma once
// The system library's way into the application log. The library writes its
// log lines through this hook; the program sets it to the application log at
// start. Until then (and in tests that leave it alone) lines go nowhere.
// Level 0: errors and important events; level 1: progress and information.
#include <functional>
#include <string>

namespace utils {

using SysLogSink = std::function<void(int level, const std::string& text)>;

// Replaces the sink; an empty one writes nothing. Safe to call at any time,
// also while other threads log.
void set_sys_log(SysLogSink sink);

void sys_log(int level, const std::string& text);

// The line of a failed system call at level 0: "text: number (system text)".
void sys_log_error(const std::string& text, int err);

} // namespace utils
