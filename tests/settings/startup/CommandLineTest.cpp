#include "settings/startup/CommandLine.h"

#include <gtest/gtest.h>

#include "tests/support/AppLogCapture.h"

namespace {

QR7CCommandLineInfo Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tandril");
    QR7CCommandLineInfo info;
    info.ParseArgs(static_cast<int>(args.size()), args.data());
    return info;
}

} // namespace

TEST(CommandLine, SwitchesAndValues) {
    struct Case {
        std::vector<const char*> args;
        std::string workdir, record, project;
        uint32_t id;
        bool headless;
        std::string screenshot;
    };
    const Case cases[] = {
        {{"/workdir:C:\\x"}, "C:\\x", "", "", 0xFFFFFFFF, false, ""},
        {{"/WORKDIR:C:\\x"}, "", "", "", 0xFFFFFFFF, false, ""},           // case-sensitive
        {{"/record:a", "/record:b"}, "", "b", "", 0xFFFFFFFF, false, ""},  // the last value stays
        {{"/id:12x"}, "", "", "", 12, false, ""},
        {{"/id:x"}, "", "", "", 0xFFFFFFFF, false, ""},
        {{"-proj:p"}, "", "", "p", 0xFFFFFFFF, false, ""},
        {{"proj:p"}, "", "", "", 0xFFFFFFFF, false, ""},                   // no switch character
        {{"/proj:"}, "", "", "", 0xFFFFFFFF, false, ""},
        {{"-workdir:/tmp/w", "-headless", "-screenshot:/tmp/s.png"}, "/tmp/w", "", "", 0xFFFFFFFF, true,
         "/tmp/s.png"},
        {{"-headlessly", "headless"}, "", "", "", 0xFFFFFFFF, false, ""},
    };
    for (const Case& c : cases) {
        const QR7CCommandLineInfo info = Parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(info.workdir, c.workdir);
        EXPECT_EQ(info.record, c.record);
        EXPECT_EQ(info.project, c.project);
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.headless, c.headless);
        EXPECT_EQ(info.screenshot, c.screenshot);
    }
}

TEST(CommandLine, MatchSwitchTakesTheRest) {
    std::string value = "kept";
    EXPECT_FALSE(QR7CCommandLineInfo::MatchSwitch("work", "workdir:", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(QR7CCommandLineInfo::MatchSwitch("workdir:", "workdir:", value));
    EXPECT_EQ(value, "");
}

TEST(CommandLine, LoggedValues) {
    testsupport::AppLogCapture log;
    QR7CCommandLineInfo plain;
    plain.LogArguments("");
    EXPECT_TRUE(log.Lines().empty());

    const char* args[] = {"tandril", "-workdir:/w", "-record:r", "-proj:p", "-id:7"};
    QR7CCommandLineInfo info;
    info.ParseArgs(5, args);
    info.LogArguments(QR7CCommandLineInfo::RawCommandLine(5, args));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("args = -workdir:/w -record:r -proj:p -id:7"), std::string::npos);
    EXPECT_NE(lines[1].find("pathWorkdir = /w"), std::string::npos);
    EXPECT_NE(lines[2].find("pathRecord = r"), std::string::npos);
    EXPECT_NE(lines[3].find("pathProject = p"), std::string::npos);
    EXPECT_NE(lines[4].find("id = 7"), std::string::npos);
}

TEST(CommandLine, KeyListsWithinTheirRulesOnly) {
    std::vector<TimedKey> keys;
    std::string error;
    ASSERT_TRUE(QR7CCommandLineInfo::ParseKeys("3000:13,8000:27", keys, error));
    EXPECT_EQ(error, "");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].atMs, 3000u);
    EXPECT_EQ(keys[0].vk, 13);
    EXPECT_EQ(keys[1].atMs, 8000u);
    EXPECT_EQ(keys[1].vk, 27);
    std::string many;
    for (int i = 0; i < 65; ++i) many += (i ? "," : "") + std::string("1:13");
    struct Case {
        std::string list, error;
    };
    for (const Case& c : std::vector<Case>{
             {"", "entry 1 \"\" is not <milliseconds>:<virtual key>"},
             {"13", "entry 1 \"13\" is not <milliseconds>:<virtual key>"},
             {"1:0", "entry 1 \"1:0\" has a virtual key outside 1-254"},
             {"1:13,2:255", "entry 2 \"2:255\" has a virtual key outside 1-254"},
             {"-1:13", "entry 1 \"-1:13\" is not <milliseconds>:<virtual key>"},
             {"1:13,", "entry 2 \"\" is not <milliseconds>:<virtual key>"},
             {"3600001:13", "entry 1 \"3600001:13\" is later than an hour (3600000 ms)"},
             {"99999999999999:13", "entry 1 \"99999999999999:13\" is later than an hour (3600000 ms)"},
             {"1:1x", "entry 1 \"1:1x\" is not <milliseconds>:<virtual key>"},
             {"1:\x1b[2J", "entry 1 \"1:?[2J\" is not <milliseconds>:<virtual key>"},
             {many, "entry 65 \"1:13\" is one more than the 64 keys a list may hold"},
         }) {
        keys = {{1, 1}};
        EXPECT_FALSE(QR7CCommandLineInfo::ParseKeys(c.list, keys, error)) << c.list;
        EXPECT_TRUE(keys.empty()) << c.list;
        EXPECT_EQ(error, c.error);
    }
    // Through the arguments: the refusal names its switch; a later good list
    // keeps the first refusal.
    const char* args[] = {"tandril", "-headless", "-keys:1000:13,x", "-keys:1000:13"};
    QR7CCommandLineInfo info;
    info.ParseArgs(4, args);
    EXPECT_EQ(info.badArgument, "-keys: entry 2 \"x\" is not <milliseconds>:<virtual key>");
    EXPECT_EQ(info.keys.size(), 1u);
}
