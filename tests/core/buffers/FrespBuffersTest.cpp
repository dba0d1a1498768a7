// The transfer-function buffers: the record's views in a real file, the views
// the operations give, and the units of the display.
#include "core/buffers/FrespBuffers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/buffers/DataBufferOld.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ItemNaming.h"
#include "core/signals/SignalUnit.h"
#include "core/signals/SignalView.h"
#include "core/units/UnitTable.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::TempDir;

// The id picks the data file's name and is written into the hand-made headers as well, so both
// sides of a test must use the same one.
constexpr uint32_t kId = 7;
constexpr int64_t kT0 = 130000000000000000;

template <class T>
std::unique_ptr<FinalBuffer<T>> make_fresp() {
    auto b = std::make_unique<FinalBuffer<T>>();
    k2200_item item = MakeItem(DataType::Fresp, kId);
    b->SetItem(item);
    return b;
}

// A null view reads as an empty vector, the same answer as a view without samples, so a comparison
// with expected values fails cleanly instead of dereferencing null.
std::vector<double> samples(SignalView* v) { return v ? v->Samples(0) : std::vector<double>{}; }

TEST(FrespBuffers, RecordOfThreeViewsInTheFile) {
    TempDir dir;
    {
        // The writing buffer lives in its own scope, so it is destroyed before the file is parsed
        // and before a second buffer opens it.
        auto b = make_fresp<DataBufferFrf>();
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        std::copy_n(std::begin({1.0, 2.0, 3.0}), 3, b->ResizeData(60, 3));
        std::copy_n(std::begin({-1.0, -2.0, -3.0}), 3, b->ResizeData(61, 3));
        std::copy_n(std::begin({0.9, 0.8, 0.7}), 3, b->ResizeData(62, 3));
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 3), true, false));
    }
    const auto records = ParseFile(testsupport::ReadFile(data_file_name(dir.Path().string(), kId)));
    ASSERT_EQ(records.size(), 1u);
    const std::string& d = records[0].data;
    // Three views of three doubles make 3 * 3 * 8 = 72 bytes, one whole view after the other: the
    // view of 60 starts at byte 0, that of 61 at 24 and that of 62 at 48. Byte 24 + 16 is
    // therefore the third value of the second view.
    ASSERT_EQ(d.size(), 72u);
    EXPECT_EQ(F64(d, 8), 2.0);
    EXPECT_EQ(F64(d, 24 + 16), -3.0);
    EXPECT_EQ(F64(d, 48), 0.9);

    auto b = make_fresp<DataBufferFrf>();
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    // The data was filled through operations 60, 61 and 62 and is read here through 69, 71 and 77,
    // so this also ties the two sets of numbers to the same stored values.
    EXPECT_EQ(samples(b->View(69)), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(samples(b->View(71)), (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(samples(b->View(77)), (std::vector<double>{0.9, 0.8, 0.7}));
    // The time signals are zeros of the paired block length.
    EXPECT_EQ(samples(b->View(85)), std::vector<double>(64, 0.0));
    EXPECT_EQ(samples(b->View(58)).size(), 3u);
}

// The expected block lengths are powers of two above twice the line count: 801 lines pair with
// 2048 and 25 with 64. No lines give 0, not the smallest block.
TEST(FrespBuffers, PairedBlockLength) {
    EXPECT_EQ(fresp_time_length(801), 2048u);
    EXPECT_EQ(fresp_time_length(25), 64u);
    EXPECT_EQ(fresp_time_length(0), 0u);
    auto b = make_fresp<DataBufferPas>();
    b->ResizeData(60, 801);
    // The reset comes after the resize, because the time views take their length from the line
    // count: 56 and 57 get 2048 samples while 58 keeps the 801 lines.
    b->ResetSignalViews();
    EXPECT_EQ(samples(b->View(56)).size(), 2048u);
    EXPECT_EQ(samples(b->View(57)).size(), 2048u);
    EXPECT_EQ(samples(b->View(58)).size(), 801u);
}

TEST(FrespBuffers, ViewOperationsOfTheTwoForms) {
    auto frf = make_fresp<DataBufferFrf>();
    auto pas = make_fresp<DataBufferPas>();
    EXPECT_EQ(frf->View(59)->Name(), "Aout");
    // This compares pointers: in this form operations 58 and 59 share one view, whereas the other
    // form has a separate "Aout" view for 59.
    EXPECT_EQ(pas->View(59), pas->View(58));
    EXPECT_EQ(pas->View(59)->Name(), "Ain");
    // Operation 68 has no storage in this form, so a caller must check the returned pointer before
    // copying samples to it.
    EXPECT_EQ(pas->ResizeData(68, 4), nullptr);
    EXPECT_NE(frf->ResizeData(68, 4), nullptr);
    EXPECT_EQ(pas->View(74)->Name(), "Aout");
    EXPECT_EQ(frf->GetMainView(), frf->View(74));
    EXPECT_TRUE(frf->IsTransferFunction());
    EXPECT_NE(frf->MainDisplayTransform(), nullptr);
    EXPECT_NE(pas->MainDisplayTransform(), nullptr);
    EXPECT_EQ(frf->View(55), nullptr);
    EXPECT_EQ(frf->View(90), nullptr);

    std::vector<std::shared_ptr<SignalView>> views;
    frf->GetSignalViews(views);
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[0]->Name(), "Re");
    frf->Item().Cell().graph.freqRespView() = 6;
    // The same vector is passed to each call and must be replaced, not extended: it holds 5 views,
    // then 2 for setting 6, then all 5 again for setting 0.
    frf->GetShownViews(views);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->Name(), "Tin");
    frf->Item().Cell().graph.freqRespView() = 0;
    frf->GetShownViews(views);
    EXPECT_EQ(views.size(), 5u);
}

TEST(FrespBuffers, DisplayUnitsFollowTheSensorsAndTheResultForm) {
    buffertest::FakeGraphGlobals globals;
    auto b = make_fresp<DataBufferFrf>();
    Sensor force, accel;
    force.unit = kNewton;
    accel.unit = kG;
    b->SetSensor(0, force);
    b->SetSensor(1, accel);
    // The order matters: sensors first, then the views built from them, then the display settings
    // that give the views their units. The second half repeats the last two steps after changing a
    // sensor.
    b->SetupViews(false);
    b->Item().Cell().graph.frfFormat() = 4;
    b->ApplyDisplaySettings(globals);
    SignalUnitPtr u = b->View(83)->Unit();
    // With result form 4 the unit of sensor 1 (g) is the input unit and that of sensor 0 (newton)
    // the output unit.
    EXPECT_EQ(u->GetInputUnit(), kG);
    EXPECT_EQ(u->GetOutputUnit(), kNewton);

    // Two accelerometers: the result form is ignored.
    b->SetSensor(0, accel);
    b->SetupViews(false);
    b->ApplyDisplaySettings(globals);
    u = b->View(83)->Unit();
    EXPECT_EQ(u->GetInputUnit(), kG);
    EXPECT_EQ(u->GetOutputUnit(), kG);
}

TEST(FrespBuffers, FailedReadEmptiesTheViews) {
    TempDir dir;
    // Each record has 2 values in 3 views, 2 * 3 * 8 = 48 data bytes.
    std::string bytes = RawHeader(kId, kT0, 2, 48) + Doubles({1, 2, 3, 4, 5, 6}) + RawHeader(kId, kT0 + 1, 2, 48) +
                        Doubles({7, 8, 9, 10, 11, 12});
    testsupport::WriteFile(data_file_name(dir.Path().string(), kId), bytes);
    auto b = make_fresp<DataBufferFrf>();
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    // The file is cut only after Open has indexed both records whole. Entry 1 still promises 48
    // bytes but just 20 are left, so the failure arises in the read itself and not while indexing.
    std::filesystem::resize_file(data_file_name(dir.Path().string(), kId), b->Index().Entries()[1].dataPosition + 20);
    EXPECT_FALSE(b->ReadRecord(1));
    EXPECT_FALSE(b->hasData);
    // Record 0 was loaded before, so its samples 1 and 2 must not remain visible after the failed
    // read of record 1.
    EXPECT_TRUE(samples(b->View(69)).empty());
}

TEST(FrespBuffers, LegacyLines) {
    auto b = make_fresp<DataBufferFrf>();
    DataBufferOldFresp old;
    old.Resize(2);
    old.Set(0, 1, 2, 0.5);
    old.Set(1, 3, 4, 0.25);
    b->FromOldArray(old);
    EXPECT_EQ(b->ValueCount(), 2u);
    EXPECT_EQ(samples(b->View(71)), (std::vector<double>{2, 4}));
    DataBufferOldFresp back;
    b->ToOldArray(back);
    EXPECT_EQ(back.GetCoherence(1), 0.25);
    auto empty = make_fresp<DataBufferPas>();
    empty->LiveHeader().valueCount = 2;
    empty->ToOldArray(back);
    EXPECT_EQ(back.GetReal(0), 0.0);
}

} // namespace
