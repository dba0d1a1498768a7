// The service secrets: parsed from their file's lines, read only from an
// owner-only regular file, empty (and so never matching) otherwise.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "settings/store/ServiceCodes.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ServiceCodes, LinesOfTheFile) {
    // The parser accepts comment lines, LF and CR LF ends, blanks around keys and values, and
    // commas or blanks between numbers. The unknown key is skipped without spoiling the rest. The
    // codes stay text, so "0815" keeps its leading zero.
    const ServiceCodes c = ServiceCodes::Parse("# secrets\r\nupdate code = 4711 \ntest code=0815\r\n"
                                               "unlock soft=118, 119 120 121\nunlock hw=1,x,3\nother=1\n");
    EXPECT_EQ(c.updateCode, "4711");
    EXPECT_EQ(c.testCode, "0815");
    EXPECT_EQ(c.softSequence, (std::vector<int>{118, 119, 120, 121}));
    EXPECT_TRUE(c.hwSequence.empty());   // one malformed number: none of it
    const ServiceCodes none = ServiceCodes::Parse("");
    EXPECT_TRUE(none.updateCode.empty() && none.testCode.empty() && none.softSequence.empty());
    // Sequence numbers must fit 1 to 255; just outside, 0 and 256 empty the list.
    EXPECT_TRUE(ServiceCodes::Parse("unlock soft=0\n").softSequence.empty());
    EXPECT_TRUE(ServiceCodes::Parse("unlock soft=256\n").softSequence.empty());
}

TEST(ServiceCodes, OnlyAnOwnerOnlyRegularFileCounts) {
    testsupport::TempDir dir;
    const std::string path = dir.File("service.cfg");
    testsupport::WriteFile(path, "update code=1234\n");
    // Sets the mode explicitly, because the one a new file gets depends on the umask.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ServiceCodes::Load(path).updateCode, "1234");
    testsupport::AppLogCapture log;
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(ServiceCodes::Load(path).updateCode, "");
    // The refusal must not put the code itself into the log.
    EXPECT_FALSE(log.Contains("1234"));
    // Restores the accepted mode, so the next refusal can only come from the symbolic link.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const std::string link = dir.File("link.cfg");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(ServiceCodes::Load(link).updateCode, "");
    EXPECT_EQ(ServiceCodes::Load(dir.File("missing")).updateCode, "");
}

} // namespace
