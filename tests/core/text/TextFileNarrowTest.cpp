// Narrow (code-page) reading and writing of text files and the in-place
// conversions between 8-bit text and UTF-16.
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace {

using k2200::TextFile;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::utf16_from_utf8;

const std::string kLe = "\xFF\xFE";
const std::string kBe = "\xFE\xFF";

struct NarrowCase {
    const char* name;
    std::string bytes;
    int32_t codePage;
    std::string narrow;
};

class TextFileNarrow : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(TextFileNarrow, ReadsInTheCodePage) {
    const NarrowCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("n.txt"), c.bytes);
    TextFile file;
    ASSERT_TRUE(file.OpenRead(dir.File("n.txt"), c.codePage));
    std::string narrow = "old"; // replaced, also by an empty file (as ReadAll does)
    ASSERT_TRUE(file.ReadAllNarrow(narrow));
    EXPECT_EQ(narrow, c.narrow);
    EXPECT_EQ(file.LastError(), k2200::RC_OK);
}

// "Äč€" and a character no 8-bit page has.
const std::string kText = "\xC3\x84\xC4\x8D\xE2\x82\xAC\xF0\x9F\x98\x80";

INSTANTIATE_TEST_SUITE_P(
    CodePages, TextFileNarrow,
    ::testing::Values(
        NarrowCase{"LittleEndianTo1252", kLe + utf16_from_utf8(kText), 1252, "\xC4?\x80?"},
        NarrowCase{"BigEndianTo1252", kBe + utf16_from_utf8(kText, true), 1252, "\xC4?\x80?"},
        NarrowCase{"LittleEndianTo1250", kLe + utf16_from_utf8(kText), 1250, "\xC4\xE8\x80?"},
        NarrowCase{"LittleEndianToUtf8", kLe + utf16_from_utf8(kText), 0, kText},
        NarrowCase{"UnknownPageGivesAnsi", kLe + utf16_from_utf8(kText), 12345, "\xC4?\x80?"},
        NarrowCase{"Utf16EndsAtZero", kLe + utf16_from_utf8("ab") + std::string(2, '\0') + utf16_from_utf8("c"),
                   1252, "ab"},
        NarrowCase{"EightBitBytesAsTheyAre", "a\xE8\x81\r\nb", 1250, "a\xE8\x81\r\nb"},
        NarrowCase{"EightBitEndsAtZeroByte", std::string("ab\0c", 4), 1252, "ab"},
        NarrowCase{"EmptyFile", "", 1252, ""},
        NarrowCase{"MarkOnly", kLe, 1252, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileNarrow, WritesBytesAsTheyAre) {
    TempDir dir;
    TextFile file;
    ASSERT_TRUE(file.OpenWrite(dir.File("w.txt"), 1250));
    ASSERT_TRUE(file.WriteNarrow(std::string("a\xE8\0b", 4)));
    file.Close();
    EXPECT_EQ(ReadFile(dir.File("w.txt")), std::string("a\xE8\0b", 4));
    EXPECT_FALSE(file.WriteNarrow("x"));
}

struct ConvertCase {
    const char* name;
    std::string before;
    int32_t codePage;
    bool toUnicode;
    std::string after;
};

class TextFileConvert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(TextFileConvert, RewritesInPlace) {
    const ConvertCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("c.txt");
    WriteFile(path, c.before);
    EXPECT_TRUE(c.toUnicode ? k2200::ConvertTextFileToUnicode(path, c.codePage)
                            : k2200::ConvertTextFileToCodePage(path, c.codePage));
    EXPECT_EQ(ReadFile(path), c.after);
    // No work copy or backup is left behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(path + ".bck"));
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, TextFileConvert,
    ::testing::Values(
        ConvertCase{"Cp1250ToUnicode", "\xC4\xE8\r\n", 1250, true, kLe + utf16_from_utf8("\xC3\x84\xC4\x8D\r\n")},
        ConvertCase{"Cp1252ToUnicode", "\xC4\x80", 1252, true, kLe + utf16_from_utf8("\xC3\x84\xE2\x82\xAC")},
        ConvertCase{"Utf8ToUnicode", kText, 0, true, kLe + utf16_from_utf8(kText)},
        ConvertCase{"BigEndianToLittle", kBe + utf16_from_utf8(kText, true), 1252, true, kLe + utf16_from_utf8(kText)},
        ConvertCase{"LittleEndianLeftAlone", kLe + "x", 1252, true, kLe + "x"},
        ConvertCase{"EmptyFileGetsTheMark", "", 1252, true, kLe},
        ConvertCase{"UnicodeTo1250", kLe + utf16_from_utf8(kText), 1250, false, "\xC4\xE8\x80?"},
        ConvertCase{"BigEndianTo1252", kBe + utf16_from_utf8(kText, true), 1252, false, "\xC4?\x80?"},
        ConvertCase{"UnicodeToUtf8", kLe + utf16_from_utf8(kText), 0, false, kText},
        ConvertCase{"EightBitLeftAlone", "\xC4\xE8", 1252, false, "\xC4\xE8"}),
    [](const auto& info) { return std::string(info.param.name); });

// A conversion that cannot write its work copy fails and keeps the file.
TEST(TextFileConvert, FailedWriteKeepsTheOldContent) {
    TempDir dir;
    const std::string path = dir.File("c.txt");
    WriteFile(path, "\xC4\xE8");
    std::filesystem::create_directory(path + ".tmp");
    WriteFile(path + ".tmp/blocker", "x");
    EXPECT_FALSE(k2200::ConvertTextFileToUnicode(path, 1250));
    EXPECT_EQ(ReadFile(path), "\xC4\xE8");

    WriteFile(path, kLe + utf16_from_utf8("ab"));
    EXPECT_FALSE(k2200::ConvertTextFileToCodePage(path, 1250));
    EXPECT_EQ(ReadFile(path), kLe + utf16_from_utf8("ab"));
}

TEST(TextFileConvert, MissingFileFails) {
    TempDir dir;
    EXPECT_FALSE(k2200::ConvertTextFileToUnicode(dir.File("missing.txt"), 1252));
    EXPECT_FALSE(k2200::ConvertTextFileToCodePage(dir.File("missing.txt"), 1252));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.txt")));
}

TEST(TextFileCreate, EmptyAndUnicodeFiles) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "old");
    EXPECT_TRUE(k2200::CreateEmptyFile(dir.File("a.txt")));
    EXPECT_EQ(ReadFile(dir.File("a.txt")), "");
    EXPECT_TRUE(k2200::CreateEmptyUnicodeFile(dir.File("a.txt")));
    EXPECT_EQ(ReadFile(dir.File("a.txt")), kLe);
    EXPECT_TRUE(k2200::CreateEmptyUnicodeFile(dir.File("b.txt")));
    EXPECT_EQ(ReadFile(dir.File("b.txt")), kLe);
    EXPECT_FALSE(k2200::CreateEmptyFile(dir.File("no/such/c.txt")));
    EXPECT_FALSE(k2200::CreateEmptyUnicodeFile(dir.File("no/such/c.txt")));
}

} // namespace
