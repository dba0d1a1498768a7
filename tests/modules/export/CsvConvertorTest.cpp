// The CSV export of measured data over the minimal job base: the line layout
// of a current-record file (read back by pandas through
// tests/data/export/read_exports.py), all stored records into one file and
// into one file per record, the predicates and a file that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/FrespBuffers.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "core/text/Format.h"
#include "core/units/UnitTable.h"
#include "core/cells/OrdersParam.h"
#include "core/signals/SignalView.h"
#include "modules/export/CsvConvertor.h"
#include "tests/modules/export/ExportJobs.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

namespace {

using exporttest::Buffer;
using exporttest::RunJob;

// All stamps share one date, hour and minute, so expected texts can be read off the arguments:
// Stamp(7, 89) is 2026-03-04 05:06:07.089.
k2200::FileTime Stamp(int second, int ms = 0) { return exporttest::Stamp(2026, 3, 4, 5, 6, second, ms); }

// Makes b hold one reading of n values. The values are scale * (i + 0.5), so a scale of 0.25 gives
// 0.125, 0.375, 0.625 and so on, never zero and each different for a scale other than zero.
void Fill(k2200::DataBuffer& b, uint32_t n, double scale, k2200::FileTime t, double speed = 0.0) {
    k2200::MeasHeader& h = const_cast<k2200::MeasHeader&>(b.CurrentHeader());
    h.valueCount = n;
    h.timeStamp = t;
    h.speed = speed;
    // The data pointer is fetched only after the allocation, since the array has to exist for n
    // values before it is written.
    b.Allocate(n);
    double* data = const_cast<double*>(b.GetSignalData());
    ASSERT_NE(data, nullptr);
    for (uint32_t i = 0; i < n; ++i) data[i] = scale * (double(i) + 0.5);
    // Flags are written only where the buffer has them. Just the second point is flagged, so a
    // shifted tacho column would be noticed.
    if (uint8_t* flags = b.GetFirstFlagArray())
        for (uint32_t i = 0; i < n; ++i) flags[i] = i == 1 ? 1 : 0;
    b.hasData = true;
}

// Splits the text at CR LF, starting at from, which the callers set to 3 to skip the UTF-8 mark.
std::vector<std::string> Lines(const std::string& text, size_t from) {
    std::vector<std::string> lines;
    size_t at = from;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    // After the last line end, at stands at the end of the text. A last line without CR LF, or
    // with a bare LF, leaves a rest and fails here.
    EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
    return lines;
}

// One export job of a buffer to path (without extension), run to its end.
struct ExportSettings {
    // The defaults export the current record in stored units, so a plain {} at a call means just
    // that.
    bool currentOnly = true;
    bool inViewUnit = false;
    bool trendFiles = false;
};
void Export(k2200::DataBuffer& b, const std::string& path, const ExportSettings& settings) {
    CsvConvertor job(settings.currentOnly, "");
    job.extension = "csv";
    job.inViewUnit = settings.inViewUnit;
    job.trendFiles = settings.trendFiles;
    // The path goes in without its extension; the job adds the one set above.
    job.AddFile(&b, path);
    RunJob(job);
}

// Stores count records, each filled by fill (r), in folder and opens the
// buffer on them.
void StoreRecords(k2200::DataBuffer& b, const std::string& folder, int count, const std::function<void(int)>& fill) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(b.OpenForAppend(folder));
    for (int r = 0; r < count; ++r) {
        // The header is copied after the filling, so that the stored record carries this record's
        // stamp and count.
        fill(r);
        k2200::MeasHeader h = b.CurrentHeader();
        ASSERT_TRUE(b.StoreRecord(h, true, false));
    }
    b.Close();
    // The buffer is closed and opened again so that the tests read the records back from the
    // folder. A failed ASSERT leaves only this helper, not the test.
    ASSERT_TRUE(b.Open(folder, ""));
}

TEST(CsvConvertor, TimeWaveformCurrentRecord) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Time, k2200::kG);
    ASSERT_TRUE(b);
    Fill(*b, 4, 0.25, Stamp(7, 89), 1480.0);
    k2200::Sensor sensor;
    sensor.name = "Pump DE";
    // 98.5 has an exact binary value, so the header can show it without rounding noise even from a
    // float.
    sensor.sensitivity = 98.5f;
    // The sensor is set for each AC channel of the cell, because the header takes its sensor text
    // from the measured channel.
    for (uint8_t ch : b->CellParams().GetAcChannels()) b->SetSensor(ch, sensor);
    ASSERT_TRUE(CanExportCsv(b.get(), true));
    // The note has a letter outside ASCII, which shows that the text passes through as UTF-8.
    CsvConvertor job(true, "pump ü");
    job.extension = "csv";
    job.inViewUnit = false;
    ASSERT_TRUE(job.AddFile(b.get(), dir.File("time")));
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);

    const std::string csv = testsupport::ReadFile(dir.File("time.csv"));
    ASSERT_EQ(csv.compare(0, 3, "\xEF\xBB\xBF"), 0) << "the UTF-8 mark";
    const std::vector<std::string> l = Lines(csv, 3);
    // One header line, one column line and one line for each of the four points.
    ASSERT_EQ(l.size(), 6u);
    const std::string& header = l[0];
    EXPECT_EQ(header.find("u:"), 0u);
    for (const char* field : {";ch:1;", ";n:4;", ";eu:g;", ";t:2026-03-04 05:06:07.089;", ";s:1480;",
                              ";s:1480;sensor: Pump DE (98.5 mV / g);note: pump ü;"})
        EXPECT_NE(header.find(field), std::string::npos) << field;
    EXPECT_NE(header.find(";d:"), std::string::npos);
    EXPECT_EQ(l[1], "t[s];Y[g];tacho;");
    // The time label is cut off, as it depends on the cell's step; the reference data below check
    // it. What is left is the value and the tacho flag, 0 for the first point and 1 for the
    // second.
    EXPECT_EQ(l[2].substr(l[2].find(';')), ";0.125000;0;");
    EXPECT_EQ(l[3].substr(l[3].find(';')), ";0.375000;1;");
    for (const std::string& line : l) EXPECT_EQ(line.back(), ';');

    // pandas' reading of the committed copy.
    const std::string committed = testsupport::TestDataDir() + "/export/time_record.csv";
    std::string stable = csv;
    // The search takes the first "u:", the computer name's field at the start, not the one inside
    // ";eu:g;". The name up to the next semicolon is replaced, so "u:pc;" becomes "u:host;".
    const size_t u = stable.find("u:") + 2;
    stable.replace(u, stable.find(';', u) - u, "host"); // the computer name varies
    // With the variable set, the committed file is rewritten first, so the comparison after it
    // then passes by construction. The reference values read below are not renewed by this.
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, stable);
    EXPECT_EQ(stable, testsupport::ReadFile(committed)) << "the CSV layout changed";
    testsupport::ReferenceData ref("export/time_record_csv.txt");
    ASSERT_EQ(ref["col1"].size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The tolerance grows with the point number, as a rounded label is off by more the larger
        // the time gets.
        EXPECT_NEAR(ref["col0"][i], double(i) * b->CellParams().GetAbscissaStep(), 1e-6 * double(i + 1));
        EXPECT_DOUBLE_EQ(ref["col1"][i], 0.25 * (double(i) + 0.5));
        EXPECT_EQ(ref["col2"][i], i == 1 ? 1.0 : 0.0);
    }
    const std::string notes = testsupport::ReadFile(testsupport::TestDataDir() + "/export/time_record_csv.txt");
    for (const char* line : {"# header ch=1\n", "# header eu=g\n", "# header note=pump ü\n",
                             "# header sensor=Pump DE (98.5 mV / g)\n", "# column Y[g]\n",
                             "# column tacho\n"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST(CsvConvertor, SpectrumHasNoTachoAndNoSpeed) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
    ASSERT_TRUE(b);
    // No speed is passed, so the header's speed stays 0, and the export writes "-" for it instead
    // of a number.
    Fill(*b, 3, 1.0, Stamp(1));
    CsvConvertor job(true, "");
    job.extension = "txt";
    job.inViewUnit = false;
    job.AddFile(b.get(), dir.File("spec"));
    RunJob(job);
    const std::vector<std::string> l = Lines(testsupport::ReadFile(dir.File("spec.txt")), 3);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_NE(l[0].find(";s:-;"), std::string::npos) << "no speed";
    // An empty note leaves out the whole field, not just its text.
    EXPECT_EQ(l[0].find("note"), std::string::npos);
    EXPECT_EQ(l[1].find("tacho"), std::string::npos);
    EXPECT_EQ(l[1].find("f[Hz];"), 0u);
}

// The TOLM and envelope records stand on the time or frequency axis of their
// cell, like the plain time waveform and spectrum: the first column is t or f
// at the cell's step, not the point number, and the header counts the values.
TEST(CsvConvertor, TolmAndEnvelopeRecordsAlongTheirAxis) {
    struct Case {
        k2200::DataType type;
        const char* column;
    };
    for (const Case& c : {Case{k2200::DataType::TolmTime, "t[s];"}, Case{k2200::DataType::TolmDemodTime, "t[s];"},
                          Case{k2200::DataType::DemodTime, "t[s];"}, Case{k2200::DataType::TolmSpec, "f[Hz];"},
                          Case{k2200::DataType::TolmDemodSpec, "f[Hz];"}}) {
        // Names the data type in each failure message, since all cases run through the same
        // checks.
        SCOPED_TRACE(int(c.type));
        testsupport::TempDir dir;
        auto b = Buffer(c.type, k2200::kG);
        ASSERT_TRUE(b);
        Fill(*b, 3, 1.0, Stamp(1));
        Export(*b, dir.File("record"), {});
        const std::vector<std::string> l = Lines(testsupport::ReadFile(dir.File("record.csv")), 3);
        ASSERT_EQ(l.size(), 5u);
        EXPECT_NE(l[0].find(";n:3;"), std::string::npos);
        EXPECT_EQ(l[1].find(c.column), 0u) << l[1];
        const double step = b->CellParams().GetAbscissaStep();
        // A step of zero would make every expected label 0 and the comparison below worthless.
        ASSERT_GT(step, 0.0);
        // l[4] is the third point, after header, columns and two points, so its label must be
        // twice the step. The tolerance follows the step but never falls below 5e-7.
        EXPECT_NEAR(std::stod(l[4].substr(0, l[4].find(';'))), 2 * step, std::max(5e-7, 1e-5 * step)) << l[4]; // the label's digits
    }
}

class StoredRecords : public ::testing::Test {
protected:
    void SetUp() override {
        b = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use b
        // without checking it again.
        ASSERT_TRUE(b);
        folder = dir.File("data");
        // Record r has the scale r + 1 and is stamped 10 + r seconds and r milliseconds. Each
        // record can thus be told by its values as well as by its stamp.
        StoreRecords(*b, folder, 3, [&](int r) { Fill(*b, 3, double(r + 1), Stamp(10 + r, r)); });
        ASSERT_EQ(b->Index().Count(), 3u);
    }

    testsupport::TempDir dir;
    std::string folder;
    // Declared after dir, so the buffer is destroyed before the folder that holds its records.
    std::unique_ptr<k2200::DataBuffer> b;
};

TEST_F(StoredRecords, AllRecordsIntoOneFile) {
    ASSERT_TRUE(CanExportCsv(b.get(), false));
    Export(*b, dir.File("all"), {.currentOnly = false});
    const std::string text = testsupport::ReadFile(dir.File("all.csv"));
    const std::vector<std::string> l = Lines(text, 3);
    ASSERT_EQ(l.size(), 8u) << "one header line, one column line, two lines per record:\n" << text;
    EXPECT_EQ(l[1].find("date / time;f[Hz];"), 0u);
    EXPECT_EQ(l[2].find("2026-03-04 05:06:10.000;"), 0u);
    EXPECT_EQ(l[3].find(";"), 0u) << "the record's second view begins with an empty field";
    EXPECT_EQ(l[4].find("2026-03-04 05:06:11.001;"), 0u);
    EXPECT_EQ(l[6].find("2026-03-04 05:06:12.002;"), 0u);
    EXPECT_NE(l[6].find(";1.50000;4.50000;7.50000;"), std::string::npos) << l[6];
}

TEST_F(StoredRecords, OneFilePerRecordReplacesWhatWasThere) {
    // A plain file takes the name of the folder that the job needs. The job has to replace it
    // before it can write the records.
    testsupport::WriteFile(dir.File("trend"), "a file in the way");
    CsvConvertor job(false, "");
    job.extension = "csv";
    job.inViewUnit = false;
    job.trendFiles = true;
    job.AddFile(b.get(), dir.File("trend"));
    RunJob(job);
    ASSERT_TRUE(std::filesystem::is_directory(dir.File("trend")));
    // The file names are the stamps down to the millisecond, with underscores in place of the
    // separators.
    for (const char* name : {"2026_03_04_05_06_10_000.csv", "2026_03_04_05_06_11_001.csv", "2026_03_04_05_06_12_002.csv"}) {
        const std::string text = testsupport::ReadFile(dir.File(std::string("trend/") + name));
        const std::vector<std::string> l = Lines(text, 3);
        EXPECT_EQ(l.size(), 5u) << name << ": header, columns and three points";
    }
}

// Records of one time stamp each keep their file, the first under the
// stamp's name; a name typed with the extension gets it once.
TEST(CsvConvertor, RecordsOfOneStampAndATypedExtension) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
    ASSERT_TRUE(b);
    // The stamp is the same for all three records and only the scale differs, so the content alone
    // shows which record went into which file.
    StoreRecords(*b, dir.File("data"), 3, [&](int r) { Fill(*b, 3, double(r + 1), Stamp(10)); });
    Export(*b, dir.File("trend"), {.currentOnly = false, .trendFiles = true});
    const std::string names[] = {"2026_03_04_05_06_10_000.csv", "2026_03_04_05_06_10_000_01.csv",
                                 "2026_03_04_05_06_10_000_02.csv"};
    // The last point of record r: 2.5 (r + 1).
    const char* rows[] = {"\r\n2;2.50000;", "\r\n2;5.00000;", "\r\n2;7.50000;"};
    // The leading CR LF ties each match to the start of a line, so the same digits further along a
    // row cannot satisfy it.
    for (int r = 0; r < 3; ++r) {
        const std::string text = testsupport::ReadFile(dir.File("trend/" + names[r]));
        EXPECT_NE(text.find(rows[r]), std::string::npos) << names[r] << ":\n" << text;
    }

    auto current = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
    ASSERT_TRUE(current);
    Fill(*current, 3, 1.0, Stamp(10));
    // The typed ".CSV" is recognised although the job's extension is "csv", and the file keeps the
    // spelling that was typed.
    Export(*current, dir.File("typed.CSV"), {.currentOnly = true});
    EXPECT_TRUE(std::filesystem::exists(dir.File("typed.CSV")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("typed.CSV.csv")));
}

TEST(CsvConvertor, PredicatesAndAFileThatCannotBeOpened) {
    EXPECT_FALSE(CanExportCsv(nullptr, true));
    EXPECT_FALSE(CanExportCsv(nullptr, false));
    auto b = Buffer(k2200::DataType::Time, k2200::kG);
    // A new buffer has neither hasData set nor any stored record, so both kinds of export are
    // refused.
    EXPECT_FALSE(CanExportCsv(b.get(), true)) << "no valid data";
    EXPECT_FALSE(CanExportCsv(b.get(), false)) << "no stored records";
    Fill(*b, 4, 1.0, Stamp(1));

    testsupport::TempDir dir;
    CsvConvertor job(true, "");
    job.extension = "csv";
    std::string caption, text;
    // The callback copies the question's texts before it answers, so that they can be checked
    // after the run.
    job.SetNotify([&] {
        caption = job.GetQuestion().caption;
        text = job.GetQuestion().text;
        job.SetAnswer(0x20);
    });
    // The folder "missing" is never made, so this file cannot be opened. The second path is in
    // order, so its absence afterwards shows that the answer ended the whole run.
    job.AddFile(b.get(), dir.File("missing/first"));
    job.AddFile(b.get(), dir.File("second"));
    RunJob(job);
    EXPECT_EQ(caption, "Error while exporting csv");
    EXPECT_NE(text.find("Error while opening file"), std::string::npos) << text;
    EXPECT_NE(text.find("File could not be opened ("), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir.File("second.csv"))) << "the remaining jobs are not written";
    // The failed file does not count as progress.
    EXPECT_EQ(job.GetPercent(), 0);
}

// The density buffer writes its own table: no header line, CR LF line ends;
// all its records go to one file per record even without the trend-files
// setting.
TEST(CsvConvertor, DensityWritesItsOwnTable) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Density, k2200::kG);
    ASSERT_TRUE(b);
    // The histogram is a member of the density buffer only, so the cast is needed to fill it. The
    // pointer refers into b and owns nothing.
    auto* density = dynamic_cast<k2200::DataBufferDensity*>(b.get());
    ASSERT_NE(density, nullptr);
    auto fill = [&](uint32_t scale, k2200::FileTime t) {
        // The lambda is used again for the stored records, so the classes of the previous call
        // must go first.
        density->histogram.Clear();
        density->histogram.base = 10;
        density->histogram.classesPerBase = 5;
        // With base 10 and five classes to each power of ten, class k reaches from 10^(k/5) to
        // 10^((k+1)/5): class 0 from 1 to 1.58489, class 1 from there to 2.51189.
        density->histogram.zeroCount = 2 * scale;
        density->histogram.negative = {{1, 4 * scale}};
        density->histogram.positive = {{0, 3 * scale}, {1, scale}};
        auto& h = const_cast<k2200::MeasHeader&>(b->CurrentHeader());
        h.elapsedSeconds = 7 * scale;
        h.timeStamp = t;
        b->hasData = true;
    };
    fill(1, Stamp(3));
    ASSERT_TRUE(CanExportCsv(b.get(), true));
    Export(*b, dir.File("density"), {});
    const std::string text = testsupport::ReadFile(dir.File("density.csv"));
    const std::vector<std::string> l = Lines(text, 3);
    // The total of 10 is the zero count 2 plus the negative 4 plus the positive 3 and 1. The rows
    // run from the negative class through zero to the positive ones, and the zero row has only
    // three fields.
    EXPECT_EQ(l, (std::vector<std::string>{"interval: 10;", "bands per interval: 5;", "done [seconds]: 7;",
                                           "total: 10;", "1;-2.51189;-1.58489;4;", "0;0;2;", "0;1;1.58489;3;",
                                           "1;1.58489;2.51189;1;"}));
    // pandas' reading of the committed copy.
    const std::string committed = testsupport::TestDataDir() + "/export/density_table.csv";
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, text);
    EXPECT_EQ(text, testsupport::ReadFile(committed)) << "the density table changed";
    testsupport::ReferenceData ref("export/density_table_csv.txt");
    EXPECT_EQ(ref["heading"], (std::vector<double>{10, 5, 7, 10}));
    EXPECT_EQ(ref["class"], (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(ref["count"], (std::vector<double>{4, 2, 3, 1}));
    ASSERT_EQ(ref["low"].size(), 4u);
    // The outer limit of class 1 is 10^0.4, about 2.51189. It is the low end on the negative side
    // and the high end on the positive side.
    EXPECT_NEAR(ref["low"][0], -std::pow(10.0, 2 * 0.2), 1e-5);
    EXPECT_NEAR(ref["high"][3], std::pow(10.0, 2 * 0.2), 1e-5);

    // The records get the scales 1 and 2 and the seconds 11 and 12, so the loop below finds record
    // r in the file of second 10 + r.
    StoreRecords(*b, dir.File("stored"), 2, [&](int r) { fill(uint32_t(r + 1), Stamp(11 + r)); });
    ASSERT_TRUE(CanExportCsv(b.get(), false));
    Export(*b, dir.File("tables"), {.currentOnly = false});
    for (uint32_t r = 1; r <= 2; ++r) {
        const std::string name = k2200::format("tables/2026_03_04_05_06_%02u_000.csv", 10 + r);
        const std::vector<std::string> t = Lines(testsupport::ReadFile(dir.File(name)), 3);
        // Four heading lines and four classes; the scale changes the counts but not the number of
        // rows.
        ASSERT_EQ(t.size(), 8u) << name;
        // All counts grow with the scale, so the totals are 10 and 20, which tells the two files
        // apart.
        EXPECT_EQ(t[3], k2200::format("total: %u;", 10 * r)) << name;
    }
}

class FrequencyResponse : public ::testing::Test {
protected:
    void SetUp() override {
        b = exporttest::FrespBuffer();
        ASSERT_TRUE(b);
    }

    // The number of frequency lines in each record; the expected line counts are derived from it.
    static constexpr size_t kLines = 4;
    testsupport::TempDir dir;
    std::unique_ptr<k2200::DataBuffer> b;
};

// In stored units every signal view is a column: real and imaginary part,
// amplitude, phase and coherence along the frequency of the record.
TEST_F(FrequencyResponse, CurrentRecordInStoredUnits) {
    exporttest::FillFresp(*b, kLines, 1.0, Stamp(5));
    ASSERT_TRUE(CanExportCsv(b.get(), true));
    Export(*b, dir.File("fresp"), {});
    const std::string text = testsupport::ReadFile(dir.File("fresp.csv"));
    const std::vector<std::string> l = Lines(text, 3);
    ASSERT_EQ(l.size(), 2 + kLines) << text;
    // A frequency response is measured between two channels, and the header lists both.
    EXPECT_NE(l[0].find(";ch:1,2;"), std::string::npos) << l[0];
    EXPECT_NE(l[0].find(";n:4;"), std::string::npos) << l[0];
    for (const std::string& line : l) EXPECT_EQ(line.back(), ';');

    const std::string committed = testsupport::TestDataDir() + "/export/frequency_response_record.csv";
    std::string stable = text;
    const size_t u = stable.find("u:") + 2;
    stable.replace(u, stable.find(';', u) - u, "host");
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, stable);
    EXPECT_EQ(stable, testsupport::ReadFile(committed)) << "the CSV layout changed";
    testsupport::ReferenceData ref("export/frequency_response_record_csv.txt");
    const double step = b->CellParams().GetAbscissaStep();
    ASSERT_EQ(ref["col0"].size(), kLines);
    for (size_t i = 0; i < kLines; ++i) {
        const double re = double(i) + 1, im = -(double(i) + 0.5);
        // The axis does not have to start at zero: the first line lies at the cell's frequency
        // shift.
        EXPECT_NEAR(ref["col0"][i], b->CellParams().GetFrequencyShift() + double(i) * step, 1e-4) << i;
        EXPECT_NEAR(ref["col1"][i], re, 1e-5 * std::abs(re)) << "real part " << i;
        EXPECT_NEAR(ref["col2"][i], im, 1e-5 * std::abs(im)) << "imaginary part " << i;
        EXPECT_NEAR(ref["col3"][i], std::hypot(re, im), 1e-5 * std::hypot(re, im)) << "amplitude " << i;
        EXPECT_NEAR(ref["col5"][i], 0.25 * double(i), 1e-6) << "coherence " << i;
    }
}

// In view units the instrument's view settings are applied and the shown views
// go out; all stored records share one file of channel rows.
TEST_F(FrequencyResponse, StoredRecordsInViewUnits) {
    StoreRecords(*b, dir.File("data"), 2, [&](int r) { exporttest::FillFresp(*b, kLines, double(r + 1), Stamp(20 + r)); });
    ASSERT_TRUE(CanExportCsv(b.get(), false));
    Export(*b, dir.File("all"), {.currentOnly = false, .inViewUnit = true});
    const std::string text = testsupport::ReadFile(dir.File("all.csv"));
    const std::vector<std::string> l = Lines(text, 3);
    std::vector<std::shared_ptr<k2200::SignalView>> shown;
    // The number of shown views depends on the view settings, so it is asked from the buffer and
    // the expected line count follows it.
    b->GetShownViews(shown);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(l.size(), 2 + 2 * shown.size()) << text;
    EXPECT_EQ(l[1].find("date / time;f[Hz];"), 0u) << l[1];
    EXPECT_EQ(l[2].find("2026-03-04 05:06:20.000;"), 0u) << l[2];
    EXPECT_EQ(l[3].find(';'), 0u);
    // Every view line names its quantity, also the views computed in view units.
    for (size_t i = 2; i < l.size(); ++i) EXPECT_NE(l[i].find(';'), l[i].find(";[")) << l[i];
    // Each record takes one line for each shown view, so the second record's stamp stands
    // shown.size() lines after the first one.
    EXPECT_EQ(l[2 + shown.size()].find("2026-03-04 05:06:21.000;"), 0u);
    // Every view line holds a field per column: stamp or blank, name, lines.
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ';'); };
    // The column line sets the measure. A view line with a field too few or too many would shift
    // its values against the frequencies.
    for (size_t i = 2; i < l.size(); ++i) EXPECT_EQ(fields(l[i]), fields(l[1])) << l[i];
}

// Order records go out along the order numbers: every order up to the highest.
TEST(CsvConvertor, OrderRecordAlongTheOrders) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Orders, k2200::kMmPerS);
    ASSERT_TRUE(b);
    auto* orders = dynamic_cast<k2200::DataBufferOrda*>(b.get());
    ASSERT_NE(orders, nullptr);
    // The whole array is filled, also beyond the highest order set in the cell, so the line count
    // below shows that the export stops at that order.
    for (size_t i = 0; i < k2200::DataBufferOrda::kOrders; ++i) {
        orders->orderAmplitude[i] = double(i) + 0.5;
        orders->orderPhase[i] = 10.0 * double(i);
    }
    const_cast<k2200::MeasHeader&>(b->CurrentHeader()).timeStamp = Stamp(9);
    b->hasData = true;
    Export(*b, dir.File("orders"), {});
    const std::vector<std::string> l = Lines(testsupport::ReadFile(dir.File("orders.csv")), 3);
    const k2200::OrdersParam* range = b->CellParams().GetOrdersParam();
    ASSERT_NE(range, nullptr);
    // The half order adds one line in front of the whole ones. With a highest order of 10 that
    // makes 11 lines with it and 10 without.
    const size_t points = range->maxOrder + (range->halfOrder ? 1u : 0u);
    ASSERT_EQ(l.size(), 2 + points);
    EXPECT_EQ(l[1].find("n;"), 0u) << l[1];
    EXPECT_EQ(l[2].find(range->halfOrder ? "0.5;" : "1;"), 0u) << l[2];
    // Index 0 of the amplitudes is the half order and index 1 the first order. The first line
    // therefore shows 0.5 with the half order switched on and 1.5 without it.
    EXPECT_NE(l[2].find(range->halfOrder ? ";0.500000;" : ";1.50000;"), std::string::npos) << l[2];
}

// Octave records go out along the band centres, one line per band.
TEST(CsvConvertor, OctaveRecordAlongTheBands) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::OctaveSpectrum, k2200::kMmPerS);
    ASSERT_TRUE(b);
    auto* octave = dynamic_cast<k2200::DataBufferOctave*>(b.get());
    ASSERT_NE(octave, nullptr);
    const uint32_t bands = 5;
    // The bands must be allocated before they are written, and valueCount below tells the export
    // how many of them to put out.
    b->Allocate(bands);
    for (uint32_t i = 0; i < bands; ++i) octave->Bands()[i] = 10.0 * (i + 1);
    auto& h = const_cast<k2200::MeasHeader&>(b->CurrentHeader());
    h.valueCount = bands;
    h.timeStamp = Stamp(4);
    b->hasData = true;
    Export(*b, dir.File("octave"), {});
    const std::vector<std::string> l = Lines(testsupport::ReadFile(dir.File("octave.csv")), 3);
    ASSERT_EQ(l.size(), 2 + bands);
    EXPECT_EQ(l[0].find(";d:"), std::string::npos) << "octave bands have no step";
    EXPECT_EQ(l[1].find("f[Hz];"), 0u) << l[1];
    // Starting from 0 also demands that the first band centre is positive.
    double previous = 0.0;
    for (uint32_t i = 0; i < bands; ++i) {
        const std::string& line = l[2 + i];
        const double centre = std::stod(line.substr(0, line.find(';')));
        EXPECT_GT(centre, previous) << "the band centres rise: " << line;
        previous = centre;
        // The expected text comes from the export's own number format, and the semicolons on both
        // sides make it a whole field and not a part of a longer number.
        EXPECT_NE(line.find(";" + CsvConvertor::NumberText(10.0 * (i + 1)) + ";"), std::string::npos) << line;
    }
}

// A second thread stores one new reading after another under the buffer's
// lock, as the measuring thread does, while the current record is exported:
// each file holds one reading, its values and time stamp all of one marker.
TEST(CsvConvertor, AnExportWhileReadingsAreStoredHoldsOneReading) {
    constexpr uint32_t n = 4096;
    // Writes the marker k into the stamp and into all n values under one lock. The array must
    // already hold n values, so Fill has to run first.
    const auto marked = [&](k2200::DataBuffer& b, uint32_t k) {
        std::lock_guard<std::recursive_mutex> guard(b.Mutex());
        // The marker is spread over seconds and milliseconds: 125 gives 5 s and 2 ms. Stamps
        // repeat only after 60000 markers.
        const_cast<k2200::MeasHeader&>(b.CurrentHeader()).timeStamp = Stamp(int(k % 60), int(k / 60 % 1000));
        double* data = const_cast<double*>(b.GetSignalData());
        std::fill(data, data + n, double(k));
    };
    for (k2200::DataType type : {k2200::DataType::Spec, k2200::DataType::Time}) {
        SCOPED_TRACE(int(type));
        testsupport::TempDir dir;
        auto b = Buffer(type, k2200::kMmPerS);
        ASSERT_TRUE(b);
        Fill(*b, n, 1.0, Stamp(0));
        // The buffer is marked before the writer starts, so even an export that comes ahead of the
        // first stored reading finds uniform values and a matching stamp.
        marked(*b, 1);
        // The markers stay between 1 and 60000, within which each has its own stamp. The writer is
        // declared after b and is therefore destroyed before it.
        const exporttest::ReadingWriter writer([&](uint32_t k) { marked(*b, k % 60000 + 1); });
        // Several exports raise the chance that one of them overlaps with a reading being stored.
        for (int e = 0; e < 6; ++e) {
            const std::string path = dir.File("export" + std::to_string(e));
            Export(*b, path, {});
            const std::vector<std::string> l = Lines(testsupport::ReadFile(path + ".csv"), 3);
            ASSERT_EQ(l.size(), size_t(n) + 2) << e;
            // Takes the text between the first and the second semicolon, which is the value:
            // "0.5;12.0000;" gives "12.0000".
            const auto value = [](const std::string& line) {
                const size_t from = line.find(';') + 1;
                return line.substr(from, line.find(';', from) - from);
            };
            const std::string first = value(l[2]);
            // All values of one reading print alike, so comparing the texts with the first is
            // enough to find a mixture.
            const size_t other = size_t(std::count_if(l.begin() + 2, l.end(),
                                                      [&](const std::string& line) { return value(line) != first; }));
            EXPECT_EQ(other, 0u) << "export " << e << ": values of several readings beside " << first;
            // The marker is read back from the printed value and rounded, to rebuild the stamp
            // that belongs to it.
            const uint32_t k = uint32_t(std::lround(std::stod(first)));
            const std::string stamp = ";t:" + CsvConvertor::StampText(Stamp(int(k % 60), int(k / 60 % 1000))) + ";";
            // Uniform values alone are not enough: a header taken before or after the values would
            // carry another reading's stamp and fail here.
            EXPECT_NE(l[0].find(stamp), std::string::npos)
                << "export " << e << ": " << l[0] << " is not the stamp of reading " << k;
        }
    }
}

} // namespace
