#pragma once
// Shared pieces of the utility tests: the application log pointed at a
// temporary folder, and a prompt that records what it was asked to show.
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "system/utils/UserPrompt.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace utilstest {

class RecordingPrompt : public utils::UserPrompt {
public:
    void ShowMessage(const std::string& caption, const std::string& text) override {
        shown.emplace_back(caption, text);
    }
    bool RetryDataDisc(int pass) override {
        passes.push_back(pass);
        ++retries;
        if (onRetry)
            onRetry();
        return retries <= retriesAllowed;
    }

    std::vector<std::pair<std::string, std::string>> shown;
    std::vector<int> passes;
    int retries = 0;
    int retriesAllowed = 0;
    std::function<void()> onRetry;
};

// A temporary folder, the application log captured and a recording prompt.
class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override { utils::SetUserPrompt(&prompt); }
    void TearDown() override { utils::SetUserPrompt(nullptr); }

    // The texts of the log lines written so far, time stamps and line ends removed.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (std::string line : log.Lines()) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            // The stamp "YYYY/MM/DD hh:mm:ss.mmm;" before the text.
            const size_t stamp = line.find(';');
            if (stamp != std::string::npos)
                line.erase(0, stamp + 1);
            lines.push_back(line);
        }
        return lines;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir temp;
    RecordingPrompt prompt;
};

} // namespace utilstest
