// The typed values of the current section, removing and emptying sections, the
// value-form parsers and the preparation of a file as UTF-16 text.
#include "system/config/Config.h"
#include "system/config/IniValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "tests/system/config/ConfigFileTest.h"

using namespace configtest;
namespace fs = std::filesystem;

namespace {

// The value is compared only when ok is true; the zeros in the failing cases are fillers.
struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

class LeadingInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(LeadingInt, TakesTheLeadingNumber) {
    // None of the cases yields -777, so finding it afterwards proves that a failed parse left the
    // output alone.
    int32_t value = -777;
    EXPECT_EQ(Tools::ParseLeadingInt(GetParam().text, value), GetParam().ok) << GetParam().text;
    EXPECT_EQ(value, GetParam().ok ? GetParam().value : -777) << GetParam().text;
}

// Blanks and one sign may come first, and text after the digits is ignored: "12abc" gives 12. One
// past either end of the range, such as 2147483648, fails instead of wrapping or stopping at the
// limit. A sign without digits fails too.
INSTANTIATE_TEST_SUITE_P(Forms, LeadingInt,
                         ::testing::Values(IntCase{"12abc", true, 12}, IntCase{"  -5", true, -5},
                                           IntCase{"+7x", true, 7}, IntCase{"abc", false, 0},
                                           IntCase{"", false, 0}, IntCase{"-", false, 0},
                                           IntCase{"2147483647", true, 2147483647},
                                           IntCase{"2147483648", false, 0},
                                           IntCase{"-2147483648", true, INT32_MIN},
                                           IntCase{"-2147483649", false, 0},
                                           IntCase{"99999999999999999999", false, 0}));

TEST(IniValues, UnsignedHexRealAndColour) {
    uint32_t u = 9;
    EXPECT_TRUE(Tools::ParseLeadingUInt("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(Tools::ParseLeadingUInt("4294967296", u));
    // A minus sign is refused, not wrapped round to 4294967295.
    EXPECT_FALSE(Tools::ParseLeadingUInt("-1", u));
    EXPECT_TRUE(Tools::ParseLeadingHex("0x1F", u));
    EXPECT_EQ(u, 0x1Fu);
    // The 0x is optional, and reading stops at the first character that is no hex digit: "ffz"
    // gives 255.
    EXPECT_TRUE(Tools::ParseLeadingHex(" ffz", u));
    EXPECT_EQ(u, 0xFFu);

    double d = 5;
    EXPECT_TRUE(Tools::ParseLeadingReal(" 0.100000x", d));
    EXPECT_DOUBLE_EQ(d, 0.1);
    EXPECT_TRUE(Tools::ParseLeadingReal("-1e3", d));
    EXPECT_DOUBLE_EQ(d, -1000.0);
    EXPECT_FALSE(Tools::ParseLeadingReal("x1", d));
    // Too large for a double, so it is refused and does not become infinity.
    EXPECT_FALSE(Tools::ParseLeadingReal("1e999", d));
    float f = 2;
    // FLT_MAX written out in decimal must come back as the same float and not be taken for an
    // overflow.
    EXPECT_TRUE(Tools::ParseLeadingFloat(Tools::FormatReal(FLT_MAX), f));
    EXPECT_EQ(f, FLT_MAX);
    // 1e39 fits a double but lies above FLT_MAX, about 3.4e38, so the float parser needs a range
    // check of its own.
    EXPECT_FALSE(Tools::ParseLeadingFloat("1e39", f));

    uint32_t rgb = 1;
    EXPECT_TRUE(Tools::ParseRgb("255;0;16", rgb));
    // The first number is the lowest byte: 255 + 0 * 256 + 16 * 65536.
    EXPECT_EQ(rgb, 255u + 16u * 65536u);
    EXPECT_TRUE(Tools::ParseRgb(" 1; 2; 3 and more", rgb));
    EXPECT_EQ(rgb, 1u + 2u * 256u + 3u * 65536u);
    for (const char* bad : {"255;0;256", "1;2", "1;;3", "a;b;c", "-1;0;0", ""}) {
        // Set again for each text, so a part stored before the failure was found, such as the 255
        // of "255;0;256", would show.
        rgb = 42;
        EXPECT_FALSE(Tools::ParseRgb(bad, rgb)) << bad;
        EXPECT_EQ(rgb, 42u);
    }
    // Lowest byte first: 0x30 is 48, 0x20 is 32 and 0x10 is 16, the reverse of how the hex number
    // reads.
    EXPECT_EQ(Tools::FormatRgb(0x00102030u), "48;32;16");
    // Six decimals are written, so a number this small is stored as zero and cannot be read back.
    EXPECT_EQ(Tools::FormatReal(1e-9), "0.000000");
}

TEST(IniValues, BoolWords) {
    for (const char* t : {"1", "on", "TRUE", "On"}) {
        // Starts opposite to the expected result, so the check passes only if the parser really
        // wrote to it.
        bool b = false;
        EXPECT_TRUE(Tools::ParseIniBool(t, b) && b) << t;
    }
    for (const char* t : {"0", "off", "False"}) {
        bool b = true;
        EXPECT_TRUE(Tools::ParseIniBool(t, b) && !b) << t;
    }
    bool b = true;
    EXPECT_FALSE(Tools::ParseIniBool("yes", b));
    EXPECT_FALSE(Tools::ParseIniBool("", b));
    // The word form takes on, off, true and false style texts but not the digits that ParseIniBool
    // accepts.
    EXPECT_FALSE(Tools::ParseIniWordBool("1", b));
    EXPECT_TRUE(Tools::ParseIniWordBool("OFF", b) && !b);
}

TEST(IniValues, CutToUnitsKeepsWholeCharacters) {
    EXPECT_EQ(Tools::CutToUtf16Units("abcdef", 3), "abc");
    // U+1F600 takes two units and is never split.
    EXPECT_EQ(Tools::CutToUtf16Units("a\xF0\x9F\x98\x80z", 2), "a");
    // One unit for "a" and two for the emoji make exactly 3. With a limit of 2 only half of the
    // emoji would fit, so it is left out whole.
    EXPECT_EQ(Tools::CutToUtf16Units("a\xF0\x9F\x98\x80z", 3), "a\xF0\x9F\x98\x80");
}

class ConfigTyped : public ConfigFileTest {};

TEST_F(ConfigTyped, WritesTheFixedForms) {
    {
        Config config(Path());
        config.SetSection("S");
        config.Write("b1", true);
        config.Write("b0", false);
        // Written as the number 200, not as the character with that code.
        config.Write("c", uint8_t{200});
        config.Write("w", uint16_t{65535});
        config.Write("i", int32_t{-3});
        config.Write("u", uint32_t{4000000000u});
        config.Write("f", 1.5f);
        config.Write("d", 0.1);
        config.Write("t", std::string("x y"));
        ASSERT_TRUE(config.Save());
    }
    // Booleans become 1 and 0, and both real types get six decimals, so 0.1 is stored as 0.100000.
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[S]\r\nb1=1\r\nb0=0\r\nc=200\r\nw=65535\r\ni=-3\r\nu=4000000000\r\n"
                                               "f=1.500000\r\nd=0.100000\r\nt=x y\r\n"));
    Config back(Path());
    back.SetSection("S");
    // Each variable starts with something other than the saved value, because Read leaves it
    // untouched when it fails.
    bool b1 = false, b0 = true;
    uint8_t c = 0;
    uint16_t w = 0;
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    std::string t;
    back.Read("b1", b1);
    back.Read("b0", b0);
    back.Read("c", c);
    back.Read("w", w);
    back.Read("i", i);
    back.Read("u", u);
    back.Read("f", f);
    back.Read("d", d);
    back.Read("t", t);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b0);
    EXPECT_EQ(c, 200);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_DOUBLE_EQ(d, 0.1);
    EXPECT_EQ(t, "x y");
}

TEST_F(ConfigTyped, ReadKeepsTheValueWhenTheTextDoesNotFit) {
    WriteFile(Path(), "[S]\nbig=70000\nneg=-4\nbyte=300\nword=yes\nempty=\nreal=1e39\nnum=12abc\n");
    Config config(Path());
    config.SetSection("S");
    uint16_t w = 7;
    config.Read("big", w);
    // 70000 is above 65535, so the old 7 stays; the -4 below is refused in the same way.
    EXPECT_EQ(w, 7);
    config.Read("neg", w);
    EXPECT_EQ(w, 7);
    uint8_t c = 1;
    config.Read("byte", c);
    // The byte form does not keep the old value here: 300 is cut to its low eight bits, which is
    // 44.
    EXPECT_EQ(c, 300 & 0xFF);
    bool b = true;
    config.Read("word", b);
    EXPECT_TRUE(b);
    int32_t i = 5;
    config.Read("empty", i);
    // An empty text holds no number, so for numeric types it has the same effect as a missing key.
    EXPECT_EQ(i, 5);
    config.Read("missing", i);
    EXPECT_EQ(i, 5);
    config.Read("num", i);
    EXPECT_EQ(i, 12);
    float f = 2.0f;
    config.Read("real", f);
    EXPECT_EQ(f, 2.0f);
    // A text key present with an empty value is empty; a missing one keeps its value.
    std::string t = "def";
    config.Read("missing", t);
    EXPECT_EQ(t, "def");
    config.Read("empty", t);
    EXPECT_EQ(t, "");
    EXPECT_FALSE(config.IsChanged());
}

TEST_F(ConfigTyped, RemovedSectionIsNotSavedAgain) {
    WriteFile(Path(), "[A]\nk=1\n[B]\nk=2\n[C]\nk=3\n");
    {
        Config config(Path());
        EXPECT_TRUE(config.RemoveSection("B"));
        // The result tells whether there was something to remove, so the second call gives false.
        EXPECT_FALSE(config.RemoveSection("B"));
        EXPECT_TRUE(config.IsChanged());
        // The index still finds the sections after the removed one.
        EXPECT_EQ(config.GetValue("C", "k", ""), "3");
        config.SetValue("C", "j", "4");
        // Clearing drops the keys but keeps the section. It gives false when the section is
        // already empty or does not exist.
        EXPECT_TRUE(config.ClearSection("A"));
        EXPECT_FALSE(config.ClearSection("A"));
        EXPECT_FALSE(config.ClearSection("Z"));
        ASSERT_TRUE(config.Save());
    }
    // [A] remains as a bare header. [B] is gone although the old file still held it, so saving
    // writes what is in memory and takes nothing back from disk.
    EXPECT_EQ(ReadFile(Path()), kMark + utf16("[A]\r\n[C]\r\nk=3\r\nj=4\r\n"));
}

TEST(PrepareUnicodeFile, MarkedFileIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    // The three single bytes at the end give the file an odd length, so it is not sound UTF-16.
    // The mark alone decides, and the bytes must come through unchanged.
    const std::string bytes = kMark + utf16("[S]\r\nk=v\r\n") + "odd";
    WriteFile(path, bytes);
    EXPECT_TRUE(Tools::PrepareUnicodeFile(path));
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(PrepareUnicodeFile, OtherTextIsRewrittenWithTheMark) {
    TempDir dir;
    const std::string path = dir.File("a.cfg");
    WriteFile(path, "[S]\r\nk=\xC3\xA4\r\n");
    EXPECT_TRUE(Tools::PrepareUnicodeFile(path));
    // The UTF-8 pair C3 A4 becomes the single unit E4 00, and the line ends stay as they were.
    EXPECT_EQ(ReadFile(path), kMark + utf16("[S]\r\nk=") + std::string("\xE4\x00", 2) + utf16("\r\n"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Big-endian UTF-16 becomes little-endian.
    WriteFile(path, std::string("\xFE\xFF") + utf16("[T]", true));
    EXPECT_TRUE(Tools::PrepareUnicodeFile(path));
    EXPECT_EQ(ReadFile(path), kMark + utf16("[T]"));

    // An empty file gets the mark alone.
    WriteFile(path, "");
    EXPECT_TRUE(Tools::PrepareUnicodeFile(path));
    EXPECT_EQ(ReadFile(path), kMark);
}

TEST(PrepareUnicodeFile, MissingFileIsCreatedWithTheMarkOnly) {
    TempDir dir;
    const std::string path = dir.File("new.cfg");
    EXPECT_TRUE(Tools::PrepareUnicodeFile(path));
    EXPECT_EQ(ReadFile(path), kMark);
    // The file is created but not its folders, so a path into a missing folder fails.
    EXPECT_FALSE(Tools::PrepareUnicodeFile(dir.File("no/such/folder.cfg")));
    EXPECT_FALSE(Tools::PrepareUnicodeFile(""));
}

} // namespace
