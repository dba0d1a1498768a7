#pragma once
// The system library's way into the application log. Lines go to the
// application log unless a test has installed a sink of its own to see them
// with their levels.
// Level 0: errors and important events; level 1: progress and information.
#include <functional>
#include <string>

namespace utils {

using SysLogSink = std::function<void(int level, const std::string& text)>;

// Replaces the sink; an empty one sends the lines to the application log again. Safe to call at any time,
// also while other threads log.
void set_sys_log(SysLogSink sink);

void sys_log(int level, const std::string& text);

// The line of a failed system call at level 0: "text: number (system text)".
void sys_log_error(const std::string& text, int err);

} // namespace utils
