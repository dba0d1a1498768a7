// The engine's start-up binds the engine's own words to the language's
// sections and installs the device control that restarts a hung serial
// port: while the engine runs (its own start-up, in this process, given a
// sysfs tree in a temporary folder), a restart of a board's port (COM port
// 12, a pseudo-terminal) unbinds and binds the port's device there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine-build/KolvaneApp.h"
#include "engine/status/EngineTexts.h"
#include "system/process/SystemPower.h"
#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "tests/engine-build/StopRequest.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FreePort.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"
#include "tests/system/devices/SysfsTree.h"
#include "tests/system/serial/PtyPeer.h"

namespace kolvanerecoverytest {
namespace {

namespace fs = std::filesystem;

constexpr int kBoardPort = 12;

TEST(KolvaneRecovery, APortRestartReachesTheSysfsControl) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "ports");
    fs::create_directories(dir.Path() / "lock");
    utils::SetComPortFolder(dir.File("ports"));
    serialtest::PtyPeer board(dir.Path() / "ports", kBoardPort);
    const std::string terminal = fs::path(board.Terminal()).filename().string();
    devicetest::SysfsTree sysfs;
    const fs::path adapter = sysfs.Device("pci0000:00/usb1/1-2/1-2:1.0/" + terminal);
    const fs::path driver = sysfs.Driver(adapter, "usb-serial", "ftdi_sio");
    sysfs.ClassEntry("tty", terminal, adapter);
    // Nothing the engine's end asks for reaches the machine.
    utils::SetSystemPower(std::make_shared<utils::RecordingPower>());

    testsupport::AppLogCapture log;
    const testsupport::SharedPrefixScope shared("kolvane-recovery-");
    const std::string& prefix = shared.Prefix();
    k2200::KolvaneApp::Options options;
    options.uptimeMs = [] { return uint64_t(3600000); };
    options.sysRoot = sysfs.RootText();
    const std::vector<std::string> args{"kolvane", "-workdir:" + dir.File("work"), "-lockdir:" + dir.File("lock"),
                                        "-shm:" + prefix,
                                        "-ports:" + std::to_string(testsupport::FreePort()) + "," +
                                            std::to_string(testsupport::FreePort())};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    engine_texts::EngineTexts& words = engine_texts::texts();
    words.Measuring.Bind(nullptr);
    bool bound = false;
    std::atomic<bool> ended{false};
    std::thread engine([&] {
        k2200::KolvaneApp app(options);
        app.Init(int(argv.size()), argv.data());
        ended = true;
    });
    const bool restarted = testsupport::Eventually([&] {
        if (!log.Contains("Meas Engine started...") || !utils::ReservationRegistry::Get()) return false;
        utils::SerialPortSettings port;
        port.port = kBoardPort;
        utils::SerialCom* link = utils::ReservationRegistry::Get()->Reserve("board", port, true, true, false);
        if (!link) return false;
        link->Restart("test");
        // The engine's own words follow the language's sections.
        bound = words.Measuring.IsBound();
        utils::ReservationRegistry::Get()->Release(link, true);
        return true;
    });
    // Written again until the engine has ended: its start may set the block up after the first.
    EXPECT_TRUE(testsupport::Eventually([&] {
        if (ended) return true;
        enginebuildtest::WriteStopRequest(prefix, 1);
        return false;
    })) << "the engine did not end at the stop request";
    engine.join();
    utils::SetSystemPower(nullptr);
    utils::SetComPortFolder("");

    ASSERT_TRUE(restarted);
    EXPECT_EQ(testsupport::ReadFile((driver / "unbind").string()), terminal);
    EXPECT_EQ(testsupport::ReadFile((driver / "bind").string()), terminal);
    EXPECT_TRUE(log.Contains("port restarted"));
    EXPECT_TRUE(bound);
}

// The boards' USB ids of the settings file reach the driver that the
// engine's start-up loads (a project run ends the start right after it).
TEST(KolvaneRecovery, BoardUsbIdsOfTheSettingsReachTheDriver) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "work" / "data");
    testsupport::WriteFile(dir.File("work") + "/data/QR7.cfg", "[BOARD]\nusb vendor=1a86\nusb product=7523\n");
    testsupport::AppLogCapture log;
    k2200::KolvaneApp::Options options;
    options.uptimeMs = [] { return uint64_t(3600000); };
    options.sysRoot = dir.File("sys");
    const std::vector<std::string> args{"kolvane", "-workdir:" + dir.File("work"), "-lockdir:" + dir.File("lock"),
                                        "-proj:" + dir.File("missing/project"), "-record:nothing", "-id:1"};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    k2200::KolvaneApp app(options);
    app.Init(int(argv.size()), argv.data());
    EXPECT_TRUE(log.Contains("FTDI USB ids 1A86:7523"));
}

} // namespace
} // namespace kolvanerecoverytest
