#include "core/text/CsvLineReader.h"

#include <gtest/gtest.h>

#include <string>

using k2200::CsvLineReader;

TEST(CsvLineReader, DecimalCommaIsReadAndWrittenBackAsPoint) {
    std::string line = "3,5;7";
    CsvLineReader reader(line.data());
    double v = 0;
    ASSERT_TRUE(reader.ReadDouble(v));
    EXPECT_EQ(v, 3.5);
    EXPECT_EQ(reader.cursor, line.data() + 4);  // after the separator
    EXPECT_EQ(line, "3.5;7");
    int i = 0;
    ASSERT_TRUE(reader.ReadInt(i));
    EXPECT_EQ(i, 7);
    // The last field had no separator: the cursor is on the NUL.
    EXPECT_EQ(*reader.cursor, '\0');
    EXPECT_FALSE(reader.ReadInt(i));
    EXPECT_FALSE(reader.ReadDouble(v));
    std::string text;
    EXPECT_FALSE(reader.ReadQuoted(text, 64));
    reader.Reset();
    ASSERT_TRUE(reader.ReadDouble(v));
    EXPECT_EQ(v, 3.5);
}

TEST(CsvLineReader, NumberFields) {
    struct Case {
        const char* line;
        double value;
    } cases[] = {
        {"abc;", 0.0},   {";", 0.0},         {"  -2,25e1;", -22.5}, {"1.5x;", 1.5},
        {"7,938", 7.938}, {"+4;", 4.0},      {"1,2,3;", 1.2},       {"\t33,5\n", 33.5},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        CsvLineReader reader(line.data());
        double v = -1;
        EXPECT_TRUE(reader.ReadDouble(v)) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
    }
    std::string ints = "12;x;-3;99999999999;";
    CsvLineReader reader(ints.data());
    int expected[] = {12, 0, -3, 2147483647};
    for (int e : expected) {
        int v = -1;
        ASSERT_TRUE(reader.ReadInt(v));
        EXPECT_EQ(v, e);
    }
    int v = 0;
    EXPECT_FALSE(reader.ReadInt(v));
}

TEST(CsvLineReader, QuotedFields) {
    std::string line = "\"6204\";\"no end;x\"y;  \"a b\" ;";
    CsvLineReader reader(line.data());
    std::string text;
    ASSERT_TRUE(reader.ReadQuoted(text, 64));
    EXPECT_EQ(text, "6204");
    // An opening quote whose closing quote lies beyond the separator.
    EXPECT_FALSE(reader.ReadQuoted(text, 64));
    EXPECT_EQ(*reader.cursor, ';');
    reader.SkipField();
    EXPECT_FALSE(reader.ReadQuoted(text, 64));  // x"y: one quote only
    reader.SkipField();
    ASSERT_TRUE(reader.ReadQuoted(text, 64));
    EXPECT_EQ(text, "a b");
    EXPECT_EQ(*reader.cursor, '\0');

    // Capacity counts characters with the terminator: "\u00e4bc" fits 4, not 3.
    std::string wide = "\"\u00e4bc\"";
    CsvLineReader fits(wide.data());
    EXPECT_TRUE(fits.ReadQuoted(text, 4));
    EXPECT_EQ(text, "\u00e4bc");
    fits.Reset();
    EXPECT_FALSE(fits.ReadQuoted(text, 3));
}

TEST(CsvLineReader, FindQuoteAndCommaToPointStopAtTheField) {
    std::string line = "ab\"c;d\"";
    CsvLineReader reader(line.data());
    EXPECT_TRUE(reader.FindQuote());
    EXPECT_EQ(*reader.cursor, 'c');
    EXPECT_FALSE(reader.FindQuote());
    EXPECT_EQ(*reader.cursor, ';');

    std::string numbers = "1,5;2,5";
    CsvLineReader commas(numbers.data());
    EXPECT_EQ(commas.CommaToPoint(), ';');
    EXPECT_EQ(numbers, "1.5;2,5");
    EXPECT_EQ(commas.cursor, numbers.data());
    commas.SkipField();
    EXPECT_EQ(commas.CommaToPoint(), '\0');
    EXPECT_EQ(numbers, "1.5;2.5");
    commas.SkipField();
    commas.SkipField();  // stays on the NUL
    EXPECT_EQ(*commas.cursor, '\0');
}
