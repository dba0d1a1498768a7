/*
 * Checks the protocol's packet formats, texts and conversions without any network. Requests are
 * compared with words written by the test's own helpers, so an error in the packing code cannot
 * cancel itself out. Built answers are fed to the header check and to the battery, read-back and
 * discovery parsers, with short and wrong ones among them. The rest follows the measuring path:
 * sensors and device info give a channel plan, and the plan decides both the configuration packet
 * and how the converter turns float packets into blocks of 24-bit codes.
 */
#include "engine/sources/wendle/WendleProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/recordings/SampleEncoder.h"
#include "core/recordings/SignalSourceSetup.h"
#include "system/utils/ByteBuffer.h"
#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"

using namespace k2200::wendle;

namespace {

// The two keys differ in their lowest byte alone, so a packet built or checked with the wrong one
// of them is noticed.
constexpr uint32_t kCmdKey = 0xC0FFEE01u;
constexpr uint32_t kJsonKey = 0xC0FFEE02u;

// The test's own word writer and reader.
std::vector<uint8_t> words(std::initializer_list<uint32_t> list) {
    // Least significant byte first, whatever the byte order of the machine.
    std::vector<uint8_t> out;
    for (uint32_t v : list)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}
// The index counts words, not bytes. at() throws on a packet that is too short instead of reading
// past its end.
uint32_t word(const std::vector<uint8_t>& b, size_t index) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{b.at(4 * index + i)} << (8 * i);
    return v;
}
// The bit pattern of the float as it travels in a word. memcpy is the permitted way to get it;
// reading through a cast pointer would break the aliasing rules.
uint32_t fbits(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

TEST(WendleRequests, ByteExact) {
    // This request has no key. The ones below start with a 16-byte header of key, command,
    // parameter and payload length in bytes; for the scan start, 36 is the size of the nine words
    // behind the header.
    EXPECT_EQ(BuildParamRequest(), words({1, 1, 0}));
    EXPECT_EQ(BuildScanStopPacket(kCmdKey), words({kCmdKey, 4, 2, 0}));
    EXPECT_EQ(BuildBatteryStatusReadPacket(kCmdKey), words({kCmdKey, 13, 6, 0}));
    EXPECT_EQ(BuildScanStartPacket(kCmdKey, 8192), words({kCmdKey, 3, 2, 36, 8192, 0, 0, 0, 0, 0, 0, 0, 0}));

    const auto get = BuildGetConfigJsonPacket(kJsonKey, "brusk");
    // The password field always takes 128 bytes, filled up with zeros, although the header's
    // length word is 0.
    ASSERT_EQ(get.size(), 16u + 128u);
    EXPECT_EQ(std::vector<uint8_t>(get.begin(), get.begin() + 16), words({kJsonKey, 6, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(get.data() + 16), 5), "brusk");
    for (size_t i = 21; i < get.size(); ++i) ASSERT_EQ(get[i], 0) << i;
    // A password of 128 bytes or more keeps a terminating zero.
    EXPECT_EQ(BuildGetConfigJsonPacket(kJsonKey, std::string(200, 'x')).back(), 0);

    const auto set = BuildSetConfigJsonPacket(kJsonKey, "{}");
    // Written out as bytes to fix the order: 02 EE FF C0 is the key 0xC0FFEE02, 5 the command and
    // 2 the length of the text. No zero byte follows the text.
    EXPECT_EQ(set, (std::vector<uint8_t>{0x02, 0xEE, 0xFF, 0xC0, 5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, '{', '}'}));
}

TEST(WendleKeys, BothSetAndDifferent) {
    // An empty text means that the keys can be used; otherwise the text says what is wrong with
    // them.
    EXPECT_EQ(KeysProblem(1u, 2u), "");
    EXPECT_NE(KeysProblem(std::nullopt, 2u).find("\"command_key\" is not set"), std::string::npos);
    EXPECT_NE(KeysProblem(1u, std::nullopt).find("\"json_key\" is not set"), std::string::npos);
    EXPECT_NE(KeysProblem(std::nullopt, std::nullopt).find("are not set"), std::string::npos);
    EXPECT_NE(KeysProblem(3u, 3u).find("must differ"), std::string::npos);
}

TEST(WendleCheckPacket, KeyCodeAndOutputs) {
    testsupport::AppLogCapture log;
    utils::ByteBuffer good;
    good.bytes = words({kCmdKey, 0x8D, 6, 68});
    uint32_t parameter = 0, length = 0;
    CheckPacket(good, "Wendle 1", "CMD_BATTERY_STATUS_DONE", kCmdKey, 0x8D, &parameter, &length);
    EXPECT_EQ(parameter, 6u);
    EXPECT_EQ(length, 68u);
    // Reading stops right behind the four header words, where the payload begins.
    EXPECT_EQ(good.readPos, 16u);

    utils::ByteBuffer otherKey;
    otherKey.bytes = words({kJsonKey, 0x8D, 0, 0});
    try {
        // The outputs may be null when the caller needs neither the parameter nor the length.
        CheckPacket(otherKey, "Wendle 1", "CMD_X", kCmdKey, 0x8D, nullptr, nullptr);
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no throw";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Wendle 1 CheckPacket CMD_X: wrong key 0xc0ffee02");
    }
    utils::ByteBuffer otherCode;
    // Two words are enough, because the wrong code is refused before anything behind it is needed.
    otherCode.bytes = words({kCmdKey, 0x82});
    try {
        CheckPacket(otherCode, "Wendle 1", "CMD_X", kCmdKey, 0x73, nullptr, nullptr);
        ADD_FAILURE() << "no throw";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Wendle 1 CheckPacket CMD_X: wrong cmd 0x82 (expected 0x73)");
    }
    // The expected key never reaches the log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("c0ffee01"), std::string::npos) << line;
}

TEST(WendlePayloadCap, PerAnswer) {
    // 68 bytes are the 17 words of a battery status. The configuration texts have no fixed size,
    // so they get a limit of 1 MiB instead.
    EXPECT_EQ(PayloadCap(ANS_BATTERY_STATUS_DONE), 68u);
    EXPECT_EQ(PayloadCap(ANS_GET_CFG_TO_JSON_DONE), 1u << 20);
    EXPECT_EQ(PayloadCap(ANS_SET_CFG_FROM_JSON_DONE), 1u << 20);
    EXPECT_EQ(PayloadCap(ANS_CONFIGURATION_DONE), 0u);
}

// ---- channel plan and configuration ----

k2200::Sensor device_sensor(uint32_t channel) {
    k2200::Sensor s;
    s.sourceType = k2200::Sensor::kSourceDevice;
    s.sourceSerial = 4711;
    s.sourceChannel = channel;
    return s;
}

WendleDeviceInfo device(uint32_t channels) {
    // The third word holds the channel count. The factors are 1000 * (channel + 1), so a scale
    // shows which device channel it was made from.
    WendleDeviceInfo d;
    d.words[2] = channels;
    d.channelFactors = {1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f};
    return d;
}

TEST(WendleChannelPlan, Table) {
    // list is what the device has to send, always with 5 for the digital signal at its end, and
    // map gives the list entry of each slot channel. In "shared entry" slot channels 0 and 1 both
    // use device channel 1, so it is listed once: list 1, 0, 5 and map 0, 0, 1. In "count above
    // six cut" the reported 9 is limited to 6, so channel 7 goes off, while 5 stays and stands in
    // the list twice.
    struct Case {
        const char* what;
        std::array<bool, 4> enabled;
        std::array<int, 4> channel;  // -1: own sensor
        uint32_t deviceChannels;
        std::vector<uint32_t> list;
        std::array<bool, 4> enabledAfter;
        std::array<uint32_t, 4> map;
    } cases[] = {
        {"none enabled", {false, false, false, false}, {0, 1, 2, 3}, 3, {5}, {false, false, false, false}, {}},
        {"two channels", {true, true, false, false}, {2, 0, 1, 1}, 3, {2, 0, 5}, {true, true, false, false}, {0, 1, 0, 0}},
        {"shared entry", {true, true, true, false}, {1, 1, 0, 0}, 3, {1, 0, 5}, {true, true, true, false}, {0, 0, 1, 0}},
        {"own sensor off", {true, true, false, false}, {-1, 0, 0, 0}, 3, {0, 5}, {false, true, false, false}, {0, 0, 0, 0}},
        {"beyond count off", {true, true, false, false}, {3, 0, 0, 0}, 3, {0, 5}, {false, true, false, false}, {0, 0, 0, 0}},
        {"count above six cut", {true, true, false, false}, {7, 5, 0, 0}, 9, {5, 5}, {false, true, false, false}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, because BuildChannelPlan changes it: channels that the device
        // cannot serve are switched off in the settings.
        k2200::SignalSourceSetup setup;
        for (int i = 0; i < 4; ++i) {
            setup.settings.acEnabled[i] = c.enabled[i];
            setup.sensors[i] = c.channel[i] < 0 ? k2200::Sensor() : device_sensor(static_cast<uint32_t>(c.channel[i]));
        }
        const ChannelPlan plan = BuildChannelPlan(setup, device(c.deviceChannels));
        EXPECT_EQ(plan.list, c.list) << c.what;
        EXPECT_EQ(setup.settings.acEnabled, c.enabledAfter) << c.what;
        // The map entry of a channel that is off has no meaning and is not compared.
        for (int i = 0; i < 4; ++i)
            if (c.enabledAfter[i]) {
                EXPECT_EQ(plan.map[i], c.map[i]) << c.what << " channel " << i;
            }
        // The digital entry at the end has no scale, so there is one scale fewer than list
        // entries. Each scale is the device factor divided by the source range.
        ASSERT_EQ(plan.scales.size(), plan.list.size() - 1) << c.what;
        for (size_t e = 0; e < plan.scales.size(); ++e)
            EXPECT_DOUBLE_EQ(plan.scales[e], 1000.0 * (plan.list[e] + 1) / SourceRange(plan.list[e])) << c.what;
    }
}

TEST(WendleChannelPlan, SourceRanges) {
    // c is about 13584.38, which gives a range of about 27.78 for channel 0 and 88.21 for channels
    // 1 and 2. The other channels have the range 1, so their factor is used as it is.
    const double c = 8257536.0 * 13800.0 / 8388607.0;
    EXPECT_NEAR(SourceRange(0), c / 489.0, 1e-9);
    EXPECT_NEAR(SourceRange(1), c / 154.0, 1e-9);
    EXPECT_NEAR(SourceRange(2), c / 154.0, 1e-9);
    EXPECT_EQ(SourceRange(3), 1.0);
    EXPECT_EQ(SourceRange(5), 1.0);
}

TEST(WendleConfiguration, PayloadLayoutForListsOfEveryLength) {
    const std::vector<std::vector<uint32_t>> lists = {{5}, {0, 5}, {2, 0, 5}, {0, 1, 2, 3, 5}};
    for (const auto& list : lists) {
        ChannelPlan plan;
        plan.list = list;
        // The payload has 12 single words and eight blocks of d words, hence 48 + 32 * d bytes.
        // For the list 2, 0, 5 that is 144, and 160 with the header.
        const uint32_t d = static_cast<uint32_t>(list.size());
        const auto p = BuildConfigurationPacket(kCmdKey, 65536, plan);
        ASSERT_EQ(p.size(), 16 + 48 + 32 * d);
        EXPECT_EQ(word(p, 0), kCmdKey);
        EXPECT_EQ(word(p, 1), 2u);
        EXPECT_EQ(word(p, 2), 2u);
        EXPECT_EQ(word(p, 3), 48 + 32 * d);
        // Of the single words, the ninth is the sample rate and the eleventh the number of list
        // entries, which sets the length of each block that follows.
        std::vector<uint32_t> expected = {640, 0, 0, 0, 0, 0, 0, 1, 65536, 0, d};
        expected.insert(expected.end(), list.begin(), list.end());
        for (int block = 0; block < 3; ++block) expected.insert(expected.end(), d, 0u);
        // The fifth of the eight blocks holds floats of 1.0; the blocks around it, apart from the
        // list itself, are zero.
        expected.insert(expected.end(), d, fbits(1.0f));
        for (int block = 0; block < 3; ++block) expected.insert(expected.end(), d, 0u);
        expected.push_back(1);
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(word(p, 4 + i), expected[i]) << "word " << i;
    }
}

// ---- battery ----

TEST(WendleBattery, LogLineAndMissingWords) {
    // Words 2, 3 and 13 to 15 do not appear in the log line. The last word is signed: -55 travels
    // as a large unsigned number and has to be printed with its sign.
    std::vector<uint8_t> payload = words({2015, fbits(3.7f), 0, 0, fbits(25.5f), fbits(1000.0f), fbits(60.0f),
                                          fbits(99.9f), fbits(0.0f), fbits(2000.0f), 12, 95, 3600, 0, 0, 0,
                                          static_cast<uint32_t>(-55)});
    const BatteryStatus s = ParseBatteryStatus(payload);
    // The parameter 6 is the one that the battery request sends; with 0 the text warns of the
    // automatic power down.
    EXPECT_EQ(BatteryStatusText(6, s),
              "cmdBatteryStatusDone: _CmdParam = 6 (no power down), firmwareVersion = 2015, cellVoltage = 3.7, "
              "cellTemperature = 25.5, remainingAbsoluteCap = 1000, timeToEmpty = 60, remainingRelativeCap = 99.9, "
              "timeToFull = 0, fullCapacity = 2000, cycleCount = 12, stateOfHealth = 95, totalOperatingTime = 3600, "
              "wiFi_RSSI = -55, ");
    EXPECT_NE(BatteryStatusText(0, s).find("_CmdParam = 0 (automatic power down!!!), "), std::string::npos);
    // 99.9 is cut to 99, not rounded up to 100.
    EXPECT_EQ(BatteryLevel(s), 99);

    payload.resize(10);  // two and a half words
    // A short answer is not an error: words that are missing read as zero.
    const BatteryStatus shortStatus = ParseBatteryStatus(payload);
    EXPECT_EQ(shortStatus.FirmwareVersion(), 2015u);
    for (size_t i = 2; i < kBatteryWords; ++i) EXPECT_EQ(shortStatus.words[i], 0u) << i;
}

TEST(WendleBattery, LevelIsLimitedBeforeTheCast) {
    // Casting NaN or a float outside the integer's range is undefined in C++, so the value has to
    // be limited to 0..100 first. Large finite values such as 1e30 give 100, but infinity of
    // either sign counts as no value and gives 0, like NaN.
    const struct {
        float cap;
        int32_t level;
    } cases[] = {{99.9f, 99}, {0.5f, 0}, {-3.0f, 0}, {150.0f, 100}, {1e30f, 100},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0},
                 {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        BatteryStatus s;
        s.words[7] = fbits(c.cap);
        EXPECT_EQ(BatteryLevel(s), c.level) << c.cap;
    }
}

// ---- configuration text ----

TEST(WendleConfigText, ExactText) {
    // The serial is the largest 32-bit value, so formatting it as a signed number would show up as
    // -1.
    EXPECT_EQ(ConfigJsonText(2015, 4294967295u, "brusk"),
              "{\n"
              "    \"Device\": [\n"
              "        {\n"
              "            \"Name_rw\": \"WENDLE\",\n"
              "            \"FirmwareVersion_rw\": \"002.015\",\n"
              "            \"SerialNumber_rw\": 4294967295,\n"
              "            \"Password_w\": \"brusk\",\n"
              "            \"WiFiPowerSaving_rw\": true,\n"
              "\t\t\t\"MonitorState_rw\": 0,\n"
              "\t\t\t\"PreciseAccelerometer_rw\": true,\n"
              "\t\t\t\"HighPassFilter_rw\": true,\n"
              "\t\t\t\"PwrSupplyForExternalPM_rw\" : false,\n"
              "        }\n"
              "    ]\n"
              "}");
}

TEST(WendleConfigText, Placeholders) {
    // The number is split into thousands and the rest: 2015 gives 2 and 15, each filled up to
    // three digits. Three is a minimum width, so 4567890 keeps all four digits of 4567.
    EXPECT_EQ(FormatFirmwareVersion(2015), "002.015");
    EXPECT_EQ(FormatFirmwareVersion(0), "000.000");
    EXPECT_EQ(FormatFirmwareVersion(4567890), "4567.890");
    EXPECT_EQ(FormatSerialNumber(4294967295u), "4294967295");
    // A password that looks like a placeholder stays as typed.
    EXPECT_NE(ConfigJsonText(1, 2, "##sn##").find("\"Password_w\": \"##sn##\""), std::string::npos);
}

TEST(WendleConfigText, AQuoteInThePasswordCannotAddMembers) {
    // The password tries to close its string and add a second MonitorState_rw. With each quote and
    // backslash escaped, it remains a single value.
    const std::string text = ConfigJsonText(1, 2, "x\", \"MonitorState_rw\": 7, \"y\": \"\\");
    EXPECT_NE(text.find("\"Password_w\": \"x\\\", \\\"MonitorState_rw\\\": 7, \\\"y\\\": \\\"\\\\\","),
              std::string::npos)
        << text;
}

TEST(WendleConfigText, MaskingHidesThePasswordEverywhere) {
    // In the JSON text this password stands as se\"cret, so masking has to find the escaped form
    // too. The search for "cret" below matches the tail of either form.
    const std::string masked = MaskDeviceText(ConfigJsonText(2015, 7, "se\"cret"), "se\"cret");
    EXPECT_NE(masked.find("\"Password_w\": \"********\","), std::string::npos) << masked;
    EXPECT_EQ(masked.find("cret"), std::string::npos);
    EXPECT_EQ(MaskDeviceText("device says brusk twice: brusk", "brusk"), "device says ******** twice: ********");
    // The value is also masked by its member name, so a password that differs from the known one
    // stays hidden as well.
    EXPECT_EQ(MaskDeviceText("{\"Password_w\":\"abc\"}", ""), "{\"Password_w\":\"********\"}");
}

TEST(WendleReadBack, LinesForEachShapeOfAnswer) {
    const std::string p = "SignalSourceWendle Wendle 9: cmdGetCfgToJsonDone";
    // An answer that can be parsed gives a heading and then one line for each member in this fixed
    // order. That is why the checks below find WiFiPowerSaving_rw at index 1 and MonitorState_rw
    // at index 4.
    EXPECT_EQ(ReadBackConfigLines("Wendle 9",
                                  "{\"Device\":[{\"WiFiPowerSaving_rw\":true,\"PreciseAccelerometer_rw\":false,"
                                  "\"HighPassFilter_rw\":true,\"MonitorState_rw\":-3,\"PwrSupplyForExternalPM_rw\":"
                                  "false}]}",
                                  "pw"),
              (std::vector<std::string>{p, p + ": WiFiPowerSaving_rw disabled", p + ": PreciseAccelerometer_rw 0",
                                        p + ": HighPassFilter_rw 1", p + ": MonitorState_rw -3",
                                        p + ": PwrSupplyForExternalPM_rw 0"}));
    EXPECT_EQ(ReadBackConfigLines("Wendle 9", "{\"Device\":[{\"WiFiPowerSaving_rw\":false,\"MonitorState_rw\":1.5}]}",
                                  "pw")[1],
              p + ": WiFiPowerSaving_rw ???");
    // The number in brackets tells the kind of value met instead: 3 for the fraction 1.5, and 0 in
    // the next check, where the member is missing.
    EXPECT_EQ(ReadBackConfigLines("Wendle 9", "{\"Device\":[{\"MonitorState_rw\":1.5}]}", "pw")[4],
              p + ": MonitorState_rw not int (3)");
    EXPECT_EQ(ReadBackConfigLines("Wendle 9", "{}", "pw"),
              (std::vector<std::string>{p, p + ": WiFiPowerSaving_rw not bool (0)",
                                        p + ": PreciseAccelerometer_rw not bool (0)",
                                        p + ": HighPassFilter_rw not bool (0)", p + ": MonitorState_rw not int (0)",
                                        p + ": PwrSupplyForExternalPM_rw not bool (0)"}));
    const auto objectDevice = ReadBackConfigLines("Wendle 9", "{\"Device\":{\"a\":1}}", "pw");
    // Device must be an array. An object in its place still gives all six lines, each member
    // reported as not found.
    ASSERT_EQ(objectDevice.size(), 6u);
    for (size_t i = 1; i < 6; ++i) EXPECT_NE(objectDevice[i].find(" not found ("), std::string::npos) << objectDevice[i];
    const auto empty = ReadBackConfigLines("Wendle 9", "", "pw");
    // Text that cannot be parsed gives a single line and no member lines.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_NE(empty[0].find("json parse failed"), std::string::npos);
    // The password must stay out of the line for a failed parse too, where there is no member name
    // to go by.
    const auto leaked = ReadBackConfigLines("Wendle 9", "not json but pw=secret1", "secret1");
    EXPECT_EQ(leaked[0].find("secret1"), std::string::npos);
}

// ---- discovery answer ----

std::vector<uint8_t> discovery_answer(uint32_t key, uint32_t code, uint32_t channels) {
    // Builds 57 words, 228 bytes: key, code, parameter, length 212 (228 less the 16-byte header),
    // four address words, port and serial, then the words 10 to 56. Nearly every later word is
    // made from its position, so a field read from the wrong place gives a wrong value.
    std::vector<uint8_t> a = words({key, code, 0, 212, 192, 168, 12, 34, 0x12345678, 4711});
    for (uint32_t i = 0; i < 15; ++i) {
        const auto w = words({i == 2 ? channels : 100 + i});
        a.insert(a.end(), w.begin(), w.end());
    }
    for (uint32_t i = 25; i < 57; ++i) {
        // Words 37 and 56 are integers among floats. Quarters are exact in a float, so the checks
        // can compare for equality.
        const auto w = words({i == 37 || i == 56 ? i : fbits(static_cast<float>(i) / 4)});
        a.insert(a.end(), w.begin(), w.end());
    }
    return a;
}

TEST(WendleDiscoveryAnswer, FieldsInOrder) {
    testsupport::AppLogCapture log;
    const auto a = discovery_answer(kCmdKey, 0x81, 3);
    ASSERT_EQ(a.size(), 228u);
    uint32_t serial = 0;
    WendleDeviceInfo info;
    ASSERT_TRUE(ParseDiscoveryAnswer(a.data(), a.size(), kCmdKey, serial, info));
    EXPECT_EQ(serial, 4711u);
    EXPECT_EQ(info.address, "192.168.12.34");
    // Only the lower 16 bits of the port word 0x12345678 are the port.
    EXPECT_EQ(info.port, 0x5678);
    EXPECT_EQ(info.ChannelCount(), 3u);
    EXPECT_EQ(info.words[0], 100u);
    // values1 starts at word 25, channelFactors at word 38, and the last of values2 is word 55;
    // the expected values are those positions divided by 4.
    EXPECT_EQ(info.values1[0], 25.0f / 4);
    EXPECT_EQ(info.word37, 37u);
    EXPECT_EQ(info.channelFactors[0], 38.0f / 4);
    EXPECT_EQ(info.channelFactors[5], 43.0f / 4);
    EXPECT_EQ(info.values2[11], 55.0f / 4);
    EXPECT_EQ(info.word56, 56u);

    const auto many = discovery_answer(kCmdKey, 0x81, 40);
    ASSERT_TRUE(ParseDiscoveryAnswer(many.data(), many.size(), kCmdKey, serial, info));
    EXPECT_EQ(info.ChannelCount(), 6u);

    // One byte short gives false, while a wrong key or code throws, so a caller has to deal with
    // both kinds of refusal.
    EXPECT_FALSE(ParseDiscoveryAnswer(a.data(), 227, kCmdKey, serial, info));
    const auto wrongKey = discovery_answer(kJsonKey, 0x81, 3);
    EXPECT_THROW(ParseDiscoveryAnswer(wrongKey.data(), 228, kCmdKey, serial, info), utils::UtilsError);
    const auto wrongCode = discovery_answer(kCmdKey, 0x82, 3);
    EXPECT_THROW(ParseDiscoveryAnswer(wrongCode.data(), 228, kCmdKey, serial, info), utils::UtilsError);
    EXPECT_TRUE(log.Contains("wendle udp CheckPacket CMD_PARAM: wrong cmd 0x82 (expected 0x81)"));
}

} // namespace

namespace {

// ---- packet to block ----

struct ConverterCase {
    PacketConverter converter;
    k2200::SignalSourceSetup setup;
    ChannelPlan plan;

    // One channel on device channel 0 with the given factor.
    explicit ConverterCase(float factor) {
        WendleDeviceInfo d = device(3);
        d.channelFactors[0] = factor;
        setup.settings.acEnabled = {true, false, false, false};
        setup.sensors[0] = device_sensor(0);
        // The plan has to be built before Prepare: it may switch channels off in the setup, and
        // its list decides the packet and block sizes.
        plan = BuildChannelPlan(setup, d);
        converter.Prepare(plan, setup);
    }
    // A packet whose channel-0 floats are f(t) and digital floats d(t).
    template <typename F, typename D>
    std::vector<uint8_t> Packet(uint32_t counter, F f, D d) {
        std::vector<uint8_t> p;
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // The header has eight words and one more for each list entry, here two. Word 4 is the
        // counter; the filler in the others would show up in the block if the converter used them.
        for (uint32_t i = 0; i < 10; ++i) put(i == 4 ? counter : 0xDEADBEEF);
        for (uint32_t t = 0; t < 8192; ++t) {
            // For each sample time the packet holds one float per list entry in list order, here
            // channel 0 and then the digital signal.
            put(fbits(f(t)));
            put(fbits(d(t)));
        }
        return p;
    }
};

int32_t code_at(const std::vector<uint8_t>& block, uint32_t t) {
    // With one channel a group is 25 bytes: eight codes of 3 bytes and a tacho byte. Time 10 is
    // the third code of the second group, at byte 25 + 6 = 31.
    const size_t at = (t / 8) * 25 + (t % 8) * 3;
    int32_t v = block[at] | block[at + 1] << 8 | block[at + 2] << 16;
    // Bit 23 is the sign, so 0x800000 stands for 0x800000 - 0x1000000 = -8388608.
    return v & 0x800000 ? v - 0x1000000 : v;
}

TEST(WendlePacketToBlock, CodesTachoAndHead) {
    ConverterCase c(1000.0f);
    ASSERT_EQ(c.converter.PacketBytes(), 4u * (10 + 8192 * 2));
    ASSERT_EQ(c.converter.BlockBytes(), 25u * 1024 + 16);
    const double scale = 1000.0 / SourceRange(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values repeat every ten samples. Entries 4 and 5 are far out of range and 6 to 8 are not
    // finite, so both kinds come up in the compared stretch of 40.
    const std::vector<float> values = {0.0f, 1.0f, -1.0f, 123.456f, 1e9f, -1e9f, nan, inf, -inf, 0.5f};
    // Of every four digital floats only the first is positive. That sets bits 0 and 4 in each
    // group of eight, hence the tacho byte 0x11 below.
    const auto packet = c.Packet(
        0x1234, [&](uint32_t t) { return values[t % values.size()]; },
        [&](uint32_t t) { return std::array<float, 4>{1.0f, 0.0f, -1.0f, nan}[t % 4]; });
    std::vector<uint8_t> block(c.converter.BlockBytes());
    ASSERT_TRUE(c.converter.Convert(packet.data(), packet.size(), block.data(), block.size()));
    // Expected codes come from the encoder of the recordings, so the converter has to agree with
    // it to the last bit.
    const k2200::SampleEncoderPcm encoder(13800.0, 3);
    for (uint32_t t = 0; t < 40; ++t) {
        const float f = values[t % values.size()];
        int32_t expected = 0;
        // NaN and the infinities must give code 0 and not one of the limits.
        if (std::isfinite(f)) {
            uint8_t b[3];
            bool overflow = false;
            encoder.Encode(static_cast<double>(f) / scale, b, overflow);
            expected = b[0] | b[1] << 8 | b[2] << 16;
            if (expected & 0x800000) expected -= 0x1000000;
        }
        EXPECT_EQ(code_at(block, t), expected) << "t " << t << " value " << f;
    }
    // Finite values out of range stay at the ends of the 24-bit range; wrapping around would turn
    // a strong signal into a random one.
    EXPECT_EQ(code_at(block, 4), 8388607);
    EXPECT_EQ(code_at(block, 5), -8388608);
    // Tacho: positive digital floats only (0.0, negative and NaN give 0).
    for (uint32_t g = 0; g < 1024; ++g) ASSERT_EQ(block[g * 25 + 24], 0x11) << g;
    // The head starts with Q, R, 7 and the low byte of the counter: 0x34 of 0x1234. Eleven zeros
    // follow, and the last byte is the XOR of those before it.
    const uint8_t* head = block.data() + 25 * 1024;
    EXPECT_EQ(std::vector<uint8_t>(head, head + 4), (std::vector<uint8_t>{'Q', 'R', '7', 0x34}));
    for (int i = 4; i < 15; ++i) EXPECT_EQ(head[i], 0);
    EXPECT_EQ(head[15], 'Q' ^ 'R' ^ '7' ^ 0x34);
}

TEST(WendlePacketToBlock, ADeadFactorGivesSampleZero) {
    // Samples are divided by a scale made from this factor, so a factor of 0 would give infinity
    // and NaN would spread to every sample. The converter gives code 0 instead and still succeeds.
    for (float factor : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ConverterCase c(factor);
        const auto packet = c.Packet(1, [](uint32_t) { return 50.0f; }, [](uint32_t) { return 0.0f; });
        // Filled with 0xEE so that a sample left unwritten would not pass for a zero.
        std::vector<uint8_t> block(c.converter.BlockBytes(), 0xEE);
        ASSERT_TRUE(c.converter.Convert(packet.data(), packet.size(), block.data(), block.size()));
        for (uint32_t t = 0; t < 8192; t += 333) ASSERT_EQ(code_at(block, t), 0) << factor;
    }
}

TEST(WendlePacketToBlock, SizesMustMatch) {
    ConverterCase c(1000.0f);
    const auto packet = c.Packet(1, [](uint32_t) { return 1.0f; }, [](uint32_t) { return 0.0f; });
    std::vector<uint8_t> block(c.converter.BlockBytes());
    // A packet one float short, a block one byte short and a null packet are each refused; the
    // sizes have to be exact.
    EXPECT_FALSE(c.converter.Convert(packet.data(), packet.size() - 4, block.data(), block.size()));
    EXPECT_FALSE(c.converter.Convert(packet.data(), packet.size(), block.data(), block.size() - 1));
    EXPECT_FALSE(c.converter.Convert(nullptr, packet.size(), block.data(), block.size()));
}

TEST(WendlePacketToBlock, NoChannelLeavesTachoAndHeadOnly) {
    k2200::SignalSourceSetup setup;
    setup.settings.acEnabled = {false, false, false, false};
    const ChannelPlan plan = BuildChannelPlan(setup, device(3));
    PacketConverter converter;
    converter.Prepare(plan, setup);
    // Only the digital entry is left in the list: 8 + 1 header words and one float for each sample
    // time. The block shrinks to one tacho byte for each of the 1024 groups plus the head.
    EXPECT_EQ(converter.PacketBytes(), 4u * (9 + 8192));
    EXPECT_EQ(converter.BlockBytes(), 1024u + 16);
}

} // namespace
