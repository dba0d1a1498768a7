/*
 * Checks how regulator settings are put together, from threshold texts that list numbers per unit
 * to the finished save rules for one buffer. The first test runs the text parsing alone; the other
 * two call MakeRegulatorSettings and differ in where the values come from, the parameter record or
 * the options in the buffer's own cell. The configuration test uses one buffer, record and
 * directory over several calls and changes the override file in between, so its steps depend on
 * their order.
 */
#include "online/regulator/RegulatorSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "core/buffers/DataBuffer.h"
#include "core/units/Unit.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::Unit;

TEST(RegulatorParams, ThresholdPerUnit) {
    const k2200::RegulatorParams defaults;
    struct Case {
        Unit unit;
        std::string text;
        // Given in the case's own unit, so a 10 µm entry must come out as 0.01 for a unit in mm.
        double expected;
    } cases[] = {
        {Unit(k2200::kUnitMeterPerSecond, 5), defaults.abs, 0.3},   // mm/s listed
        {Unit(k2200::kUnitMeter, 5), defaults.abs, 0.01},           // mm: 10 µm converted
        {Unit(k2200::kUnitMeter, 6), defaults.min, 5.0},            // µm listed
        {Unit(k2200::kUnitHertz, 3), defaults.abs, 0.0005},         // kHz: 0.5 Hz converted
        {Unit(k2200::kUnitCelsius, 4), defaults.abs, 0.0},          // nothing covers it
        {Unit(k2200::kUnitVolt, 4), defaults.min, 0.005},           // V: 5 mV converted
        {Unit(k2200::kUnitG, 4), "g,1;g,2", 2.0},                   // a later pair replaces
        {Unit(k2200::kUnitG, 4), "mm/s,1;;g,2", 0.0},               // parsing stops at an empty pair
        {Unit(k2200::kUnitG, 4), "", 0.0},
    };
    // A converted threshold is the result of floating-point scaling, so it is compared with a tiny
    // tolerance rather than exactly.
    for (const Case& c : cases)
        EXPECT_NEAR(k2200::ThresholdForUnit(c.unit, c.text), c.expected, 1e-12) << c.unit.ToText() << " " << c.text;
    EXPECT_DOUBLE_EQ(k2200::LeadingNumber(defaults.rel), 0.05);
    // Only the number before the first comma counts; the 0.3 is ignored.
    EXPECT_DOUBLE_EQ(k2200::LeadingNumber("0.1,0.3"), 0.1);
}

// Ticks per second, so one tick is 100 ns: the record's 7 seconds become 70,000,000 ticks.
constexpr int64_t kTicks = 10'000'000;

TEST(RegulatorParams, SettingsFromTheConfiguration) {
    testsupport::TempDir dir;
    auto buffer = MakeBuffer(3, k2200::DataType::Wideband, 0, 0, 0, false);
    ASSERT_TRUE(buffer);
    k2200::RegulatorParams p;
    p.staticsIntervalSave = 100;
    p.adaptive = false;
    p.minIntervalSec = 7;
    p.summaryIntervalSec = 50;
    p.delayAfterMinSec = 3;
    // The directory is still empty here, so these values come from the record alone.
    k2200::RegulatorSettings s = k2200::MakeRegulatorSettings(*buffer, p, dir.Path().string());
    EXPECT_FALSE(s.fromScript);
    // With adaptive off, time alone decides: the interval check is on and the change check is off.
    EXPECT_FALSE(s.checkChanges);
    EXPECT_TRUE(s.checkInterval);
    EXPECT_FALSE(s.everyReading);
    EXPECT_EQ(s.saveInterval, 100 * kTicks);
    EXPECT_EQ(s.minInterval, 7 * kTicks);
    EXPECT_EQ(s.summaryInterval, 50 * kTicks);
    EXPECT_EQ(s.delayAfterMin, 3 * kTicks);
    // Fatal on purpose, since indexing an empty vector is undefined.
    ASSERT_FALSE(s.relative.empty());
    EXPECT_DOUBLE_EQ(s.relative[0], 0.05);
    // GetUnit may give null; a default Unit then stands in. The expected value comes from the
    // function tested above, so this checks that the buffer's unit and the record's text reach it.
    const Unit* unit = buffer->GetUnit(0);
    EXPECT_DOUBLE_EQ(s.absolute[0], k2200::ThresholdForUnit(unit ? *unit : Unit(), p.abs));
    EXPECT_EQ(s.Describe().front(), "params from cfg");

    // The cell's override file: its key is the cell id (5 digits), a little-endian double.
    std::filesystem::create_directories(dir.File("regulator"));
    {
        // The inner scope closes the stream, which flushes the eight bytes before the settings are
        // made from them.
        std::ofstream out(dir.File("regulator/00103"), std::ios::binary);
        uint8_t bytes[8];
        plat::store_le<uint64_t>(bytes, std::bit_cast<uint64_t>(0.25));
        out.write(reinterpret_cast<const char*>(bytes), 8);
    }
    s = k2200::MakeRegulatorSettings(*buffer, p, dir.Path().string());
    // The override replaces every relative limit, not just the first.
    for (const double r : s.relative) EXPECT_DOUBLE_EQ(r, 0.25);
    // A short file changes nothing.
    {
        // Three bytes cannot fill the eight of a double, so the record's 0.05 applies again and
        // nothing of the earlier 0.25 lingers.
        std::ofstream out(dir.File("regulator/00103"), std::ios::binary | std::ios::trunc);
        out.write("abc", 3);
    }
    s = k2200::MakeRegulatorSettings(*buffer, p, dir.Path().string());
    EXPECT_DOUBLE_EQ(s.relative[0], 0.05);

    // Spectra take the short or the long dynamics interval by their length.
    auto spectrum = MakeBuffer(4, k2200::DataType::Spec, 0, 0, 0, false);
    ASSERT_TRUE(spectrum);
    p.shortDynamicsIntervalSave = 11;
    p.longDynamicsIntervalSave = 22;
    // With the limit at 2^30 samples the spectrum counts as short and takes 11 s; with the limit
    // at 0 it counts as long and takes 22 s.
    p.shortDynamicMaxSamples = 1 << 30;
    EXPECT_EQ(k2200::MakeRegulatorSettings(*spectrum, p, "").saveInterval, 11 * kTicks);
    p.shortDynamicMaxSamples = 0;
    EXPECT_EQ(k2200::MakeRegulatorSettings(*spectrum, p, "").saveInterval, 22 * kTicks);
}

TEST(RegulatorParams, SettingsFromTheScript) {
    auto buffer = MakeBuffer(3, k2200::DataType::Wideband);
    ASSERT_TRUE(buffer);
    k2200::k2200_item item = buffer->Item();
    k2200::CellOptions& o = item.Cell().options;
    // These edits are made on the local item and given to the buffer by SetItem, which therefore
    // has to come before the settings are made.
    o.checkChanges = true;
    o.saveInterval = 60;
    o.absLimits = {1.5};
    // Left empty so that the relative limit has to come from the record's text below.
    o.relLimits = {};
    o.optD = true;
    o.optE = true;
    // The flag goes with the value: the 9 seconds are expected as 90,000,000 ticks in the settings
    // and as a plain 9 in the description.
    item.Cell().hasDelayAfterMin = true;
    item.Cell().delayAfterMin = 9;
    buffer->SetItem(item);
    k2200::RegulatorParams p;
    p.rel = "0.2,0.4";
    const k2200::RegulatorSettings s = k2200::MakeRegulatorSettings(*buffer, p, "");
    EXPECT_TRUE(s.fromScript);
    EXPECT_TRUE(s.checkChanges);
    EXPECT_TRUE(s.intervalBelowMin);
    EXPECT_TRUE(s.ignoreBelow10Hz);
    EXPECT_EQ(s.saveInterval, 60 * kTicks);
    EXPECT_EQ(s.delayAfterMin, 9 * kTicks);
    ASSERT_FALSE(s.absolute.empty());
    EXPECT_DOUBLE_EQ(s.absolute[0], 1.5);
    EXPECT_DOUBLE_EQ(s.relative[0], 0.2);  // completed from the record's leading number
    const auto lines = s.Describe();
    EXPECT_EQ(lines.front(), "params from script");
    // Searched for rather than indexed, because only the first line's position is fixed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "script abs0: 1.5"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "delay after min: 9"), lines.end());
}

} // namespace
} // namespace onlinetest
