// The shipped systemd unit: the service runs as its own user with the usual
// hardening, and systemd itself accepts the file when its tools are here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

std::string UnitFile() { return testsupport::TestDataPath("../../data/systemd/pellion.service"); }

TEST(ServiceUnitFile, RunsAsItsOwnUserWithTheProgramsReadOnly) {
    const std::string unit = testsupport::ReadFile(UnitFile());
    ASSERT_FALSE(unit.empty());
    for (const char* line : {"\nUser=pellion\n", "\nNoNewPrivileges=yes\n", "\nProtectSystem=strict\n",
                             "\nReadWritePaths=/opt/k2200/Data /opt/k2200/Regulator\n", "\nPrivateTmp=yes\n",
                             "\nProtectHome=yes\n", "\nCapabilityBoundingSet=CAP_SYS_TIME\n"})
        EXPECT_NE(unit.find(line), std::string::npos) << line;
    EXPECT_EQ(unit.find("\nUser=root"), std::string::npos);
}

TEST(ServiceUnitFile, SystemdVerifiesIt) {
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0) GTEST_SKIP() << "no systemd-analyze here";
    // The same file with the install folder moved to where a program exists.
    testsupport::TempDir dir;
    const std::string folder = dir.File("k2200");
    std::filesystem::create_directories(folder + "/Data");
    std::filesystem::create_directories(folder + "/Regulator");
    testsupport::WriteFile(folder + "/pellion", "#!/bin/sh\n");
    ::chmod((folder + "/pellion").c_str(), 0755);
    std::string unit = testsupport::ReadFile(UnitFile());
    for (size_t at = unit.find("/opt/k2200"); at != std::string::npos; at = unit.find("/opt/k2200", at + folder.size()))
        unit.replace(at, 10, folder);
    const std::string copy = dir.File("pellion.service");
    testsupport::WriteFile(copy, unit);
    const std::string output = dir.File("verify.txt");
    const int status =
        std::system(("systemd-analyze verify --man=no '" + copy + "' >'" + output + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << testsupport::ReadFile(output);
}

} // namespace
