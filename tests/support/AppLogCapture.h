/*
 * Registers itself as the log's line sink and stores each line handed to Add until its destructor
 * unregisters it. Readers work on a copy taken under the mutex that Add holds, so a test can look
 * while other threads log. The destructor sets the sink to null, not back to an earlier one, so
 * captures do not nest.
 */
#pragma once
// Points the application log at a temporary folder and collects every line it
// writes while the capture lives.
#include <mutex>
#include <string>
#include <vector>

#include "core/log/LogLineSink.h"
#include "core/log/Logger.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class AppLogCapture : public k2200::LogLineSink {
public:
    AppLogCapture() {
        k2200::app_log().SetThreshold(0);
        k2200::app_log().Open(dir_.File("app.log"), 100000, 2, true, "T");
        k2200::set_log_line_sink(this);
    }
    // Unhooks the sink before the members go, since the destructor body runs ahead of their
    // destruction.
    ~AppLogCapture() override { k2200::set_log_line_sink(nullptr); }
    AppLogCapture(const AppLogCapture&) = delete;
    AppLogCapture& operator=(const AppLogCapture&) = delete;

    void Add(const std::string&, const std::string& line, const std::string&) override {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(line);
    }

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.clear();
    }

    bool Contains(const std::string& part) const {
        // Lines() locks and copies, so no lock is held during the search.
        for (const auto& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Lines holding the part.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : Lines()) n += line.find(part) != std::string::npos;
        return n;
    }

private:
    TempDir dir_;
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

} // namespace testsupport
