// Type changes that carry the shared settings over, with their conversions.
#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;
using celltest::cell_with;

TEST(CellTypeChange, CarriesSharedSettingsWithConversions) {
    DataCellTypeParam w = cell_with<WidebandParams>(1, [](auto& m) {
        m.fmax = 1000;
        m.fmin = 5;
        m.avgnum = 8;
        m.unit = kG;
        m.fs = 4096;
    });
    w.SetType(DataType::Spec, 0, true);
    const SpecParams& s = std::get<SpecParams>(w.params);
    EXPECT_EQ(s.fmax, 1600.0f);  // raised to the standard list
    EXPECT_EQ(s.fmin, 5.0f);
    EXPECT_EQ(s.avgnum, 8u);
    EXPECT_EQ(s.unit, kG);
    EXPECT_EQ(s.fs, 4096.0f);  // the common tail
    EXPECT_EQ(s.lines, 1600);  // from 4096 samples

    DataCellTypeParam t = cell_with<TimeParams>(2, [](auto& m) { m.samples = 1024; });
    t.SetType(DataType::Spec, 0, true);
    EXPECT_EQ(std::get<SpecParams>(t.params).lines, 400);
    DataCellTypeParam back = cell_with<SpecParams>(4, [](auto& m) { m.lines = 800; });
    back.SetType(DataType::Smax, 0, true);
    EXPECT_EQ(std::get<SmaxParams>(back.params).samples, 2048);
    DataCellTypeParam orbit = cell_with<OrbitParams>(3, [](auto& m) { m.samples = 2048; });
    orbit.SetType(DataType::Time, 0, true);
    EXPECT_EQ(std::get<TimeParams>(orbit.params).samples, 4096);  // Time does not carry samples

    // Lines from samples and samples from lines.
    DataCellTypeParam tolm = cell_with<TolmTimeParams>(7, [](auto& m) { m.samples = 1024; });
    tolm.SetType(DataType::TolmSpec, 0, true);
    EXPECT_EQ(std::get<TolmSpecParams>(tolm.params).lines, 400);
    DataCellTypeParam spec = cell_with<TolmSpecParams>(48, [](auto& m) { m.lines = 800; });
    spec.SetType(DataType::TolmOverall, 0, true);
    EXPECT_EQ(std::get<TolmOverallParams>(spec.params).samples, 2048);
}

TEST(CellTypeChange, AveragingTypesAndUnits) {
    DataCellTypeParam s = cell_with<SpecParams>(4, [](auto& m) { m.avgtype = SpecAveragingTypesEx(3); });
    s.SetType(DataType::Orders, 0, true);
    EXPECT_EQ(int(std::get<OrdersCellParams>(s.params).avgtype), 0);
    DataCellTypeParam o = cell_with<OrdersCellParams>(9, [](auto& m) { m.avgtype = SpecAveragingTypes(2); });
    o.SetType(DataType::Spec, 0, true);
    EXPECT_EQ(int(std::get<SpecParams>(o.params).avgtype), 2);

    DataCellTypeParam w = cell_with<WidebandParams>(1, [](auto& m) { m.unit = kMmPerS; });
    w.SetType(DataType::Orbit, 1, true);
    EXPECT_EQ(std::get<OrbitParams>(w.params).unit, kMil);
    w.SetType(DataType::Smax, 0, true);
    EXPECT_EQ(std::get<SmaxParams>(w.params).unit, kUm);
}

TEST(CellTypeChange, OwnTypeChangesNothing) {
    DataCellTypeParam w = cell_with<WidebandParams>(1, [](auto& m) { m.avgnum_old = 77; });
    const DataCellTypeParam before = w;
    w.SetType(DataType::Wideband, 0, true);
    EXPECT_EQ(std::get<WidebandParams>(w.params).avgnum_old, 77);
    EXPECT_TRUE(w.IsEqual(before));
}

TEST(CellTypeChange, DensityAndMinMax) {
    // A Wideband may be a density source: it stays as the source group.
    DataCellTypeParam w = cell_with<WidebandParams>(1, [](auto& m) { m.channel = 3; });
    w.SetType(DataType::Density, 0, true);
    EXPECT_EQ(w.type, DataType::Density);
    EXPECT_EQ(w.sourcetype, DataType::Wideband);
    EXPECT_EQ(std::get<WidebandParams>(w.params).channel, 3);
    EXPECT_EQ(w.duration, 3600u);
    EXPECT_EQ(int(w.interval), 2);
    EXPECT_EQ(w.bandsperinterval, 5u);

    // A DC cell may not: the source becomes a Wideband carried from it.
    DataCellTypeParam dc = cell_with<DcParams>(15, [](auto& m) { m.channel = 2; });
    dc.SetType(DataType::Density, 0, true);
    EXPECT_EQ(dc.sourcetype, DataType::Dc);  // DC feeds a density
    DataCellTypeParam time = cell_with<TimeParams>(2, [](auto& m) { m.avgnum = 6; });
    time.SetType(DataType::Density, 0, true);
    EXPECT_EQ(time.sourcetype, DataType::Wideband);
    EXPECT_EQ(std::get<WidebandParams>(time.params).avgnum, 6u);

    // A density keeps its duration and bands when it becomes a min/max.
    time.duration = 120;
    time.bandsperinterval = 9;
    time.SetType(DataType::MinMax, 0, true);
    EXPECT_EQ(time.type, DataType::MinMax);
    EXPECT_EQ(time.sourcetype, DataType::Spec);
    EXPECT_EQ(time.duration, 120u);
    EXPECT_EQ(time.bandsperinterval, 5u);
}

} // namespace

namespace {

TEST(CellSetters, StoreOnlyWhereTheTypeHasTheSetting) {
    DataCellTypeParam spec = cell_of_type(4);
    const float lowpass = 1000;
    EXPECT_TRUE(spec.SetLowpass(&lowpass));
    EXPECT_EQ(std::get<SpecParams>(spec.params).fmax, 1600.0f);  // stored converted
    EXPECT_FALSE(spec.SetLowpass(nullptr));
    const int32_t samples = 2048;
    EXPECT_FALSE(spec.SetSamples(&samples));
    const int32_t lines = 800;
    EXPECT_TRUE(spec.SetLines(&lines));
    const SpecWindowSettings window;
    EXPECT_FALSE(spec.SetSecondWindow(&window));  // not a full spectrum
    const bool on = true;
    EXPECT_TRUE(spec.SetTrueZoom(&on));
    EXPECT_TRUE(spec.SetTwoChannel(&on));
    EXPECT_FALSE(spec.SetTrueZoom(&on));  // full now
    EXPECT_TRUE(spec.SetSecondWindow(&window));
    const uint32_t duration = 60;
    EXPECT_FALSE(spec.SetDuration(&duration));

    DataCellTypeParam minmax = cell_of_type(35, 4);
    EXPECT_TRUE(minmax.SetDuration(&duration));
    EXPECT_EQ(minmax.duration, 60u);
    const uint32_t bands = 3;
    EXPECT_FALSE(minmax.SetBandsPerInterval(&bands));

    DataCellTypeParam time = cell_of_type(2);
    EXPECT_TRUE(time.SetLinesFrom(spec) == false);  // Time has no lines
    EXPECT_TRUE(time.SetSamplesFrom(spec));
    EXPECT_EQ(std::get<TimeParams>(time.params).samples, 2048);
    DataCellTypeParam tolm = cell_of_type(48);
    EXPECT_TRUE(tolm.SetLinesFrom(time));
    EXPECT_EQ(std::get<TolmSpecParams>(tolm.params).lines, 800);

    std::get<SpecParams>(spec.params).avgtype = SpecAveragingTypesEx(3);
    DataCellTypeParam orders = cell_of_type(9);
    EXPECT_TRUE(orders.CarryAvgType(spec));
    EXPECT_EQ(int(std::get<OrdersCellParams>(orders.params).avgtype), 0);
    EXPECT_FALSE(orders.CarryAvgType(cell_of_type(18)));

    DataCellTypeParam center = cell_of_type(16);
    EXPECT_TRUE(center.SetUnitFromList(1));
    EXPECT_EQ(std::get<CenterLineParams>(center.params).unit, kMil);
}

TEST(CellSetters, SeverityLevelsBySpeedWindow) {
    DataCellTypeParam point = cell_of_type(52);
    auto& v = std::get<VexelPointParams>(point.params);
    v.machine_severity.severitytype = SeverityType::BySpeed;
    v.machine_severity.multiplier = 2;
    v.bearing_severity.warning = 7;
    EXPECT_TRUE(point.SetSeverityLevels(20, 40));  // middle 30: 0.66
    EXPECT_NEAR(v.machine_severity.warning, 1.32, 1e-12);
    EXPECT_NEAR(v.machine_severity.danger, 2.64, 1e-12);
    EXPECT_NEAR(v.machine_severity.ref100, 2.64, 1e-12);
    EXPECT_EQ(v.machine_severity.severitytype, SeverityType::Absolute);
    EXPECT_EQ(v.bearing_severity.warning, 7.0);  // fixed levels stay
    VexelSeverity s;
    s.severitytype = SeverityType::BySpeed;
    s.UpdateFromSpeedWindow(0, 10);
    EXPECT_NEAR(s.warning, 0.22, 1e-12);
    s.severitytype = SeverityType::BySpeed;
    s.UpdateFromSpeedWindow(100, 100);
    EXPECT_NEAR(s.warning, 1.1, 1e-12);
    EXPECT_FALSE(cell_of_type(4).SetSeverityLevels(1, 2));
}

} // namespace
