#include <gtest/gtest.h>

#include <atomic>

#include "opcua/UaServer.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

TEST(UaHost, IterationPeriodAndIntervalsFollowTheUpdateRate) {
    struct Case {
        int32_t rate, period;
        double minimum;
    } cases[] = {{500, 100, 100}, {100, 100, 100}, {99, 98, 99}, {60, 59, 60}, {50, 50, 50}, {20, 50, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(UaIterationPeriodMs(c.rate), c.period) << c.rate;
        EXPECT_EQ(UaMinimumIntervalMs(c.rate), c.minimum) << c.rate;
    }
}

TEST(UaHost, ThreadsRunUntilStoppedAndLogTheirSteps) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    std::atomic<int> cycles{0}, between{0};
    {
        UaHost::Options o;
        o.port = 0;
        o.updateRateMs = 50;
        o.updateCycle = [&] { ++cycles; };
        o.betweenCycles = [&] { ++between; };
        UaHost host(o);
        host.Start();
        ASSERT_TRUE(testsupport::Eventually([&] { return host.Port() != 0 && cycles.load() >= 3; }));
        EXPECT_GT(between.load(), 0);
        host.Stop();
        EXPECT_EQ(host.Port(), 0);
        const int after = cycles.load();
        host.Stop(); // joins nothing
        EXPECT_EQ(cycles.load(), after);
    }
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("opc.log"));
    for (const char* line : {"UA Server started...", "UA startup :0", "UA Server iterate :50 ms",
                             "UA Update Dataloop running...", "UA Update Rate : 50 ms", "UA Behaviour : 1",
                             "UA Update Dataloop stopped...", "UA Server stopped...", "Stopping UA", "UA stopped"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The stack's own messages reach the OPC log through the level filter.
    EXPECT_NE(log.find("listening on 127.0.0.1:"), std::string::npos);
}

TEST(UaHost, AFailedStartIsLoggedAndTheThreadsStillStop) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    {
        UaHost::Options o;
        o.bindAddress = "192.0.2.1"; // not an address of this machine
        o.port = 0;
        UaHost host(o);
        host.Start();
        ASSERT_TRUE(testsupport::Eventually([&] {
            return testsupport::ReadFile(dir.File("opc.log")).find("UA startup :") != std::string::npos;
        }));
        EXPECT_EQ(host.Port(), 0);
    }
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("opc.log"));
    EXPECT_EQ(log.find("UA startup :0"), std::string::npos);
    EXPECT_NE(log.find("UA Server stopped..."), std::string::npos);
}
