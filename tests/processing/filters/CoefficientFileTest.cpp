/*
 * Reads filter designs from small text files and checks which record is chosen, how its numbers
 * are parsed and when reading fails. The fixture writes a text into a temporary directory,
 * ReadIirDesign searches it for a key and fills an IirDesign, and the tests compare taps, gains
 * and the key found. A record is a key line, five section lines of six numbers, one line whose
 * content is ignored, and the input and output gains.
 */
#include "processing/filters/CoefficientFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

using namespace SignalAnalysis;

namespace {

// A record whose first coefficient and gains tell it apart.
std::string record(const std::string& key, double tag) {
    // to_string writes six decimals, so 10 becomes "10.000000"; the damaged-file test searches for
    // exactly that text.
    const std::string t = std::to_string(tag);
    return key + "\n" + t + " 2 3 4 5 6\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\n1 0 0 1 0 0\nunused\n" + t +
           "\n-" + t + "\n";
}

class CoefficientFile : public ::testing::Test {
protected:
    // The file name is the same for each call, so a test works with one file at a time.
    std::string Write(const std::string& text) {
        const std::string path = dir_.File("coef.txt");
        testsupport::WriteFile(path, text);
        return path;
    }
    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
};

TEST_F(CoefficientFile, TakesTheNearestRecord) {
    // The leading comment line, the blank line between the first two records and the missing one
    // between the last two must all be accepted.
    const std::string path = Write(" header comment\n" + record("1", 10) + "\n" + record("4", 40) + record("8", 80));
    struct Case {
        double key;
        bool acceptLast;
        bool ok;
        double tag;
    };
    const Case cases[] = {
        {2.0, false, true, 10},   // 2 - 1 < 4 - 2
        {2.5, false, true, 40},   // a tie goes to the upper record
        {3.0, false, true, 40},
        {4.0, false, true, 40},   // equal
        {0.5, false, true, 10},   // below the first
        {0.0, false, true, 10},
        {7.0, false, true, 80},
        {9.0, true, true, 80},    // above the last, accepted
        {9.0, false, false, 0},   // above the last, refused
    };
    for (const Case& c : cases) {
        IirDesign d;
        ASSERT_EQ(ReadIirDesign(path, c.key, c.acceptLast, d), c.ok) << c.key;
        if (!c.ok) continue;
        EXPECT_EQ(d.taps[0], c.tag) << c.key;
        EXPECT_EQ(d.taps[5], 6.0) << c.key;
        // Index 6 is the first number of the second section line: the taps are stored section
        // after section, six apiece.
        EXPECT_EQ(d.taps[6], 1.0) << c.key;
        EXPECT_EQ(d.inputGain, c.tag) << c.key;
        EXPECT_EQ(d.outputGain, -c.tag) << c.key;
        // The key reported is that of the record taken, not the one asked for: a request for 2.5
        // gives 4.
        EXPECT_EQ(d.key, c.tag / 10) << c.key;
    }
}

TEST_F(CoefficientFile, SectionNumbersAreSeparatedByAnythingElse) {
    // Commas, words, plus signs and carriage returns all end or precede a number without harm, and
    // text after a gain is ignored.
    const std::string path = Write(
        "2.5\r\n1, -2.5, +1, 1, -1.9 and 0.9\r\n1 0 0 1 0 0 7\r\n1 0 0 1 0 0\r\n1 0 0 1 0 0\r\n1 0 0 1 0 0\r\nx\r\n"
        "0.5 (input)\r\n+2\r\n");
    IirDesign d;
    ASSERT_TRUE(ReadIirDesign(path, 2.5, false, d));
    const double want[6] = {1, -2.5, 1, 1, -1.9, 0.9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.taps[i], want[i]) << i;
    EXPECT_EQ(d.taps[9], 1.0);  // a seventh number on a line is not read
    EXPECT_EQ(d.inputGain, 0.5);
    EXPECT_EQ(d.outputGain, 2.0);
}

TEST_F(CoefficientFile, DamagedFilesFail) {
    const std::string good = record("1", 10);
    std::string fewer = good;
    // The 19 characters replaced are the whole first section line, so the rest of the record stays
    // intact and the missing sixth number is the sole damage.
    fewer.replace(fewer.find("10.000000 2 3 4 5 6"), 19, "10 2 3 4 5");  // five numbers on a section line
    std::string badKey = good;
    badKey.replace(0, 1, "k1");
    std::string badGain = good;
    // rfind is used because the output gain is the last line of the record.
    badGain.replace(badGain.rfind("-10"), 3, "none");
    const struct {
        const char* what;
        std::string text;
        double key;
    } cases[] = {
        {"a section line with five numbers", fewer, 1.0},
        {"a key line without a number", badKey, 1.0},
        {"a gain line without a number", badGain, 1.0},
        {"the file ends inside the record", good.substr(0, good.rfind("-10")), 1.0},
        {"a line longer than 511 characters", good + std::string(600, '7') + "\n", 5.0},
        {"no record at all", " only\n comments\n", 1.0},
        {"a last record cut short", good + record("2", 20).substr(0, 12), 5.0},
    };
    for (const auto& c : cases) {
        IirDesign d;
        // A marker value: a failed read must leave the caller's design as it was.
        d.inputGain = 123;
        // acceptLast is true, so the cases with key 5.0, which lies above the records, fail
        // because of the damage and not because the key is out of reach.
        EXPECT_FALSE(ReadIirDesign(Write(c.text), c.key, true, d)) << c.what;
        EXPECT_EQ(d.inputGain, 123) << c.what;
    }
    IirDesign d;
    EXPECT_FALSE(ReadIirDesign(dir_.File("missing.txt"), 1.0, true, d));
    EXPECT_TRUE(log_.Contains("cannot open"));
    const std::string path = Write(good);
    // A negative key and a NaN are refused even with acceptLast. The same file read with key 1.0
    // succeeds, so the key alone is the cause.
    EXPECT_FALSE(ReadIirDesign(path, -1.0, true, d));
    EXPECT_FALSE(ReadIirDesign(path, std::nan(""), true, d));
    EXPECT_TRUE(ReadIirDesign(path, 1.0, true, d));
}

} // namespace
