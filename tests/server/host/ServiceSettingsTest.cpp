#include "server/host/ServiceSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/TempDir.h"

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
        {"not a number reads 0", "[General]\nMinimalTimeDiffMSec=abc\n", [](ServiceSettings& s) { return s.GetMinimalTimeDiffMSec(); }, 0},
        {"block limit zero keeps default", "[Socket]\nMaxBlockBytes=0\n", [](ServiceSettings& s) { return s.GetMaxBlockBytes(); }, 64 << 20},
        {"engine ports", "[Engine]\nDataPort=4000\n", [](ServiceSettings& s) { return s.GetEngineDataPort(); }, 4000},
        {"defaults: request time", "", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 10},
        {"defaults: clients per peer", "", [](ServiceSettings& s) { return s.GetMaxClientsPerPeer(); }, 4},
        {"request time 30", "[Socket]\nRequestTimeoutSec=30\n", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 30},
        {"request time 0 keeps default", "[Socket]\nRequestTimeoutSec=0\n", [](ServiceSettings& s) { return s.GetRequestTimeoutSec(); }, 10},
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

} // namespace
