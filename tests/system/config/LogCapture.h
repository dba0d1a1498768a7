#pragma once
// Collects the lines of the settings-file log hook while a test runs.
#include <string>
#include <vector>

#include "system/config/ConfigLog.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        Tools::set_config_log([this](int, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { Tools::set_config_log(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};

} // namespace testsupport
