/*
 * Checks how the queue and regulator settings are read from and written to configuration files.
 * LoadOnlineCfg fills the switches, the packet sizes and the regulator defaults. loadIds then adds
 * entries for single item ids, each starting from those defaults, so the defaults have to be
 * loaded first. FindParams picks the entry for an id or falls back to the defaults.
 */
#include "online/queue/OnlineQueueCfg.h"

#include <gtest/gtest.h>

#include "system/config/Config.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::OnlineQueueCfg;
using k2200::RegulatorParams;

// ASCII text as UTF-16 little-endian with its byte-order mark.
std::string Utf16(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

class OnlineQueueCfgTest : public ::testing::Test {
protected:
    // Writing the same name again reuses the path, so a test can load several contents in turn.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        testsupport::WriteFile(path, bytes);
        return path;
    }

    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    OnlineQueueCfg cfg_;
};

TEST_F(OnlineQueueCfgTest, UseSwitchesDecideInterfaceAndQueue) {
    struct Case {
        const char* text;
        bool online, queue;
        int32_t useQueue;
    };
    // Either switch above 1 turns the interface on, but only "use queue" turns on the queue. A
    // queue therefore brings the interface with it, even with "use opc" at its default of 1.
    const Case cases[] = {
        {"", false, false, 1},                                      // defaults
        {"use queue=1\r\nuse opc=2\r\n", true, false, 1},
        {"use queue=2\r\n", true, true, 2},
        {"use queue=yes\r\nuse opc=3\r\n", true, false, 1},         // not a number: kept
        {"use queue= 2x\r\n", true, true, 2},                       // the leading number
        {"use queue=0\r\nuse opc=0\r\n", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cfg_.useQueue = 7;  // a load starts from the built-in values
        cfg_.LoadOnlineCfg(Write("online.cfg", std::string("[Queue]\r\n") + c.text));
        EXPECT_EQ(cfg_.UsesOnlineInterface(), c.online);
        EXPECT_EQ(cfg_.UsesQueue(), c.queue);
        EXPECT_EQ(cfg_.useQueue, c.useQueue);
    }
}

TEST_F(OnlineQueueCfgTest, MissingFileGivesTheBuiltInValues) {
    // Values unlike the built-in ones, to show that a load resets them even when the file can't be
    // opened.
    cfg_.optimalPacket = 5;
    cfg_.defaults.log = 3;
    cfg_.entries.push_back({{4}, RegulatorParams()});
    cfg_.LoadOnlineCfg(dir_.File("none.cfg"));
    EXPECT_EQ(cfg_.optimalPacket, 50000000);
    EXPECT_EQ(cfg_.memoryPackets, 10);
    EXPECT_EQ(cfg_.filePackets, 200);
    EXPECT_EQ(cfg_.reportingIntervalSec, 86400u);
    EXPECT_EQ(cfg_.defaults, RegulatorParams());
    EXPECT_EQ(cfg_.entries.size(), 1u) << "the entries are not the load's";
}

TEST_F(OnlineQueueCfgTest, RegulatorKeysByKind) {
    const std::string path = Write("online.cfg",
                                   "[Queue]\r\noptimal packet=1000\r\nmemory packets=-1\r\n"
                                   "[Regulator]\r\nall readings=1\r\nadaptive=2\r\ncheck heads=0\r\n"
                                   "statics interval save=99999999999\r\nmin=mm/s,1\r\nn max rel=0.123456\r\n"
                                   "log=2\r\nlog lines=abc\r\ndelay after min [sec]=-4\r\n"
                                   "always save first after condtion=1\r\nmin interval [sec]=60\r\n");
    cfg_.LoadOnlineCfg(path);
    const RegulatorParams& p = cfg_.defaults;
    EXPECT_TRUE(p.allReadings);
    EXPECT_TRUE(p.adaptive) << "a flag other than 0 or 1 keeps its value";
    EXPECT_FALSE(p.checkHeads);
    // Too large for 32 bits, so this setting must keep its 64-bit type.
    EXPECT_EQ(p.staticsIntervalSave, 99999999999);
    EXPECT_EQ(p.min, "mm/s,1");
    // A key that is absent from the file leaves the built-in value.
    EXPECT_EQ(p.rel, RegulatorParams().rel);
    EXPECT_DOUBLE_EQ(p.nMaxRel, 0.123456);
    EXPECT_EQ(p.log, 2u);
    // "abc" has no leading number, so the built-in 5000 stays.
    EXPECT_EQ(p.logLines, 5000u);
    EXPECT_EQ(p.delayAfterMinSec, -4);
    EXPECT_TRUE(p.alwaysSaveFirstAfterCondition);
    EXPECT_EQ(p.minIntervalSec, 60);
    EXPECT_EQ(cfg_.PacketCapacity(), 1000u);
    EXPECT_EQ(cfg_.MemoryPacketCount(), 0u) << "a negative count is none";
}

TEST_F(OnlineQueueCfgTest, IdsFileSectionsInUtf16AndUtf8) {
    const std::string body =
        "[Regulator]\r\n"  // ids sections only: "Regulator" reads as id 0
        "[3,7,12]\r\nadaptive=0\r\n"
        "[5,,x]\r\nlog=4\r\n"
        "[7]\r\nlog=9\r\n"
        "[]\r\n"
        "[9\r\n"
        "[ 11 ]\r\n";
    // The second pass writes the same text as plain bytes under the same name. It again expects
    // five entries and not ten, so each load replaces the entries of the one before.
    for (const std::string& bytes : {Utf16(body), body}) {
        cfg_.defaults.logLines = 77;  // entries start from the defaults loaded before
        const std::string path = Write("regulators_Set.cfg", bytes);
        cfg_.loadIds(path);
        ASSERT_EQ(cfg_.entries.size(), 5u);
        // Entry 0 belongs to the "[Regulator]" heading, so the first real id list is entry 1.
        EXPECT_EQ(cfg_.entries[1].ids, (std::vector<int32_t>{3, 7, 12}));
        // In "5,,x" the empty part is skipped, while "x" has no digits and reads as 0.
        EXPECT_EQ(cfg_.entries[2].ids, (std::vector<int32_t>{5, 0}));
        EXPECT_FALSE(cfg_.FindParams(12).adaptive);
        EXPECT_EQ(cfg_.FindParams(12).logLines, 77u);
        // Id 7 stands in "[3,7,12]" and again in "[7]" with log=9. The search stops at the earlier
        // one, which leaves log at 0.
        EXPECT_EQ(cfg_.FindParams(7).log, 0u) << "the first section naming an id wins";
        EXPECT_EQ(cfg_.FindParams(5).log, 4u);
        EXPECT_EQ(cfg_.FindParams(11), cfg_.defaults) << "a section without keys equals the defaults";
        // Compares addresses: an unknown id gets a reference to the defaults themselves, not to a
        // copy.
        EXPECT_EQ(&cfg_.FindParams(1234), &cfg_.defaults);
        EXPECT_TRUE(log_.Contains("OnlineQueueCfg::loadIds: id 12 found in section 3,7,12"));
        EXPECT_TRUE(log_.Contains("OnlineQueueCfg::loadIds: file " + path + " opened"));
    }
}

TEST_F(OnlineQueueCfgTest, MissingIdsFileLeavesNoEntries) {
    // An entry from before must not survive a failed load, or regulators would run with another
    // set's parameters.
    cfg_.entries.push_back({{4}, RegulatorParams()});
    const std::string path = dir_.File("regulators_None.cfg");
    cfg_.loadIds(path);
    EXPECT_TRUE(cfg_.entries.empty());
    EXPECT_TRUE(log_.Contains("OnlineQueueCfg::loadIds: file " + path + " not opened ("));
}

TEST_F(OnlineQueueCfgTest, SectionNamesAndIds) {
    EXPECT_EQ(k2200::RegulatorSectionName("  [1,2] trailing"), "1,2");
    // Text outside the brackets is ignored, and a closing bracket ahead of the opening one gives
    // an empty name.
    EXPECT_EQ(k2200::RegulatorSectionName("key=[x]"), "x");
    EXPECT_EQ(k2200::RegulatorSectionName("[]"), "");
    EXPECT_EQ(k2200::RegulatorSectionName("]["), "");
    // Blanks around a number, a sign and trailing letters are accepted, and empty parts add no id.
    EXPECT_EQ(k2200::ParseRegulatorIds(" -3, +4 ,9z,,"), (std::vector<int32_t>{-3, 4, 9}));
    // A number too large for 32 bits is held at the largest value instead of wrapping to some
    // other id.
    EXPECT_EQ(k2200::ParseRegulatorIds("99999999999"), (std::vector<int32_t>{INT32_MAX}));
}

TEST_F(OnlineQueueCfgTest, SaveWritesEveryKeyAndReadsBack) {
    // The file already holds a key that saving does not write, to show that a save updates the
    // file and does not start it afresh.
    const std::string path = Write("online.cfg", "[Regulator]\r\ncheck heads=0\r\n");
    cfg_.useQueue = 2;
    cfg_.filePackets = 17;
    cfg_.defaults.nMaxRel = 0.123456;
    cfg_.defaults.abs = "mm/s,2";
    cfg_.defaults.minIntervalSec = 30;
    ASSERT_TRUE(cfg_.SaveOnlineCfg(path));
    const Tools::Config file(path);
    EXPECT_EQ(file.GetValue("Queue", "use queue", ""), "2");
    EXPECT_EQ(file.GetValue("Queue", "reporting interval [sec]", ""), "86400");
    EXPECT_EQ(file.GetValue("Regulator", "n max rel", ""), "0.123");
    EXPECT_EQ(file.GetValue("Regulator", "always save first after condtion", ""), "0");
    EXPECT_EQ(file.GetValue("Regulator", "check heads", ""), "0") << "never written, so kept";
    // A fresh object, so the values checked below can only have come from the file.
    OnlineQueueCfg back;
    back.LoadOnlineCfg(path);
    EXPECT_EQ(back.useQueue, 2);
    EXPECT_EQ(back.filePackets, 17);
    EXPECT_EQ(back.defaults.abs, "mm/s,2");
    EXPECT_EQ(back.defaults.minIntervalSec, 30);
    EXPECT_DOUBLE_EQ(back.defaults.nMaxRel, 0.123) << "three significant digits";
    EXPECT_FALSE(back.defaults.checkHeads);

    const std::string other = dir_.File("defaults.cfg");
    cfg_.defaults.log = 6;
    ASSERT_TRUE(cfg_.SaveRegulatorDefaults(other));
    const Tools::Config only(other);
    // Saving the regulator defaults alone writes no queue switches, so such a file can't change
    // them.
    EXPECT_EQ(only.FindValue("Queue", "use queue"), nullptr);
    back.LoadRegulatorDefaults(other);
    EXPECT_EQ(back.defaults.log, 6u);
}

} // namespace
} // namespace onlinetest
