/*
 * Checks the buffers that hold measured values and the binders that join such buffers to a
 * measurement cell. The record test covers sizes, zero filling and index checks. The binder tests
 * build a cell of a given type, write values through the channel views, and then look at turning,
 * clearing, sensors, detection and units. Bad indices are handled differently in the two layers: a
 * record throws, whereas a binder answers with a null pointer or a default sensor.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/params/GraphPropertiesGlobals.h"
#include "core/records/DataCell.h"
#include "core/records/ProjectItem.h"
#include "modules/zev/Binders.h"
#include "modules/zev/Records.h"
#include "tests/modules/zev/ZevTestData.h"

namespace {

// Stands in for the program-wide graph settings. The detection type is the one answer a test can
// choose; the others are fixed.
class Globals : public k2200::GraphPropertiesGlobals {
public:
    explicit Globals(int32_t detection) : detection_(detection) {}
    bool IsPhaseRange360() const override { return false; }
    int32_t GetDefaultDetectType() const override { return detection_; }
    k2200::Unit GetForceUnit() const override { return k2200::kNewton; }
    k2200::Unit GetAccelerationUnit() const override { return k2200::kMPerS2; }
    k2200::Unit GetVelocityUnit() const override { return k2200::kMmPerS; }
    k2200::Unit GetDisplacementUnit() const override { return k2200::kUm; }

private:
    int32_t detection_;
};

k2200::Sensor named(const char* name) {
    k2200::Sensor s;
    s.name = name;
    return s;
}

} // namespace

TEST(ZevRecord, ChannelsOfZerosAndCheckedIndices) {
    zev::RecordFresp r(2, 3, 5);
    EXPECT_EQ(r.SensorCount(), 2u);
    EXPECT_EQ(r.ChannelCount(), 3u);
    EXPECT_EQ(r.Length(), 5u);
    EXPECT_EQ(r.Channel(2)[4], 0.0);
    r.ChannelForWrite(1)[3] = 2.5;
    EXPECT_EQ(r.Channel(1)[3], 2.5);
    r.SetSensor(1, named("b"));
    EXPECT_EQ(r.GetSensor(1).name, "b");
    EXPECT_THROW(r.Channel(3), std::out_of_range);
    EXPECT_THROW(r.GetSensor(2), std::out_of_range);
    // Written as try and catch because EXPECT_THROW checks the exception's type but not its text,
    // which is part of what is tested here.
    try {
        r.SetSensor(2, named("c"));
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    // A length of zero is accepted and gives empty channels rather than an exception.
    EXPECT_EQ(zev::RecordOrda(1, 2, 0).Length(), 0u);
}

TEST(ZevBinder, ApsChannelsSensorsAndTurning) {
    zev::BinderAps b(zev_cell_of(k2200::DataType::Aps));
    EXPECT_EQ(b.SensorCount(), 1u);
    EXPECT_EQ(b.ChannelCount(), 2u);
    EXPECT_EQ(b.Length(), 1u);
    EXPECT_EQ(b.Channel(2), nullptr);
    EXPECT_EQ(b.ChannelForWrite(2), nullptr);
    // Writing past the sensors goes to sensor 0; reading gives the default.
    b.SetSensor(5, named("probe"));
    EXPECT_EQ(b.GetSensor(0).name, "probe");
    EXPECT_EQ(b.GetSensor(5), k2200::Sensor());

    const struct {
        double phase, once, twice;
    } turns[] = {{0.0, 180.0, 0.0}, {180.0, 0.0, 180.0}, {-180.0, 0.0, 180.0}, {90.0, -90.0, 90.0}, {-30.0, 150.0, -30.0}};
    // Turning shifts channel 1 by half a circle and keeps the result above -180 and up to 180: 90
    // becomes -90, and -30 becomes 150. Two turns restore the phase except for -180, which goes to
    // 0 and comes back as 180. Channel 0 must stay at 2.0 throughout.
    for (const auto& t : turns) {
        b.ChannelForWrite(0)[0] = 2.0;
        b.ChannelForWrite(1)[0] = t.phase;
        b.Invert();
        EXPECT_EQ(b.Channel(1)[0], t.once) << t.phase;
        b.Invert();
        EXPECT_EQ(b.Channel(1)[0], t.twice) << t.phase;
        EXPECT_EQ(b.Channel(0)[0], 2.0);
    }
    b.Clear();
    EXPECT_EQ(b.Channel(0)[0], 0.0);
    EXPECT_EQ(b.Channel(1)[0], 0.0);
    EXPECT_EQ(b.ReferenceSpectrum(), nullptr);
}

TEST(ZevBinder, OrdersHaveElevenValuesWhateverTheCellSays) {
    zev::BinderOrda b(zev_cell_of(k2200::DataType::Orders));
    EXPECT_EQ(b.Length(), 11u);
    // The last phase is 10 * 10 = 100. Turned, it is 280, which wraps to -80; the first goes from
    // 0 to 180.
    for (unsigned i = 0; i < 11; ++i) b.ChannelForWrite(1)[i] = 10.0 * i;
    b.Invert();
    EXPECT_EQ(b.Channel(1)[0], 180.0);
    EXPECT_EQ(b.Channel(1)[10], -80.0);
    EXPECT_EQ(b.Channel(3), nullptr);
}

TEST(ZevBinder, FrequencyResponseViews) {
    zev::BinderFresp b(zev_cell_of(k2200::DataType::Fresp));
    EXPECT_EQ(b.SensorCount(), 2u);
    EXPECT_EQ(b.ChannelCount(), 3u);
    const unsigned n = b.Length();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, static_cast<unsigned>(b.Params().GetDataLength()));
    for (unsigned c = 0; c < 3; ++c) {
        double* data = b.ChannelForWrite(c);
        ASSERT_NE(data, nullptr) << c;
        // Channel c starts at c + 1 and rises by one per value, so no value is zero and both the
        // sign change and the clearing can be seen. The last value of channel 1 is 2 + n - 1.
        for (unsigned i = 0; i < n; ++i) data[i] = c + 1.0 + i;
    }
    // This type has a reference spectrum to write into, whereas the Aps binder above returns null
    // for it.
    ASSERT_NE(b.ReferenceSpectrumForWrite(), nullptr);
    b.Invert();
    EXPECT_EQ(b.Channel(0)[0], -1.0);
    EXPECT_EQ(b.Channel(1)[n - 1], -(2.0 + n - 1));
    EXPECT_EQ(b.Channel(2)[0], 3.0);  // the third view is not turned
    b.Clear();
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(b.Channel(c)[n - 1], 0.0) << c;
    EXPECT_EQ(b.Channel(3), nullptr);
}

TEST(ZevBinder, DetectionAndRefusedTypes) {
    k2200::DataCell cell = zev_cell_of(k2200::DataType::Aps);
    // With the cell undefined, the type comes from the globals if they are passed (1), else it is
    // 3. A type set in the cell wins over the globals: PeakPeak gives 2 although the globals say
    // 1.
    cell.graph.detectType() = k2200::ValueTypes::Undef;
    EXPECT_EQ(zev::BinderAps(cell).DetectType(), 3);
    Globals peak(1);
    EXPECT_EQ(zev::BinderAps(cell, &peak).DetectType(), 1);
    cell.graph.detectType() = k2200::ValueTypes::PeakPeak;
    EXPECT_EQ(zev::BinderAps(cell, &peak).DetectType(), 2);
    // Each binder accepts cells of its own type, and the constructor throws for these others, so
    // no half-built binder is left.
    EXPECT_THROW(zev::BinderAps(zev_cell_of(k2200::DataType::Fresp)), std::invalid_argument);
    EXPECT_THROW(zev::BinderFresp(zev_cell_of(k2200::DataType::Orders)), std::invalid_argument);
}

TEST(ZevBinder, UnitFromTheCellElseTheSensors) {
    zev::BinderFresp b(zev_cell_of(k2200::DataType::Fresp));
    // The frequency-response cell names no unit of its own.
    ASSERT_TRUE(b.Params().GetUnitOrNone().IsNone());
    k2200::Sensor a, v;
    a.unit = k2200::kG;
    v.unit = k2200::kMmPerS;
    b.SetSensor(0, a);
    b.SetSensor(1, a);
    // Two sensors that agree give their common unit. Once they differ, as with g against mm/s
    // below, the binder gives the empty unit instead of picking one of them.
    EXPECT_EQ(b.Unit(), a.GetUnit());
    b.SetSensor(1, v);
    EXPECT_EQ(b.Unit(), k2200::Unit());
}
