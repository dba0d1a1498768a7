#pragma once
// Where the file functions report what they repaired. The application wires the
// sink to its log at start-up; until then the lines go nowhere.
#include <string>

namespace k2200 {

using FsLogSink = void (*)(int level, const std::string& line);

// Installs the sink (nullptr: drop the lines again). Safe from any thread.
void set_fs_log_sink(FsLogSink sink);

// Level 0: informational (a repair made), level 1: progress.
void fs_log(int level, const std::string& line);

} // namespace k2200
