// The single-reading buffers: their records in real files read back by the
// test's own parser, trend columns against computed values, conditions and
// readings taken from the index.
#include "core/buffers/TrendBuffers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/buffers/DataBufferOld.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/TrendHistory.h"
#include "core/records/ItemNaming.h"
#include "core/units/DbReference.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;
using testsupport::TempDir;

constexpr uint32_t kId = 7;
constexpr int64_t kT0 = 130000000000000000;

const testsupport::ReferenceData& reference() {
    // Loaded on the first call and kept for the rest of the run, so references taken into it by
    // the tests stay valid.
    static const testsupport::ReferenceData data("buffers/buffers.txt");
    return data;
}

// Stores readings set by fill(buffer, r) and returns the file's records.
template <class T, class Fill>
std::vector<RawRecord> store(const TempDir& dir, DataType type, int n, Fill fill) {
    auto b = MakeBuffer<T>(type, kId);
    EXPECT_TRUE(b->OpenForAppend(dir.Path().string()));
    for (int r = 0; r < n; ++r) {
        fill(*b, r);
        EXPECT_TRUE(b->StoreRecord(Header(kT0 + r, b->ValueCount()), true, false));
    }
    // The buffer is destroyed before the file is read, so the parse sees what is on disk once the
    // writer is gone. Failures in this helper are recorded but do not stop the test, so callers
    // that index the records assert their number first.
    b.reset();
    bool ok = false;
    auto records = ParseFile(testsupport::ReadFile(data_file_name(dir.Path().string(), kId)), &ok);
    EXPECT_TRUE(ok);
    return records;
}

TEST(TrendBuffersFile, ValueBytesOfEachType) {
    struct Case {
        const char* name;
        std::function<std::vector<RawRecord>(const TempDir&)> run;
        std::vector<std::vector<double>> doubles;  // per record
    };
    const Case cases[] = {
        {"static", [](const TempDir& d) {
             return store<DataBufferStatic>(d, DataType::Wideband, 2, [](auto& b, int r) { b.value = 1.5 + r; });
         }, {{1.5}, {2.5}}},
        {"aps", [](const TempDir& d) {
             return store<DataBufferAps>(d, DataType::Aps, 2, [](auto& b, int r) {
                 b.amplitude = 2.0 * (r + 1);
                 b.phase = 90.0 - r;
             });
         }, {{2.0, 90.0}, {4.0, 89.0}}},
        {"gaps", [](const TempDir& d) {
             return store<DataBufferGaps>(d, DataType::CenterLine, 2, [](auto& b, int r) {
                 b.gap1 = -8.0 + r;
                 b.gap2 = -9.5;
             });
         }, {{-8.0, -9.5}, {-7.0, -9.5}}},
        {"phase shift", [](const TempDir& d) {
             return store<DataBufferPhaseShift>(d, DataType::PhaseShift, 1, [](auto& b, int) {
                 b.shift1 = 1.0;
                 b.shift2 = 120.0;
                 b.shift3 = -3.0;
             });
         }, {{1.0, 120.0, -3.0}}},
        {"ultrasound", [](const TempDir& d) {
             return store<DataBufferUltrasound>(d, DataType::Ultrasound, 1, [](auto& b, int) {
                 b.level1 = 0.25;
                 b.level2 = 4.0;
             });
         }, {{0.25, 4.0}}},
        {"forbit", [](const TempDir& d) {
             return store<DataBufferFOrbit>(d, DataType::FilteredOrbit, 1, [](auto& b, int) {
                 for (int k = 0; k < 11; ++k) {
                     b.amplitude1[k] = k;
                     b.phase1[k] = 10.0 * k;
                     b.amplitude2[k] = -k;
                     b.phase2[k] = 5.0;
                 }
             });
         }, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto records = c.run(dir);
        // The filtered orbit has no expected list here, so just the checks inside store apply to
        // it; the next test looks at its 352 bytes in detail.
        if (c.doubles.empty()) continue;
        ASSERT_EQ(records.size(), c.doubles.size()) << c.name;
        for (size_t r = 0; r < records.size(); ++r) {
            ASSERT_EQ(records[r].data.size(), 8 * c.doubles[r].size()) << c.name;
            EXPECT_EQ(records[r].dataSize, 8 * c.doubles[r].size()) << c.name;
            for (size_t i = 0; i < c.doubles[r].size(); ++i)
                EXPECT_EQ(F64(records[r].data, 8 * i), c.doubles[r][i]) << c.name << " record " << r << " value " << i;
        }
    }
}

TEST(TrendBuffersFile, OrdersAndFilteredOrbitLayouts) {
    {
        TempDir dir;
        const auto records = store<DataBufferOrda>(dir, DataType::Orders, 2, [](auto& b, int r) {
            for (int k = 0; k < 11; ++k) {
                b.orderAmplitude[k] = k + 0.5;
                b.orderPhase[k] = -k;
            }
            // The first record leaves both optional arrays empty, the second fills the third one.
            // Amplitudes and phases take 2 * 11 * 8 = 176 bytes and the third array adds 88, which
            // makes 264. An empty array takes no room, so the data length tells how many arrays
            // are stored.
            b.orderValues3 = r == 1 ? std::vector<double>(11, 3.0) : std::vector<double>{};
            b.orderValues4.clear();
        });
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].data.size(), 176u);
        EXPECT_EQ(records[1].data.size(), 264u);
        EXPECT_EQ(F64(records[0].data, 8 * 10), 10.5);
        EXPECT_EQ(F64(records[0].data, 88 + 8 * 3), -3.0);
        EXPECT_EQ(F64(records[1].data, 176 + 8 * 10), 3.0);
    }
    {
        TempDir dir;
        const auto records = store<DataBufferFOrbit>(dir, DataType::FilteredOrbit, 1, [](auto& b, int) {
            for (int k = 0; k < 11; ++k) {
                b.amplitude1[k] = k;
                b.phase1[k] = 10.0 * k;
                b.amplitude2[k] = -k;
                b.phase2[k] = 5.0;
            }
        });
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].data.size(), 352u);
        // The four arrays are stored one after the other, 88 bytes each, and not grouped by order,
        // so entry 4 of array a sits at 88 * a + 32.
        EXPECT_EQ(F64(records[0].data, 8 * 4), 4.0);         // amplitude1[4]
        EXPECT_EQ(F64(records[0].data, 88 + 8 * 4), 40.0);   // phase1[4]
        EXPECT_EQ(F64(records[0].data, 176 + 8 * 4), -4.0);  // amplitude2[4]
        EXPECT_EQ(F64(records[0].data, 264), 5.0);           // phase2[0]
    }
    {
        TempDir dir;
        auto b = MakeBuffer<DataBufferBinary>(DataType::BinaryInput, kId);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        b->state = 1;
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 1), true, false));
        b.reset();
        const auto records = ParseFile(testsupport::ReadFile(data_file_name(dir.Path().string(), kId)));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].data, std::string(1, '\x01'));
    }
}

TEST(TrendBuffersFile, ReadingsComeBackFromTheIndex) {
    TempDir dir;
    store<DataBufferAps>(dir, DataType::Aps, 3, [](auto& b, int r) {
        b.amplitude = r + 1.0;
        b.phase = 30.0 * r;
    });
    auto b = MakeBuffer<DataBufferAps>(DataType::Aps, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_EQ(b->Index().Count(), 3u);
    ASSERT_TRUE(b->SelectRecord(2));
    EXPECT_EQ(b->amplitude, 3.0);
    EXPECT_EQ(b->phase, 60.0);
    EXPECT_TRUE(is_invalid_value(b->averageMinimum));
    // Three records have the indices 0 to 2. Asking for 3 fails and also drops the record shown
    // before, so hasData does not go on vouching for record 2.
    EXPECT_FALSE(b->SelectRecord(3));
    EXPECT_FALSE(b->hasData);
}

TEST(TrendBuffersFile, OrdersWithADamagedTailShowNothing) {
    TempDir dir;
    store<DataBufferOrda>(dir, DataType::Orders, 2, [](auto& b, int r) {
        for (int k = 0; k < 11; ++k) b.orderAmplitude[k] = b.orderPhase[k] = r + 1.0;
        b.orderValues3.clear();
        b.orderValues4.clear();
    });
    auto b = MakeBuffer<DataBufferOrda>(DataType::Orders, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    // Selecting record 0 first puts 1.0 into the arrays, so that values left over from it would be
    // noticed after the failed read below.
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->orderAmplitude[0], 1.0);
    // The file loses its second record's data behind the buffer's back.
    std::filesystem::resize_file(data_file_name(dir.Path().string(), kId),
                                 b->Index().Entries()[1].dataPosition + 8);
    // The index was built before the cut and still lists record 1, but 8 of its 176 data bytes are
    // left. The read has to fail as a whole and reset the arrays, since half-filled orders or
    // those of record 0 would pass for a valid reading.
    EXPECT_FALSE(b->ReadRecord(1));
    EXPECT_FALSE(b->hasData);
    EXPECT_EQ(b->orderAmplitude[0], 0.0);  // not the first record's value
    EXPECT_FALSE(b->SelectRecord(1));
}

TEST(TrendBuffers, OrdaReadsTheOptionalArraysTheLengthCovers) {
    TempDir dir;
    // The length 300 lies between three arrays, 3 * 88 = 264, and four, 352. The 36 bytes left
    // over make no whole array, so orderValues4 stays empty and valueArrays lists three.
    std::string bytes = RawHeader(kId, kT0, 11, 300);
    std::vector<double> v(33, 2.0);
    bytes += Doubles(v) + std::string(300 - 264, '\0');
    testsupport::WriteFile(data_file_name(dir.Path().string(), kId), bytes);
    auto b = MakeBuffer<DataBufferOrda>(DataType::Orders, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->orderValues3.size(), 11u);
    EXPECT_TRUE(b->orderValues4.empty());
    EXPECT_EQ(b->valueArrays.size(), 3u);
}

TEST(TrendBuffers, CartesianColumnsMatchTheReference) {
    const auto& cases = reference()["polar_cases"];
    const auto& xy = reference()["polar_xy"];
    // The reference is a flat list of pairs, hence size / 2 cases with the amplitude at 2 * i and
    // the phase at 2 * i + 1; polar_xy holds x and y in the same way.
    for (size_t i = 0; i < cases.size() / 2; ++i) {
        auto aps = MakeBuffer<DataBufferAps>(DataType::Aps);
        auto smax = MakeBuffer<DataBufferSmax>(DataType::ComplexSmax);
        for (DataBufferAps* b : {static_cast<DataBufferAps*>(aps.get()), static_cast<DataBufferAps*>(smax.get())}) {
            b->CreateLiveTrend(8, 16, false);
            b->amplitude = cases[2 * i];
            b->phase = cases[2 * i + 1];
            // No file is opened for these buffers; StoreRecord still adds the reading to the live
            // trend, which is all the comparison needs.
            ASSERT_TRUE(b->StoreRecord(Header(kT0 + int64_t(i), 1), true, false));
        }
        const TrendHistory& ta = *aps->LiveTrend();
        const TrendHistory& ts = *smax->LiveTrend();
        const uint32_t last = ta.LastIndex();
        // Invalid results are DBL_MAX and must match exactly. For other numbers the tolerance is
        // relative above 1 and fixed at 1e-12 below, so an expected value near zero does not
        // demand exact equality.
        auto near = [](double want, double got) {
            if (want == DBL_MAX) return got == DBL_MAX;
            return std::fabs(want - got) <= 1e-12 * std::max(1.0, std::fabs(want));
        };
        EXPECT_TRUE(near(xy[2 * i], ta.ValueAt(2, last))) << i;
        EXPECT_TRUE(near(xy[2 * i + 1], ta.ValueAt(3, last))) << i;
        // The Smax trend has its two cartesian columns in the opposite order to the Aps trend: y
        // is column 2 and x column 3. Code that picks columns by number has to know which buffer
        // it reads.
        EXPECT_TRUE(near(xy[2 * i + 1], ts.ValueAt(2, ts.LastIndex()))) << i;
        EXPECT_TRUE(near(xy[2 * i], ts.ValueAt(3, ts.LastIndex()))) << i;
    }
}

TEST(TrendBuffers, PolarColumnsOfOrdersAndPhaseShift) {
    auto f = MakeBuffer<DataBufferFOrbit>(DataType::FilteredOrbit);
    f->CreateLiveTrend(8, 16, false);
    for (int k = 0; k < 11; ++k) {
        f->amplitude1[k] = 1;
        f->phase1[k] = 0;
        f->amplitude2[k] = 2;
        f->phase2[k] = 180;
    }
    ASSERT_TRUE(f->StoreRecord(Header(kT0, 1), true, false));
    const TrendHistory& t = *f->LiveTrend();
    // Eleven orders with eight columns each make 88 series; column c of order k has the number 8 *
    // k + c.
    ASSERT_EQ(t.SeriesCount(), 88u);
    // Amplitude, phase, x and y, first for amplitude1 and phase1, then for amplitude2 and phase2.
    // The second pair is 2 at 180 degrees, so x = 2 * cos 180 = -2, and y = 2 * sin 180 is not
    // quite 0 in floating point, which is why a tolerance is used.
    const double want[8] = {1, 0, 1, 0, 2, 180, -2, 0};
    for (uint32_t k = 0; k < 11; ++k)
        for (uint32_t c = 0; c < 8; ++c) EXPECT_NEAR(t.ValueAt(8 * k + c, t.LastIndex()), want[c], 1e-12);

    auto p = MakeBuffer<DataBufferPhaseShift>(DataType::PhaseShift);
    p->CreateLiveTrend(8, 16, false);
    p->shift1 = 2;
    p->shift2 = 90;
    p->shift3 = 7;
    ASSERT_TRUE(p->StoreRecord(Header(kT0, 1), true, false));
    // Columns 3 and 4 are x and y, with shift1 as the length and shift2 as the angle in degrees: 2
    // at 90 gives 0 and 2. The 7 in shift3 plays no part. An invalid shift1 makes x invalid too,
    // as the DBL_MAX below shows.
    EXPECT_NEAR(p->LiveTrend()->ValueAt(3, 0), 0.0, 1e-12);
    EXPECT_NEAR(p->LiveTrend()->ValueAt(4, 0), 2.0, 1e-12);
    p->shift1 = DBL_MAX;
    ASSERT_TRUE(p->StoreRecord(Header(kT0 + 1, 1), true, false));
    EXPECT_EQ(p->LiveTrend()->ValueAt(3, 1), DBL_MAX);
}

TEST(TrendBuffers, ShaftCentreFromTheProbeAngles) {
    const auto& cases = reference()["probe_cases"];
    const auto& points = reference()["probe_points"];
    for (size_t c = 0; c < cases.size() / 2; ++c) {
        // Each pair of probe angles has its own table, named by the case number, with one x and y
        // for each pair of gaps.
        const auto& xy = reference()["probe_xy_" + std::to_string(c)];
        for (size_t i = 0; i < points.size() / 2; ++i) {
            auto b = MakeBuffer<DataBufferGaps>(DataType::CenterLine);
            ChannelSettings c1, c2;
            c1.angle = float(cases[2 * c]);
            c2.angle = float(cases[2 * c + 1]);
            b->SetChannelRecord(0, c1);
            b->SetChannelRecord(1, c2);
            b->gap1 = points[2 * i];
            b->gap2 = points[2 * i + 1];
            b->UpdateStatistics();
            for (int axis = 0; axis < 2; ++axis) {
                const double want = xy[2 * i + size_t(axis)];
                const double got = axis == 0 ? b->centreX : b->centreY;
                if (want == DBL_MAX)
                    EXPECT_EQ(got, DBL_MAX) << c << " " << i;
                else
                    EXPECT_NEAR(got, want, 1e-9) << c << " " << i;
            }
        }
    }
}

TEST(TrendBuffers, StoredTrendFromTheIndexWithEntryGeometry) {
    TempDir dir;
    {
        auto b = MakeBuffer<DataBufferGaps>(DataType::CenterLine, kId);
        ChannelSettings c1, c2;
        c1.angle = 45.0f;
        c2.angle = -45.0f;
        b->SetChannelRecord(0, c1);
        b->SetChannelRecord(1, c2);
        ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
        b->gap1 = b->gap2 = 1.0;
        ASSERT_TRUE(b->StoreRecord(Header(kT0, 1), true, false));
    }
    // This second buffer is given no angles through SetChannelRecord, unlike the one that wrote
    // the record, so the trend has to take them from what was stored with the reading.
    auto b = MakeBuffer<DataBufferGaps>(DataType::CenterLine, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    b->RebuildStoredTrend(kNoUnit);
    const TrendHistory* t = b->StoredTrend();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Count(), 1u);
    EXPECT_NEAR(t->ValueAt(2, 0), 0.0, 1e-12);
    // Equal gaps of 1 at +45 and -45 degrees cancel in column 2 and reinforce each other in column
    // 3: 1 / cos 45 = 1.414, with a minus sign.
    EXPECT_NEAR(t->ValueAt(3, 0), -std::sqrt(2.0), 1e-12);
}

TEST(TrendBuffers, SoundLevelInDecibelsFromTheIndex) {
    TempDir dir;
    std::string bytes = RawHeader(kId, kT0, 1, 8, 0, /*word127*/ 0) + Doubles({94.0});
    testsupport::WriteFile(data_file_name(dir.Path().string(), kId), bytes);
    auto b = MakeBuffer<DataBufferStatic>(DataType::SoundLevel, kId);
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    ASSERT_TRUE(b->SelectRecord(0));
    const double ref = db_reference(b->CellParams().GetUnitOrNone());
    // 94 dB is a factor of 10^(94 / 20) = 10^4.7, about 50119, on the reference; with a reference
    // of 2e-5, for example, the value would be about 1.0024.
    EXPECT_NEAR(b->value, std::pow(10.0, 94.0 / 20.0) * ref, 1e-12);
}

TEST(TrendBuffers, ShortIndexEntryGivesZeros) {
    auto b = MakeBuffer<DataBufferPhaseShift>(DataType::PhaseShift, kId);
    TempDir dir;
    // A single-value record of a phase-shift cell: one value, two missing.
    testsupport::WriteFile(data_file_name(dir.Path().string(), kId), RawHeader(kId, kT0, 1, 24) + Doubles({5, 6, 7}));
    ASSERT_TRUE(b->Open(dir.Path().string(), ""));
    // The entry is shortened in memory while the file still holds 5, 6 and 7. Zeros for shift2 and
    // shift3 therefore show that a selection takes its values from the index and not from the
    // file; it also pads the entry back to three values.
    auto& entry = const_cast<RecordIndexEntry&>(b->Index().Entries()[0]);
    entry.values = {5.0};
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(b->shift1, 5.0);
    EXPECT_EQ(b->shift2, 0.0);
    EXPECT_EQ(b->shift3, 0.0);
    EXPECT_EQ(b->Index().Entries()[0].values.size(), 3u);
}

TEST(TrendBuffers, ConditionsOfControllingCells) {
    auto b = MakeBuffer<DataBufferStatic>(DataType::Wideband);
    uint32_t status = 0;
    EXPECT_TRUE(b->CheckCondition(false, false, status));  // no condition
    CellCondition c;
    c.kind = 1;
    c.threshold = 2.0;
    ASSERT_TRUE(b->SetCondition(&c));
    // A condition is set but no reading has been stored yet, so the check fails and the status
    // says that nothing is available.
    EXPECT_FALSE(b->CheckCondition(false, false, status));
    EXPECT_EQ(status, MS_NOT_AVAILABLE);

    b->value = 1.0;
    ASSERT_TRUE(b->StoreRecord(Header(kT0, 1), true, false));
    status = 0;
    // Kind 1 is met while the value is below the threshold: 1.0 against 2.0 passes, 3.0 does not.
    // A condition that is met leaves status as the caller set it, hence the reset to 0 before the
    // call.
    EXPECT_TRUE(b->CheckCondition(false, false, status));
    EXPECT_EQ(status, 0u);
    b->value = 3.0;
    // The check reads the current value, so changing the field is enough, without another
    // StoreRecord.
    EXPECT_FALSE(b->CheckCondition(false, false, status));
    EXPECT_EQ(status, MS_CONDITION_NOT_MET);

    status = 0;
    b->value = 1.0;
    // The value 1.0 would meet the condition, but the status in the record's header marks the
    // reading as not available. That takes precedence and yields a different code from a value
    // beyond the threshold.
    ASSERT_TRUE(b->StoreRecord(Header(kT0 + 1, 1, MS_NOT_AVAILABLE), true, false));
    EXPECT_FALSE(b->CheckCondition(false, false, status));
    EXPECT_EQ(status, MS_CONTROL_CELL_ERROR);

    auto bin = MakeBuffer<DataBufferBinary>(DataType::BinaryInput);
    CellCondition on;
    on.kind = 2;
    ASSERT_TRUE(bin->SetCondition(&on));
    bin->state = 1;
    ASSERT_TRUE(bin->StoreRecord(Header(kT0, 1), true, false));
    status = 0;
    EXPECT_TRUE(bin->CheckCondition(false, false, status));
    bin->state = 0;
    EXPECT_FALSE(bin->CheckCondition(false, false, status));
}

TEST(TrendBuffers, LegacyArraysOfTheirOwnKindOnly) {
    auto aps = MakeBuffer<DataBufferAps>(DataType::Aps);
    DataBufferOldAps old;
    old.Set(2.0, 30.0);
    aps->FromOldArray(old);
    EXPECT_EQ(aps->amplitude, 2.0);
    EXPECT_EQ(aps->phase, 30.0);
    DataBufferOldStatic other;
    other.SetValue(9.0);
    aps->FromOldArray(other);
    EXPECT_EQ(aps->amplitude, 2.0);

    auto orda = MakeBuffer<DataBufferOrda>(DataType::Orders);
    for (int k = 0; k < 11; ++k) {
        orda->orderAmplitude[k] = k;
        orda->orderPhase[k] = -k;
    }
    DataBufferOldOrda oldOrders;
    orda->ToOldArray(oldOrders);
    EXPECT_EQ(oldOrders.GetAmplitude(4), 4.0);
    EXPECT_EQ(oldOrders.GetPhase(4), -4.0);
}

TEST(TrendBuffers, ScaleMaximum) {
    auto orda = MakeBuffer<DataBufferOrda>(DataType::Orders);
    // DBL_MAX marks an invalid amplitude and is skipped; counted as a number it would swamp the
    // scale, which has to be the 7.0 of the one valid order.
    orda->orderAmplitude.fill(DBL_MAX);
    orda->orderAmplitude[3] = 7.0;
    orda->UpdateStatistics();
    EXPECT_EQ(orda->scaleMaximum, 7.0);
    orda->orderValues4.assign(11, -1.0);
    orda->UpdateStatistics();
    // Once the fourth array is filled, the scale no longer follows the amplitudes: 7.0 is still
    // there, yet eleven values of -1.0 give 1.0.
    EXPECT_EQ(orda->scaleMaximum, 1.0);
}

} // namespace

namespace {

TEST(TrendBuffers, UltrasoundOwnsTwoWidebandSubBuffers) {
    using namespace k2200;
    auto b = buffertest::MakeBuffer<DataBufferUltrasound>(DataType::Ultrasound);
    const DetectTypes detect[2] = {DetectTypes::True0P, DetectTypes::Crest};
    for (int i = 0; i < 2; ++i) {
        DataBuffer* sub = b->GetSubBuffer(i);
        ASSERT_NE(sub, nullptr) << i;
        const DataCellTypeParam& p = sub->CellParams();
        EXPECT_EQ(p.type, DataType::Wideband);
        EXPECT_EQ(*p.GetFmin(), 30000.0f);
        EXPECT_EQ(*p.GetFmax(), 50000.0f);
        EXPECT_EQ(*p.GetNumSamples(), 65536);
        EXPECT_EQ(*p.GetDetectType(), detect[i]);
        EXPECT_EQ(p.GetUnit()->id, uint32_t(kUnitPascal));
        // Storing a record in each sub-buffer gives Clear something to remove; without it the
        // hasData checks at the end would prove little. Clear on the owner has to reach both
        // sub-buffers as well as its own levels.
        ASSERT_TRUE(sub->StoreRecord(buffertest::Header(1, 1), true, false));
    }
    EXPECT_EQ(b->GetSubBuffer(2), nullptr);
    b->level1 = 1.0;
    b->Clear();
    EXPECT_TRUE(is_invalid_value(b->level1));
    EXPECT_FALSE(b->GetSubBuffer(0)->hasData);
    EXPECT_FALSE(b->GetSubBuffer(1)->hasData);
}

} // namespace

// The live trend as vectors, oldest first: what the balancer draws as the
// trace of a reading.
TEST(TrendBuffers, LiveTrendVectorsOldestFirst) {
    struct Case {
        const char* what;
        // A history that has reached capacity is cut back to its latest keep readings before the
        // next one is added. With keep 2 and capacity 4, amplitudes 1 to 4 fill it; the fifth
        // reading leaves 3 and 4 and adds 5, so three remain and not four.
        uint32_t keep, capacity;
        int readings;
        std::vector<double> amplitudes, phases, speeds;
    };
    // Reading r: amplitude r + 1, phase 10 r, speed 20 + r.
    const Case cases[] = {
        {"no reading", 4, 8, 0, {}, {}, {}},
        {"three readings", 4, 8, 3, {1, 2, 3}, {0, 10, 20}, {20, 21, 22}},
        {"full history drops the oldest", 2, 4, 5, {3, 4, 5}, {20, 30, 40}, {22, 23, 24}},
    };
    for (const Case& c : cases) {
        auto b = MakeBuffer<DataBufferAps>(DataType::Aps);
        b->CreateLiveTrend(c.keep, c.capacity, false);
        for (int r = 0; r < c.readings; ++r) {
            b->amplitude = r + 1.0;
            b->phase = 10.0 * r;
            MeasHeader h = Header(kT0 + r, 1);
            h.speed = 20.0 + r;
            ASSERT_TRUE(b->StoreRecord(h, true, false)) << c.what;
        }
        // The vectors start with a stray -1, so the case without readings shows that the call
        // replaces the contents and does not append. An empty trend still counts as success; false
        // is the answer for a missing trend or column.
        std::vector<double> a{-1}, p{-1}, s{-1};
        EXPECT_TRUE(b->GetLiveTrendSeries(0, a)) << c.what;
        EXPECT_TRUE(b->GetLiveTrendSeries(1, p)) << c.what;
        EXPECT_TRUE(b->GetLiveTrendSpeeds(s)) << c.what;
        EXPECT_EQ(a, c.amplitudes) << c.what;
        EXPECT_EQ(p, c.phases) << c.what;
        EXPECT_EQ(s, c.speeds) << c.what;
        // Beyond the four columns of the buffer nothing is given.
        EXPECT_FALSE(b->GetLiveTrendSeries(4, a)) << c.what;
        // The refused call also empties the vector, which held the amplitudes from above, so a
        // caller that ignores the result does not draw old data.
        EXPECT_TRUE(a.empty()) << c.what;
    }
    // Without a live trend there is nothing to copy.
    auto none = MakeBuffer<DataBufferAps>(DataType::Aps);
    std::vector<double> v{1.0};
    EXPECT_FALSE(none->GetLiveTrendSeries(0, v));
    EXPECT_TRUE(v.empty());
    v = {1.0};
    EXPECT_FALSE(none->GetLiveTrendSpeeds(v));
    EXPECT_TRUE(v.empty());
}
