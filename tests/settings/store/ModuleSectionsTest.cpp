// The log and module sections: defaults, clamps, which keys are read but
// never written, and the bool forms of the two kinds of section.
#include <gtest/gtest.h>

#include "core/text/TextFile.h"
#include "system/config/Config.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/Utf16Bytes.h"

using settingstest::SettingsTest;
using testsupport::WriteFile;

namespace {

// Adds two shorthands to the shared settings fixture: one runs a settings text through the store,
// the other reaches the process-wide ModuleSettings. Because that object is global, a value set
// before a load is still there when the load runs. The tests use this to tell a key that falls
// back to its default from one that keeps its current value.
class ModulesTest : public SettingsTest {
protected:
    // With fromDefaults true, a missing or unreadable shortcut key goes back to its default; with
    // false it keeps the value in memory. The log section ignores the flag.
    void Load(const std::string& text, bool fromDefaults = true) { LoadMain(text, fromDefaults); }
    ModuleSettings& M() { return ModuleSettings::Global(); }
};

TEST_F(ModulesTest, SavedBytesOfBothKindsOfSection) {
    Store().Open(MainFile(), ProfilesDir());
    // Sections land in the file in the order they are first saved, so moving one of these calls
    // changes the expected bytes. No load runs here, so the nine shortcut values are those the
    // globals already hold: 26 at key 1, 16 at key 8, 0 elsewhere.
    M().stethoscope.stereo = true;
    M().lubri.channel = 2;
    Store().SaveStethoscope();
    Store().SaveLubri();
    Store().SaveShortcuts();
    // The INI object's sections write "1"/"0", the store's "on"/"off"; UTF-16
    // with its mark and CR LF.
    EXPECT_EQ(testsupport::ReadFile(MainFile()),
              "\xFF\xFE" + testsupport::utf16("[PROFILE]\r\nname=\r\n[STETHOSCOPE]\r\nstereo=1\r\n[LUBRI]\r\n"
                                             "channel=2\r\n[SHORTCUTS]\r\n1=26\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n"
                                             "6=0\r\n7=0\r\n8=16\r\n9=0\r\n"));
}

TEST_F(ModulesTest, Shortcuts) {
    // Keys count from 1 and the array from 0, so key 1 lands in s[0]. Its value 40 is too large
    // and is clamped to 31.
    Load("[SHORTCUTS]\n1=40\n2=x\n3=7\n");
    // A reference, so the checks further down see what each later load put into the global.
    const auto& s = InstrumentGlobals::Global().shortcuts;
    EXPECT_EQ(s[0], 31);
    EXPECT_EQ(s[1], 0);   // "x" keeps the default
    EXPECT_EQ(s[2], 7);
    EXPECT_EQ(s[7], 16);

    InstrumentGlobals::Global().shortcuts[1] = 5;
    // Without defaults, the unreadable "x" leaves the 5 set just above, where the first load gave
    // 0 for the same text.
    Load("[SHORTCUTS]\n2=x\n", false);
    EXPECT_EQ(s[1], 5);
    // A file without the section still resets all nine entries when defaults are asked for,
    // including the 7 loaded earlier.
    Load("[OTHER]\nk=1\n", true);
    EXPECT_EQ(s, (std::array<int32_t, 9>{26, 0, 0, 0, 0, 0, 0, 16, 0}));
}

TEST_F(ModulesTest, RunupDefaultsKeepMaxReadings) {
    // None of these three keys is in the loaded text. The load resets two of them, 5 to 1000 and 9
    // to 0, but leaves maxReadings at 12. The stored time unit 5 comes out as 0.
    M().runup.maxReadings = 12;
    M().runup.maxMemorySize = 5;
    M().runup.length = 9;
    Load("[RUNUP GLOBALS]\ntime unit=5\n");
    EXPECT_EQ(M().runup.maxReadings, 12);
    EXPECT_EQ(M().runup.maxMemorySize, 1000);
    EXPECT_EQ(M().runup.length, 0);
    EXPECT_EQ(M().runup.timeUnit, 0);

    RunupGlobals r;
    // Memory size: 0 gives 1 MiB; above 10000 and negative sizes give 10000 MiB.
    const std::pair<int32_t, uint64_t> sizes[] = {
        {0, 1048576u}, {1, 1048576u}, {5000, 5000ull * 1048576u}, {10000, 10000ull * 1048576u},
        {20000, 10000ull * 1048576u}, {-1, 10000ull * 1048576u}, {INT32_MIN, 10000ull * 1048576u}};
    // The byte counts need 64 bits: 5000 MiB is 5242880000, already above the 32-bit limit of
    // 4294967295, hence the ull factors in the table.
    for (const auto& [mib, bytes] : sizes) {
        r.maxMemorySize = mib;
        EXPECT_EQ(r.GetMaxMemoryBytes(), bytes) << mib;
    }
    r.length = 2;
    r.timeUnit = 1;
    // The duration is a 64-bit value too; 72000000000 would not fit in 32 bits.
    EXPECT_EQ(r.GetMaxDuration(), 72000000000LL);
    r.maxReadings = 3;
    // Both arguments count. With the limit at 3, the pair 4 and 3 reaches it, while lowering the
    // second to 2 or the first to 3 does not.
    EXPECT_TRUE(r.IsReadingLimitReached(4, 3));
    EXPECT_FALSE(r.IsReadingLimitReached(4, 2));
    EXPECT_FALSE(r.IsReadingLimitReached(3, 3));
}

TEST_F(ModulesTest, WavExportReadsAsManyValuesAsTheListHolds) {
    // The list has four entries, so ac5 has no place and is dropped, and ac2 to ac4 keep 1.0. The
    // two bools show that "on" and "1" are both accepted when reading.
    Load("[Wav Export]\nac1=2.5\nac5=9\nrange.type=3\nmixer=on\ntacho=1\n");
    EXPECT_EQ(M().wavExport.ac, (std::vector<double>{2.5, 1.0, 1.0, 1.0}));
    EXPECT_EQ(M().wavExport.rangeType, 3);
    EXPECT_TRUE(M().wavExport.mixer);
    EXPECT_TRUE(M().wavExport.tacho);
    Store().SaveWavExport();
    EXPECT_EQ(Saved("Wav Export", "ac1"), "2.500000");
    // Loaded as "on" but saved as "1": the section writes its own bool form, not the text it
    // found.
    EXPECT_EQ(Saved("Wav Export", "mixer"), "1");
    EXPECT_EQ(Saved("Wav Export", "range.value"), "1.500000");
}

TEST_F(ModulesTest, LogSection) {
    Load("[LOG]\nlog density=on\n");
    EXPECT_TRUE(M().log.logDensity);
    EXPECT_FALSE(M().log.logData);
    // A file that lacks it never gets it.
    WriteFile(MainFile(), "");
    Store().Open(MainFile(), ProfilesDir());
    // SaveAll adds "log alive" to the emptied file, so the absence of "log density" is a rule for
    // that key and not for the whole section.
    Store().SaveAll();
    EXPECT_EQ(Saved("LOG", "log density"), "<none>");
    EXPECT_EQ(Saved("LOG", "log alive"), "on");

    // The log's level comes from and goes to the application log.
    Load("[LOG]\nloglevel=3\nlog loops lines=5\n");
    EXPECT_EQ(k2200::app_log().GetLevel(), 3);
    EXPECT_EQ(M().log.logLoopsLines, 5);
    // Missing keys keep the current values, whatever the argument.
    M().log.logSulve = true;
    Load("[LOG]\n", true);
    EXPECT_TRUE(M().log.logSulve);
}

TEST_F(ModulesTest, BalancerUnitsWithTheirDetectionType) {
    InstrumentGlobals::Global().balancer.detection = 2;
    InstrumentGlobals::Global().balancer.massUnit = k2200::kOz;
    Store().Open(MainFile(), ProfilesDir());
    Store().SaveBalancerUnits();
    EXPECT_EQ(Saved("BALANCER", "amplitude detect type"), "2");
    EXPECT_EQ(Saved("BALANCER", "mass UnitId"), std::to_string(k2200::kUnitOunce));
    k2200::TextFile file;
    std::vector<std::string> lines;
    // The && keeps ReadLines from running on a file that did not open, and the ASSERT ends the
    // test before the lines are used.
    ASSERT_TRUE(file.OpenRead(MainFile()) && file.ReadLines(lines));
    // Right after the amplitude unit.
    const auto at = std::find(lines.begin(), lines.end(), "amplitude UserUnit Code Page=0");
    // Must be an ASSERT: with no match, at is the end iterator and the next line would read past
    // it.
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "amplitude detect type=2");

    // Loading ignores the detection type; with defaults the units are reset first.
    InstrumentGlobals::Global().balancer.detection = 1;
    // The file still holds detection type 2 from the save, yet the 1 in memory stays. The mass
    // unit shows that the rest of the section was loaded.
    Store().LoadAll(false);
    EXPECT_EQ(InstrumentGlobals::Global().balancer.detection, 1u);
    EXPECT_TRUE(InstrumentGlobals::Global().balancer.massUnit == k2200::kOz);
    WriteFile(MainFile(), "[BALANCER]\nspeed UnitId=13\n");
    Store().Open(MainFile(), ProfilesDir());
    // The new file has only the speed unit, so the mass unit goes from ounce back to gram while
    // the speed unit takes its id 13 from the file.
    Store().LoadAll(true);
    EXPECT_TRUE(InstrumentGlobals::Global().balancer.massUnit == k2200::kGram);
    EXPECT_EQ(InstrumentGlobals::Global().balancer.speedUnit.id, 13u);
}

TEST_F(ModulesTest, LongTermAverageIsReadButNeverWritten) {
    Load("[LONG TERM AVG]\nreport=2\ncreate trend=1\ninterval2 [sec]=60\n");
    EXPECT_EQ(M().longTermAvg.report, 2);
    EXPECT_TRUE(M().longTermAvg.createTrend);
    EXPECT_EQ(M().longTermAvg.interval2, 60u);
    EXPECT_EQ(M().longTermAvg.interval1, 3600u);
    // The changed value lives in memory only. SaveAll leaves the file's "1" alone, so the next
    // load brings true back.
    M().longTermAvg.createTrend = false;
    Store().SaveAll();
    EXPECT_EQ(Saved("LONG TERM AVG", "create trend"), "1");
    Store().LoadAll(true);
    EXPECT_TRUE(M().longTermAvg.createTrend);
}

TEST_F(ModulesTest, KorimLubriStethoscopeIrCamera) {
    Load("[KORIM]\nchannel=258\nfmin=12.5\n[LUBRI]\nchannel=3\n[STETHOSCOPE]\nstereo=on\n"
         "[IR CAMERA]\nunit=11\nemissivity=0.5\nis user scale=true\n");
    // The channel keeps the low 8 bits of the stored number: 258 - 256 = 2.
    EXPECT_EQ(M().korim.channel, 2);
    // The key "fmin" fills velfmin; accfmin is not touched by it and has its own default.
    EXPECT_EQ(M().korim.velfmin, 12.5f);
    EXPECT_EQ(M().korim.accfmin, 500.0f);
    EXPECT_EQ(M().korim.spare, 5u);
    EXPECT_EQ(M().lubri.channel, 3);
    EXPECT_TRUE(M().stethoscope.stereo);
    EXPECT_EQ(M().irCamera.unit.id, 11u);
    EXPECT_EQ(M().irCamera.unit.prefix, k2200::kNoPrefix);
    EXPECT_EQ(M().irCamera.emissivity, 0.5f);
    EXPECT_TRUE(M().irCamera.isUserScale);
    // Neither playbackSpeed nor gain is in the loaded text. Saving writes stereo but no gain key,
    // and the later load without the section puts the speed back to 1.0.
    M().stethoscope.playbackSpeed = 3.0;
    Store().SaveAll();
    EXPECT_EQ(Saved("STETHOSCOPE", "stereo"), "1");
    EXPECT_EQ(Saved("STETHOSCOPE", "gain"), "<none>");
    EXPECT_EQ(Saved("KORIM", "fmin"), "12.500000");
    EXPECT_EQ(Saved("IR CAMERA", "is user scale"), "1");
    Load("[OTHER]\n", true);
    EXPECT_EQ(M().stethoscope.playbackSpeed, 1.0);
}

TEST_F(ModulesTest, McaAndItsSensors) {
    Load("[MCA]\n3 ch=0\nch1=4\nch2=260\npole pairs=70000\nrotor bars=28\nline freq=50\n"
         "[MCA SENSOR 2]\nsensitivity=25\nICP=on\n");
    EXPECT_FALSE(M().mca.threephase);
    EXPECT_EQ(M().mca.channel, 4);
    EXPECT_EQ(M().mca.channel2, 4);   // 260, low 8 bits
    EXPECT_EQ(M().mca.channel3, 2);
    EXPECT_EQ(M().mca.poles, 1);      // does not fit 16 bits
    EXPECT_EQ(M().mca.rotorBars, 28);
    EXPECT_EQ(M().mca.lineFreq, 50.0f);
    EXPECT_EQ(M().mca.speedFreq, -1.0f);
    // Section numbers start at 1 and the array at 0, so [MCA SENSOR 2] fills sensors[1]. The
    // others get defaults that depend on their place: ampere for the first, g for the fourth.
    const auto& sensors = Instrument::Global().mcaSensors;
    EXPECT_EQ(sensors[1].sensitivity, 25.0f);
    EXPECT_TRUE(sensors[1].icp);
    EXPECT_EQ(sensors[0].sensitivity, 10.0f);
    EXPECT_TRUE(sensors[0].unit == k2200::kAmpere);
    EXPECT_TRUE(sensors[3].unit == k2200::kG);

    Store().SaveMca();
    EXPECT_EQ(Saved("MCA", "3 ch"), "0");
    // The reduced value is what gets saved, so the 260 of the file is replaced by 4.
    EXPECT_EQ(Saved("MCA", "ch2"), "4");
    EXPECT_EQ(Saved("MCA SENSOR 2", "sensitivity"), "25.000000");
    // One save uses both bool forms: "0" for the key in [MCA], "on" for the key in the sensor
    // section.
    EXPECT_EQ(Saved("MCA SENSOR 2", "ICP"), "on");
    EXPECT_EQ(Saved("MCA SENSOR 4", "UnitId"), std::to_string(k2200::kUnitG));
}

TEST_F(ModulesTest, UltrasoundAndItsSensor) {
    // Two sections fill one object, the second its nested sensor. That sensor's defaults are its
    // own: ICP is off here, while a plain Sensor has it on, as the layout test below shows.
    Load("[ULTRASOUND]\ndb max=90\n[Ultrasound Sensor]\nname=Probe\n");
    EXPECT_EQ(M().ultrasound.dbMin, 0);
    EXPECT_EQ(M().ultrasound.dbMax, 90);
    EXPECT_EQ(M().ultrasound.sensor.name, "Probe");
    EXPECT_FALSE(M().ultrasound.sensor.icp);
    EXPECT_EQ(M().ultrasound.sensor.sensitivity, 200.0f);
    EXPECT_TRUE(M().ultrasound.sensor.unit == k2200::kPa);
}

TEST_F(ModulesTest, SensorSectionLayout) {
    Store().Open(MainFile(), ProfilesDir());
    k2200::Sensor sensor;
    sensor.sensitivity = 10.5f;
    sensor.name = "Acc";
    sensor.sourceType = 1;
    sensor.sourceSerial = 1234;
    sensor.dcChannel = 2;
    // Fields not set above are written with the Sensor's own defaults. The angle's default is
    // FLT_MAX, which six-decimal text spells out in full.
    Store().WriteSensorSection("sensor1", sensor);
    Store().Flush();
    k2200::TextFile file;
    std::vector<std::string> lines;
    ASSERT_TRUE(file.OpenRead(MainFile()) && file.ReadLines(lines));
    const std::vector<std::string> expected = {
        "[sensor1]", "sensitivity=10.500000", "ICP=on",
        "angle=340282346638528859811704183484516925440.000000", "gap channel=2", "name=Acc", "source type=1",
        "source_sn=1234", "source_channel=0", "source_sensitivity=1.000000", "UnitId=8", "Prefix=4", "UserUnit=",
        "UserUnit Code Page=0"};
    // Only the tail of the file is compared, since [PROFILE] stands before the sensor section. The
    // cast makes the size signed for the iterator arithmetic.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);

    WriteFile(MainFile(), "[s]\nsource type=3\nname=" + std::string(200, 'n') + "\ngap channel=-1\n");
    Store().Open(MainFile(), ProfilesDir());
    k2200::Sensor back;
    // Each stored value breaks a limit: source type 3 becomes 0, the 200-character name is cut to
    // 127, and channel -1 keeps its low 8 bits, 255.
    Store().ReadSensorSection("s", back, k2200::Sensor());
    EXPECT_EQ(back.sourceType, 0u);
    EXPECT_EQ(back.name.size(), 127u);
    EXPECT_EQ(back.dcChannel, 255);
}

TEST_F(ModulesTest, MultiplexerInstrumentAndBattery) {
    Load("[MULTIPLEXER]\nport=3\ndc and tacho multiplexed=off\n[INSTRUMENT]\ndc input in mA=on\n"
         "[BATTERY LEVELS]\ncritical=7\n");
    EXPECT_EQ(M().multiplexer.port, 3);
    EXPECT_FALSE(M().multiplexer.dcAndTachoMultiplexed);
    EXPECT_EQ(M().multiplexer.baud, 115200);
    EXPECT_TRUE(M().instrument.dcInputInMilliamps);
    // The flag sits in ModuleSettings but decides the unit that the separate Instrument object
    // reports.
    EXPECT_TRUE(Instrument::Global().GetDcUnit() == k2200::kMA);
    // Battery levels have their own load call and are held as text, so a missing level is an empty
    // string and not a number.
    Store().LoadBatteryLevels();
    EXPECT_EQ(M().battery.critical, "7");
    EXPECT_EQ(M().battery.shutdown, "");
    // Both keys are there afterwards, the empty one included.
    ASSERT_NE(Store().config->FindValue("BATTERY LEVELS", "shutdown"), nullptr);
    EXPECT_EQ(*Store().config->FindValue("BATTERY LEVELS", "shutdown"), "");
}

TEST_F(ModulesTest, SpecSettingsThroughTheParameters) {
    Load("[SPEC SETTINGS]\ndetect=2\nmetric x=1\nharmonic lines=12\nsideband lines=bad\n");
    auto& p = InstrumentGlobalGraphProperties::Global();
    EXPECT_EQ(p.valueType, k2200::ValueTypes::PeakPeak);
    EXPECT_EQ(p.axeX, k2200::AxeMetrics::Log);
    EXPECT_EQ(p.harmonicLines, 12u);
    // The unreadable "bad" gives the default 8.
    EXPECT_EQ(p.sidebandLines, 8u);
    p.periodicLines = 20;
    Load("[SPEC SETTINGS]\n", false);
    EXPECT_EQ(p.periodicLines, 20u);
    Load("[SPEC SETTINGS]\n", true);
    EXPECT_EQ(p.periodicLines, 8u);
    EXPECT_EQ(p.valueType, k2200::ValueTypes::Rms);
    p.harmonicLines = 5;
    Store().SaveSpecSettings();
    EXPECT_EQ(Saved("SPEC SETTINGS", "harmonic lines"), "5");
    // The number follows the value type in memory: 2 was read as PeakPeak, and Rms, set by the
    // last load, is saved as 3.
    EXPECT_EQ(Saved("SPEC SETTINGS", "detect"), "3");
}

} // namespace
