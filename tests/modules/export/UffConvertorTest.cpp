// The UFF export of measured data over the minimal job base: a time waveform
// and a spectrum as the current record (read back by the independent reader
// of tests/data/export/read_exports.py), a frequency response as two files,
// titles and ordinate types, the export's refusals and failures, and an
// export while readings are being stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/FrespBuffers.h"
#include "core/buffers/FrespViews.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/units/Unit.h"
#include "modules/export/UffConvertor.h"
#include "tests/modules/export/ExportJobs.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

namespace {

using exporttest::Buffer;
using exporttest::RunJob;

// One fixed moment for the tests that don't vary the stamp, so the date an export prints stays the
// same from run to run and the committed copies can be compared as text.
k2200::FileTime Stamp() { return exporttest::Stamp(2026, 6, 30, 12, 29, 55); }

// Fills the current record with n values v(i) and the stamp.
void Fill(k2200::DataBuffer& b, uint32_t n, double (*v)(uint32_t)) {
    // CurrentHeader gives a const reference, so the cast writes into the buffer's own header
    // instead of a copy. The first frequency is not set here: a test that needs one sets it after
    // this call.
    auto& h = const_cast<k2200::MeasHeader&>(b.CurrentHeader());
    h.valueCount = n;
    h.timeStamp = Stamp();
    b.Allocate(n);
    // Fetched only after Allocate has been asked for n values. The assertion below ends just this
    // helper, not the calling test, and hasData then keeps its old value.
    double* data = const_cast<double*>(b.GetSignalData());
    ASSERT_NE(data, nullptr);
    for (uint32_t i = 0; i < n; ++i) data[i] = v(i);
    // Without this flag, and with no stored records, CanExportUff refuses the buffer, as the
    // refusal test shows.
    b.hasData = true;
}

// The committed copy of an export (regenerated with K2200_REGENERATE=1) and
// the independent reader's fields of it.
testsupport::ReferenceData Committed(const std::string& written, const std::string& name, std::string& notes) {
    const std::string text = testsupport::ReadFile(written);
    const std::string committed = testsupport::TestDataDir() + "/export/" + name + ".uff";
    // With the variable set, the copy is overwritten first, so the comparison below holds
    // trivially. Only the .uff is rewritten here; the .txt with the reader's fields has to be
    // produced anew by the reader, or the field checks run against the old export.
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, text);
    EXPECT_EQ(text, testsupport::ReadFile(committed)) << name << ": the export changed";
    // The raw text goes out beside the parsed fields because the tests look for label and title
    // lines in it as plain strings. Each call replaces what notes held before.
    notes = testsupport::ReadFile(testsupport::TestDataDir() + "/export/" + name + ".txt");
    return testsupport::ReferenceData("export/" + name + ".txt");
}

// A sawtooth of period 17: i = 0 gives -0.08, i = 8 gives 0, i = 16 gives 0.08 and i = 17 starts
// again at -0.08, so both signs and zero are exported.
double Wave(uint32_t i) { return 0.01 * double(i % 17) - 0.08; }
// A rising line without a zero: 0.0001 at i = 0 and 0.0481 at i = 24. Neighbours differ by 0.002,
// so a lost or shifted value shows up.
double SpectrumLine(uint32_t i) { return 0.002 * double(i) + 0.0001; }

TEST(UffConvertor, TimeWaveformInG) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Time, k2200::kG);
    ASSERT_TRUE(b);
    Fill(*b, 40, Wave);
    ASSERT_TRUE(CanExportUff(b.get()));
    UffConvertor job;
    ASSERT_TRUE(job.Init(b.get(), dir.File("time.uff")));
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);

    std::string notes;
    const auto ref = Committed(dir.File("time.uff"), "time_waveform", notes);
    EXPECT_EQ(ref["record6"][0], 1.0) << "time response";
    EXPECT_EQ(ref["record7"][0], 2.0);
    EXPECT_EQ(ref["record7"][1], 40.0);
    EXPECT_EQ(ref["record7"][2], 1.0);
    EXPECT_EQ(ref["record7"][3], 0.0) << "abscissa minimum";
    // The tolerance is relative, one part in 100000 of the step, so it allows for rounding in the
    // written number whatever the step's size.
    EXPECT_NEAR(ref["record7"][4], b->CellParams().GetAbscissaStep(), 1e-5 * b->CellParams().GetAbscissaStep());
    EXPECT_EQ(ref["abscissa"][0], 17.0);
    EXPECT_EQ(ref["numerator"][0], 12.0) << "acceleration";
    // The fields run day, month, two-digit year, hour, minute, second, which turns 2026 into 26.
    EXPECT_EQ(ref["date"], (std::vector<double>{30, 6, 26, 12, 29, 55}));
    ASSERT_EQ(ref["values"].size(), 40u);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_NEAR(ref["values"][i], Wave(i), 1e-6) << i;
    // Label lines are matched up to their line end, so extra text behind a unit fails. The title
    // is matched only up to "B:", leaving what follows it open.
    for (const char* line : {"# label abscissa Time|Seconds\n", "# label numerator Y|g\n",
                             "# label denominator NONE|NONE\n", "# title TIME WAVEFORM ch:1 B:"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST(UffConvertor, SpectrumInMmPerS) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
    ASSERT_TRUE(b);
    Fill(*b, 25, SpectrumLine);
    // Set after Fill, which leaves this field alone. A spectrum takes its abscissa minimum from
    // here, whereas the time waveform above is expected to start at 0.
    const_cast<k2200::MeasHeader&>(b->CurrentHeader()).spectrumValue = 12.5;
    UffConvertor job;
    ASSERT_TRUE(job.Init(b.get(), dir.File("lines.uff")));
    RunJob(job);

    std::string notes;
    const auto ref = Committed(dir.File("lines.uff"), "fft_lines", notes);
    EXPECT_EQ(ref["record6"][0], 12.0) << "spectrum";
    EXPECT_EQ(ref["record7"][3], 12.5) << "the record's first frequency";
    EXPECT_EQ(ref["abscissa"][0], 18.0);
    EXPECT_EQ(ref["numerator"][0], 11.0) << "velocity";
    ASSERT_EQ(ref["values"].size(), 25u);
    for (uint32_t i = 0; i < 25; ++i) EXPECT_NEAR(ref["values"][i], SpectrumLine(i), 1e-7) << i;
    for (const char* line : {"# label abscissa Frequency|Hz\n", "# label numerator Amplitude|mm/s RMS\n",
                             "# title SPECTRUM ch:1 B:"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST(UffConvertor, FrequencyResponseGivesTwoFiles) {
    testsupport::TempDir dir;
    auto b = exporttest::FrespBuffer();
    ASSERT_TRUE(b);
    // Scale 1 and four lines give real parts 1 to 4, imaginary parts -0.5 to -3.5 and coherence 0
    // to 0.75. All are multiples of a quarter and exact in binary, so the lists below can be
    // compared without a tolerance.
    exporttest::FillFresp(*b, 4, 1.0, Stamp());
    UffConvertor job;
    ASSERT_TRUE(job.Init(b.get(), dir.File("fr.uff")));
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);
    // The coherence goes to a second file, named by putting _coh before the extension of the path
    // given to Init.
    ASSERT_TRUE(std::filesystem::exists(dir.File("fr_coh.uff")));

    std::string notes;
    const auto frf = Committed(dir.File("fr.uff"), "frequency_response", notes);
    EXPECT_EQ(frf["record6"][0], 4.0);
    EXPECT_EQ(frf["record7"][0], 5.0) << "complex";
    EXPECT_EQ(frf["numerator"][0], 12.0) << "the output's unit g is acceleration";
    EXPECT_EQ(frf["denominator"][0], 13.0) << "excitation force";
    EXPECT_EQ(frf["values"], (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(frf["imaginary"], (std::vector<double>{-0.5, -1.5, -2.5, -3.5}));
    EXPECT_NE(notes.find("# title FRF ch:"), std::string::npos);
    EXPECT_NE(notes.find("# label denominator In|N\n"), std::string::npos);

    // This call overwrites notes, so every check on the response's labels and title has to stand
    // above it.
    const auto c = Committed(dir.File("fr_coh.uff"), "frequency_response_coh", notes);
    EXPECT_EQ(c["record6"][0], 6.0);
    EXPECT_EQ(c["numerator"][0], 1.0);
    EXPECT_EQ(c["values"], (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_NE(notes.find("# label numerator Coherence|/\n"), std::string::npos);
    EXPECT_NE(notes.find("# title COHERENCE ch:"), std::string::npos);
}

TEST(UffConvertor, OrdinateTypesAndLabels) {
    struct Case {
        k2200::Unit unit;
        bool reaction;
        int type;
    } cases[] = {{k2200::kUm, false, 8},      {k2200::kMmPerS, false, 11}, {k2200::kG, false, 12},
                 {k2200::kDegC, false, 5},    {k2200::kHz, false, 19},     {k2200::kKg, false, 16},
                 {k2200::kSecond, false, 17}, {k2200::kBar, false, 15},    {k2200::kNewton, false, 13},
                 {k2200::kNewton, true, 9},   {k2200::kMV, false, 1},      {k2200::kNoUnit, false, 1}};
    // Newton appears twice in the table because the unit alone does not decide: the reaction flag
    // turns 13 into 9. Millivolt, no unit and a null unit all end at the general type 1.
    for (const Case& c : cases)
        EXPECT_EQ(UffConvertor::OrdinateDataType(&c.unit, c.reaction), c.type) << c.unit.ToString();
    EXPECT_EQ(UffConvertor::OrdinateDataType(nullptr, false), 1);
    EXPECT_EQ(UffConvertor::UnitsLabel(&k2200::kMmPerS, true), "mm/s RMS");
    // A null unit gives an empty label even with the flag set, so no RMS stands there alone.
    EXPECT_EQ(UffConvertor::UnitsLabel(nullptr, true), "");
}

TEST(UffConvertor, RefusalsAndAFailedFile) {
    EXPECT_FALSE(CanExportUff(nullptr));
    auto overall = Buffer(k2200::DataType::Wideband, k2200::kMmPerS);
    ASSERT_TRUE(overall);
    // With the data flag set, the refusal below can only come from the buffer's type and not from
    // missing data.
    overall->hasData = true;
    EXPECT_FALSE(CanExportUff(overall.get()));
    auto time = Buffer(k2200::DataType::Time, k2200::kG);
    EXPECT_FALSE(CanExportUff(time.get())) << "no valid data and no stored records";
    for (int t : {2, 4, 11, 13, 14, 54}) EXPECT_TRUE(IsUffType(t)) << t;
    for (int t : {0, 1, 3, 6, 22, 53}) EXPECT_FALSE(IsUffType(t)) << t;

    // A file that cannot be created is asked about and nothing is counted.
    testsupport::TempDir dir;
    Fill(*time, 8, Wave);
    UffConvertor job;
    std::string asked;
    // The callback answers the job's question while RunJob is waiting for the job's end. It holds
    // references to job and asked, so both must outlive the run, and asked is read only after
    // RunJob returns.
    job.SetNotify([&] {
        asked = job.GetQuestion().caption;
        job.SetAnswer(0x20);
    });
    // The folder "missing" is never created, so the file cannot be opened. Init still succeeds;
    // the failure appears only when the job runs.
    ASSERT_TRUE(job.Init(time.get(), dir.File("missing/time.uff")));
    RunJob(job);
    EXPECT_EQ(asked, "File could not be opened");
    EXPECT_EQ(job.GetPercent(), 0);
}

} // namespace

namespace {

TEST(UffConvertor, AllStoredRecordsReplaceTheFolder) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Spec, k2200::kMmPerS);
    ASSERT_TRUE(b);
    const std::string folder = dir.File("data");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(b->OpenForAppend(folder));
    for (int r = 0; r < 3; ++r) {
        Fill(*b, 5, SpectrumLine);
        // Must follow Fill, which puts the common stamp in the header. Record r gets second r and
        // 10 r milliseconds, so r = 2 becomes the file name ending in 12_00_02_020.
        const_cast<k2200::MeasHeader&>(b->CurrentHeader()).timeStamp = exporttest::Stamp(2026, 6, 30, 12, 0, r, 10 * r);
        // StoreRecord is handed a copy, so the buffer's current header is not the object passed
        // in.
        k2200::MeasHeader h = b->CurrentHeader();
        ASSERT_TRUE(b->StoreRecord(h, true, false));
    }
    // The records are written through the append mode, then the folder is opened again for
    // reading; the index count confirms that all three arrived before the export relies on them.
    b->Close();
    ASSERT_TRUE(b->Open(folder, ""));
    ASSERT_EQ(b->Index().Count(), 3u);

    const std::string target = dir.File("measurement");
    std::filesystem::create_directories(target);
    testsupport::WriteFile(target + "/old.uff", "old");
    UffConvertor job;
    // For an export of all records the target is a folder, not a file. allRecords is set before
    // the job starts.
    ASSERT_TRUE(job.Init(b.get(), target));
    job.allRecords = true;
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);
    EXPECT_FALSE(std::filesystem::exists(target + "/old.uff")) << "the folder was removed first";
    for (const char* name : {"2026_06_30_12_00_00_000.uff", "2026_06_30_12_00_01_010.uff", "2026_06_30_12_00_02_020.uff"})
        EXPECT_TRUE(std::filesystem::exists(target + "/" + name)) << name;
}

} // namespace

namespace {

// The reading of marker k: every value k, the first frequency k, stamped
// k seconds after 12:00:00.
k2200::FileTime MarkerStamp(uint32_t k) { return exporttest::Stamp(2026, 6, 30, 12 + k / 3600, k / 60 % 60, k % 60); }

void StoreMarkedReading(k2200::DataBuffer& b, uint32_t n, uint32_t k) {
    // Held over the stamp, the first frequency and all values together, so a reader taking the
    // same lock sees either the old reading or the new one, never a mixture. The buffer must
    // already hold at least n values, since nothing is allocated here.
    std::lock_guard<std::recursive_mutex> guard(b.Mutex());
    auto& h = const_cast<k2200::MeasHeader&>(b.CurrentHeader());
    h.timeStamp = MarkerStamp(k);
    h.spectrumValue = double(k);
    double* data = const_cast<double*>(b.GetSignalData());
    std::fill(data, data + n, double(k));
}

// The date line, the abscissa minimum and the values of a written file.
struct WrittenFunction {
    std::string date;
    double abscissaMin = 0.0;
    std::vector<double> values;
};

WrittenFunction ReadFunction(const std::string& path) {
    std::istringstream in(testsupport::ReadFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    WrittenFunction f;
    // A short or truncated file gives an empty result instead of an index past the end. Callers
    // therefore assert the number of values before they look at one.
    if (lines.size() < 14) return f;
    f.date = lines[4];
    std::istringstream form(lines[8]);
    double skip = 0;
    // The abscissa minimum is the fourth number of this line, the same field the reader gives as
    // record7[3].
    form >> skip >> skip >> skip >> f.abscissaMin;
    for (size_t i = 13; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::vector<double> numbers;
        for (double v = 0; row >> v;) numbers.push_back(v);
        // Only a -1 alone in its row ends the data. The second stored response below begins with
        // the pair 2, -1, and that -1 is a value. Test data must not leave a lone -1 in a row, or
        // the rest would be dropped.
        if (numbers.size() == 1 && numbers[0] == -1.0) break; // the closing delimiter
        f.values.insert(f.values.end(), numbers.begin(), numbers.end());
    }
    return f;
}

// A second thread stores one new reading after another under the buffer's
// lock, as the measuring thread does, while the current record is exported:
// each file holds one reading, its values, first frequency and time stamp
// all of the same marker.
TEST(UffConvertor, AnExportWhileReadingsAreStoredHoldsOneReading) {
    // Many values make a store take longer, which gives an export that copies without the lock
    // more chance to catch two readings.
    constexpr uint32_t n = 4096;
    for (k2200::DataType type : {k2200::DataType::Spec, k2200::DataType::Time}) {
        SCOPED_TRACE(int(type));
        testsupport::TempDir dir;
        auto b = Buffer(type, k2200::kMmPerS);
        ASSERT_TRUE(b);
        Fill(*b, n, SpectrumLine);
        // Fill sets the size and the data flag; this replaces its values with marker 1, so an
        // export that runs before the writer's first store also finds a marked reading.
        StoreMarkedReading(*b, n, 1);
        // Markers stay within 1 to 7200: k = 7199 gives 7200, stamped 14:00:00, and k = 7200 gives
        // 1 again, so the hour stays valid however long the thread runs. The writer is declared
        // after the buffer and so is joined before the buffer goes, also when an assertion leaves
        // the test early.
        const exporttest::ReadingWriter writer([&](uint32_t k) { StoreMarkedReading(*b, n, k % 7200 + 1); });
        for (int e = 0; e < 6; ++e) {
            const std::string path = dir.File("export" + std::to_string(e) + ".uff");
            UffConvertor job;
            ASSERT_TRUE(job.Init(b.get(), path));
            RunJob(job);
            const WrittenFunction f = ReadFunction(path);
            ASSERT_EQ(f.values.size(), size_t(n)) << e;
            const double k = f.values[0];
            // Counted first and expected once, so a mixed export gives one message and not up to
            // 4096.
            const size_t other =
                size_t(std::count_if(f.values.begin(), f.values.end(), [&](double v) { return v != k; }));
            EXPECT_EQ(other, 0u) << "export " << e << ": values of several readings beside " << k;
            const uint32_t m = uint32_t(k);
            // The time is worked out again from the marker found in the values: m = 3725 gives
            // 13:02:05. A stamp taken from another reading than the values fails here.
            const std::string stamp = k2200::format(" %02u:%02u:%02u", 12 + m / 3600, m / 60 % 60, m % 60);
            EXPECT_NE(f.date.find(stamp), std::string::npos)
                << "export " << e << ": " << f.date << " is not the stamp of reading " << m;
            // Only the spectrum carries its first frequency into the file, so the time waveform
            // has nothing to compare.
            if (type == k2200::DataType::Spec) {
                EXPECT_EQ(f.abscissaMin, k) << "export " << e;
            }
        }
    }
}

} // namespace

namespace {

// Readings of one time stamp (a set measured twice, readings merged from
// elsewhere) each get their own file in an all-records export: the first
// keeps the stamp's name, a later one is numbered, and each file holds its
// own reading's values. A frequency response's coherence follows its file.
TEST(UffConvertor, StoredReadingsOfOneStampEachKeepAFile) {
    const k2200::FileTime shared = exporttest::Stamp(2026, 6, 30, 12, 0, 0, 0);
    const k2200::FileTime later = exporttest::Stamp(2026, 6, 30, 12, 0, 5, 0);
    const std::string s = "2026_06_30_12_00_00_000", l = "2026_06_30_12_00_05_000";
    // The stored readings' stamps in order and the files expected of them.
    const std::vector<k2200::FileTime> stamps = {shared, shared, later, shared};
    // The count belongs to the stamp, not to the neighbouring record: the later stamp in between
    // does not restart it, so the fourth reading becomes _02.
    const std::vector<std::string> files = {s + ".uff", s + "_01.uff", l + ".uff", s + "_02.uff"};
    for (k2200::DataType type : {k2200::DataType::Spec, k2200::DataType::Fresp}) {
        SCOPED_TRACE(int(type));
        const bool fresp = type == k2200::DataType::Fresp;
        testsupport::TempDir dir;
        auto b = fresp ? exporttest::FrespBuffer() : Buffer(type, k2200::kMmPerS);
        ASSERT_TRUE(b);
        const std::string folder = dir.File("data");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(b->OpenForAppend(folder));
        constexpr uint32_t n = 6;
        for (size_t r = 0; r < stamps.size(); ++r) {
            // Reading r holds the values r + 1 (the response: real parts (r + 1)(i + 1)).
            const double k = double(r + 1);
            if (fresp) {
                exporttest::FillFresp(*b, n, k, stamps[r]);
            } else {
                // The order matters: Fill gives the size and data flag, StoreMarkedReading
                // replaces the values but also stamps the marker's own time, and the wanted stamp
                // therefore comes last.
                Fill(*b, n, SpectrumLine);
                StoreMarkedReading(*b, n, uint32_t(r + 1));
                const_cast<k2200::MeasHeader&>(b->CurrentHeader()).timeStamp = stamps[r];
            }
            k2200::MeasHeader h = b->CurrentHeader();
            ASSERT_TRUE(b->StoreRecord(h, true, false));
        }
        b->Close();
        ASSERT_TRUE(b->Open(folder, ""));
        ASSERT_EQ(b->Index().Count(), stamps.size());

        const std::string target = dir.File("measurement");
        // Unlike the test above, the target folder is not created beforehand, so the job has to
        // make it; the directory listing below throws if it is absent.
        UffConvertor job;
        ASSERT_TRUE(job.Init(b.get(), target));
        job.allRecords = true;
        RunJob(job);
        EXPECT_EQ(job.GetPercent(), 100);
        size_t written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(target)) written += entry.is_regular_file();
        // Four files for the spectrum and eight for the response. A reading that overwrote another
        // of the same stamp would lower the count.
        EXPECT_EQ(written, files.size() * (fresp ? 2 : 1)) << "one file per reading and function";
        for (size_t r = 0; r < files.size(); ++r) {
            SCOPED_TRACE(files[r]);
            const double k = double(r + 1);
            const WrittenFunction f = ReadFunction(target + "/" + files[r]);
            ASSERT_EQ(f.values.size(), size_t(fresp ? 2 * n : n));
            // The date line only separates the two stamps. Which of the three readings sharing one
            // stamp landed in a file is told by the values.
            EXPECT_NE(f.date.find(stamps[r] == later ? "12:00:05" : "12:00:00"), std::string::npos) << f.date;
            if (!fresp) {
                EXPECT_EQ(f.values, std::vector<double>(n, k));
                continue;
            }
            // Real and imaginary parts in pairs, then the coherence file.
            EXPECT_EQ(f.values[0], k);
            EXPECT_EQ(f.values[1], -0.5 * k);
            // With n = 6 the last real part is at index 10; for k = 2 it is 12, after a first pair
            // of 2 and -1.
            EXPECT_EQ(f.values[2 * (n - 1)], k * double(n));
            // Cutting the four characters of .uff and adding _coh puts the number before the
            // suffix, as in _01_coh.uff.
            const WrittenFunction coh = ReadFunction(target + "/" + files[r].substr(0, files[r].size() - 4) + "_coh.uff");
            ASSERT_EQ(coh.values.size(), size_t(n));
            // The last coherence is 1.25 in every reading, because FillFresp does not scale it.
            // This checks the file's content, not which reading it came from.
            EXPECT_EQ(coh.values[n - 1], 0.25 * double(n - 1));
        }
    }
}

} // namespace
