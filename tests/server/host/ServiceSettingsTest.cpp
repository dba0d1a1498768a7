#include "server/host/ServiceSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "server/host/ServiceLog.h"
#include "tests/support/TempDir.h"

using k2200::service::ServiceLog;
using k2200::service::ServiceSettings;

namespace {

struct SettingsCase {
    const char* name;
    const char* ini;
    std::function<int64_t(ServiceSettings&)> read;
    int64_t expected;
};

TEST(ServiceSettings, ReadersGiveTheirKeysDefaultsAndFloors) {
    const SettingsCase cases[] = {
        {"defaults: time diff", "", [](ServiceSettings& s) { return s.GetMinimalTimeDiffMSec(); }, 500},
        {"defaults: ua port", "", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"defaults: scalar rank", "", [](ServiceSettings& s) { return s.GetUaScalarRank(); }, -2},
        {"defaults: idle", "", [](ServiceSettings& s) { return s.GetSocketIdleTimeoutSec(); }, 3600},
        {"defaults: block limit", "", [](ServiceSettings& s) { return s.GetMaxBlockBytes(); }, 64 << 20},
        {"defaults: clients", "", [](ServiceSettings& s) { return s.GetMaxClients(); }, 16},
        {"update rate 10 reads 50", "[ua]\nUpdateRateMS=10\n", [](ServiceSettings& s) { return s.GetUaUpdateRateMS(); }, 50},
        {"update rate 0 reads 50", "[ua]\nUpdateRateMS=0\n", [](ServiceSettings& s) { return s.GetUaUpdateRateMS(); }, 50},
        {"update rate 800", "[ua]\nUpdateRateMS=800\n", [](ServiceSettings& s) { return s.GetUaUpdateRateMS(); }, 800},
        {"old behaviour forbids transfer", "[ua]\noldbehaviour=1\nuaserverallowtransfersubscriptions=1\n",
         [](ServiceSettings& s) { return s.GetUaAllowTransferSubscriptions(); }, 0},
        {"transfer allowed", "[ua]\nuaserverallowtransfersubscriptions=1\n",
         [](ServiceSettings& s) { return s.GetUaAllowTransferSubscriptions(); }, 1},
        {"custom_id missing keeps ids", "", [](ServiceSettings& s) { return s.GetUaRemoveIdAlterNames(); }, 0},
        {"custom_id 0 removes ids", "[ua]\ncustom_id=0\n", [](ServiceSettings& s) { return s.GetUaRemoveIdAlterNames(); }, 1},
        {"restart 0 disabled", "[General]\nRestartMin=0\n", [](ServiceSettings& s) { return s.IsRestartEnabled(); }, 0},
        {"restart negative disabled", "[General]\nRestartMin=-3\n", [](ServiceSettings& s) { return s.IsRestartEnabled(); }, 0},
        {"restart 5 enabled", "[General]\nRestartMin=5\n", [](ServiceSettings& s) { return s.IsRestartEnabled(); }, 1},
        {"not a number keeps the default", "[General]\nMinimalTimeDiffMSec=abc\n", [](ServiceSettings& s) { return s.GetMinimalTimeDiffMSec(); }, 500},
        {"ua port not a number", "[ua]\nport=abc\n", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"ua port 0 is never used", "[ua]\nport=0\n", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"ua port beyond 16 bits", "[ua]\nport=70000\n", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"ua port with trailing text", "[ua]\nport=4840x\n", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"ua port with blanks and sign", "[ua]\nport= +4840 \n", [](ServiceSettings& s) { return s.GetUaPort(); }, 4840},
        {"ua port beyond 32 bits", "[ua]\nport=99999999999\n", [](ServiceSettings& s) { return s.GetUaPort(); }, 58162},
        {"update rate not a number", "[ua]\nUpdateRateMS=fast\n", [](ServiceSettings& s) { return s.GetUaUpdateRateMS(); }, 500},
        {"scalar rank outside the scalar ranks", "[ua]\nscalarRank=2\n", [](ServiceSettings& s) { return s.GetUaScalarRank(); }, -2},
        {"scalar rank -1", "[ua]\nscalarRank=-1\n", [](ServiceSettings& s) { return s.GetUaScalarRank(); }, -1},
        {"idle 0 keeps the default", "[Socket]\nSocketIdleTimeoutSec=0\n", [](ServiceSettings& s) { return s.GetSocketIdleTimeoutSec(); }, 3600},
        {"restart minutes beyond the seconds' range", "[General]\nRestartMin=40000000\n", [](ServiceSettings& s) { return s.GetRestartMin(); }, 0},
        {"boolean not a number", "[ua]\nfloat=yes\n", [](ServiceSettings& s) { return s.GetUaFloat(); }, 0},
        {"command port default", "", [](ServiceSettings& s) { return s.GetCommandPort(); }, 58160},
        {"command port", "[Socket]\nCommandPort=59160\n", [](ServiceSettings& s) { return s.GetCommandPort(); }, 59160},
        {"command port 0", "[Socket]\nCommandPort=0\n", [](ServiceSettings& s) { return s.GetCommandPort(); }, 58160},
        {"engine command port negative", "[Engine]\nCommandPort=-5\n", [](ServiceSettings& s) { return s.GetEngineCommandPort(); }, 58161},
        {"engine data port not a number", "[Engine]\nDataPort=x\n", [](ServiceSettings& s) { return s.GetEngineDataPort(); }, 58163},
        {"block limit zero keeps default", "[Socket]\nMaxBlockBytes=0\n", [](ServiceSettings& s) { return s.GetMaxBlockBytes(); }, 64 << 20},
        {"engine ports", "[Engine]\nDataPort=4000\n", [](ServiceSettings& s) { return s.GetEngineDataPort(); }, 4000},
        {"defaults: request time", "", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 10},
        {"defaults: clients per peer", "", [](ServiceSettings& s) { return s.GetMaxClientsPerPeer(); }, 4},
        {"request time 30", "[Socket]\nRequestTimeoutSec=30\n", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 30},
        {"request time 0 keeps default", "[Socket]\nRequestTimeoutSec=0\n", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 10},
        {"defaults: request time in ms unset", "", [](ServiceSettings& s) { return s.GetRequestTimeoutMs(); }, 0},
        {"request time 300 ms", "[Socket]\nRequestTimeoutMs=300\n", [](ServiceSettings& s) { return s.GetRequestTimeoutMs(); }, 300},
        {"clients per peer 8", "[Socket]\nMaxClientsPerPeer=8\n", [](ServiceSettings& s) { return s.GetMaxClientsPerPeer(); }, 8},
        {"clients per peer -1 keeps default", "[Socket]\nMaxClientsPerPeer=-1\n", [](ServiceSettings& s) { return s.GetMaxClientsPerPeer(); }, 4},
    };
    for (const SettingsCase& c : cases) {
        testsupport::TempDir dir;
        const std::string path = dir.File("Pellion.ini");
        testsupport::WriteFile(path, c.ini);
        ServiceSettings settings(path);
        EXPECT_EQ(c.read(settings), c.expected) << c.name;
    }
}

TEST(ServiceSettings, CachedKeysKeepTheirValueUncachedOnesFollowTheFile) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.ini");
    testsupport::WriteFile(path, "[General]\nRestartOnConfig=0\nMinimalTimeDiffMSec=700\n[Socket]\nSocketIdleTimeoutSec=20\n");
    ServiceSettings settings(path);
    EXPECT_EQ(settings.GetMinimalTimeDiffMSec(), 700);
    EXPECT_FALSE(settings.GetRestartOnConfig());
    EXPECT_EQ(settings.GetSocketIdleTimeoutSec(), 20);
    testsupport::WriteFile(path, "[General]\nRestartOnConfig=1\nMinimalTimeDiffMSec=900\n[Socket]\nSocketIdleTimeoutSec=30\n");
    EXPECT_EQ(settings.GetMinimalTimeDiffMSec(), 700);
    EXPECT_TRUE(settings.GetRestartOnConfig());
    EXPECT_EQ(settings.GetSocketIdleTimeoutSec(), 30);
}

TEST(ServiceSettings, AccessKeysAreReadOnceAtStart) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.ini");
    testsupport::WriteFile(path, "[Socket]\nMaxClients=3\nAllowedUsers=alice\n[Exec]\nreport=/usr/bin/true\n");
    ServiceSettings settings(path);
    testsupport::WriteFile(path, "[Socket]\nMaxClients=99\nRequestTimeoutSec=99\nMaxClientsPerPeer=99\n"
                                 "ListenAddress=0.0.0.0\nAllowedPeers=10.0.0.9\n"
                                 "AllowedUsers=mallory\n[Files]\nDeletableFolders=Bin\n[Exec]\nsh=/bin/sh\n");
    EXPECT_EQ(settings.GetMaxClients(), 3);
    EXPECT_EQ(settings.GetRequestTimeoutSec(), 10);
    EXPECT_EQ(settings.GetMaxClientsPerPeer(), 4);
    EXPECT_EQ(settings.GetListenAddress(), "127.0.0.1");
    EXPECT_TRUE(settings.GetAllowedPeers().empty());
    EXPECT_EQ(settings.GetAllowedUsers(), std::vector<std::string>{"alice"});
    EXPECT_EQ(settings.GetDeletableFolders(), (std::vector<std::string>{"Regulator", "Data/queue"}));
    EXPECT_FALSE(settings.GetExecProgram("sh")) << "a list written after the start runs nothing";
    EXPECT_EQ(settings.GetExecProgram("report"), "/usr/bin/true");
}

TEST(ServiceSettings, TextKeysPrefixPeersAndExecList) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.ini");
    testsupport::WriteFile(path,
                           "[ua]\nglob_prefix=ABCDE\nbind=0.0.0.0\n[Socket]\nListenAddress=::\nAllowedPeers= 10.0.0.1 ; 10.0.0.2,\n"
                           "[Exec]\nreport=/usr/bin/true\nrelative=bin/tool\n");
    ServiceSettings settings(path);
    EXPECT_EQ(settings.GetUaGlobPrefix(), "ABC");
    EXPECT_EQ(settings.GetUaBind(), "0.0.0.0");
    EXPECT_EQ(settings.GetListenAddress(), "::");
    EXPECT_EQ(settings.GetAllowedPeers(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(settings.GetExecProgram("report"), "/usr/bin/true");
    EXPECT_FALSE(settings.GetExecProgram("relative")) << "only absolute paths run";
    EXPECT_FALSE(settings.GetExecProgram("sh"));
    EXPECT_EQ(settings.GetDeletableFolders(), (std::vector<std::string>{"Regulator", "Data/queue"}));
    ServiceSettings missing(dir.File("none.ini"));
    EXPECT_EQ(missing.GetListenAddress(), "127.0.0.1");
    EXPECT_EQ(missing.GetUaBind(), "127.0.0.1");
    EXPECT_FALSE(missing.GetExecProgram("report"));
}

// Lines of the service log that contain the text.
int LinesWith(const std::string& log, const std::string& text) {
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

TEST(ServiceSettings, RefusedNumbersAreLoggedOnceWithKeyAndText) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    const std::string path = dir.File("Pellion.ini");
    testsupport::WriteFile(path, "[ua]\nport=abc\n[Socket]\nSocketIdleTimeoutSec=-1\nMaxClients=lots\n[Engine]\nSharedMemoryPrefix=../x\n"
                                 "[General]\nMinimalTimeDiffMSec=250\n");
    ServiceSettings settings(path);
    EXPECT_EQ(settings.GetUaPort(), 58162);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(settings.GetSocketIdleTimeoutSec(), 3600);
    EXPECT_EQ(settings.GetSharedMemoryPrefix(), "");
    EXPECT_EQ(settings.GetMinimalTimeDiffMSec(), 250);
    EXPECT_EQ(settings.GetMaxClients(), 16);
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("Pellion.log"));
    EXPECT_EQ(LinesWith(log, "Cfg [ua] port=abc: not a whole number, the default 58162 is used"), 1) << log;
    EXPECT_EQ(LinesWith(log, "Cfg [Socket] SocketIdleTimeoutSec=-1: outside 1..2147483, the default 3600 is used"), 1)
        << "an uncached key read again logs once";
    EXPECT_EQ(LinesWith(log, "Cfg [Engine] SharedMemoryPrefix=../x: not a plain name"), 1);
    EXPECT_EQ(LinesWith(log, "Cfg [Socket] MaxClients=lots: not a whole number, the default 16 is used"), 1)
        << "an access key read at construction";
    EXPECT_EQ(LinesWith(log, "MinimalTimeDiffMSec"), 0) << "a good value is not logged";
}

TEST(ServiceSettings, LinesThatAreNoSettingsAreCountedInOneLine) {
    struct Case {
        const char* name;
        const char* ini;
        const char* expected; // null: nothing logged
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 garbage\nmore garbage\n\nport=1\n", "lines not read as settings: 3 (the first is line 1)"},
        {"key before any section", "port=4840\n[ua]\nport=4840\n", "lines not read as settings: 1 (the first is line 1)"},
        {"settings, comments and blanks", "; note\n# note\n\n[ua]\n  port = 4840\r\n[General]\nRestartMin=0\n", nullptr},
        {"a value without a key", "[ua]\nport=1\n=5\n", "lines not read as settings: 1 (the first is line 3)"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
        testsupport::WriteFile(dir.File("Pellion.ini"), c.ini);
        ServiceSettings(dir.File("Pellion.ini")).LogUnreadLines();
        ServiceSettings(dir.File("missing.ini")).LogUnreadLines();
        ServiceLog::Instance().Close();
        const std::string log = testsupport::ReadFile(dir.File("Pellion.log"));
        if (c.expected) {
            EXPECT_EQ(LinesWith(log, c.expected), 1) << c.name << ": " << log;
            EXPECT_EQ(LinesWith(log, "lines not read as settings"), 1) << c.name;
        } else {
            EXPECT_EQ(LinesWith(log, "lines not read as settings"), 0) << c.name << ": " << log;
        }
    }
}

} // namespace
