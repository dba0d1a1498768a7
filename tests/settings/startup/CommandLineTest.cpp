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
    const auto keys = QR7CCommandLineInfo::ParseKeys("3000:13,8000:27");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].atMs, 3000u);
    EXPECT_EQ(keys[0].vk, 13);
    EXPECT_EQ(keys[1].atMs, 8000u);
    EXPECT_EQ(keys[1].vk, 27);
    std::string many;
    for (int i = 0; i < 65; ++i) many += (i ? "," : "") + std::string("1:13");
    for (const std::string& bad : std::vector<std::string>{"", "13", "1:0", "1:255", "-1:13", "1:13,", "3600001:13", "1:1x", many})
        EXPECT_TRUE(QR7CCommandLineInfo::ParseKeys(bad).empty()) << bad;
}
