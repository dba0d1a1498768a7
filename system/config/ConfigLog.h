#pragma once
// Where the settings-file and key-store classes send their log lines. The
// application points this at its log at start-up; until then lines are dropped.
#include <functional>
#include <string>

namespace Tools {

// level: 0 for lines that are always written, higher for more detail.
using ConfigLogSink = std::function<void(int level, const std::string& line)>;

// Replaces the sink; an empty function drops the lines again.
void set_config_log(ConfigLogSink sink);
// Passes one line to the sink. Safe from any thread.
void config_log(int level, const std::string& line);

} // namespace Tools
