// Lines of a text file: the encoding by the marks (UTF-16, UTF-8, else the
// ANSI page), line ends, and the writer's choice between the ANSI page and
// UTF-8 with its mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TextFile.h"
#include "tests/support/TempDir.h"

using k2200::ReadTextLines;
using k2200::WriteTextLines;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

using Lines = std::vector<std::string>;

// Unlike TextFile::ReadLines, this reader keeps the empty line in "a\n\nb\n" and takes a UTF-8
// mark off the text. The last LF adds no further line, and a CR is dropped only in front of LF.
TEST(TextLines, ReadByTheMarks) {
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"ANSI page", "caf\xE9\r\nzwei\r\n", {"caf\xC3\xA9", "zwei"}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\nx", {"caf\xC3\xA9", "x"}},
        {"UTF-16 mark", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10), {"a", "\xC3\xA9"}},
        {"empty lines stay", "a\n\nb\n", {"a", "", "b"}},
        {"CR alone is text", "a\rb", {"a\rb"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("in.txt");
        WriteFile(path, c.bytes);
        // The old entry shows that the list is replaced, not appended to.
        Lines lines{"stale"};
        EXPECT_TRUE(ReadTextLines(path, lines)) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    Lines lines{"stale"};
    EXPECT_FALSE(ReadTextLines(dir.File("missing.txt"), lines));
    EXPECT_TRUE(lines.empty()) << "emptied on failure";
}

TEST(TextLines, WriterChoosesTheEncoding) {
    testsupport::TempDir dir;
    const std::string path = dir.File("out.txt");
    // The character U+00E9 fits the page as the single byte E9. The last line gets its CR LF too.
    ASSERT_TRUE(WriteTextLines(path, {"caf\xC3\xA9", "2"}));
    EXPECT_EQ(ReadFile(path), "caf\xE9\r\n2\r\n") << "the ANSI page holds every character";
    // One such character switches the whole file to UTF-8, so the plain "x" follows the same
    // encoding.
    ASSERT_TRUE(WriteTextLines(path, {"\xD0\xAF", "x"}));
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF\xD0\xAF\r\nx\r\n") << "a character outside the page: UTF-8 with mark";
    Lines back;
    ASSERT_TRUE(ReadTextLines(path, back));
    EXPECT_EQ(back, (Lines{"\xD0\xAF", "x"}));
    // No lines give a file of zero bytes, without a mark, and the longer content from before is
    // gone.
    ASSERT_TRUE(WriteTextLines(path, {}));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_FALSE(WriteTextLines(dir.File("missing/out.txt"), {"a"}));
}

} // namespace
