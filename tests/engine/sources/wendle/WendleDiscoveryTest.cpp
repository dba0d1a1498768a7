/*
 * Tests the discovery pool, which searches for wanted devices in the background and serves the
 * address and data of those that answer. A simulated device on the loopback address is the other
 * side, while the adapter list and the Wi-Fi check are replaced through the options. Tests ask
 * with GetDevice, which returns false until the device is found, and read the rest from the pool's
 * status and log. Since the pool works beside the test, most outcomes are waited for with
 * Eventually. The hotspot tests cover the path for a missing adapter: Wi-Fi check, start of the
 * hotspot program, then waiting for the adapter to appear.
 */
#include "engine/sources/wendle/WendleDiscovery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <chrono>

#include "system/process/Process.h"
#include "system/wifi/Wifi.h"
#include "tests/peers/SimulatedWendle.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace k2200::wendle;
using namespace std::chrono_literals;

namespace {

using testsupport::Eventually;

// The pool is a local of each test, so it ends before the simulator, the log capture and whatever
// else its callbacks use from the fixture.
struct WendleDiscoveryTest : ::testing::Test {
    testsupport::AppLogCapture log;
    testpeers::SimulatedWendle sim{testpeers::SimulatedWendle::ProcessConfig()};

    // The hotspot adapter is the loopback address alone, so the discovery
    // request goes to the simulator.
    DiscoveryOptions Options() {
        DiscoveryOptions o;
        o.port = sim.UdpPort();
        o.receiveTimeoutMs = 60;
        o.passPauseMs = 10;
        // Five tries with 5 ms between them, so a hotspot adapter that does not appear is given up
        // after some 25 ms.
        o.hotspotWaitMs = 5;
        o.hotspotTries = 5;
        o.hotspotInterface = "sim0";
        o.commandKey = sim.GetConfig().commandKey;
        o.jsonKey = sim.GetConfig().jsonKey;
        o.listAdapters = [](std::vector<NetworkAdapter>& list) {
            // lo9 stands first so that the search has to pass over an adapter with another name.
            list = {{"lo9", {{"10.1.1.1", "255.0.0.0"}}}, {"sim0", {{"127.0.0.1", "255.255.255.255"}}}};
            return 0;
        };
        o.checkWifi = [](std::string&) {
            // Wi-Fi is to be checked only when the hotspot adapter is missing. With sim0 in the
            // list, a call here is an error in the pool.
            ADD_FAILURE() << "Wi-Fi checked although the adapter is up";
            return 2;
        };
        return o;
    }

    // Asks until the device is served; the info of the last call.
    bool Find(WendleDiscovery& pool, uint32_t serial, WendleDeviceInfo& info) {
        int32_t status = -1;
        // Each call writes info anew, so after a success it holds the data of the call that found
        // the device.
        return Eventually([&] { return pool.GetDevice(serial, info, status); });
    }
};

TEST_F(WendleDiscoveryTest, AWantedDeviceIsFoundAndServed) {
    WendleDiscovery pool(Options());
    EXPECT_EQ(pool.Status(), STATUS_STATE_DISCONNECTED);
    pool.Start();
    WendleDeviceInfo info;
    int32_t status = -1;
    // Old values show that a call which finds nothing clears the address and port. The checks
    // stand in a branch because the first pass may already have found the device by the time of
    // the call.
    info.address = "old";
    info.port = 9;
    if (!pool.GetDevice(4711, info, status)) {
        EXPECT_EQ(info.address, "");
        EXPECT_EQ(info.port, 0);
        EXPECT_EQ(status, STATUS_STATE_CONNECTING);
    }
    ASSERT_TRUE(Find(pool, 4711, info));
    EXPECT_EQ(info.address, "127.0.0.1");
    EXPECT_EQ(info.port, sim.TcpPort());
    EXPECT_EQ(info.ChannelCount(), 3u);
    EXPECT_EQ(info.channelFactors[2], 3000.0f);
    EXPECT_EQ(info.word37, 37u);
    // Log lines come from the pool's own work and may be written after a result is visible, hence
    // the waiting.
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: starting"); }));
    EXPECT_TRUE(log.Contains("WendlePool: device found ip = 127.0.0.1, port = " + std::to_string(sim.TcpPort()) +
                             ", serial = 4711"));
    EXPECT_TRUE(Eventually([&] { return log.Contains("Searching wifi adapter...\nNetwork adapter found: lo9\nNetwork adapter found: sim0\n"); }));

    // A reset forgets the device; the next request finds it again.
    pool.ResetDevice(4711);
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: device 4711 reseted"); }));
    ASSERT_TRUE(Find(pool, 4711, info));

    pool.Stop();
    // Stop may return before the pool's work has ended, so the final status is checked only after
    // this line has appeared.
    ASSERT_TRUE(Eventually([&] { return log.Contains("WendlePool: stopped"); }));
    EXPECT_EQ(pool.Status(), STATUS_STATE_DISCONNECTED);
    // A stopped pool serves nothing, not even a device it had found before.
    EXPECT_FALSE(pool.GetDevice(4711, info, status));
    EXPECT_EQ(status, STATUS_STATE_DISCONNECTED);
}

TEST_F(WendleDiscoveryTest, BadDatagramsAreDroppedAndListeningGoesOn) {
    // The bad datagrams are all switched on together, and the good answer has to get through in
    // spite of them.
    auto& f = sim.Faults();
    f.emptyDatagram = true;
    f.shortDatagram = true;
    f.longDatagram = true;
    f.wrongKey = true;
    f.wrongCode = true;
    f.spoofedAddress = true;
    WendleDiscovery pool(Options());
    pool.Start();
    WendleDeviceInfo info;
    ASSERT_TRUE(Find(pool, 4711, info));
    EXPECT_EQ(info.address, "127.0.0.1");
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool error: empty answer from 127.0.0.1 dropped"); }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool error: uncompleted answer" + std::string(89, '!')); }));
    // A whole answer has 228 bytes, so 300 is too long and the datagram is dropped instead of
    // being cut.
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool error: answer of 300 bytes from 127.0.0.1 dropped"); }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("wendle udp CheckPacket CMD_PARAM: wrong key 0x"); }));
    // An answer's code is the request's code with the top bit set, so request 1 is answered by
    // 0x81.
    EXPECT_TRUE(Eventually([&] { return log.Contains("wendle udp CheckPacket CMD_PARAM: wrong cmd 0x82 (expected 0x81)"); }));
    // The address named inside an answer has to be the one the datagram came from; otherwise the
    // answer is not used.
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool error: answer from 127.0.0.1 naming 10.0.0.1 dropped"); }));
    // The spoofed answer's serial was never stored.
    int32_t status = 0;
    // 4711 ^ 1 flips the lowest bit and gives 4710.
    EXPECT_FALSE(pool.GetDevice(4711 ^ 1, info, status));
}

TEST_F(WendleDiscoveryTest, TooManyChannelsAreCutToSix) {
    // Device info has room for six channel factors, so a larger count must be limited before it is
    // used as a bound.
    sim.Faults().channelCount = 40;
    WendleDiscovery pool(Options());
    pool.Start();
    WendleDeviceInfo info;
    ASSERT_TRUE(Find(pool, 4711, info));
    EXPECT_EQ(info.ChannelCount(), 6u);
}

TEST_F(WendleDiscoveryTest, ASilentDeviceIsReportedMissingOnceAfterFivePasses) {
    sim.Faults().silent = true;
    WendleDiscovery pool(Options());
    pool.Start();
    WendleDeviceInfo info;
    int32_t status = -1;
    // The first request is what makes 99 a wanted device; passes without an answer are counted
    // from then on.
    EXPECT_FALSE(pool.GetDevice(99, info, status));
    ASSERT_TRUE(Eventually([&] {
        pool.GetDevice(99, info, status);
        return status == STATUS_STATE_DEVICE_NOT_FOUND;
    }));
    EXPECT_GE(sim.DiscoveryRequests(), 5);
    // Asking again keeps the state and must not add the device a second time or repeat the log
    // line, as the counts of 1 below show.
    pool.GetDevice(99, info, status);
    EXPECT_EQ(status, STATUS_STATE_DEVICE_NOT_FOUND);
    int added = 0, notFound = 0;
    for (const auto& line : log.Lines()) {
        added += line.find("WendlePool: device 99 added") != std::string::npos;
        notFound += line.find("WendlePool: device 99 not found") != std::string::npos;
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(notFound, 1);
    pool.RemoveDevice(99);
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: device 99 remove"); }));
}

TEST_F(WendleDiscoveryTest, WithoutKeysThePoolRefusesToStart) {
    DiscoveryOptions o = Options();
    // One missing key is enough for the refusal: the pool stays idle and no request goes out.
    o.jsonKey.reset();
    WendleDiscovery pool(o);
    pool.Start();
    EXPECT_TRUE(Eventually([&] { return log.Contains("\"json_key\" is not set"); }));
    EXPECT_TRUE(pool.IsIdle());
    EXPECT_EQ(sim.DiscoveryRequests(), 0);
    // The key values are never written.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.find(std::to_string(sim.GetConfig().commandKey)), std::string::npos) << line;
}

// Wi-Fi and hotspot failures: no hotspot adapter at first. The Wi-Fi check
// reads a temporary /sys with one interface whose radio switch is as given.
struct WendleHotspotTest : WendleDiscoveryTest {
    // Atomic because the pool counts up in the lister while the test's own thread may be running
    // too.
    std::atomic<int> listings{0};
    // So high that the adapter does not appear unless a test lowers it.
    std::atomic<int> upAfter{1 << 30};
    testsupport::TempDir sys;

    // wireless: a wlan0 interface; hard and soft: its kill switch ("0" on).
    void MakeSys(bool wireless, const std::string& hard, const std::string& soft) {
        namespace fs = std::filesystem;
        const fs::path net = sys.Path() / "class/net" / (wireless ? "wlan0" : "eth0");
        fs::create_directories(net);
        testsupport::WriteFile((net / "operstate").string(), "up\n");
        testsupport::WriteFile((net / "flags").string(), "0x1003\n");
        // Without the wireless directory and the radio's kill switch, eth0 is a wired interface,
        // and the check finds no Wi-Fi adapter.
        if (!wireless) return;
        fs::create_directory(net / "wireless");
        const fs::path phy = sys.Path() / "class/ieee80211/phy0";
        fs::create_directories(phy / "rfkill0");
        testsupport::WriteFile((phy / "rfkill0/hard").string(), hard + "\n");
        testsupport::WriteFile((phy / "rfkill0/soft").string(), soft + "\n");
        // As in a real /sys, the interface leads to its radio through this link, and the kill
        // switch is found behind it.
        fs::create_directory_symlink(phy, net / "phy80211");
    }

    DiscoveryOptions NoAdapter() {
        DiscoveryOptions o = Options();
        o.listAdapters = [this](std::vector<NetworkAdapter>& list) {
            list = {{"eth0", {{"10.1.1.1", "255.0.0.0"}}}};
            // With upAfter at 3 the first three listings lack sim0 and the fourth is the first to
            // have it. The lambda uses the fixture's members, so the pool must not outlive the
            // fixture.
            if (++listings > upAfter) list.push_back({"sim0", {{"127.0.0.1", "255.255.255.255"}}});
            return 0;
        };
        const std::string root = sys.Path().string();
        o.checkWifi = [root](std::string& report) { return utils::CheckWifiAdapters(report, root); };
        return o;
    }
    // The hotspot program is set for the whole process, so it is cleared here for the tests that
    // follow.
    ~WendleHotspotTest() override { utils::SetHotspotProgram({}); }
};

TEST_F(WendleHotspotTest, NoWifiInterfaceIsStatus7) {
    MakeSys(false, "", "");
    WendleDiscovery pool(NoAdapter());
    pool.Start();
    ASSERT_TRUE(Eventually([&] { return pool.Status() == STATUS_STATE_NOWIFI_ADAPTER; }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: STATUS_STATE_NOWIFI_ADAPTER"); }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("Checking wifi...\n"); }));
}

TEST_F(WendleHotspotTest, ARadioSwitchedOffIsStatus8) {
    // The hard switch alone is off; that is enough for Wi-Fi to count as not available.
    MakeSys(true, "1", "0");
    WendleDiscovery pool(NoAdapter());
    pool.Start();
    ASSERT_TRUE(Eventually([&] { return pool.Status() == STATUS_STATE_NOWIFI_AVAILABLE; }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: STATUS_STATE_NOWIFI_AVAILABLE"); }));
}

TEST_F(WendleHotspotTest, NoHotspotProgramIsAHotspotFailure) {
    // Set here as well, so that the test does not rely on what ran before it.
    utils::SetHotspotProgram({});
    MakeSys(true, "0", "0");
    WendleDiscovery pool(NoAdapter());
    pool.Start();
    ASSERT_TRUE(Eventually([&] { return pool.Status() == STATUS_STATE_NOHOTSPOT; }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("Creating hotspot: no hotspot program is set"); }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("WendlePool: STATUS_STATE_NOHOTSPOT"); }));
}

TEST_F(WendleHotspotTest, AnAdapterThatNeverComesUpIsAHotspotFailure) {
    // A program that starts and keeps running but brings up no adapter. The start is therefore
    // logged as ok, and the failure comes from the tries running out.
    utils::SetHotspotProgram({"/bin/sleep", "30"});
    MakeSys(true, "0", "0");
    WendleDiscovery pool(NoAdapter());
    pool.Start();
    ASSERT_TRUE(Eventually([&] { return pool.Status() == STATUS_STATE_NOHOTSPOT; }));
    EXPECT_TRUE(Eventually([&] { return log.Contains("Creating hotspot: ok"); }));
}

TEST_F(WendleHotspotTest, AStartedHotspotLetsTheDeviceBeFound) {
    utils::SetHotspotProgram({"/bin/sleep", "30"});
    // The adapter is missing at first, so the pool has to go through the Wi-Fi check and the
    // program start before it appears within the five tries.
    upAfter = 3;
    MakeSys(true, "0", "0");
    WendleDiscovery pool(NoAdapter());
    pool.Start();
    WendleDeviceInfo info;
    ASSERT_TRUE(Find(pool, 4711, info));
    // Once the adapter is there, no hotspot failure may be left in the status.
    EXPECT_EQ(pool.Status(), STATUS_STATE_CONNECTING);
    EXPECT_TRUE(Eventually([&] { return log.Contains("Creating hotspot: ok"); }));
}

} // namespace

namespace {

TEST_F(WendleHotspotTest, AStopDuringTheHotspotWaitsEndsAtOnce) {
    utils::SetHotspotProgram({"/bin/sleep", "30"});
    MakeSys(true, "0", "0");
    DiscoveryOptions o = NoAdapter();
    // At 5 ms each, ten million tries come to 50000 seconds, almost 14 hours.
    o.hotspotTries = 10000000;
    WendleDiscovery pool(o);
    pool.Start();
    ASSERT_TRUE(Eventually([&] { return log.Contains("Creating hotspot: ok"); }));
    // The tries left would take far longer than the suite's bound.
    pool.Stop();
    ASSERT_TRUE(Eventually([&] { return log.Contains("WendlePool: stopped"); }));
    EXPECT_EQ(pool.Status(), STATUS_STATE_DISCONNECTED);
}

} // namespace

namespace {

TEST_F(WendleDiscoveryTest, AStartRightAfterAStopRunsAgain) {
    WendleDiscovery pool(Options());
    pool.Start();
    WendleDeviceInfo info;
    ASSERT_TRUE(Find(pool, 4711, info));
    pool.Stop();
    // Deliberately without a wait in between: the start has to take effect even if the earlier run
    // has not ended yet.
    pool.Start();
    EXPECT_EQ(pool.Status(), STATUS_STATE_CONNECTING);
    EXPECT_FALSE(pool.IsIdle());
    ASSERT_TRUE(Find(pool, 4711, info));
}

} // namespace
