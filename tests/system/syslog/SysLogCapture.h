#pragma once
// Collects the system library's log lines for the duration of a test.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "system/SysLog.h"
#include "tests/support/Eventually.h"

namespace testsupport {

class SysLogCapture {
public:
    SysLogCapture() {
        utils::set_sys_log([this](int level, const std::string& text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, text);
        });
    }
    ~SysLogCapture() { utils::set_sys_log({}); }
    SysLogCapture(const SysLogCapture&) = delete;
    SysLogCapture& operator=(const SysLogCapture&) = delete;

    std::vector<std::pair<int, std::string>> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (auto& line : Lines()) texts.push_back(line.second);
        return texts;
    }
    // How many lines contain the text.
    int Count(const std::string& part) const {
        int n = 0;
        for (auto& line : Lines())
            if (line.second.find(part) != std::string::npos) ++n;
        return n;
    }
    // Waits for (at least) n lines containing the text, up to the suite's bound.
    bool WaitFor(const std::string& part, int n = 1) const {
        return Eventually([&] { return Count(part) >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> lines_;
};

} // namespace testsupport
