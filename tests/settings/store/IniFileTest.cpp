// The direct INI-file functions on real files: each form against a missing
// key, an empty value and stored texts.
#include "settings/store/IniFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using testsupport::utf16;

namespace {

// One row of the table below. The read function turns its form's result into text, so integers,
// reals, colours and bools can share one test body. The name becomes part of the test name and
// therefore must be unique and free of blanks.
struct ReadCase {
    const char* name;
    const char* key;  // in section [S] of the fixture file
    std::function<std::string(const std::string& key, const std::string& file)> read;
    const char* expected;
};

// The values are chosen for their edges: digits followed by letters, an empty value, a colour part
// above 255, an index past its limit. "none" must stay out of this text, since the missing-key
// rows ask for it.
const char* kFixture =
    "[S]\n"
    "num=12abc\n"
    "neg=-3\n"
    "text=abc\n"
    "empty=\n"
    "hex=1f\n"
    "real=0.25kg\n"
    "rgb=255;0;16\n"
    "badrgb=255;0;256\n"
    "on=ON\n"
    "one=1\n"
    "index=5\n";

// Also used for bools, which convert to 1 or 0.
std::string str(int32_t v) { return std::to_string(v); }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheFormsValue) {
    // Each row gets its own folder and file, so no case sees another's data.
    TempDir dir;
    const std::string file = dir.File("f.ini");
    WriteFile(file, kFixture);
    EXPECT_EQ(GetParam().read(GetParam().key, file), GetParam().expected);
}

// Missing, empty and invalid are separate cases. ReadIniString returns an empty value as it is,
// while ReadProfileString gives the default for it. An index outside its limit (5 or -3 with limit
// 2) gives 0, and only a missing one gives the default 1. Red is in the low byte of a colour: 255
// + 0 * 256 + 16 * 65536 = 1048831; one part of 256 rejects the whole colour. The narrow size
// counts the terminator, so size 3 keeps "ab". Bool words ignore case, but the digit "1" is not
// known and gives the default.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniRead,
    ::testing::Values(
        ReadCase{"StringStored", "text", [](auto& k, auto& f) { return ReadIniString("S", k, "d", f); }, "abc"},
        ReadCase{"StringEmpty", "empty", [](auto& k, auto& f) { return ReadIniString("S", k, "d", f); }, ""},
        ReadCase{"StringMissing", "none", [](auto& k, auto& f) { return ReadIniString("S", k, "d", f); }, "d"},
        ReadCase{"WStringMissingIsEmpty", "none",
                 [](auto& k, auto& f) { return ReadIniWString("S", k, "fb", f); }, ""},
        ReadCase{"IntLeading", "num", [](auto& k, auto& f) { return str(ReadProfileInt("S", k, 7, f)); }, "12"},
        ReadCase{"IntEmpty", "empty", [](auto& k, auto& f) { return str(ReadProfileInt("S", k, 7, f)); }, "7"},
        ReadCase{"IntMissing", "none", [](auto& k, auto& f) { return str(ReadProfileInt("S", k, 7, f)); }, "7"},
        ReadCase{"IntText", "text", [](auto& k, auto& f) { return str(ReadProfileInt("S", k, 7, f)); }, "7"},
        ReadCase{"IndexOutOfRange", "index",
                 [](auto& k, auto& f) { return str(ReadProfileIndex("S", k, 1, f, 2)); }, "0"},
        ReadCase{"IndexNegative", "neg",
                 [](auto& k, auto& f) { return str(ReadProfileIndex("S", k, 1, f, 2)); }, "0"},
        ReadCase{"IndexMissingDefault", "none",
                 [](auto& k, auto& f) { return str(ReadProfileIndex("S", k, 1, f, 2)); }, "1"},
        ReadCase{"Hex", "hex", [](auto& k, auto& f) { return std::to_string(ReadProfileHex("S", k, 9, f)); }, "31"},
        ReadCase{"HexMissing", "none",
                 [](auto& k, auto& f) { return std::to_string(ReadProfileHex("S", k, 9, f)); }, "9"},
        ReadCase{"Float", "real",
                 [](auto& k, auto& f) { return std::to_string(ReadProfileFloat("S", k, 1.0f, f)); }, "0.250000"},
        ReadCase{"DoubleEmpty", "empty",
                 [](auto& k, auto& f) { return std::to_string(ReadProfileDouble("S", k, 1.5, f)); }, "1.500000"},
        ReadCase{"Rgb", "rgb",
                 [](auto& k, auto& f) { return std::to_string(ReadProfileRgb("S", k, 1, f)); }, "1048831"},
        ReadCase{"RgbOutOfRange", "badrgb",
                 [](auto& k, auto& f) { return std::to_string(ReadProfileRgb("S", k, 1, f)); }, "1"},
        ReadCase{"BoolWord", "on", [](auto& k, auto& f) { return str(ReadProfileBool("S", k, false, f)); }, "1"},
        ReadCase{"BoolDigitNotKnown", "one",
                 [](auto& k, auto& f) { return str(ReadProfileBool("S", k, false, f)); }, "0"},
        ReadCase{"ProfileStringEmptyGivesDefault", "empty",
                 [](auto& k, auto& f) { return ReadProfileString("S", k, "d", f); }, "d"},
        ReadCase{"NarrowCut", "text",
                 [](auto& k, auto& f) { return ReadProfileNarrow("S", k, 3, "d", f); }, "ab"},
        ReadCase{"NarrowMissing", "none",
                 [](auto& k, auto& f) { return ReadProfileNarrow("S", k, 16, "dflt", f); }, "dflt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, MissingFileGivesDefaults) {
    TempDir dir;
    const std::string file = dir.File("none.ini");
    EXPECT_EQ(ReadIniString("S", "k", "d", file), "d");
    EXPECT_EQ(ReadProfileInt("S", "k", 3, file), 3);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(IniFile, LongTextsAreCutAsTheBufferCutsThem) {
    TempDir dir;
    const std::string file = dir.File("f.ini");
    const std::string longText(2000, 'x');
    ASSERT_TRUE(WriteIniString("S", "k", longText, file));
    // Of 2000 characters 1023 come back: a buffer of 1024 less its terminator. Longer texts are
    // cut without an error.
    EXPECT_EQ(ReadIniString("S", "k", "", file).size(), 1023u);
    EXPECT_EQ(ReadProfileString("S", "k", "", file).size(), 1023u);
}

TEST(IniFile, WritersStoreTheirForms) {
    TempDir dir;
    const std::string file = dir.File("w.ini");
    EXPECT_TRUE(WriteProfileInt("S", "i", -4, file));
    EXPECT_TRUE(WriteProfileHex("S", "h", 255, file));
    EXPECT_TRUE(WriteProfileFloat("S", "f", 0.5f, file));
    EXPECT_TRUE(WriteProfileDouble("S", "d", 0.1, file));
    // The top byte is dropped and the low byte comes first: 0x30, 0x20, 0x10 give "48;32;16".
    EXPECT_TRUE(WriteProfileRgb("S", "c", 0xFF102030u, file));
    EXPECT_TRUE(WriteProfileBool("S", "b", true, file));
    // The argument is UTF-8; its two bytes C3 A4 become the single UTF-16 unit E4 00 in the file.
    EXPECT_TRUE(WriteProfileNarrow("T", "n", "\xC3\xA4", file));
    // Section T already exists at this point, so the new key has to go in at the end of [S] and
    // not at the end of the file.
    EXPECT_TRUE(WriteIniString("S", "s", "x", file));
    // The file is UTF-16 little-endian with a byte order mark and CRLF line ends. Floats get six
    // decimals and doubles 32. The raw pair needs its explicit length 2, because its second byte
    // is zero and would otherwise end the string.
    EXPECT_EQ(ReadFile(file), "\xFF\xFE" + utf16("[S]\r\ni=-4\r\nh=ff\r\nf=0.500000\r\n"
                                                  "d=0.10000000000000000555111512312578\r\nc=48;32;16\r\nb=on\r\n"
                                                  "s=x\r\n[T]\r\nn=") +
                                  std::string("\xE4\x00", 2) + utf16("\r\n"));
    // The long decimal form lets 0.1 survive the round trip.
    EXPECT_DOUBLE_EQ(ReadProfileDouble("S", "d", 0, file), 0.1);
    // A missing folder makes the write fail with false; it is not created.
    EXPECT_FALSE(WriteIniString("S", "k", "v", dir.File("no/such/dir.ini")));
}

TEST(IniFile, ParseIntOr) {
    // Leading blanks and trailing letters are accepted; the fallback is used when no number can be
    // read at the start.
    EXPECT_EQ(ParseIntOr(" 42x", 1), 42);
    EXPECT_EQ(ParseIntOr("x", 1), 1);
    EXPECT_EQ(ParseIntOr("", -1), -1);
}

} // namespace
