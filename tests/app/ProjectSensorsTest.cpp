// A project's sensors on the instrument's channels: a first application always
// counts as changed, the same sensors again do not, other sensors are copied,
// a displacement probe brings its DC channel, a channel without unit is left.
#include <gtest/gtest.h>

#include "app/screens/ProjectSensors.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"

namespace {

class ProjectSensors : public ::testing::Test {
protected:
    void SetUp() override {
        instrument.InitCnt(1, 1);
        ASSERT_EQ(instrument.slots.size(), 1u);
        place.SetRecordCount(1);
    }
    k2200::Sensor Named(const std::string& name, uint32_t axis = 0) {
        k2200::Sensor s;
        s.name = name;
        s.sensorNumber = axis;
        return s;
    }
    Instrument instrument;
    k2200::MeasPlaceSettings place;
    std::vector<std::string> lines;
};

TEST_F(ProjectSensors, FirstApplicationChangesThenTheSameSensorsDoNot) {
    *place.GetSensor(0) = *instrument.GetSlot(0)->GetAcChannel(0);   // equal to the instrument's
    place.word1 = 7;
    std::set<unsigned> dc;
    EXPECT_TRUE(screens::ApplyProjectSensorsTo(instrument, place, {0}, dc, lines));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(instrument.GetSlot(0)->settings.word1, 7u);
    EXPECT_FALSE(screens::ApplyProjectSensorsTo(instrument, place, {0}, dc, lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProjectSensors, OtherNamedSensorCopiedAndListedWithItsAxis) {
    std::set<unsigned> dc;
    screens::ApplyProjectSensorsTo(instrument, place, {0, 1}, dc, lines);
    *place.GetSensor(1) = Named("ACC-7", 2);
    EXPECT_TRUE(screens::ApplyProjectSensorsTo(instrument, place, {0, 1}, dc, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("ACC-7 B ", 0), 0u);
    EXPECT_EQ(instrument.GetSlot(0)->GetAcChannel(1)->name, "ACC-7");
    EXPECT_FALSE(screens::ApplyProjectSensorsTo(instrument, place, {0, 1}, dc, lines));
}

TEST_F(ProjectSensors, DisplacementProbeBringsItsDcChannelAndNoUnitIsLeftAlone) {
    k2200::Sensor probe = Named("Prox");
    probe.unit = k2200::kUm;
    probe.dcChannel = 2;
    *place.GetSensor(0) = probe;
    k2200::Sensor none = Named("Nothing");
    none.unit = k2200::kNoUnit;
    *place.GetSensor(3) = none;
    place.GetChannel(2)->name = "Gap";
    std::set<unsigned> dc;
    EXPECT_TRUE(screens::ApplyProjectSensorsTo(instrument, place, {0, 3}, dc, lines));
    EXPECT_EQ(dc, (std::set<unsigned>{2}));
    ASSERT_EQ(lines.size(), 2u);   // the probe and the gap channel, not channel 3
    EXPECT_EQ(instrument.GetSlot(0)->GetDcChannel(2)->name, "Gap");
    EXPECT_NE(instrument.GetSlot(0)->GetAcChannel(3)->name, "Nothing");
}

} // namespace
