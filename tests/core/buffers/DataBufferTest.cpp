// The buffer base: records in memory, columns, conditions, listeners and the
// links to the project.
#include "core/buffers/DataBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/records/Reference.h"
#include "core/streams/StreamMem.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;

TEST(DataBuffer, ConstructionAndClear) {
    auto b = MakeBuffer<DataBufferTime>(DataType::Time);
    EXPECT_FALSE(b->hasData);
    EXPECT_TRUE(b->newData);
    EXPECT_EQ(b->recordCount, 0);
    EXPECT_EQ(b->CurrentHeader().recordWord127, 1u);
    EXPECT_EQ(b->ValueCount(), uint32_t(b->CellParams().GetDataLength()));
    EXPECT_EQ(b->Window().width, -1);

    b->Allocate(2);
    MeasHeader h = Header(5, 2, MS_OVERLOAD_CH1);
    h.avgCount = 3;
    h.elapsedSeconds = 9;
    EXPECT_TRUE(b->StoreRecord(h, true, false));
    EXPECT_TRUE(b->hasData);
    EXPECT_TRUE(b->notInFile);  // no file open
    EXPECT_EQ(b->recordCount, 1);
    b->newData = false;
    b->Clear();
    EXPECT_FALSE(b->hasData);
    EXPECT_FALSE(b->notInFile);
    EXPECT_TRUE(b->newData);
    EXPECT_EQ(b->CurrentHeader().avgCount, 0u);
    EXPECT_EQ(b->CurrentHeader().status, 0u);
    EXPECT_EQ(b->CurrentHeader().elapsedSeconds, 0u);
    EXPECT_EQ(b->CurrentHeader().timeStamp, 5);
}

TEST(DataBuffer, StoreRecordCountsAverages) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->Allocate(1);
    const struct {
        uint32_t avg;
        bool count;
        uint32_t stored;
        uint8_t byte24;
    } cases[] = {{0, true, 1, 1}, {0, false, 0, 0}, {300, true, 300, 255}, {255, true, 255, 255}};
    for (const auto& c : cases) {
        MeasHeader h = Header(1, 1);
        h.avgCount = c.avg;
        b->StoreRecord(h, true, c.count);
        EXPECT_EQ(b->CurrentHeader().avgCount, c.stored);
        EXPECT_EQ(b->CurrentHeader().avgCountByte, c.byte24);
    }
}

TEST(DataBuffer, ListenersRunInOrderAndEmptyOnesAreRefused) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    std::vector<int> calls;
    EXPECT_FALSE(b->AddListener(DataBuffer::Listener()));
    EXPECT_TRUE(b->AddListener([&](const DataBuffer* x) {
        EXPECT_EQ(x, b.get());
        calls.push_back(1);
    }));
    EXPECT_TRUE(b->AddListener([&](const DataBuffer*) { calls.push_back(2); }));
    b->Allocate(1);
    EXPECT_TRUE(b->StoreRecord(Header(1, 1), true, false));
    EXPECT_TRUE(b->StoreRecord(Header(2, 1), false, false));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));
}

TEST(DataBuffer, ConvertValuesPadsToTheComplexValues) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->complexValues.assign(5, {0.0, 0.0});
    std::vector<double> out;
    const std::vector<std::vector<double>> ins = {{}, {1, 2, 3, 4, 5}, {1, 2, 3}, {1, 2, 3, 4, 5, 6}};
    const std::vector<std::vector<double>> outs = {{}, {1, 2, 3, 4, 5}, {1, 2, 3, 3, 3}, {1, 2, 3, 4, 5, 6}};
    for (size_t i = 0; i < ins.size(); ++i) {
        b->ConvertValues(out, ins[i]);
        EXPECT_EQ(out, outs[i]);
    }
}

TEST(DataBuffer, SpeedLineIndex) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);  // quefrency: time abscissa
    b->Window().min = 0;
    b->Window().max = 399;
    b->Window().step = 0.001;
    EXPECT_EQ(b->GetSpeedLineIndex(), 0);  // no data
    b->Allocate(1);
    b->StoreRecord(Header(1, 1), true, false);
    EXPECT_EQ(b->GetSpeedLineIndex(), 19);  // no speed: a twentieth of the range
    MeasHeader h = Header(2, 1);
    h.speed = 25.0;  // 1 / 25 s = 40 ms
    b->StoreRecord(h, true, false);
    EXPECT_EQ(b->GetSpeedLineIndex(), 40);
    b->Window().step = 0.0;
    EXPECT_EQ(b->GetSpeedLineIndex(), 0);  // no step maps no line

    auto spec = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    spec->valueKind = 2;  // frequency abscissa
    spec->Window().step = 0.5;
    spec->Allocate(1);
    spec->StoreRecord(h, true, false);
    EXPECT_EQ(spec->GetSpeedLineIndex(), 50);
}

TEST(DataBuffer, KeyedValues) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->keyedLists[3] = {1.5, 2.5};
    EXPECT_EQ(b->GetKeyedValue(3, 1), 2.5);
    try {
        b->GetKeyedValue(4, 0);
        FAIL() << "no error for an absent key";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_THROW(b->GetKeyedValue(3, 2), std::out_of_range);
}

TEST(DataBuffer, SensorsOutOfRangeGiveDefaults) {
    auto b = MakeBuffer<DataBufferOrbit>(DataType::Orbit);
    Sensor s;
    s.sensitivity = 42.0f;
    b->SetSensor(3, s);
    EXPECT_EQ(b->GetSensor(3).sensitivity, 42.0f);
    EXPECT_EQ(b->GetSensor(4).sensitivity, Sensor().sensitivity);
    EXPECT_EQ(b->GetSensor(100).sensitivity, Sensor().sensitivity);
    EXPECT_EQ(&b->GetChannelRecord(50), &b->GetChannelRecord(60));
}

TEST(DataBuffer, ColumnsOfValueAndSecondArrays) {
    auto b = MakeBuffer<DataBufferOrbit>(DataType::Orbit);
    b->Allocate(4);
    EXPECT_EQ(b->GetColumnCount(true), 4u);
    EXPECT_EQ(b->GetColumnData(0), b->X());
    EXPECT_EQ(b->GetColumnData(1), b->Y());
    EXPECT_EQ(b->GetColumnData(2), b->OrbitX());
    EXPECT_EQ(b->GetColumnData(3), b->OrbitY());
    EXPECT_EQ(b->GetColumnData(4), nullptr);
    EXPECT_EQ(b->GetColumnKind(0), 4u);
    EXPECT_EQ(b->GetColumnKind(3), 3u);
    EXPECT_EQ(b->GetColumnKind(4), 0u);
    EXPECT_EQ(b->GetColumnCount(false), 0u);  // no stored trend
    EXPECT_EQ(b->GetTrendColumn(0), nullptr);
    EXPECT_EQ(b->GetFirstFlagArray(), b->Flags());
}

class ConditionBuffer : public DataBufferCeps {
public:
    bool SetCondition(CellCondition* c) override {
        condition = c;
        return true;
    }
    bool CheckCondition(bool, bool, uint32_t& status) override {
        std::lock_guard<std::recursive_mutex> guard(Mutex());  // the caller may hold it
        status |= MS_CONDITION_NOT_MET;
        return met;
    }
    bool met = true;
};

TEST(DataBuffer, EndConditionAndThresholdLinks) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    auto plain = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    uint32_t status = 0;
    EXPECT_FALSE(b->SetEndConditionBuffer(plain.get()));  // no condition
    EXPECT_FALSE(b->IsBlockedByEndCondition(false, false, status));
    ConditionBuffer control;
    CellCondition rule;
    EXPECT_TRUE(control.SetCondition(&rule));
    EXPECT_TRUE(b->SetEndConditionBuffer(&control));
    EXPECT_FALSE(b->IsBlockedByEndCondition(false, false, status));
    control.met = false;
    control.Lock();
    EXPECT_TRUE(b->IsBlockedByEndCondition(false, false, status));
    control.Unlock();
    EXPECT_EQ(status, MS_CONDITION_NOT_MET);
    EXPECT_FALSE(b->SetEndConditionBuffer(nullptr));

    // Threshold: the linked reading's condition bits, or bit 22 on its error.
    status = 0;
    EXPECT_FALSE(b->HasThresholdStatus(false, false, status));
    EXPECT_TRUE(b->SetThresholdBuffer(plain.get()));
    plain->Allocate(1);
    plain->StoreRecord(Header(1, 1, MS_MACHINE_NOT_RUNNING), true, false);
    EXPECT_TRUE(b->HasThresholdStatus(false, false, status));
    EXPECT_EQ(status, MS_MACHINE_NOT_RUNNING);
    status = 0;
    plain->StoreRecord(Header(2, 1, MS_OVERLOAD_CH1), true, false);
    EXPECT_FALSE(b->HasThresholdStatus(false, false, status));
    EXPECT_EQ(status, MS_CONTROL_CELL_ERROR);
    status = 0;
    EXPECT_FALSE(b->HasThresholdStatus(false, true, status));  // overload ignored, no bits
    EXPECT_EQ(status, 0u);
}

TEST(DataBuffer, NewRecordTimeUnderTheLock) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    plat::FileTime t = 0;
    EXPECT_FALSE(b->GetNewRecordTime(t));
    b->Allocate(1);
    b->Lock();
    b->StoreRecord(Header(77, 1), true, false);
    EXPECT_TRUE(b->GetNewRecordTime(t));  // re-enters the caller's lock
    b->Unlock();
    EXPECT_EQ(t, 77);
    EXPECT_FALSE(b->GetNewRecordTime(t));
}

TEST(DataBuffer, AveragingComplete) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Spec);
    EXPECT_TRUE(b->IsAveragingComplete());  // no data
    const uint32_t* avg = b->CellParams().GetAvgNum();
    ASSERT_NE(avg, nullptr);
    b->Allocate(1);
    MeasHeader h = Header(1, 1);
    h.avgCount = *avg + 1;
    b->StoreRecord(h, false, false);
    EXPECT_FALSE(b->IsAveragingComplete());
    b->StoreRecord(h, true, false);
    EXPECT_TRUE(b->IsAveragingComplete());  // the store flag
    h.avgCount = *avg;
    b->StoreRecord(h, false, false);
    EXPECT_TRUE(b->IsAveragingComplete());
}

TEST(DataBuffer, MotionForcePairs) {
    Sensor acc;
    acc.unit = Unit(kUnitG, kNoPrefix);
    Sensor force;
    force.unit = Unit(kUnitNewton, kNoPrefix);
    Sensor volt;
    volt.unit = Unit(kUnitVolt, kNoPrefix);
    EXPECT_TRUE(DataBuffer::IsMotionForcePair(&acc, &force));
    EXPECT_TRUE(DataBuffer::IsMotionForcePair(&force, &acc));
    EXPECT_FALSE(DataBuffer::IsMotionForcePair(&acc, &volt));
    EXPECT_FALSE(DataBuffer::IsMotionForcePair(&acc, nullptr));
    auto b = MakeBuffer<DataBufferOrbit>(DataType::Orbit);
    b->SetSensor(0, acc);
    b->SetSensor(1, force);
    EXPECT_TRUE(b->HasMotionForcePair());
}

TEST(DataBuffer, ProjectLinksAreNoOpsWithoutAProject) {
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    EXPECT_TRUE(b->GetItemJson().isNull());
    b->UpdateItemAlarms(1, 2);
    EXPECT_FALSE(b->SaveItemInProject());
    b->BuildProjectBands();
    b->RefreshItemFromProject();
    b->SetItemName("pump");
    EXPECT_EQ(b->Item().GetName(), "pump");
    testsupport::TempDir dir;
    EXPECT_TRUE(b->LoadReference(dir.Path().string()));
    EXPECT_EQ(b->GetReference(), nullptr);
}

TEST(DataBuffer, ProjectLinksReachTheProject) {
    RecordingProject project;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->SetProject(&project);
    project.jsonId = 7;
    project.json["x"] = 1;
    EXPECT_EQ(b->GetItemJson()["x"].asInt(), 1);
    b->UpdateItemAlarms(4, 5);
    ASSERT_EQ(project.alarms.size(), 1u);
    EXPECT_EQ(project.alarms[0], (std::vector<int32_t>{7, 4, 5}));

    b->SetItemName("fan");
    b->SetCellState();
    ASSERT_EQ(project.updates.size(), 2u);
    EXPECT_EQ(project.updates[0].GetName(), "fan");
    EXPECT_TRUE(project.updateFlags[0]);
    EXPECT_EQ(project.updates[1].Cell().status, 1);

    EXPECT_TRUE(b->SaveItemInProject());
    project.saveResult = 31;
    EXPECT_FALSE(b->SaveItemInProject());

    // The project's item replaces the copy only when it is a measurement of
    // the same type.
    k2200_item other = MakeItem(DataType::Spec, 7);
    other.SetName("spec", 0);
    project.items = {other};
    b->RefreshItemFromProject();
    EXPECT_EQ(b->Item().GetName(), "fan");
    k2200_item same = MakeItem(DataType::Cepstrum, 7);
    same.SetName("same", 0);
    project.items = {same};
    b->RefreshItemFromProject();
    EXPECT_EQ(b->Item().GetName(), "same");
}

TEST(DataBuffer, CellParamsChangeClearsOnlyWhenNeeded) {
    RecordingProject project;
    auto b = MakeBuffer<DataBufferTime>(DataType::Time);
    b->SetProject(&project);
    const uint32_t n = b->ValueCount();
    b->Allocate(n);
    b->StoreRecord(Header(1, n), true, false);
    DataCellTypeParam p = b->CellParams();
    b->SetCellTypeParam(p, false);  // equal: data stay
    EXPECT_TRUE(b->hasData);
    int32_t* samples = p.GetNumSamples();
    ASSERT_NE(samples, nullptr);
    *samples = *samples * 2;
    b->SetCellTypeParam(p, false);
    EXPECT_FALSE(b->hasData);
    EXPECT_EQ(b->ValueCount(), uint32_t(*samples));
    EXPECT_EQ(project.updates.size(), 2u);
    DataCellTypeParam spec = MakeItem(DataType::Spec, 7).Cell().typeParam;
    b->SetCellTypeParam(spec, false);  // not compatible: ignored
    EXPECT_EQ(b->CellParams().type, DataType::Time);
}

// The base's reference loading (the signal buffers load none).
class ValueReferenceBuffer : public DataBufferCeps {
public:
    bool LoadReference(const std::string& folder) override { return DataBuffer::LoadReference(folder); }
};

TEST(DataBuffer, ReferenceFromTheProjectOrTheReferenceFile) {
    testsupport::TempDir dir;
    auto b = MakeBuffer<ValueReferenceBuffer>(DataType::Wideband);
    DataCellTypeParam params = b->CellParams();
    {
        StreamFile f;
        ASSERT_TRUE(f.Create(join_id_name(dir.Path().string(), kRefFileFormat, 7)));
        ASSERT_TRUE(WriteReferenceValue(f, 2.5, 100, 0.0, &params));
    }
    EXPECT_TRUE(b->LoadReference(dir.Path().string()));
    auto* ref = dynamic_cast<ReferenceValue*>(b->GetReference());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->value, 2.5);

    RecordingProject project;
    std::vector<uint8_t> bytes;
    StreamMem mem;
    ASSERT_TRUE(mem.OpenVector(&bytes));
    ASSERT_TRUE(WriteReferenceValue(mem, 4.0, 200, 0.0, &params));
    mem.Rewind();
    project.referenceStream = &mem;
    b->SetProject(&project);
    EXPECT_TRUE(b->LoadReference(dir.Path().string()));
    ref = dynamic_cast<ReferenceValue*>(b->GetReference());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->value, 4.0);
    EXPECT_EQ(project.referenceAsks, (std::vector<uint32_t>{7}));
}

} // namespace

namespace {

using namespace k2200;
using namespace buffertest;

// The item's summary is shown while it describes another reading than the
// current one; the save tells the project so.
TEST(DataBuffer, ShownSummaryAndSaveFlag) {
    RecordingProject project;
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    b->SetProject(&project);
    CellReading summary;
    summary.status = CellReading::kCompleteBits;
    summary.time = 50;
    summary.valueB = 1.0;
    b->Item().Cell().reading = summary;
    EXPECT_EQ(b->GetShownSummary().time, 50);  // no data: another reading
    EXPECT_TRUE(b->SaveItemInProject());
    EXPECT_TRUE(project.savedOther.back());
    b->Allocate(1);
    b->StoreRecord(Header(50, 1), true, false);  // the summary's own reading
    EXPECT_EQ(&b->GetShownSummary(), &b->Item().Cell().GetCurrentReading());
    EXPECT_TRUE(b->SaveItemInProject());
    EXPECT_FALSE(project.savedOther.back());
}

} // namespace
