// The signal and line buffers: their stored forms written by hand, the older
// array layouts, and the computed values against tests/data/buffers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/buffers/DataBufferOld.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/units/DbReference.h"
#include "platform/ByteOrder.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::TempDir;
using testsupport::WriteFile;

// Used in the record headers and in the data file name. The last test calls MakeBuffer without an
// id and still looks for the file under kId, so the helper's default id has to be 7 as well.
constexpr uint32_t kId = 7;

std::filesystem::path reference_file() { return testsupport::TestDataPath("buffers/reference.txt"); }

// Returns the rows whose first word is kind, split at white space; the kind stays in row[0], so
// the data starts at row[1]. A file that cannot be opened gives no rows instead of an error, which
// is why the callers assert a minimum row count first.
std::vector<std::vector<std::string>> reference_rows(const std::string& kind) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(reference_file());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string f; fields >> f;) row.push_back(f);
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    }
    return rows;
}

// The word inv stands for an invalid value, which is recognised by is_invalid_value and not
// compared as a number. Otherwise the tolerance is 1e-12 of the expected value; the added 1e-300
// keeps it above zero when 0 is expected.
void expect_value(double actual, const std::string& expected, const std::string& what) {
    if (expected == "inv") {
        EXPECT_TRUE(is_invalid_value(actual)) << what;
        return;
    }
    const double e = std::stod(expected);
    EXPECT_NEAR(actual, e, std::fabs(e) * 1e-12 + 1e-300) << what;
}

// A file of hand-made records; the buffer opened on it.
template <class T>
std::unique_ptr<FinalBuffer<T>> OpenOn(const TempDir& dir, DataType type, const std::string& bytes) {
    // The file has to exist before Open, which indexes its records. A failed Open is reported but
    // the buffer is returned all the same, so the tests assert Index().Count() before they select
    // a record.
    WriteFile(data_file_name(dir.Path().string(), kId), bytes);
    auto b = MakeBuffer<T>(type, kId);
    EXPECT_TRUE(b->Open(dir.Path().string(), ""));
    return b;
}

TEST(SignalBuffers, OrbitFrameAgainstTheReference) {
    const auto rows = reference_rows("orbit");
    ASSERT_GT(rows.size(), 20u) << "cannot read " << reference_file();
    for (const auto& row : rows) {
        const double a1 = std::stod(row[1]), a2 = std::stod(row[2]);
        auto b = MakeBuffer<DataBufferOrbit>(DataType::Orbit);
        Sensor s1, s2;
        s1.angle = float(a1);
        s2.angle = float(a2);
        b->SetSensor(0, s1);
        b->SetSensor(1, s2);
        b->Allocate(1);
        // Allocate sizes the arrays, while the statistics go by the count in the live header. Both
        // have to be set before UpdateStatistics works out the orbit point from the two sensor
        // angles.
        b->LiveHeader().valueCount = 1;
        b->X()[0] = std::stod(row[3]);
        b->Y()[0] = std::stod(row[4]);
        b->UpdateStatistics();
        const std::string what = "row: " + row[1] + " " + row[2] + " " + row[3] + " " + row[4];
        expect_value(b->OrbitX()[0], row[5], what);
        expect_value(b->OrbitY()[0], row[6], what);
        if (row[5] == "inv") {
            EXPECT_EQ(b->GetMax(), DBL_MAX) << what;  // the invalid points count
        }
    }
}

TEST(SignalBuffers, OctaveLevelsStoredInDecibels) {
    const auto rows = reference_rows("db");
    ASSERT_GT(rows.size(), 10u) << "cannot read " << reference_file();
    std::vector<double> stored;
    // Rows of a single reference value are taken, so that a level listed again for another
    // reference is not stored twice.
    for (const auto& row : rows)
        if (std::stod(row[2]) == 2e-5) stored.push_back(std::stod(row[1]));
    ASSERT_EQ(stored.size(), 7u);
    TempDir dir;
    // Three summary values precede the bands, so seven numbers make 4 bands and the data length is
    // 8 * 4 + 24 = 56 bytes.
    const uint32_t n = uint32_t(stored.size() - 3);
    std::string file = RawHeader(kId, 100, n, 8 * n + 24, 0, 0) + Doubles(stored);  // word 127 = 0: dB
    file += RawHeader(kId, 200, n, 8 * n + 24, 0, 1) + Doubles(stored);            // linear
    auto b = OpenOn<DataBufferOctave>(dir, DataType::OctaveSpectrum, file);
    ASSERT_EQ(b->Index().Count(), 2u);
    const std::string unitText = b->CellParams().GetUnitOrNone().ToText();
    for (const auto& row : rows) {
        const double ref = std::stod(row[2]);
        db_reference_table()[unitText] = ref;
        // The record is selected again after each change of the reference, because the conversion
        // from decibels happens on selection with the reference then in the table.
        ASSERT_TRUE(b->SelectRecord(0));
        for (size_t i = 0; i < stored.size(); ++i)
            if (stored[i] == std::stod(row[1])) expect_value(b->Block()[i], row[3], "level " + row[1] + " ref " + row[2]);
    }
    // The table is shared beyond this test, so the entry made here is taken out again.
    db_reference_table().erase(unitText);
    ASSERT_TRUE(b->SelectRecord(1));
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(b->Block()[i], stored[i]);
    EXPECT_EQ(b->GetColumnData(0)[0], stored[3]);  // columns start at the first band
    EXPECT_EQ(b->GetSignalCount(), 0u);
    EXPECT_EQ(b->GetLineSpacing(), 0.0);
}

// The run whose first value is larger in magnitude supplies samples 0 and 2, the other run sample
// 1. In the first record |-3| > |1|, which gives -3 from the second run, 5 from the first and -7
// from the second. In the next |-9| > |3|, so the first run leads: -9, -1, 2.
TEST(SignalBuffers, TwoRunRecordsInterleaveFromTheLargerRun) {
    TempDir dir;
    const std::string flags("\1\2\3", 3);
    // 51 bytes are two runs of three doubles plus three flags, 2 * 24 + 3; a single run takes 24 +
    // 3 = 27.
    std::string file = RawHeader(kId, 100, 3, 51, 0) + Doubles({1, 5, 2}) + Doubles({-3, -1, -7}) + flags;
    file += RawHeader(kId, 200, 3, 51, 0) + Doubles({-9, 5, 2}) + Doubles({3, -1, -7}) + flags;
    file += RawHeader(kId, 300, 3, 27, 1) + Doubles({4, 5, 6}) + flags;  // byte 86 = 1: one run
    file += RawHeader(kId, 400, 3, 27, 0) + Doubles({7, 8, 9}) + flags;  // too short for two runs
    auto b = OpenOn<DataBufferTolmNew>(dir, DataType::TolmTime, file);
    ASSERT_EQ(b->Index().Count(), 4u);
    const std::vector<std::vector<double>> expected = {{-3, 5, -7}, {-9, -1, 2}, {4, 5, 6}, {7, 8, 9}};
    for (uint32_t r = 0; r < 4; ++r) {
        ASSERT_TRUE(b->SelectRecord(r));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(b->Samples()[i], expected[r][i]) << r << " " << i;
        EXPECT_EQ(b->Flags()[2], 3);
    }
    EXPECT_EQ(b->GetMin(), 7.0);
    EXPECT_EQ(b->GetMax(), 9.0);
}

// Here the two stored arrays are kept apart as minima and maxima instead of being interleaved. A
// record with one run serves as both, so its minima equal its maxima.
TEST(SignalBuffers, MinMaxTraceReadsBothLayouts) {
    TempDir dir;
    const std::string flags("\1\2\3", 3);
    std::string file = RawHeader(kId, 100, 3, 51, 0) + Doubles({-1, -5, -2}) + Doubles({3, 1, 7}) + flags;
    file += RawHeader(kId, 300, 3, 27, 1) + Doubles({4, 5, 6}) + flags;  // a one-run trace
    auto b = OpenOn<DataBufferTolm>(dir, DataType::TolmTime, file);
    ASSERT_EQ(b->Index().Count(), 2u);
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->Minima()[1], -5.0);
    EXPECT_EQ(b->Maxima()[2], 7.0);
    EXPECT_EQ(b->Flags()[2], 3);
    EXPECT_EQ(b->GetMin(), -5.0);
    EXPECT_EQ(b->GetMax(), 7.0);
    EXPECT_EQ(b->GetRecordBytes(3), 51u);
    ASSERT_TRUE(b->SelectRecord(1));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(b->Minima()[i], b->Maxima()[i]);
    EXPECT_EQ(b->GetMin(), 4.0);
    EXPECT_EQ(b->GetMax(), 6.0);
}

// The number of arrays is the data length divided by 8 bytes per line, rounded down: with n = 2,
// 40 bytes / 16 = 2.5 gives two. A record with one array still shows two, the second filled with
// zeros, while the third and fourth stay empty unless stored.
TEST(SignalBuffers, LineRecordsByTheirDataLength) {
    TempDir dir;
    const uint32_t n = 2;
    const std::string a = Doubles({1, 2}), c = Doubles({3, 4}), d = Doubles({5, 6}), e = Doubles({7, 8});
    std::string file = RawHeader(kId, 100, n, 8 * n) + a;                // one array
    file += RawHeader(kId, 200, n, 16 * n) + a + c;                      // two
    file += RawHeader(kId, 300, n, 20 * n) + a + c + std::string(8, 'x');  // counts as two
    file += RawHeader(kId, 400, n, 24 * n) + a + c + d;
    file += RawHeader(kId, 500, n, 32 * n) + a + c + d + e;
    auto b = OpenOn<DataBufferSpec>(dir, DataType::Spec, file);
    ASSERT_EQ(b->Index().Count(), 5u);
    const size_t arrays[] = {2, 2, 2, 3, 4};
    for (uint32_t r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(b->SelectRecord(r));
        EXPECT_EQ(b->valueArrays.size(), arrays[r]);
        EXPECT_EQ(b->Spectrum()[1], 2.0);
        EXPECT_EQ(b->Spectrum2()[1], r == 0 ? 0.0 : 4.0);
        EXPECT_EQ(b->spectrum3.size(), arrays[r] >= 3 ? n : 0u);
        EXPECT_EQ(b->spectrum4.size(), arrays[r] >= 4 ? n : 0u);
        if (arrays[r] == 4) {
            EXPECT_EQ(b->GetColumnData(3)[0], 7.0);
        }
    }
    // Re-selecting a shorter record drops the optional arrays again.
    ASSERT_TRUE(b->SelectRecord(1));
    EXPECT_TRUE(b->spectrum3.empty());
    EXPECT_EQ(b->valueArrays.size(), 2u);
    // An order spectrum has no main value array.
    auto orders = MakeBuffer<DataBufferSpec>(DataType::OrderSpectrum);
    orders->Allocate(4);
    EXPECT_EQ(orders->values, nullptr);
    EXPECT_EQ(orders->valueCount, 0);
    EXPECT_EQ(b->values, b->Spectrum());
}

TEST(SignalBuffers, ArraysOnlyGrow) {
    auto t = MakeBuffer<DataBufferTime>(DataType::Time);
    t->Allocate(8);
    double* before = t->Samples();
    before[7] = 3.5;
    t->Allocate(4);
    // A smaller request leaves the pointer and the old contents alone, so a pointer taken earlier
    // stays usable until a larger request arrives.
    EXPECT_EQ(t->Samples(), before);
    EXPECT_EQ(t->Allocated(), 8u);
    EXPECT_EQ(t->Samples()[7], 3.5);
    t->Allocate(9);
    EXPECT_EQ(t->Allocated(), 9u);
    // Growing may move the storage, so valueArrays has to follow to the new array; the pointer
    // taken before is not used past this point.
    EXPECT_EQ(t->valueArrays[0], t->Samples());
    // No values: the statistics read nothing.
    t->LiveHeader().valueCount = 0;
    t->UpdateStatistics();
    EXPECT_EQ(t->GetMin(), 0.0);
}

// The older flat arrays, both ways; an array shorter than its own count is
// not taken.
TEST(SignalBuffers, OlderArrayLayouts) {
    {
        auto t = MakeBuffer<DataBufferTime>(DataType::Time);
        DataBufferOldTime old;
        old.Resize(3);
        for (uint32_t i = 0; i < 3; ++i) old.Set(i, uint8_t(i + 1), 1.5 * i);
        t->FromOldArray(old);
        EXPECT_EQ(t->ValueCount(), 3u);
        EXPECT_EQ(t->Samples()[2], 3.0);
        EXPECT_EQ(t->Flags()[2], 3);
        DataBufferOldTime back;
        t->ToOldArray(back);
        ASSERT_EQ(back.GetCount(), 3u);
        EXPECT_EQ(back.GetValue(1), 1.5);
        EXPECT_EQ(back.GetStatus(1), 2);
        // A spectrum array (8 bytes a value) is too short for time samples.
        DataBufferOldSpec wrong;
        wrong.Resize(3);
        t->FromOldArray(wrong);
        // Both arrays hold 3 values, so the count alone would not reveal a wrong import; the
        // sample still being 3.0 from the first array does.
        EXPECT_EQ(t->ValueCount(), 3u);
        EXPECT_EQ(t->Samples()[2], 3.0);
    }
    {
        auto o = MakeBuffer<DataBufferOrbit>(DataType::Orbit);
        DataBufferOldOrbit old;
        old.Resize(2);
        // The arguments are axis, point, status and value. The buffer shows one flag per point, so
        // both axes get the same status here, and the export writes that flag back to axis 1 too.
        old.Set(0, 0, 9, 1.0);
        old.Set(0, 1, 8, 2.0);
        old.Set(1, 0, 9, -1.0);
        old.Set(1, 1, 8, -2.0);
        o->FromOldArray(old);
        EXPECT_EQ(o->X()[1], 2.0);
        EXPECT_EQ(o->Y()[1], -2.0);
        EXPECT_EQ(o->Flags()[1], 8);
        DataBufferOldOrbit back;
        o->ToOldArray(back);
        EXPECT_EQ(back.GetValue(1, 0), -1.0);
        EXPECT_EQ(back.GetStatus(1, 1), 8);
    }
    {
        // FFT lines of types 4, 48 and 54 travel in the sample array, of
        // which only the first 8 bytes per line are used.
        auto s = MakeBuffer<DataBufferSpec>(DataType::Spec);
        DataBufferOldTime old;
        old.Resize(2);
        // The two lines are written back to back, 8 bytes apart, through the raw data and not with
        // Set, since the import reads them as consecutive doubles.
        plat::store_le(old.GetData(), 6.5);
        plat::store_le(old.GetData() + 8, 7.5);
        s->FromOldArray(old);
        EXPECT_EQ(s->Spectrum()[1], 7.5);
        DataBufferOldSpec back;
        s->ToOldArray(back);
        EXPECT_EQ(back.GetValue(0), 6.5);
    }
    {
        auto oct = MakeBuffer<DataBufferOctave>(DataType::OctaveSpectrum);
        DataBufferOldOctave old;
        old.Resize(2);
        old.SetSummary(0, 11);
        old.SetValue(1, 22);
        oct->FromOldArray(old);
        EXPECT_EQ(oct->Block()[0], 11.0);
        EXPECT_EQ(oct->Bands()[1], 22.0);
        DataBufferOldOctave back;
        oct->ToOldArray(back);
        EXPECT_EQ(back.GetValue(1), 22.0);
        EXPECT_EQ(back.GetSummary(0), 11.0);
    }
    {
        auto c = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        DataBufferOldCeps old;
        old.Resize(2);
        old.SetValue(1, -4);
        c->FromOldArray(old);
        EXPECT_EQ(c->GetData()[1], -4.0);
        DataBufferOldCeps back;
        c->ToOldArray(back);
        EXPECT_EQ(back.GetValue(1), -4.0);
    }
}

// WriteData refuses a header count beyond the arrays (the record is then
// cut away).
TEST(SignalBuffers, CountBeyondTheArraysWritesNothing) {
    TempDir dir;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->Allocate(2);
    ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    EXPECT_FALSE(b->StoreRecord(Header(1, 3), true, false));
    // The refused record leaves nothing behind, not even its header, and the buffer stays open:
    // after Allocate(3) the same header is accepted.
    EXPECT_EQ(std::filesystem::file_size(data_file_name(dir.Path().string(), kId)), 0u);
    b->Allocate(3);
    EXPECT_TRUE(b->StoreRecord(Header(1, 3), true, false));
}

} // namespace
