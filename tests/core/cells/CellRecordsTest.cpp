// The small records of the cell record: order settings, severity, and the
// JSON readers of the spectrum and condition-point members.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/CellMembers.h"
#include "core/cells/OrdersParam.h"
#include "core/cells/VexelSeverity.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/JsonText.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using Raw = recordtest::Bytes;
using testsupport::parse;

class CellRecords : public testsupport::MemoryStreamTest {
protected:
    void LoadRaw(const Raw& raw) {
        data = raw.data;
        ASSERT_TRUE(stream.Rewind());
    }
};

TEST_F(CellRecords, OrdersBlock) {
    OrdersParam orders;
    orders.halfOrder = true;
    orders.maxOrder = 5;
    ASSERT_TRUE(orders.Write(stream));
    EXPECT_EQ(data, Raw().u32(6).u8(1).u8(5).data);

    LoadRaw(Raw().u32(8).u8(7).u8(3).u8(0).u8(0));
    ASSERT_TRUE(orders.Read(stream));
    EXPECT_TRUE(orders.halfOrder);
    EXPECT_EQ(orders.maxOrder, 3);
    LoadRaw(Raw().u32(5).u8(0));
    ASSERT_TRUE(orders.Read(stream));
    EXPECT_EQ(orders.maxOrder, 10);  // an older block keeps the default
    EXPECT_TRUE(orders == OrdersParam{});
    EXPECT_FALSE((OrdersParam{8, false, 5} == OrdersParam{8, false, 10}));
    EXPECT_TRUE((OrdersParam{0, true, 5} == OrdersParam{8, true, 5}));
}

TEST_F(CellRecords, SeverityBlock) {
    VexelSeverity s;
    s.severitytype = SeverityType::BySpeed;
    s.warning = 4.5;
    s.multiplier = 2;
    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(data, Raw().u32(40).i32(1).f64(4.5).f64(2).f64(3).f64(2).data);

    LoadRaw(Raw().u32(40).i32(1).f64(7).f64(8).f64(9).f64(0.5));
    VexelSeverity read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.severitytype, SeverityType::BySpeed);
    EXPECT_EQ(read.ref100, 9.0);
    EXPECT_EQ(read.multiplier, 0.5);
    // Short block: the defaults stay. Cut data: 20.
    LoadRaw(Raw().u32(16).i32(0).f64(5));
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.warning, 5.0);
    EXPECT_EQ(read.danger, 2.0);
    LoadRaw(Raw().u32(40).i32(0).f64(5).u8(1));
    EXPECT_FALSE(read.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);

    VexelSeverity a, b;
    a.ref100 = b.ref100 = std::nan("");
    EXPECT_TRUE(a == b);
    b.severitytype = SeverityType::BySpeed;
    EXPECT_FALSE(a == b);
}

TEST_F(CellRecords, SeverityJson) {
    VexelSeverity s;
    EXPECT_TRUE(s.FromJson(parse(R"({"type": 1, "warning": 2.5, "danger": "x", "multiplier": 3})")));
    EXPECT_EQ(s.severitytype, SeverityType::BySpeed);
    EXPECT_EQ(s.warning, 2.5);
    EXPECT_EQ(s.danger, 2.0);
    EXPECT_EQ(s.multiplier, 3.0);
    EXPECT_FALSE(s.FromJson(parse(R"({"ref100": 10})")));
    EXPECT_EQ(s.ref100, 10.0);
    EXPECT_FALSE(s.FromJson(parse("[1, 2]")));
}

TEST_F(CellRecords, SpectrumJson) {
    SpecParams s;
    s.avgnum_old = 9;
    EXPECT_TRUE(s.FromJson(parse(R"({
        "fmin": 5, "fmax": 800, "channel": [2, 3],
        "window": [{"type": 2, "shift_ms": 1, "length_ms": 50}, {"type": 4}],
        "lines": 400, "overlap": 50, "unit": {"id": 8, "prefix": 4}, "avgtype": 2, "truezoom": true,
        "avgnum": 8, "fcenter": 1000, "full": true, "fs": 8192})")));
    EXPECT_EQ(s.fmin, 5.0f);
    EXPECT_EQ(s.fmax, 800.0f);
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.channel2, 3);
    EXPECT_EQ(s.window.kind, WinTransient);
    EXPECT_EQ(s.window.length, 50.0f);
    EXPECT_EQ(s.window2.kind, WinFlatTop);
    EXPECT_EQ(s.lines, 400);
    EXPECT_EQ(s.overlap, 50);
    EXPECT_TRUE(s.unit == kG);
    EXPECT_EQ(s.avgtype, SpecAveragingTypesEx::Exponential);
    EXPECT_TRUE(s.truezoom);
    EXPECT_EQ(s.avgnum, 8u);
    EXPECT_EQ(s.fcenter, 1000.0f);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.fs, 8192.0f);
    EXPECT_EQ(s.avgnum_old, 1);

    // Single forms, the numbered keys, values of the wrong kind, and no "fs".
    SpecParams t;
    EXPECT_FALSE(t.FromJson(parse(R"({"channel": 4, "channel2": 6, "window": {"type": 1}, "window2": {"type": 4},
        "lines": "many", "overlap": 300, "fmax": "Infinity", "fs": "x"})")));
    EXPECT_EQ(t.channel, 4);
    EXPECT_EQ(t.channel2, 6);
    EXPECT_EQ(t.window.kind, WinRectangular);
    EXPECT_EQ(t.window2.kind, WinFlatTop);
    EXPECT_EQ(t.lines, 1600);
    EXPECT_EQ(t.overlap, 0);
    EXPECT_TRUE(std::isinf(t.fmax));
    EXPECT_EQ(t.fs, 0.0f);
    EXPECT_FALSE(t.FromJson(parse(R"({"channel1": 7, "channel": [300, 1]})")));
    EXPECT_EQ(t.channel, 7);
    EXPECT_EQ(t.channel2, 1);
}

TEST_F(CellRecords, ConditionPointJson) {
    VexelPointParams p;
    p.machine_type = 77;
    EXPECT_TRUE(p.FromJson(parse(R"({
        "machine_id": 11, "machine_part_id": 12, "channel": 3, "direction": 1, "bearing_type": 5,
        "machine_severity": {"type": 0, "warning": 4.5, "danger": 7.1, "ref100": 11, "multiplier": 1},
        "bearing_severity": {"type": 1, "multiplier": 2.5},
        "vel_spec": {"fmin": 2, "fmax": 1000, "lines": 25600},
        "acc_spec": {"fmax": 10000, "channel": 3},
        "diagnostic_type": 1, "vel_th": 0.5, "acc_th": 2.5})")));
    EXPECT_EQ(p.machine_id, 11u);
    EXPECT_EQ(p.machine_part_id, 12u);
    EXPECT_EQ(p.channel, 3);
    EXPECT_EQ(p.direction, PointDirection::Axial);
    EXPECT_EQ(p.bearing_type, 5u);
    EXPECT_EQ(p.machine_type, 0u);  // from the member's defaults
    EXPECT_EQ(p.machine_severity.danger, 7.1);
    EXPECT_EQ(p.bearing_severity.severitytype, SeverityType::BySpeed);
    EXPECT_EQ(p.bearing_severity.warning, 1.0);
    EXPECT_EQ(p.vel_spec.lines, 25600);
    EXPECT_EQ(p.acc_spec.fmax, 10000.0f);
    EXPECT_EQ(p.acc_spec.channel, 3);
    EXPECT_EQ(p.diagnostic_type, 1u);
    EXPECT_EQ(p.acc_th, 2.5f);
    EXPECT_FALSE(p.FromJson(parse("7")));
    EXPECT_EQ(p.machine_id, 0u);
}

TEST_F(CellRecords, ConditionPointSpectra) {
    const SpecParams s = VexelPointParams::MakeVexelSpec(2, 5.0f, 1000.0f, kIps);
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.fmin, 5.0f);
    EXPECT_EQ(s.fmax, 1000.0f);
    EXPECT_TRUE(s.unit == kIps);
    EXPECT_EQ(s.lines, 25600);
    EXPECT_EQ(s.fs, 65536.0f);
    EXPECT_EQ(s.avgnum, 1u);
    EXPECT_EQ(s.avgtype, SpecAveragingTypesEx::Linear);
    EXPECT_EQ(s.fcenter, 6400.0f);
    SpecParams other;
    other.channel = 3;
    other.fmax = 400;
    other.lines = 100;
    other.unit = kG;
    const SpecParams t = VexelPointParams::MakeVexelSpec(other);
    EXPECT_EQ(t.channel, 3);
    EXPECT_EQ(t.fmax, 400.0f);
    EXPECT_EQ(t.lines, 25600);
    EXPECT_TRUE(t.unit == kG);
}

} // namespace
