/*
 * Checks how a KpConfig travels as text: as key=value lines, as comma-separated messages and as a
 * calibration file with sections. Configurations are mostly compared through their written lines,
 * which do not contain the stamp, so the stamp has checks of its own. ParseConfigMessage gives the
 * target a new nonzero stamp, and CopyIfChanged decides by that stamp alone. File names are
 * restricted when they arrive in a message, but paths in the calibration file are taken as they
 * are.
 */
#include "settings/store/KpConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <functional>

#include "settings/paths/AppPaths.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

// Turns a configuration into comparable text. The group names become key prefixes, and the order
// is meas, qr7, output; the calibration file puts output before qr7.
KpLines AllLines(const KpConfig& config, const std::string& separator = "=") {
    KpLines lines;
    WriteMeasGroup(lines, "meas", separator, config.meas);
    WriteViewGroup(lines, "qr7", separator, config.qr7);
    WriteOutputGroup(lines, "output", separator, config.output);
    return lines;
}

TEST(KpConfig, DefaultsAsTheBenchSeesThem) {
    const KpLines expected = {
        "meas.sensor.file=",           "meas.sensor.sensitivity=1", "meas.sensor.unit=mV",
        "meas.board.fsc=32768",        "meas.board.channel=0",      "meas.board.icp=0",
        "meas.board.turnOffHipass=0",  "meas.filters.useDcCanceler=0", "meas.filters.useFir=0",
        "meas.filters.hp=0",           "meas.filters.lp=0",         "meas.filters.useEnvelope=0",
        "meas.proc.settlingLen=65536", "meas.proc.measLen=32768",   "meas.proc.measCnt=5",
        "meas.proc.useSettlingHann=0", "meas.proc.viewPeriods=4",   "qr7.view=0",
        "qr7.exportCsv=0",             "qr7.csvPath=",              "output.value=0",
        "output.unit=mV",              "output.tolerance=10",       "output.maxDvt=0.1",
    };
    EXPECT_EQ(AllLines(KpConfig(0)), expected);
}

TEST(KpConfig, DoublesInSixSignificantDigits) {
    KpConfig config;
    // Six significant digits lose precision on writing: 123456789 becomes 1.23457e+08. Large or
    // very small values switch to exponent form.
    const std::pair<double, std::string> cases[] = {
        {1.0, "1"}, {0.1, "0.1"}, {32768.0, "32768"}, {1e-06, "1e-06"}, {123456789.0, "1.23457e+08"}, {-2.5, "-2.5"},
    };
    for (const auto& [value, text] : cases) {
        config.meas.filters.hp = value;
        KpLines lines;
        WriteFilterGroup(lines, "", "=", config.meas.filters);
        // The filter group writes useDcCanceler and useFir first, so hp is the third line. An
        // empty prefix adds no dot before the key.
        EXPECT_EQ(lines[2], "hp=" + text);
    }
}

TEST(KpConfig, SetConfigurationText) {
    // Each row changes a default configuration by hand and expects the message to do the same; an
    // empty body means that nothing may change. The last of two equal keys wins, empty entries are
    // skipped, and text after a number is ignored, so "1.5e2mV" gives 150. Out-of-range values are
    // refused, not wrapped: channel takes 255 but not 256. A negative settlingLen is valid, a
    // negative measLen is not.
    struct Case {
        const char* text;
        std::function<void(KpConfig&)> expect;
    } cases[] = {
        {"", [](KpConfig&) {}},
        {"meas.board.channel=3,meas.board.channel=1", [](KpConfig& c) { c.meas.board.channel = 1; }},
        {"meas.board.icp=1,meas.filters.hp=5.5", [](KpConfig& c) { c.meas.board.icp = true; c.meas.filters.hp = 5.5; }},
        {",,meas.proc.measCnt=7,,,output.unit=g,", [](KpConfig& c) { c.meas.proc.measCnt = 7; c.output.unit = "g"; }},
        {"output.unit=", [](KpConfig& c) { c.output.unit = ""; }},
        {"meas.proc.settlingLen=  -12 samples", [](KpConfig& c) { c.meas.proc.settlingLen = -12; }},
        {"meas.sensor.sensitivity=1.5e2mV", [](KpConfig& c) { c.meas.sensor.sensitivity = 150; }},
        {"unknown.key=5,meas.board=2", [](KpConfig&) {}},
        // Values that are not numbers of the field's type leave the field.
        {"meas.board.channel=256,meas.board.icp=2,meas.proc.measLen=-1,meas.filters.lp=abc",
         [](KpConfig&) {}},
        {"meas.filters.hp=nan,meas.filters.lp=inf,meas.board.fsc=99999999999", [](KpConfig&) {}},
        {"meas.board.channel=255,qr7.view=1,qr7.exportCsv=1",
         [](KpConfig& c) { c.meas.board.channel = 255; c.qr7.view = 1; c.qr7.exportCsv = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KpConfig config;
        KpConfig expected;
        c.expect(expected);
        ParseConfigMessage(c.text, config);
        // This holds even for the empty text and for messages with only unknown keys or refused
        // values.
        EXPECT_NE(config.stamp, 0) << "a new stamp every time";
        EXPECT_EQ(AllLines(config), AllLines(expected));
    }
}

TEST(KpConfig, StampsAreNewAndDecideTheCopy) {
    KpConfig a, b;
    ParseConfigMessage("meas.board.channel=2", a);
    ParseConfigMessage("meas.board.channel=3", b);
    EXPECT_NE(a.stamp, b.stamp) << "two texts in the same millisecond still differ";
    KpConfig target;
    EXPECT_TRUE(KpConfig::CopyIfChanged(a, target));
    EXPECT_EQ(target.stamp, a.stamp);
    EXPECT_EQ(target.meas.board.channel, 2);
    // The content differs (channel 3 against 2) but the stamp is the same, so the copy is refused
    // and the target keeps 2. Code that edits a configuration directly has to renew the stamp for
    // the edit to be passed on.
    KpConfig sameStamp = b;
    sameStamp.stamp = a.stamp;
    EXPECT_FALSE(KpConfig::CopyIfChanged(sameStamp, target)) << "equal stamps count as equal";
    EXPECT_EQ(target.meas.board.channel, 2);
}

TEST(KpConfig, StampsNeverRepeatWhenManyComeInOneMillisecond) {
    // A burst runs the stamps ahead of the tick count; the next millisecond's
    // tick must not give one of them again.
    std::set<int32_t> seen;
    // Twenty milliseconds span many ticks, so the loop covers both the burst within one tick and
    // the step to the next.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const int32_t stamp = NewKpStamp();
        // Zero is what a configuration read from the calibration file carries, so no new stamp may
        // be 0.
        EXPECT_NE(stamp, 0);
        ASSERT_TRUE(seen.insert(stamp).second) << "stamp " << stamp << " given twice";
    }
}

// Sets the application paths to a new temporary folder before each test, so DataDir and CalibCfg
// are valid there, and captures the log.
class KpConfigFiles : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::Init(dir.File("work"), dir.File("bin/tandril")); }
    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
};

TEST_F(KpConfigFiles, BenchNamesOnlyPlainFilesInTheDataFolder) {
    KpConfig config;
    // Both fields start with paths that no row sends, so a refused name shows as an unchanged
    // field.
    config.meas.sensor.file = "/keep/sens.txt";
    config.qr7.csvPath = "/keep/report.csv";
    struct Case {
        const char* value;
        bool taken;
    } cases[] = {
        {"sens.txt", true},      {"../sens.txt", false}, {"/etc/passwd", false}, {"a/b.txt", false},
        {"a\\b.txt", false},     {"..", false},          {".", false},           {"x\x01y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Messages from the row before would otherwise satisfy the checks of this one.
        log.Clear();
        KpConfig parsed = config;
        ParseConfigMessage(std::string("meas.sensor.file=") + c.value + ",qr7.csvPath=" + c.value, parsed);
        if (c.taken) {
            // A plain name is not stored as sent but is joined to the data folder.
            EXPECT_EQ(parsed.meas.sensor.file, AppPaths::DataDir() + "/" + c.value);
            EXPECT_EQ(parsed.qr7.csvPath, AppPaths::DataDir() + "/" + c.value);
        } else {
            EXPECT_EQ(parsed.meas.sensor.file, "/keep/sens.txt");
            EXPECT_EQ(parsed.qr7.csvPath, "/keep/report.csv");
            EXPECT_TRUE(log.Contains("meas.sensor.file ignored"));
            EXPECT_TRUE(log.Contains("qr7.csvPath ignored"));
        }
    }
    KpConfig cleared = config;
    ParseConfigMessage("meas.sensor.file=", cleared);
    EXPECT_EQ(cleared.meas.sensor.file, "") << "an empty name means the configured sensitivity";
}

TEST_F(KpConfigFiles, CalibCfgRoundTripsAndKeepsLocalPaths) {
    const std::string path = AppPaths::CalibCfg();
    std::filesystem::create_directories(AppPaths::DataDir());
    KpConnection connection;
    KpConfig config;
    ASSERT_TRUE(WriteCalibCfg(path, connection, config));
    KpConnection readConnection;
    // This baud rate and the count of 99 below are not defaults, so equal lines afterwards prove
    // that reading replaced them.
    readConnection.baud = 1;
    KpConfig read;
    read.meas.proc.measCnt = 99;
    ASSERT_TRUE(ReadCalibCfg(path, readConnection, read));
    EXPECT_EQ(CalibCfgLines(readConnection, read), CalibCfgLines(connection, config)) << "defaults read back";

    connection.descriptor = "/dev/ttyUSB3";
    connection.baud = 9600;
    // A comma would split this path in a message. The file holds one value per line, so here it
    // must come back whole.
    config.meas.sensor.file = "/media/disc/sens, 2.txt";
    config.meas.board.channel = 7;
    config.meas.filters.lp = 2500.5;
    config.output.unit = "\xC2\xB5m";
    config.qr7.csvPath = "/media/disc/report.csv";
    ASSERT_TRUE(WriteCalibCfg(path, connection, config));
    KpConnection c2;
    KpConfig r2;
    ASSERT_TRUE(ReadCalibCfg(path, c2, r2));
    EXPECT_EQ(CalibCfgLines(c2, r2), CalibCfgLines(connection, config));
    EXPECT_EQ(r2.meas.sensor.file, "/media/disc/sens, 2.txt") << "calib.cfg keeps its paths";
    EXPECT_EQ(r2.stamp, 0) << "the file has no stamp";
}

TEST(KpConfig, CalibCfgSections) {
    const std::vector<std::string> lines = {
        "board.channel=9",  // before any section: not the device's
        "[connection]", "descriptor=My Bench", "baud=57600",
        "[device]", "board.channel=2", "proc.measLen=1024", "descriptor=ignored",
        "[]", "board.channel=5",  // too short for a header: still the device's
        "[qr7]", "view=1", "csvPath=/data/r.csv",
    };
    KpConnection connection;
    KpConfig config;
    // The text below has no [output] section, so this unit must survive the reading.
    config.output.unit = "g";
    ReadCalibCfgLines(lines, connection, config);
    // The "descriptor" line under [device] has no effect, because a key counts only in its own
    // section.
    EXPECT_EQ(connection.descriptor, "My Bench");
    EXPECT_EQ(connection.baud, 57600u);
    EXPECT_EQ(config.meas.board.channel, 5);
    EXPECT_EQ(config.meas.proc.measLen, 1024u);
    EXPECT_EQ(config.qr7.view, 1);
    EXPECT_EQ(config.qr7.csvPath, "/data/r.csv");
    EXPECT_EQ(config.output.unit, "g") << "a missing section leaves its group";

    const KpLines written = CalibCfgLines(connection, config);
    // One header each for connection, device, output and qr7, followed by 2, 17, 4 and 3 values:
    // 30 lines. The indexes below follow from it: 3 + 1 + 17 = 21 for [output] and 21 + 1 + 4 = 26
    // for [qr7].
    ASSERT_EQ(written.size(), 1u + 2 + 1 + 17 + 1 + 4 + 1 + 3);
    EXPECT_EQ(written[0], "[connection]");
    EXPECT_EQ(written[3], "[device]");
    EXPECT_EQ(written[4], "sensor.file=");
    EXPECT_EQ(written[21], "[output]");
    EXPECT_EQ(written[26], "[qr7]");
}

TEST_F(KpConfigFiles, MissingCalibCfgIsReported) {
    KpConnection connection;
    KpConfig config;
    // A missing file is reported by the return value, and the connection still has its usual baud
    // rate afterwards.
    EXPECT_FALSE(ReadCalibCfg(dir.File("none.cfg"), connection, config));
    EXPECT_EQ(connection.baud, 115200u);
}

} // namespace
