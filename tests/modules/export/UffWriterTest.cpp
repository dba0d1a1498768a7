// The dataset-58 writer: field widths and cuts, data lines, the date record,
// the first error kept, and a whole dataset read back by the independent
// reader of tests/data/export/read_exports.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "modules/export/UffWriter.h"
#include "platform/Time.h"
#include "tests/modules/export/ExportJobs.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

namespace {

using exporttest::Stamp;

// Splits a file into records without their CR LF. After the loop, at stands just behind the last
// terminator, so it equals the text size only if nothing follows it. A lone LF is no separator and
// stays inside its line, where the comparisons would show it. An empty text gives no lines and
// passes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every record ends with CR LF";
    return lines;
}

TEST(UffWriter, FieldsAreCutAndPadded) {
    UffWriter w;
    // The appends share one pending line, so the columns add up: 20 for the cut text, 26 after the
    // integer, 36 after ten blanks. Sixty more would reach 96, hence the cut at 80.
    w.AppendText("1234567890123456789012345", 20);
    EXPECT_EQ(w.Line(), "12345678901234567890");
    w.AppendInt(58, 6);
    EXPECT_EQ(w.Line().substr(20), "    58");
    w.AppendText("", 10);
    EXPECT_EQ(w.Line().size(), 36u) << "a short text is padded with blanks";
    w.AppendText(std::string(60, 'x'), 60);
    EXPECT_EQ(w.Line().size(), 80u) << "cut at column 80";
    w.AppendReal(1.0, 5, 13);
    EXPECT_EQ(w.Line().size(), 80u) << "the column stays at 80";

    // A second writer is needed because the line of the first is full. With five decimals
    // -1.23456E-04 takes 12 characters and gets one leading blank to reach 13; the three-digit
    // exponent of 1e100 also makes 12.
    UffWriter r;
    r.AppendReal(-0.000123456, 5, 13);
    r.AppendReal(1e100, 5, 13);
    EXPECT_EQ(r.Line(), " -1.23456E-04 1.00000E+100") << "a longer number is kept whole";
}

TEST(UffWriter, RecordLayouts) {
    testsupport::TempDir dir;
    const std::string path = dir.File("layout.uff");
    {
        // The inner block destroys the writer before the file is read.
        UffWriter w;
        ASSERT_TRUE(w.Create(path));
        w.BeginDataset(58);
        // The trailing 800 leaves no trace in the record: the expected text ends in 55, neither
        // with a fraction nor rounded up to 56.
        w.WriteDateRecord(Stamp(2026, 6, 30, 12, 29, 55, 800));
        w.WriteDofRecord(12);
        // The two calls differ in the third argument alone. With 1 the minimum -2.5 and the
        // increment 0.125 are written, with 0 both become zero.
        w.WriteDataFormRecord(2, 13, 1, -2.5, 0.125, 0.0);
        w.WriteDataFormRecord(2, 13, 0, -2.5, 0.125, 0.0);
        w.WriteAxisRecord(11, "Amplitude", "mm/s RMS");
        w.WriteNoneAxisRecord();
        std::vector<double> v(13);
        // The values run from 0 to 6.0, so with the factor 2.0 the last one written is 12.
        for (size_t i = 0; i < v.size(); ++i) v[i] = double(i) * 0.5;
        w.WriteRealData(v.data(), v.size(), 2.0);
        const double re[4] = {1, 2, 3, 4}, im[4] = {-1, -2, -3, -4};
        // Real and imaginary parts alternate. Four pairs are eight numbers, six on the first line
        // and two on the second, which therefore holds the pair 4 and -4.
        w.WriteComplexData(re, im, 4);
        w.WriteTextRecord(std::string(90, 't'));
        w.WriteNoneRecord();
        EXPECT_EQ(w.lastResult, k2200::RC_OK);
    }
    const std::vector<std::string> l = Lines(testsupport::ReadFile(path));
    // The dataset start gives two lines, the 13 real values three (6 + 6 + 1) and the complex ones
    // two. The other eight records take one line each, which makes 15.
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0], "    -1");
    EXPECT_EQ(l[1], "    58");
    EXPECT_EQ(l[2], "30-Jun-26 12:29:55");
    EXPECT_EQ(l[3], "   12         0    0         0 NONE               0   0 NONE               0   0");
    EXPECT_EQ(l[4], "         2        13         1 -2.50000E+00  1.25000E-01  0.00000E+00");
    EXPECT_EQ(l[5], "         2        13         0  0.00000E+00  0.00000E+00  0.00000E+00")
        << "minimum and increment only for even spacing";
    EXPECT_EQ(l[6], "        11    0    0    0 Amplitude            mm/s RMS            ");
    EXPECT_EQ(l[7], "         0    0    0    0 NONE                 NONE                ");
    // A full data line is six fields of 13 characters, 78 in total. It is not padded to 80, unlike
    // the text records below.
    EXPECT_EQ(l[8].size(), 78u);
    EXPECT_EQ(l[9].size(), 78u);
    EXPECT_EQ(l[10], "  1.20000E+01") << "the 13th value times the factor";
    EXPECT_EQ(l[11].size(), 78u);
    EXPECT_EQ(l[12], "  4.00000E+00 -4.00000E+00");
    EXPECT_EQ(l[13], std::string(80, 't'));
    EXPECT_EQ(l[14], "NONE" + std::string(76, ' '));
}

// The year keeps its last two digits, so 1999 gives 99 and 2000 gives 00, and a one-digit day gets
// a leading zero. June, December and January cover both ends of the month names.
TEST(UffWriter, DateRecordMonthsAndCalendar) {
    EXPECT_EQ(UffDateText(Stamp(2026, 6, 30, 12, 29, 55)), "30-Jun-26 12:29:55");
    EXPECT_EQ(UffDateText(Stamp(1999, 12, 1, 0, 0, 0)), "01-Dec-99 00:00:00");
    EXPECT_EQ(UffDateText(Stamp(2000, 1, 9, 23, 59, 59)), "09-Jan-00 23:59:59");
}

TEST(UffWriter, FirstErrorStaysAndNothingMoreIsWritten) {
    // On Linux this device opens normally but fails writes as if the disk were full, which
    // separates a write error from an error in Create. Platforms without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    UffWriter w;
    ASSERT_TRUE(w.Create("/dev/full"));
    w.BeginDataset(58);
    // The error must be visible right after the record, while the file is still open, and not just
    // when it is closed.
    const k2200::ResultCode first = w.lastResult;
    EXPECT_NE(first, k2200::RC_OK);
    w.lastResult = first;
    w.WriteNoneRecord();
    EXPECT_EQ(w.lastResult, first);

    // A later file starts clean.
    testsupport::TempDir dir;
    ASSERT_TRUE(w.Create(dir.File("after.uff")));
    EXPECT_EQ(w.lastResult, k2200::RC_OK);
    // The folder "missing" was not created, so here Create itself fails and has to leave its
    // reason in lastResult.
    EXPECT_FALSE(w.Create(dir.File("missing/after.uff")));
    EXPECT_NE(w.lastResult, k2200::RC_OK);
}

TEST(UffWriter, DatasetReadBackIndependently) {
    // A spectrum-like function of 13 values; its file is committed and read by
    // the independent fixed-column reader into writer_dataset.txt.
    std::vector<double> values(13);
    // The values run from -0.05 to 0.094, so both signs occur and the magnitude stays below 0.1,
    // which the tolerance further down relies on.
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.001 * double(i * i) - 0.05;
    testsupport::TempDir dir;
    const std::string path = dir.File("dataset.uff");
    {
        UffWriter w;
        ASSERT_TRUE(w.Create(path));
        // Records are written in the order of the calls, and the format tells them apart by
        // position. Five text lines come first, then records 6 and 7, the axes and the data, so an
        // exchanged or dropped call would shift what the reader sees.
        w.BeginDataset(58);
        w.WriteTextRecord("SPECTRUM ch:1 B:0-1000Hz");
        w.WriteNoneRecord();
        w.WriteDateRecord(Stamp(2026, 6, 30, 12, 29, 55));
        w.WriteNoneRecord();
        w.WriteNoneRecord();
        w.WriteDofRecord(12);
        w.WriteDataFormRecord(2, int(values.size()), 1, 12.5, 0.25, 0.0);
        w.WriteAxisRecord(18, "Frequency", "Hz");
        w.WriteAxisRecord(11, "Amplitude", "mm/s RMS");
        w.WriteNoneAxisRecord();
        w.WriteNoneAxisRecord();
        w.WriteRealData(values.data(), values.size(), 1.0);
        w.WriteDelimiter();
        ASSERT_EQ(w.lastResult, k2200::RC_OK);
    }
    const std::string text = testsupport::ReadFile(path);
    const std::string committed = testsupport::TestDataDir() + "/export/writer_dataset.uff";
    // With this variable set, the committed file is rewritten first and the comparison below then
    // holds trivially. The text file of the independent reader is not renewed here and has to be
    // produced again separately.
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, text);
    EXPECT_EQ(text, testsupport::ReadFile(committed)) << "the dataset layout changed";

    // These numbers were read from the committed file, not from the one just written. They speak
    // for the writer because the comparison above has shown both to be equal.
    testsupport::ReferenceData ref("export/writer_dataset.txt");
    EXPECT_EQ(ref["record6"], (std::vector<double>{12, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ref["record7"], (std::vector<double>{2, 13, 1, 12.5, 0.25, 0}));
    EXPECT_EQ(ref["abscissa"], (std::vector<double>{18, 0, 0, 0}));
    EXPECT_EQ(ref["numerator"], (std::vector<double>{11, 0, 0, 0}));
    EXPECT_EQ(ref["date"], (std::vector<double>{30, 6, 26, 12, 29, 55}));
    ASSERT_EQ(ref["values"].size(), values.size());
    // Five decimals of the mantissa for values below 0.1 leave a rounding error under 1e-6; the
    // small addend covers floating-point noise.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(ref["values"][i], values[i], 1e-5 * 0.1 + 1e-9) << i;
    // Titles and labels stand in the # lines of the same text file. The search includes the line
    // end, so a label with extra characters behind it would not match.
    const std::string notes = testsupport::ReadFile(testsupport::TestDataDir() + "/export/writer_dataset.txt");
    for (const char* line : {"# title SPECTRUM ch:1 B:0-1000Hz\n", "# label abscissa Frequency|Hz\n",
                             "# label numerator Amplitude|mm/s RMS\n", "# label denominator NONE|NONE\n",
                             "# entities NONE|NONE\n"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

} // namespace
