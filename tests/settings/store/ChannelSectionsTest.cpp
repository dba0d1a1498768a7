// The instrument and channel sections: channel tables per slot, the
// measurement settings with the old speed-source form, the lists kept only in
// the main file, and the order in which SaveAll writes every section.
#include <gtest/gtest.h>

#include <json/json.h>

#include "core/params/SpeedSourceParam.h"
#include "core/text/TextFile.h"
#include "settings/instrument/SourceSlot.h"
#include "system/config/Config.h"
#include "tests/settings/fakes/SettingsFixture.h"

using settingstest::file_lines;
using settingstest::section_keys;
using settingstest::SettingsTest;
using testsupport::WriteFile;

namespace {

std::vector<std::string> sections(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& line : file_lines(path))
        if (line.size() > 1 && line.front() == '[') names.push_back(line.substr(1, line.size() - 2));
    return names;
}

class ChannelsTest : public SettingsTest {
protected:
    void Load(const std::string& text, bool fromDefaults = true) { LoadMain(text, fromDefaults); }
    Instrument& I() { return Instrument::Global(); }
};

TEST_F(ChannelsTest, MeasSettingsSectionsOfTwoSlots) {
    I().InitCnt(1, 2);
    Load("[meas settings]\ntrig=2\n[meas settings1]\ntrig=5\n[meas settings2]\ntrig=4\nRunupMode=1\n"
         "runup min speed [Hz]=2.5\ndiameter={\"value\":0.3}\nroute trig mode=3\n");
    EXPECT_EQ(meas_settings::Trig(I().GetSlot(0)->Stored()), 2);
    EXPECT_EQ(meas_settings::Trig(I().GetSlot(1)->Stored()), 4);
    EXPECT_EQ(meas_settings::RunupMode(I().GetSlot(1)->Stored()), 1);
    EXPECT_EQ(meas_settings::RunupMinSpeed(I().GetSlot(1)->Stored()), 2.5f);
    EXPECT_EQ(I().GetSlot(1)->settings.quantity.Value(), 0.3);
    EXPECT_EQ(I().GetSlot(1)->settings.flagB, 0);
    Store().SaveAll();
    const auto names = sections(MainFile());
    EXPECT_NE(std::find(names.begin(), names.end(), "meas settings2"), names.end());
    EXPECT_EQ(Saved("meas settings1", "trig"), "5");  // only what the file held
    EXPECT_EQ(section_keys(MainFile(), "meas settings"),
              (std::vector<std::string>{"trig", "TrigMode", "pretrig", "treshold_level", "treshold_chanel",
                                        "use ampl tacho", "ampl tacho hysteresis", "RunupMode", "RunupSpeed",
                                        "RunupTime", "runup min speed [Hz]", "runup max speed [Hz]", "neg averaging",
                                        "settling prolongation", "speed source", "save stream speed",
                                        "route trig mode", "mpx interval [seconds]", "wait trig timeout [seconds]",
                                        "mpx wait trig timeout [seconds]", "diameter"}));
    EXPECT_EQ(Saved("meas settings2", "runup min speed [Hz]"), "2.500000");
}

// A hand-edited or damaged file may hold texts the C library reads as
// infinities or not-a-number: every such key keeps its default.
TEST_F(ChannelsTest, NonFiniteMeasSettingsReadAsTheirDefaults) {
    I().InitCnt(1, 1);
    k2200::PlaceOptions d;  // the defaults
    namespace ms = meas_settings;
    for (const char* text : {"nan", "inf", "-inf", "1e999", "-nan", "infinity"}) {
        SCOPED_TRACE(text);
        const std::string t(text);
        Load("[meas settings]\nRunupSpeed=" + t + "\nRunupTime=" + t + "\nrunup min speed [Hz]=" + t +
             "\nrunup max speed [Hz]=" + t + "\ntreshold_level=" + t + "\nampl tacho hysteresis=" + t + "\n");
        k2200::PlaceOptions& o = I().GetSlot(0)->Stored();
        EXPECT_EQ(ms::RunupSpeed(o), ms::RunupSpeed(d));
        EXPECT_EQ(ms::RunupTime(o), ms::RunupTime(d));
        EXPECT_EQ(ms::RunupMinSpeed(o), ms::RunupMinSpeed(d));
        EXPECT_EQ(ms::RunupMaxSpeed(o), ms::RunupMaxSpeed(d));
        EXPECT_EQ(ms::ThresholdLevel(o), ms::ThresholdLevel(d));
        EXPECT_EQ(ms::AmplTachoHysteresis(o), ms::AmplTachoHysteresis(d));
    }
    // A finite number beside them still reads.
    Load("[meas settings]\nRunupTime=2.5\n");
    EXPECT_EQ(meas_settings::RunupTime(I().GetSlot(0)->Stored()), 2.5f);
}

TEST_F(ChannelsTest, OldSpeedSourceNumberBecomesJson) {
    I().InitCnt(1, 1);
    Load("[meas settings]\nspeed source=2\nspeed source dc channel=3\n");
    const auto* dc = dynamic_cast<const k2200::SpeedSourceDcParam*>(I().GetSlot(0)->settings.speedSource.get());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetKind(), k2200::kSpeedSourceDc);
    EXPECT_EQ(dc->channel, 3u);
    Store().SaveAll();
    const std::string text = Saved("meas settings", "speed source");
    EXPECT_EQ(text.front(), '{');
    Json::Value back;
    Json::Reader().parse(text, back);
    std::unique_ptr<k2200::SpeedSourceParam> parsed;
    ASSERT_TRUE(k2200::SpeedSourceParam::FromJson(back, parsed));
    EXPECT_EQ(parsed->GetKind(), k2200::kSpeedSourceDc);
    // The saved JSON loads back as the same setting.
    Store().LoadAll(true);
    dc = dynamic_cast<const k2200::SpeedSourceDcParam*>(I().GetSlot(0)->settings.speedSource.get());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->channel, 3u);
    // An unreadable text keeps the default setting (none after a reset).
    Load("[meas settings]\nspeed source={broken\n");
    EXPECT_EQ(I().GetSlot(0)->settings.speedSource, nullptr);
}

TEST_F(ChannelsTest, ChannelSectionsAndTheirDefaults) {
    I().InitCnt(1, 1);
    Load("[sensor2]\nsensitivity=50\nICP=off\nname=Acc 2\n[sensorDC1]\nDCOffset=1.5\n"
         "[tacho sensor1]\ntrig_edge=1\npulses per rotation=2.5\n[MACHINE SETTINGS3]\ngroup=7\nfoundation=1\n"
         "[BEARING1]\nident=12\ntype=6205\nrot out=1\nNb=9\n[BEARING2]\nsource=3\n");
    const Instrument& i = I();
    EXPECT_EQ(i.GetStoredAcChannel(1)->sensitivity, 50.0f);
    EXPECT_FALSE(i.GetStoredAcChannel(1)->icp);
    EXPECT_EQ(i.GetStoredAcChannel(1)->name, "Acc 2");
    EXPECT_TRUE(i.GetStoredAcChannel(0)->icp);  // the sensor default, not the slot's
    EXPECT_EQ(i.GetStoredDcChannel(0)->offset, 1.5f);
    EXPECT_TRUE(i.GetStoredDcChannel(0)->unit == k2200::kMV);
    EXPECT_EQ(i.GetStoredTacho(0)->edge, 1);
    EXPECT_EQ(i.GetStoredTacho(0)->pulsesPerRevolution, 2.5);
    EXPECT_TRUE(I().GetSlot(0)->IsTachoPulsesFractional());
    EXPECT_EQ(i.GetMachineSettings(2)->group, 0);
    EXPECT_EQ(i.GetMachineSettings(2)->foundation, 1);
    EXPECT_EQ(i.GetAcPoint(0)->kind, 2);
    EXPECT_EQ(i.GetAcPoint(0)->bearing.type, 12u);
    EXPECT_EQ(i.GetAcPoint(0)->bearing.name, "6205");
    EXPECT_EQ(i.GetAcPoint(0)->outerRingRotates, 1);
    EXPECT_EQ(i.GetAcPoint(0)->bearing.ballCount, 9.0);
    EXPECT_EQ(i.GetAcPoint(0)->bearing.ballDiameter, 1.0);
    EXPECT_EQ(i.GetAcPoint(1)->kind, 0);  // 3 is out of range

    // Without defaults a missing key keeps the value; a missing source is 2 still.
    I().GetAcPoint(0)->kind = 0;
    I().GetStoredAcChannel(0)->sensitivity = 33.0f;
    Load("[OTHER]\n", false);
    EXPECT_EQ(i.GetStoredAcChannel(0)->sensitivity, 33.0f);
    EXPECT_EQ(i.GetAcPoint(0)->kind, 2);
    EXPECT_EQ(i.GetAcPoint(0)->bearing.name, "6205");

    Store().SaveAll();
    EXPECT_EQ(Saved("BEARING1", "rot out"), "1");
    EXPECT_EQ(Saved("sensor2", "ICP"), "off");
    EXPECT_EQ(section_keys(MainFile(), "sensorDC1"),
              (std::vector<std::string>{"DCSensitivity", "DCOffset", "UnitId", "Prefix", "UserUnit",
                                        "UserUnit Code Page", "angle", "name"}));
    EXPECT_EQ(section_keys(MainFile(), "BEARING3"),
              (std::vector<std::string>{"source", "ident", "type", "rot out", "flags", "Nb", "Bd", "Pd", "Ca", "FTF",
                                        "BSF", "BPFO", "BPFI"}));
    EXPECT_EQ(section_keys(MainFile(), "tacho sensor1"),
              (std::vector<std::string>{"trig_th", "trig_edge", "pulses per rotation", "min speed [hz]",
                                        "speed_mul"}));
}

TEST_F(ChannelsTest, ShorterRecentBearingListRemovesEveryStaleSection) {
    std::string file;
    for (int k = 1; k <= 5; ++k)
        file += "[BEARING RECENTLY USED " + std::to_string(k) + "]\ntype=B" + std::to_string(k) + "\nBPFO=" +
                std::to_string(k) + "\n";
    Load(file);
    ASSERT_EQ(I().recentBearings.size(), 5u);
    EXPECT_EQ(I().recentBearings[0].bearing.bpfo, 1.0);
    EXPECT_EQ(I().recentBearings[0].bearing.ballCount, 0.0);
    I().recentBearings.resize(3);
    Store().SaveRecentBearings();
    const auto names = sections(MainFile());
    for (const char* gone : {"BEARING RECENTLY USED 4", "BEARING RECENTLY USED 5"})
        EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
    // The dropped bearings do not come back.
    Store().LoadAll(true);
    EXPECT_EQ(I().recentBearings.size(), 3u);
    EXPECT_EQ(I().recentBearings.back().bearing.name, "B3");
    EXPECT_EQ(section_keys(MainFile(), "BEARING RECENTLY USED 1"),
              (std::vector<std::string>{"type", "BPFO", "ident", "flags", "Nb", "Bd", "Pd", "Ca", "FTF", "BSF",
                                        "BPFI"}));
}

TEST_F(ChannelsTest, RecentBearingsSkipEmptyTypesAndMergeDuplicates) {
    Load("[BEARING RECENTLY USED 1]\ntype=A\n[BEARING RECENTLY USED 2]\ntype=\n"
         "[BEARING RECENTLY USED 3]\ntype=B\n[BEARING RECENTLY USED 4]\ntype=A\n");
    ASSERT_EQ(I().recentBearings.size(), 2u);
    EXPECT_EQ(I().recentBearings[0].bearing.name, "B");
    EXPECT_EQ(I().recentBearings[1].bearing.name, "A");
}

TEST_F(ChannelsTest, PhaseShiftFrequencies) {
    Load("[PHASE SHIFT FREQUENCIES]\n1=50\n2=0\n3=60\n4=50\n5=x\n");
    EXPECT_EQ(I().phaseShiftFrequencies, (std::vector<double>{60.0, 50.0}));
    I().phaseShiftFrequencies = {25.0};
    Store().SaveAll();
    EXPECT_EQ(section_keys(MainFile(), "PHASE SHIFT FREQUENCIES"), std::vector<std::string>{"1"});
    EXPECT_EQ(Saved("PHASE SHIFT FREQUENCIES", "1"), "25.000000");
}

TEST_F(ChannelsTest, ProfilesNeverHoldTheMainFileLists) {
    std::filesystem::create_directories(ProfilesDir());
    WriteFile(ProfilesDir() + "/P.cfg", "[PHASE SHIFT FREQUENCIES]\n1=99\n[BEARING RECENTLY USED 1]\ntype=Z\n");
    Load("[PHASE SHIFT FREQUENCIES]\n1=50\n[BEARING RECENTLY USED 1]\ntype=M\n");
    ASSERT_TRUE(Store().SwitchProfile("P"));
    // The profile's lists were not read; the main file's stay.
    EXPECT_EQ(I().phaseShiftFrequencies, std::vector<double>{50.0});
    ASSERT_EQ(I().recentBearings.size(), 1u);
    EXPECT_EQ(I().recentBearings[0].bearing.name, "M");
    ASSERT_TRUE(Store().SaveProfileAs("Q"));
    const auto names = sections(ProfilesDir() + "/Q.cfg");
    EXPECT_EQ(std::find(names.begin(), names.end(), "PHASE SHIFT FREQUENCIES"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "BEARING RECENTLY USED 1"), names.end());
}

TEST_F(ChannelsTest, SpeedCheck) {
    Load("[SPEED CHECK]\nuse=on\nchannel=2\nexpected speed hz=25\ntolerance percent=10\n");
    const k2200::SpeedCheckSettings& c = ModuleSettings::Global().speedCheck;
    EXPECT_EQ(c.on, 1);
    EXPECT_EQ(c.channel, 2);
    EXPECT_EQ(c.expectedSpeed, 25.0);
    EXPECT_EQ(c.tolerancePercent, 10u);
    EXPECT_EQ(c.resolution, 0.5);
    Store().SaveSpeedCheck();
    EXPECT_EQ(Saved("SPEED CHECK", "use"), "1");
    Load("[OTHER]\n", true);
    EXPECT_EQ(ModuleSettings::Global().speedCheck.on, 0);
}

TEST_F(ChannelsTest, SaveAllWritesTheSectionsInTheirOrder) {
    I().InitCnt(1, 2);
    ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed = false;
    I().recentBearings.resize(1);
    I().recentBearings[0].bearing.name = "R";
    I().phaseShiftFrequencies = {50.0};
    Store().Open(MainFile(), ProfilesDir());
    Store().SaveAll();
    std::vector<std::string> expected = {"globals", "SPEC EVALUATION", "PROFILE", "INSTRUMENT", "LOG"};
    for (int n = 1; n <= 8; ++n) expected.push_back("sensor" + std::to_string(n));
    for (int n = 1; n <= 8; ++n) expected.push_back("MACHINE SETTINGS" + std::to_string(n));
    for (int n = 1; n <= 8; ++n) expected.push_back("BEARING" + std::to_string(n));
    for (int n = 1; n <= 4; ++n) expected.push_back("sensorDC" + std::to_string(n));
    expected.push_back("tacho sensor1");
    expected.push_back("meas settings");
    expected.push_back("meas settings2");
    for (const char* s : {"MULTIPLEXER", "SPEC SETTINGS", "RUNUP GLOBALS", "BEARING RECENTLY USED 1", "KORIM",
                          "LUBRI", "BALANCER", "PHASE SHIFT FREQUENCIES", "SPEED CHECK", "Wav Export", "ULTRASOUND",
                          "Ultrasound Sensor", "IR CAMERA", "STETHOSCOPE", "SHORTCUTS", "MCA", "MCA SENSOR 1",
                          "MCA SENSOR 2", "MCA SENSOR 3", "MCA SENSOR 4"})
        expected.push_back(s);
    // PROFILE comes from Open, before anything was saved.
    std::vector<std::string> got = sections(MainFile());
    std::rotate(got.begin(), got.begin() + 1, got.begin() + 3);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(section_keys(MainFile(), "MULTIPLEXER"),
              (std::vector<std::string>{"port", "baud", "set icp", "dc and tacho multiplexed"}));
    EXPECT_EQ(section_keys(MainFile(), "RUNUP GLOBALS"),
              (std::vector<std::string>{"max memory size", "time unit", "length", "trend axe", "online trend minutes",
                                        "max readings"}));
    EXPECT_EQ(section_keys(MainFile(), "LOG"),
              (std::vector<std::string>{"loglevel", "use sending logs", "log data heads", "log data", "log opc saves",
                                        "log loops", "log loops files", "log loops lines", "log alive", "log sulve"}));
    EXPECT_EQ(section_keys(MainFile(), "MCA"),
              (std::vector<std::string>{"3 ch", "ch1", "ch2", "ch3", "pole pairs", "rotor bars", "line freq",
                                        "speed freq"}));
    EXPECT_EQ(section_keys(MainFile(), "BALANCER").size(), 25u);
    EXPECT_EQ(section_keys(MainFile(), "Wav Export"),
              (std::vector<std::string>{"ac1", "ac2", "ac3", "ac4", "range.type", "range.value", "mixer", "tacho"}));
    EXPECT_EQ(section_keys(MainFile(), "IR CAMERA"),
              (std::vector<std::string>{"unit", "emissivity", "color spectrum", "is user scale", "scale minimum",
                                        "scale maximum"}));
    EXPECT_EQ(section_keys(MainFile(), "SPEED CHECK"),
              (std::vector<std::string>{"use", "channel", "expected speed hz", "tolerance percent", "resolution hz"}));

    // A fresh store on the same file reads back what was saved.
    I().GetSlot(1)->settings.sensors[2].name = "back";
    Store().SaveAll();
    I().GetSlot(1)->settings.sensors[2].name.clear();
    SettingsStore fresh;
    fresh.Open(MainFile(), ProfilesDir());
    fresh.LoadAll(true);
    EXPECT_EQ(I().GetSlot(1)->settings.sensors[2].name, "back");
}

} // namespace
