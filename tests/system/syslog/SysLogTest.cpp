/*
 * Checks that log lines reach the installed sink with level and text, and are dropped while there
 * is none.
 */
#include "system/SysLog.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/system/syslog/SysLogCapture.h"

TEST(SysLog, LinesGoToTheSinkAndNowhereWithout) {
    utils::sys_log(0, "before");  // no sink: dropped
    {
        testsupport::SysLogCapture log;
        utils::sys_log(1, "progress");
        utils::sys_log_error("Error while opening", ENOENT);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::make_pair(1, std::string("progress")));
        // The error form logs at level 0 and adds the number and the system's text for it.
        EXPECT_EQ(lines[1], std::make_pair(0, std::string("Error while opening: 2 (No such file or directory)")));
    }
    utils::sys_log(0, "after");  // the capture is gone, nothing is called
}
