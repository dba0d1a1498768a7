/*
 * Checks that the computer's make and model are joined from property files in a folder, and that
 * the processor name is taken from a file shaped like /proc/cpuinfo. The tests pass temporary
 * paths, and a file that cannot be read gives empty text and a log line.
 */
#include "system/sysinfo/SystemInfo.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/system/syslog/SysLogCapture.h"

using testsupport::WriteFile;

TEST(SystemInfo, MakeAndModelWithoutSeparator) {
    testsupport::TempDir dmi;
    testsupport::SysLogCapture log;
    WriteFile(dmi.File("sys_vendor"), "Getac\n");
    // The blank and the newline at the end must not reach the result.
    WriteFile(dmi.File("product_name"), "F110G6 \n");
    EXPECT_EQ(utils::GetComputerSystemInfo(dmi.Path().string()), "GetacF110G6");
    EXPECT_TRUE(log.Lines().empty());

    // An empty property adds nothing; a missing one adds nothing and is logged.
    WriteFile(dmi.File("sys_vendor"), "");
    EXPECT_EQ(utils::GetComputerSystemInfo(dmi.Path().string()), "F110G6");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(utils::GetComputerSystemInfo(dmi.File("none")), "");
    // One line for each of the two missing properties.
    EXPECT_EQ(log.Count("Failed getting the computer's make and model"), 2);
    EXPECT_EQ(log.Count("No such file or directory"), 2);
}

TEST(SystemInfo, ProcessorNameIsTheLastListed) {
    testsupport::TempDir dir;
    testsupport::SysLogCapture log;
    struct Case {
        const char* cpuinfo;
        const char* name;
    };
    // In the second case the capitalised "Processor" gives the name, and the later "processor"
    // with its index must not replace it. A readable file without a name gives empty text and logs
    // nothing.
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz\n\n"
         "processor\t: 1\nmodel name\t: Second CPU\n",
         "Second CPU"},
        {"Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 38.40\n", "ARMv7 Processor rev 4 (v7l)"},
        {"processor\t: 0\nflags\t\t: fpu\n", ""},
    };
    for (const Case& c : cases) {
        WriteFile(dir.File("cpuinfo"), c.cpuinfo);
        EXPECT_EQ(utils::GetProcessorName(dir.File("cpuinfo")), c.name);
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(utils::GetProcessorName(dir.File("none")), "");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Failed getting CPU (" + dir.File("none") +
                                                     ": No such file or directory)"});
    (void)utils::GetProcessorName();  // the real file is readable everywhere; its content varies
}
