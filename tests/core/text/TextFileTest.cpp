/*
 * Runs TextFile against real files in a temporary folder, so that bytes on disk and decoded lines
 * are compared directly. The table-driven suite sends many byte layouts through one body:
 * WriteFile stores the raw bytes, OpenRead finds the mark, ReadLines decodes, splits and trims.
 * The separate tests then cover failed opens, appending to a filled list, and the writing side,
 * whose output is checked byte by byte and read back with the same class.
 */
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Utf16Bytes.h"
#include "tests/support/TempDir.h"

using k2200::TextFile;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::utf16;
using Lines = std::vector<std::string>;

namespace {

// Calls ReadLines even after a failed open, so the two results are kept apart and ok, which may be
// null, becomes true when both steps succeed.
Lines read_lines(const std::string& path, bool* ok = nullptr) {
    TextFile file;
    Lines lines;
    const bool opened = file.OpenRead(path);
    const bool read = file.ReadLines(lines);
    if (ok) *ok = opened && read;
    return lines;
}

struct ReadCase {
    const char* name;
    // Raw file content. Where it holds zero bytes it is built with an explicit length, because a
    // plain literal would be cut at the first zero.
    std::string bytes;
    Lines lines;
    // Stays 0 for a file without a UTF-16 mark, and also for one that starts with the UTF-8 mark.
    uint16_t mark;
};

class TextFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextFileRead, GivesTheTrimmedLines) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("t.txt");
    WriteFile(path, c.bytes);
    TextFile file;
    ASSERT_TRUE(file.OpenRead(path));
    // The mark is known as soon as the file is open, before any line has been read.
    EXPECT_EQ(file.ByteOrderMark(), c.mark);
    Lines lines;
    ASSERT_TRUE(file.ReadLines(lines));
    EXPECT_EQ(lines, c.lines);
}

const std::string kLe = "\xFF\xFE";
const std::string kBe = "\xFE\xFF";

// E4 00 and 00 E4 are one character, U+00E4, in the two byte orders, and both must come out as C3
// A4. The units D83D DE00 join into U+1F600, four bytes of UTF-8. An empty line survives between
// CR LF pairs but not in a run of LF: "a\r\n\r\nb" gives three lines, "a\n\nb\n" two. Literals
// such as "\x81" "b" are split because a hex escape would otherwise take the next letter as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextFileRead,
    ::testing::Values(
        ReadCase{"Utf16LittleEndian", kLe + utf16("[A]\r\nk=v\r\n") + std::string("\xE4\x00", 2), {"[A]", "k=v", "\xC3\xA4"},
                 TextFile::kMarkLittleEndian},
        ReadCase{"Utf16BigEndian", kBe + utf16("[A]\r\nk=v\r\n", true) + std::string("\x00\xE4", 2),
                 {"[A]", "k=v", "\xC3\xA4"}, TextFile::kMarkBigEndian},
        ReadCase{"Utf8WithoutMark", "[A]\nk=\xC3\xA4\xE2\x82\xAC\n", {"[A]", "k=\xC3\xA4\xE2\x82\xAC"}, 0},
        ReadCase{"Cp1252WhenNotUtf8", "k=\xE4\x80\n", {"k=\xC3\xA4\xE2\x82\xAC"}, 0},
        ReadCase{"Cp1252UndefinedByteKeepsItsNumber", "a\x81" "b", {"a\xC2\x81" "b"}, 0},
        ReadCase{"Utf8OwnMarkIsText", "\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}, 0},
        ReadCase{"CrLfKeepsEmptyLine", "a\r\n\r\nb", {"a", "", "b"}, 0},
        ReadCase{"LfRunGivesNoEmptyLine", "a\n\nb\n", {"a", "b"}, 0},
        ReadCase{"TrimsBothEnds", " \t a b \t\r\n\v x\f", {"a b", "x"}, 0},
        ReadCase{"TextEndsAtZeroByte", std::string("a\nb\0c\nd", 7), {"a", "b"}, 0},
        ReadCase{"Utf16EndsAtZeroCharacter", kLe + utf16("a\nb") + std::string(2, '\0') + utf16("c"), {"a", "b"},
                 TextFile::kMarkLittleEndian},
        ReadCase{"Utf16OddTrailingByteIgnored", kLe + utf16("ab") + "c", {"ab"}, TextFile::kMarkLittleEndian},
        ReadCase{"Utf16Surrogates", kLe + std::string("\x3D\xD8\x00\xDE", 4), {"\xF0\x9F\x98\x80"}, TextFile::kMarkLittleEndian},
        ReadCase{"EmptyFile", "", {}, 0},
        ReadCase{"OneByteFile", "x", {"x"}, 0},
        ReadCase{"MarkOnly", kLe, {}, TextFile::kMarkLittleEndian}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, UnopenedOrUnreadableFilesGiveNoLines) {
    TempDir dir;
    TextFile file;
    Lines lines;
    EXPECT_FALSE(file.ReadLines(lines));

    EXPECT_FALSE(file.OpenRead(dir.File("missing.txt")));
    EXPECT_EQ(file.LastError(), k2200::RC_OPEN);
    EXPECT_FALSE(file.IsOpen());

    // A folder opens on Linux but cannot be read.
    std::filesystem::create_directory(dir.File("folder"));
    // The open itself reports the failed read, with RC_READ instead of RC_OPEN, and a later
    // ReadLines fails as well.
    EXPECT_FALSE(file.OpenRead(dir.File("folder")));
    EXPECT_EQ(file.LastError(), k2200::RC_READ);
    EXPECT_FALSE(file.ReadLines(lines));
    EXPECT_TRUE(lines.empty());
}

TEST(TextFile, ReadLinesAppends) {
    TempDir dir;
    WriteFile(dir.File("t.txt"), "b\nc");
    TextFile file;
    ASSERT_TRUE(file.OpenRead(dir.File("t.txt")));
    // The entry already there stays in front, so a caller that reuses a list has to clear it
    // first.
    Lines lines{"a"};
    ASSERT_TRUE(file.ReadLines(lines));
    EXPECT_EQ(lines, (Lines{"a", "b", "c"}));
}

TEST(TextFile, WritesMarkAndLittleEndianText) {
    TempDir dir;
    const std::string path = dir.File("w.txt");
    WriteFile(path, std::string(100, 'x')); // truncated by the open
    TextFile file;
    ASSERT_TRUE(file.OpenWrite(path));
    ASSERT_TRUE(file.WriteUnicode("a\xE2\x82\xAC\r\n\xF0\x9F\x98\x80"));
    ASSERT_TRUE(file.Flush());
    file.Close();
    // Fourteen bytes: the mark takes two, then come six units of two bytes each for a, the euro
    // sign, CR, LF and the surrogate pair. The given CR LF is written unchanged.
    EXPECT_EQ(ReadFile(path), std::string("\xFF\xFE" "a\x00\xAC\x20\r\x00\n\x00\x3D\xD8\x00\xDE", 14));
    EXPECT_EQ(read_lines(path), (Lines{"a\xE2\x82\xAC", "\xF0\x9F\x98\x80"}));
}

TEST(TextFile, WriteFailuresAreReported) {
    TempDir dir;
    TextFile file;
    // The parent folders do not exist and OpenWrite does not create them; writing and flushing
    // afterwards report failure too.
    EXPECT_FALSE(file.OpenWrite(dir.File("no/such/folder.txt")));
    EXPECT_EQ(file.LastError(), k2200::RC_OPEN);
    EXPECT_FALSE(file.WriteUnicode("a"));
    EXPECT_FALSE(file.Flush());
}

TEST(TextFile, TrimWhiteSpace) {
    EXPECT_EQ(k2200::trim_white_space(" \t\r\n\v\f"), "");
    // Spaces inside the text stay, here those around the equals sign.
    EXPECT_EQ(k2200::trim_white_space("\ta = b\r"), "a = b");
}

} // namespace
