// Severity zones of an overall value, and the zone the overall-value
// processor writes into its header.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cells/DataCellTypeParam.h"
#include "core/units/UnitTable.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/processors/SeverityZones.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

// Prefix index 5 makes this unit a thousandth of kMs: the conversion test below turns 0.004 into
// 4.0.
const k2200::Unit kMms{k2200::kUnitMeterPerSecond, 5};
const k2200::Unit kMs{k2200::kUnitMeterPerSecond, k2200::kNoPrefix};

TEST(SeverityZones, ZonesAndLevels) {
    SeverityZones z;
    const std::array<double, 3> limits{1.0, 2.0, 4.0};
    ASSERT_TRUE(z.Init(&limits, kMms, kMms));
    struct Case {
        double value;
        int zone;
        double level;
    };
    // The level is the lower limit of the zone, and 0 for zone 1. A value equal to a limit stays
    // in the zone below it, so 1.0 is still zone 1. The sign does not count: -3.0 is judged as
    // 3.0, between 2 and 4, hence zone 3 with level 2.
    for (const Case c : {Case{0.5, 1, 0.0}, Case{1.0, 1, 0.0}, Case{1.5, 2, 1.0}, Case{-3.0, 3, 2.0},
                         Case{4.5, 4, 4.0}}) {
        // No case expects -1, so a call that left the level unwritten would fail.
        double level = -1;
        EXPECT_EQ(z.Classify(c.value, level), c.zone) << c.value;
        EXPECT_EQ(level, c.level) << c.value;
    }
}

TEST(SeverityZones, LimitsConvertIntoTheCellsUnit) {
    SeverityZones z;
    const std::array<double, 3> limits{0.001, 0.002, 0.004};  // m/s
    ASSERT_TRUE(z.Init(&limits, kMs, kMms));
    EXPECT_NEAR(z.Levels()[2], 4.0, 1e-12);
    // A failed Init must also drop the limits of the earlier good one. With 4.0 still in force,
    // the 100.0 below would land in zone 4 instead of zone 1.
    EXPECT_FALSE(z.Init(&limits, k2200::Unit{k2200::kUnitCelsius, k2200::kNoPrefix}, kMms));
    EXPECT_FALSE(z.Init(nullptr, kMms, kMms));
    double level = 1;
    EXPECT_EQ(z.Classify(100.0, level), 1) << "disabled";
    EXPECT_EQ(level, 0.0);
}

class LimitSlot : public FakeSlot {
public:
    bool SeverityLimits(unsigned, std::array<double, 3>& l, k2200::Unit& u) const override {
        l = limits;
        u = unit;
        return true;
    }
    uint8_t PlacementByte(unsigned) const override { return 0x45; }
    std::array<double, 3> limits{};
    k2200::Unit unit;
};

TEST(SeverityZones, OverallValueCarriesItsZoneInTheHeader) {
    testsupport::SettingsScope scope;
    Rig rig;
    LimitSlot slot;
    slot.sensors = rig.slot.sensors;
    k2200::k2200_item item = MakeTimeItem(95);
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    const k2200::Unit* unit = item.Cell().typeParam.GetUnit();
    ASSERT_NE(unit, nullptr);
    // Sensors, limits and cell share one unit, so the limits apply unscaled.
    for (auto& [ch, s] : slot.sensors) s.unit = *unit;
    slot.unit = *unit;
    slot.limits = {0.5, 1.0, 10.0};
    // The slot has to be in place before Bind, because the zones are expected to be enabled as
    // soon as Bind returns.
    rig.naming->slot = &slot;
    rig.module.sensors = slot.sensors;
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    b->SetItem(item);
    DataProcessorWideband p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    EXPECT_TRUE(p.Severity().Enabled());
    rig.module.cursor.samples.assign(4096, 2.0);  // RMS 2 x the channel factor
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    for (size_t i = 0; i < 4096; ++i) {
        rig.module.cursor.pos = i;
        p.ProcessBlock();
    }
    ASSERT_EQ(b->recordCount, 1);
    ASSERT_NEAR(p.LastValue(), 2.0 * std::fabs(p.AcGains()[0]), 1e-12);
    const k2200::MeasHeader& h = b->CurrentHeader();
    EXPECT_EQ(h.faultWord32, 3u);
    // The header word holds the bits of a float, and copying the bytes reads them without breaking
    // the aliasing rules. The expected 1.0 is the lower limit of zone 3, which runs from 1.0 to
    // 10.0.
    float level;
    std::memcpy(&level, &h.faultWord36, 4);
    EXPECT_EQ(level, 1.0f);
    EXPECT_EQ(h.faultByte40, 0x45);
}

} // namespace
