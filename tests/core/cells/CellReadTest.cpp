#include "core/cells/DataCellTypeParam.h"

#include <gtest/gtest.h>

#include "tests/core/cells/CellBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using namespace celltest;
using Raw = celltest::Bytes;

class CellRead : public testsupport::MemoryStreamTest {
protected:
    // Reads the record from the bytes; the stream's code is kept in code.
    bool ReadFrom(const Raw& bytes) {
        data = bytes.data;
        EXPECT_TRUE(stream.Rewind());
        stream.lastResult = RC_OK;
        const bool ok = record.Read(stream);
        code = stream.lastResult;
        return ok;
    }
    // A prefix of the bytes.
    static Raw Cut(const Raw& bytes, size_t n) {
        Raw out;
        out.data.assign(bytes.data.begin(), bytes.data.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }

    DataCellTypeParam record;
    ResultCode code = RC_OK;
};

TEST_F(CellRead, DefaultRecord) {
    const DataCellTypeParam& d = DataCellTypeParam::Default();
    EXPECT_EQ(d.size, 408u);
    EXPECT_EQ(d.type, DataType::Wideband);
    EXPECT_EQ(d.subtype, QR7_Subtype::Measured);
    EXPECT_EQ(d.sourcetype, DataType::Wideband);
    EXPECT_EQ(d.duration, 0u);
    EXPECT_EQ(d.interval, DensityInterval::Octave);
    EXPECT_EQ(d.bandsperinterval, 5u);
    const WidebandParams* w = d.Member<WidebandParams>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fmin, 10.0f);
    EXPECT_EQ(w->fmax, 1000.0f);
    EXPECT_EQ(w->samples, 4096);
    EXPECT_TRUE(w->unit == kMmPerS);
    EXPECT_TRUE(DataCellTypeParam().IsEqual(d));
}

TEST_F(CellRead, WholeWidebandBlock) {
    WidebandBody body;
    body.detect = 6;
    body.fmin = 2;
    body.channel = 3;
    body.samples = 8192;
    body.unitId = 8;
    body.unitPrefix = 4;
    body.trigcontrol = 7;  // any stored value above 1 is a set flag
    body.avgtype = 2;
    body.avgnum = 12;
    body.fs = 5000;
    body.fmax = 2000;
    ASSERT_TRUE(ReadFrom(cell(1, 1000, nested(body.bytes()))));
    EXPECT_EQ(record.subtype, QR7_Subtype::ManualEntry);
    const auto& w = std::get<WidebandParams>(record.params);
    EXPECT_EQ(w.detect, DetectTypes::Scaled0P);
    EXPECT_EQ(w.fmin, 2.0f);
    EXPECT_EQ(w.channel, 3);
    EXPECT_EQ(w.samples, 8192);
    EXPECT_TRUE(w.unit == kG);
    EXPECT_TRUE(w.trigcontrol);
    EXPECT_EQ(w.obsolete, 4u);
    EXPECT_EQ(w.avgtype, StatAveragingTypes::Minimum);
    EXPECT_EQ(w.avgnum, 12u);
    EXPECT_EQ(w.fs, 5000.0f);
    EXPECT_EQ(w.fmax, 2000.0f);
    EXPECT_EQ(stream.Tell(), int64_t(data.size()));
}

TEST_F(CellRead, OlderBlocksKeepTheDefaults) {
    // Only the type: a Time record with the Time defaults.
    ASSERT_TRUE(ReadFrom(Raw().block(Raw().i32(2))));
    EXPECT_EQ(record.type, DataType::Time);
    EXPECT_EQ(record.subtype, QR7_Subtype::Measured);
    ASSERT_TRUE(std::holds_alternative<TimeParams>(record.params));
    EXPECT_EQ(std::get<TimeParams>(record.params).fmax, 1000.0f);

    // A Time member that ends after the channel.
    ASSERT_TRUE(ReadFrom(cell(2, 0, nested(Raw().f32(5).f32(0).u8(2)))));
    const auto& t = std::get<TimeParams>(record.params);
    EXPECT_EQ(t.fmin, 5.0f);
    EXPECT_EQ(t.channel, 2);
    EXPECT_EQ(t.samples, 4096);
    EXPECT_EQ(t.fmax, 1000.0f);
    EXPECT_TRUE(t.unit == kMmPerS);

    // The empty block: the default record.
    ASSERT_TRUE(ReadFrom(Raw().u32(4)));
    EXPECT_TRUE(record.IsEqual(DataCellTypeParam::Default()));
}

TEST_F(CellRead, NewerBlocksAreSkipped) {
    WidebandBody body;
    body.channel = 1;
    // A member with two more fields, and a record with a field after it.
    Raw member = body.bytes().u32(77).f64(1.5);
    Raw block = cell(1, 0, nested(member).u32(99));
    block.u32(0xDEADBEEF);  // the next record
    ASSERT_TRUE(ReadFrom(block));
    EXPECT_EQ(std::get<WidebandParams>(record.params).channel, 1);
    EXPECT_EQ(stream.Tell(), int64_t(data.size() - 4));
}

TEST_F(CellRead, AveragesOfOlderBlocks) {
    // A spectrum block that ends after the flags and the second window.
    SpecBody spec;
    spec.avgnum_old = 6;
    ASSERT_TRUE(ReadFrom(cell(4, 0, nested(spec.head()))));
    auto* s = record.Member<SpecParams>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->avgnum, 6u);
    EXPECT_EQ(s->avgnum_old, 1);

    struct Case {
        uint32_t avgnum;
        uint8_t avgnum_old;
        uint32_t expected;
    } cases[] = {{1, 7, 7}, {5, 7, 5}, {0, 3, 3}, {2, 9, 2}};
    for (const Case& c : cases) {
        spec.avgnum = c.avgnum;
        spec.avgnum_old = c.avgnum_old;
        ASSERT_TRUE(ReadFrom(cell(4, 0, nested(spec.bytes()))));
        EXPECT_EQ(record.Member<SpecParams>()->avgnum, c.expected) << c.avgnum << " " << int(c.avgnum_old);
    }
}

TEST_F(CellRead, OrderResolutionOfOlderBlocks) {
    // An APS member with a stored resolution and code, and one that ends just
    // after the code.
    auto aps = [](uint32_t resolution, uint8_t code) {
        ApsBody b;
        b.resolution = resolution;
        b.resolution_old = code;
        return cell(10, 0, nested(b.bytes()));
    };
    auto aps_to_code = [](uint8_t code) {
        ApsBody b;
        b.resolution_old = code;
        return cell(10, 0, nested(b.through_resolution_old()));
    };
    // A phase-shift member that ends before its resolution.
    auto shift_to_order = [](uint8_t code) {
        return cell(24, 0, nested(Raw().u8(0).u8(1).u8(3).u8(code).f64(0).u32(1).f32(1)));
    };
    const struct {
        const char* what;
        Raw bytes;
        uint32_t resolution;
    } cases[] = {
        {"the code gives 4 shifted by it", aps(0, 2), 16},
        {"a stored resolution wins", aps(64, 2), 64},
        {"the largest power in the table", aps(0, 29), 0x80000000u},
        {"shift taken modulo 32", aps(0, 34), 16},
        {"code 30 is outside the table", aps(0, 30), 4},
        {"code 31 is outside the table", aps(0, 31), 4},
        {"code 255 is outside the table", aps(0, 255), 4},
        {"a block ending after the code", aps_to_code(3), 32},
        {"a block ending after code 30", aps_to_code(30), 4},
        // The default code 255 of a block that ends before it.
        {"a block ending before the code", cell(10, 0, nested(Raw().u32(3).u8(0).u8(1).append(unit_block(8, 4)))),
         4},
        {"phase shift: the code 0 gives 4", shift_to_order(0), 4},
        {"phase shift: code 3", shift_to_order(3), 32},
        {"phase shift: code 31 is outside the table", shift_to_order(31), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadFrom(c.bytes));
        const uint32_t* resolution = record.GetResolution();
        ASSERT_NE(resolution, nullptr);
        EXPECT_EQ(*resolution, c.resolution);
        // What is written reads back the same.
        DataCellTypeParam read = record;
        std::vector<uint8_t> bytes;
        StreamMem out;
        out.OpenVector(&bytes);
        ASSERT_TRUE(read.Write(out));
        ASSERT_TRUE(ReadFrom(Raw{bytes}));
        EXPECT_EQ(*record.GetResolution(), c.resolution);
        EXPECT_TRUE(record.IsEqual(read));
    }
    // A block that ends before the code keeps the member's other defaults.
    ASSERT_TRUE(ReadFrom(cell(10, 0, nested(Raw().u32(3).u8(0).u8(1).append(unit_block(8, 4))))));
    EXPECT_EQ(record.Member<ApsParams>()->fmax, 3200.0f);
}

TEST_F(CellRead, FmaxOfOlderBlocks) {
    ApsBody aps;
    aps.fmaxhigh_old = 1;
    ASSERT_TRUE(ReadFrom(cell(10, 0, nested(aps.through_fmaxhigh_old()))));
    EXPECT_EQ(record.Member<ApsParams>()->fmax, 6400.0f);
    aps.fmaxhigh_old = 0;
    ASSERT_TRUE(ReadFrom(cell(10, 0, nested(aps.through_fmaxhigh_old()))));
    EXPECT_EQ(record.Member<ApsParams>()->fmax, 3200.0f);
    aps.fmaxhigh_old = 1;
    aps.fmax = 800;
    ASSERT_TRUE(ReadFrom(cell(10, 0, nested(aps.bytes()))));
    EXPECT_EQ(record.Member<ApsParams>()->fmax, 800.0f);

    WidebandBody w;
    w.fmax_old = 2000;
    const Raw full = w.bytes();
    ASSERT_TRUE(ReadFrom(cell(1, 0, nested(Cut(full, full.data.size() - 4)))));
    EXPECT_EQ(record.Member<WidebandParams>()->fmax, 2000.0f);
    w.fmax = 500;
    ASSERT_TRUE(ReadFrom(cell(1, 0, nested(w.bytes()))));
    EXPECT_EQ(record.Member<WidebandParams>()->fmax, 500.0f);

    // Smax: fmax_old is its first field.
    ASSERT_TRUE(ReadFrom(cell(17, 0, nested(Raw().f32(2000).u8(0).u8(1)))));
    EXPECT_EQ(record.Member<SmaxParams>()->fmax, 2000.0f);
    ASSERT_TRUE(ReadFrom(cell(33, 0, nested(Raw().f32(3000)))));
    EXPECT_EQ(record.Member<ComplexSmaxParams>()->fmax, 3000.0f);
}

TEST_F(CellRead, OctaveSettingsBeyondTheirRange) {
    struct Case {
        uint32_t resolution, range, weighting, avgtype;
        OctResolutions r;
        OctRanges g;
        OctWeightings w;
        SpecAveragingTypes a;
    } cases[] = {
        {4, 9, 5, 3, OctResolutions::Octave1, OctRanges::F16To16000, OctWeightings::None, SpecAveragingTypes::Linear},
        {3, 8, 4, 2, OctResolutions::Octave24, OctRanges::F1To63, OctWeightings::D, SpecAveragingTypes::Exponential},
        {0xFFFFFFFF, 0xFFFFFFFF, 7, 100, OctResolutions::Octave1, OctRanges::F16To16000, OctWeightings::None,
         SpecAveragingTypes::Linear},
    };
    for (const Case& c : cases) {
        OctaveBody o;
        o.octresolution = c.resolution;
        o.octrange = c.range;
        o.weighting = c.weighting;
        o.avgtype = c.avgtype;
        ASSERT_TRUE(ReadFrom(cell(19, 0, nested(o.bytes()))));
        const auto* m = record.Member<OctaveParams>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->octresolution, c.r);
        EXPECT_EQ(m->octrange, c.g);
        EXPECT_EQ(m->weighting, c.w);
        EXPECT_EQ(m->avgtype, c.a);
    }
    // The sound level has the same fields.
    OctaveBody sound;
    sound.octrange = 12;
    ASSERT_TRUE(ReadFrom(cell(20, 0, nested(sound.bytes()))));
    EXPECT_EQ(record.Member<SoundLevelParams>()->octrange, OctRanges::F16To16000);
}

TEST_F(CellRead, ObsoleteBlockLengths) {
    // The obsolete block of a DC member sits after its unit.
    auto dc = [](const Raw& obsolete) {
        return cell(15, 0, nested(Raw().u8(1).u8(1).append(unit_block(12, 5)).append(obsolete).u32(2).u32(9)));
    };
    ASSERT_TRUE(ReadFrom(dc(Raw().u32(4))));
    EXPECT_EQ(record.Member<DcParams>()->avgnum, 9u);
    ASSERT_TRUE(ReadFrom(dc(Raw().u32(12).u32(0).u32(0))));
    EXPECT_EQ(record.Member<DcParams>()->obsolete, 12u);
    EXPECT_EQ(record.Member<DcParams>()->avgtype, StatAveragingTypes::Minimum);
    EXPECT_EQ(record.Member<DcParams>()->avgnum, 9u);
    // Length 0: the word alone.
    ASSERT_TRUE(ReadFrom(dc(Raw().u32(0))));
    EXPECT_EQ(record.Member<DcParams>()->avgnum, 9u);
    // Lengths 1 to 3 are no lengths.
    for (uint32_t length : {1u, 2u, 3u}) {
        EXPECT_FALSE(ReadFrom(dc(Raw().u32(length)))) << length;
        EXPECT_EQ(code, RC_READ) << length;
    }
    // A reserved block beyond the data.
    EXPECT_FALSE(ReadFrom(dc(Raw().u32(4000))));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
}

TEST_F(CellRead, Failures) {
    struct Case {
        const char* what;
        Raw bytes;
        ResultCode code;
    } cases[] = {
        {"unused type", cell(40, 0, Raw()), RC_UNKNOWN_MEAS},
        {"no type", cell(0, 0, Raw()), RC_UNKNOWN_MEAS},
        {"beyond the last type", cell(57, 0, Raw()), RC_UNKNOWN_MEAS},
        {"density of a min/max", cell_of(34, 35, 0, Raw()), RC_UNKNOWN_MEAS},
        {"min/max of a density", cell_of(35, 34, 0, Raw()), RC_UNKNOWN_MEAS},
        {"a field cut by the end of the data", Cut(cell(1, 0, nested(WidebandBody().bytes())), 20),
         RC_SIZE_MISMATCH},
        {"a member block read past its end",
         cell(1, 0, Raw().u32(6).append(Cut(WidebandBody().bytes(), 8))), RC_SIZE_MISMATCH},
        {"a member that runs past the record", Raw().u32(16).i32(1).i32(0).append(nested(WidebandBody().bytes())),
         RC_SIZE_MISMATCH},
        {"a member length word cut short", Raw().u32(14).i32(1).i32(0).u8(4).u8(0), RC_SIZE_MISMATCH},
        {"a record longer than the data", Cut(cell(1, 0, nested(WidebandBody().bytes())), 9), RC_SIZE_MISMATCH},
        {"a unit block cut", cell(1, 0, nested(Cut(WidebandBody().bytes(), 26))), RC_SIZE_MISMATCH},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadFrom(c.bytes)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
    // No data at all: the end of the data.
    EXPECT_FALSE(ReadFrom(Raw()));
    EXPECT_EQ(code, RC_END_OF_DATA);
}

TEST_F(CellRead, DensityAndMinMaxTails) {
    // A density of an overall value that ends after the member.
    ASSERT_TRUE(ReadFrom(cell_of(34, 1, 0, nested(WidebandBody().bytes()))));
    EXPECT_EQ(record.GetEffectiveType(), DataType::Wideband);
    EXPECT_EQ(record.duration, 3600u);
    EXPECT_EQ(record.interval, DensityInterval::Octave);
    EXPECT_EQ(record.bandsperinterval, 5u);
    // ... and one that ends before the member too: the source type's defaults.
    ASSERT_TRUE(ReadFrom(cell_of(34, 6, 0, Raw())));
    EXPECT_EQ(record.duration, 3600u);
    ASSERT_TRUE(std::holds_alternative<SpeedParams>(record.params));

    ASSERT_TRUE(ReadFrom(cell_of(34, 1, 0, nested(WidebandBody().bytes()).append(nested(Raw().u32(60).u32(10).u32(3))))));
    EXPECT_EQ(record.duration, 60u);
    EXPECT_EQ(record.interval, DensityInterval::Decade);
    EXPECT_EQ(record.bandsperinterval, 3u);
    // A short tail keeps the rest.
    ASSERT_TRUE(ReadFrom(cell_of(34, 1, 0, nested(WidebandBody().bytes()).append(nested(Raw().u32(60))))));
    EXPECT_EQ(record.duration, 60u);
    EXPECT_EQ(record.bandsperinterval, 5u);

    SpecBody spec;
    spec.lines = 800;
    ASSERT_TRUE(ReadFrom(cell_of(35, 4, 0, nested(spec.bytes()).append(nested(Raw().u32(120))))));
    EXPECT_EQ(record.GetEffectiveType(), DataType::Spec);
    EXPECT_EQ(record.Member<SpecParams>()->lines, 800);
    EXPECT_EQ(record.duration, 120u);
    ASSERT_TRUE(ReadFrom(cell_of(35, 4, 0, nested(spec.bytes()))));
    EXPECT_EQ(record.duration, 3600u);

    // A tail whose data ends inside it.
    EXPECT_FALSE(ReadFrom(Cut(cell_of(35, 4, 0, nested(spec.bytes()).append(nested(Raw().u32(120)))),
                              4 + 12 + spec.bytes().data.size() + 4 + 6)));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
}

TEST_F(CellRead, TypeSpecificMembers) {
    // TolmTime stores its last word, TolmDemodTime does not.
    ASSERT_TRUE(ReadFrom(cell(7, 0, nested(tolm_time_body(42)))));
    EXPECT_EQ(record.Member<TolmTimeParams>()->spare, 42u);
    ASSERT_TRUE(ReadFrom(cell(47, 0, nested(tolm_time_body(42)))));
    EXPECT_EQ(record.Member<TolmTimeParams>()->spare, 0u);
    EXPECT_EQ(stream.Tell(), int64_t(data.size()));

    // No member for ir temperature and ultrasound; an empty one for images.
    ASSERT_TRUE(ReadFrom(cell(26, 0, Raw())));
    ASSERT_TRUE(ReadFrom(cell(27, 5, Raw().u32(77))));
    EXPECT_EQ(record.type, DataType::Ultrasound);
    ASSERT_TRUE(ReadFrom(cell(31, 0, empty_block())));
    EXPECT_TRUE(std::holds_alternative<EmptyParams>(record.params));
    ASSERT_TRUE(ReadFrom(cell(30, 0, nested(Raw().u32(5)))));
    EXPECT_TRUE(std::holds_alternative<EmptyParams>(record.params));

    // Orders: the nested order settings, a flag above 1 reads as 1.
    ASSERT_TRUE(ReadFrom(cell(9, 0, nested(Raw().u32(3).u8(2).u8(1).append(orders_block(9, 5)).append(unit_block(8, 4))
                                               .u32(1).u32(4).u32(16).f32(6400)))));
    const auto* orders = record.Member<OrdersCellParams>();
    EXPECT_TRUE(orders->orders.halfOrder);
    EXPECT_EQ(orders->orders.maxOrder, 5);
    EXPECT_EQ(orders->resolution, 16u);
    EXPECT_EQ(orders->fmax, 6400.0f);

    // Motor current.
    ASSERT_TRUE(ReadFrom(cell(32, 0, nested(Raw().u8(0).u8(1).u8(2).u8(3).u16(2).u16(28).f32(50).f32(24.5f)))));
    const auto* mcsa = record.Member<McsaParams>();
    EXPECT_FALSE(mcsa->threephase);
    EXPECT_EQ(mcsa->channel3, 3);
    EXPECT_EQ(mcsa->rotorBars, 28);
    EXPECT_EQ(mcsa->speedFreq, 24.5f);
}

TEST_F(CellRead, RecorderMember) {
    ASSERT_TRUE(ReadFrom(cell(25, 0, nested(source_settings_block(196608, 1, 1, 1, 2).append(
                                             record_settings_block(5.0f, 2, 3))))));
    const auto* r = record.Member<RecordParams>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->source.fs, 196608);
    EXPECT_EQ(r->source.group, 2u);
    EXPECT_TRUE(r->source.acEnabled[1]);
    EXPECT_TRUE(r->source.dcEnabled[0]);
    EXPECT_EQ(r->recording.length, 5.0f);
    EXPECT_EQ(r->recording.triggerMode, QR7_RecorderTrigger::Amplitude);
    EXPECT_EQ(r->recording.triggerChannel, 3);

    // Only the first record: the second keeps its defaults.
    ASSERT_TRUE(ReadFrom(cell(25, 0, nested(source_settings_block(32768, 1, 0, 0, 0)))));
    EXPECT_EQ(record.Member<RecordParams>()->recording.triggerMode, QR7_RecorderTrigger::Freerun);
    EXPECT_EQ(record.Member<RecordParams>()->source.fs, 32768);
}

TEST_F(CellRead, ConditionPointMember) {
    SpecBody vel;
    vel.fmax = 1000;
    vel.lines = 25600;
    vel.avgnum = 0;
    vel.avgnum_old = 4;
    const Raw body = Raw()
                           .u32(11).u32(12).u8(2).i32(1).u32(5).u32(6)
                           .append(severity_block(0, 4.5, 7.1, 11, 1))
                           .append(severity_block(1, 1, 2, 3, 2.5))
                           .append(nested(vel.bytes()))
                           .append(nested(SpecBody().head()))
                           .u32(1).f32(0.5f).f32(2.5f);
    ASSERT_TRUE(ReadFrom(cell(52, 0, nested(body))));
    const auto* v = record.Member<VexelPointParams>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->machine_id, 11u);
    EXPECT_EQ(v->direction, PointDirection::Axial);
    EXPECT_EQ(v->machine_severity.danger, 7.1);
    EXPECT_EQ(v->bearing_severity.severitytype, SeverityType::BySpeed);
    EXPECT_EQ(v->bearing_severity.multiplier, 2.5);
    EXPECT_EQ(v->vel_spec.lines, 25600);
    EXPECT_EQ(v->vel_spec.avgnum, 4u);  // the spectra carry the older averages too
    EXPECT_EQ(v->acc_spec.fmax, 1600.0f);
    EXPECT_EQ(v->diagnostic_type, 1u);
    EXPECT_EQ(v->acc_th, 2.5f);

    // A severity block that ends early keeps the severity defaults.
    ASSERT_TRUE(ReadFrom(cell(52, 0, nested(Raw().u32(1).u32(2).u8(0).i32(0).u32(0).u32(0)
                                               .append(nested(Raw().i32(1).f64(9)))))));
    const auto& s = record.Member<VexelPointParams>()->machine_severity;
    EXPECT_EQ(s.warning, 9.0);
    EXPECT_EQ(s.danger, 2.0);
    EXPECT_EQ(s.ref100, 3.0);
}

} // namespace
