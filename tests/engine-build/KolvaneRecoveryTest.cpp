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
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine-build/KolvaneApp.h"
#include "engine/status/EngineTexts.h"
#include "settings/store/InstrumentGlobals.h"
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

// The engine's start-up in this process (its own ports, shared-memory names
// and lock folder in dir) until `served` holds, looked at from this thread
// while it runs; then the service's stop request ends it. False when it did
// not come up to `served` or did not end.
bool RunEngineUntil(const testsupport::TempDir& dir, const k2200::KolvaneApp::Options& options,
                    const std::function<bool()>& served) {
    std::filesystem::create_directories(dir.Path() / "lock");
    const testsupport::SharedPrefixScope shared("kolvane-recovery-");
    const std::string& prefix = shared.Prefix();
    const std::vector<std::string> args{"kolvane", "-workdir:" + dir.File("work"), "-lockdir:" + dir.File("lock"),
                                        "-shm:" + prefix,
                                        "-ports:" + std::to_string(testsupport::FreePort()) + "," +
                                            std::to_string(testsupport::FreePort())};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::atomic<bool> ended{false};
    std::thread engine([&] {
        k2200::KolvaneApp app(options);
        app.Init(int(argv.size()), argv.data());
        ended = true;
    });
    bool came = false;
    testsupport::Eventually([&] { return ended || (came = served()); });
    // Written again until the engine has ended: its start may set the block up after the first.
    const bool stopped = testsupport::Eventually([&] {
        if (ended) return true;
        enginebuildtest::WriteStopRequest(prefix, 1);
        return false;
    });
    EXPECT_TRUE(stopped) << "the engine did not end at the stop request";
    engine.join();
    return came && stopped;
}

// Nothing the engine asks of the machine reaches it.
k2200::KolvaneApp::Options RecordingOptions(std::shared_ptr<utils::RecordingPower> power) {
    k2200::KolvaneApp::Options options;
    options.uptimeMs = [] { return uint64_t(3600000); };
    options.power = std::move(power);
    return options;
}

TEST(KolvaneRecovery, APortRestartReachesTheSysfsControl) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "ports");
    utils::SetComPortFolder(dir.File("ports"));
    serialtest::PtyPeer board(dir.Path() / "ports", kBoardPort);
    const std::string terminal = fs::path(board.Terminal()).filename().string();
    devicetest::SysfsTree sysfs;
    const fs::path adapter = sysfs.Device("pci0000:00/usb1/1-2/1-2:1.0/" + terminal);
    const fs::path driver = sysfs.Driver(adapter, "usb-serial", "ftdi_sio");
    sysfs.ClassEntry("tty", terminal, adapter);

    testsupport::AppLogCapture log;
    k2200::KolvaneApp::Options options = RecordingOptions(std::make_shared<utils::RecordingPower>());
    options.sysRoot = sysfs.RootText();
    engine_texts::EngineTexts& words = engine_texts::texts();
    words.Measuring.Bind(nullptr);
    bool bound = false;
    bool restarted = false;
    EXPECT_TRUE(RunEngineUntil(dir, options, [&] {
        if (!log.Contains("Meas Engine started...")) return false;
        // The share of the registry is held while its link is.
        const std::shared_ptr<utils::ReservationRegistry> registry = utils::ReservationRegistry::Get();
        if (!registry) return false;
        utils::SerialPortSettings port;
        port.port = kBoardPort;
        utils::SerialCom* link = registry->Reserve("board", port, true, true, false);
        if (!link) return false;
        link->Restart("test");
        // The engine's own words follow the language's sections.
        bound = words.Measuring.IsBound();
        registry->Release(link, true);
        restarted = true;
        return true;
    }));
    utils::SetComPortFolder("");

    ASSERT_TRUE(restarted);
    EXPECT_EQ(testsupport::ReadFile((driver / "unbind").string()), terminal);
    EXPECT_EQ(testsupport::ReadFile((driver / "bind").string()), terminal);
    EXPECT_TRUE(log.Contains("port restarted"));
    EXPECT_TRUE(bound);
}

// The engine installs the machine's power control at its start: what it asks
// for while it runs and at its end (here the power-off of "virtual power
// off") reaches it, never only its log.
TEST(KolvaneRecovery, TheEnginesPowerRequestsReachThePowerControlItInstalls) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "work" / "data");
    testsupport::WriteFile(dir.File("work") + "/data/QR7.cfg", "[globals]\nvirtual power off=on\n");
    const auto power = std::make_shared<utils::RecordingPower>();
    // What the process had before is given back at the engine's end.
    const auto before = std::make_shared<utils::RecordingPower>();
    utils::SetSystemPower(before);
    testsupport::AppLogCapture log;
    bool installed = false;
    EXPECT_TRUE(RunEngineUntil(dir, RecordingOptions(power), [&] {
        if (!log.Contains("Meas Engine started...")) return false;
        installed = utils::GetSystemPower() == power;
        return true;
    }));
    InstrumentGlobals::Global().virtualPowerOff = false;
    EXPECT_TRUE(installed) << "the engine runs without the power control";
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"shutdown"}));
    EXPECT_FALSE(log.Contains("no power control is set"));
    EXPECT_EQ(utils::GetSystemPower(), before) << "the engine's end gives the one before back";
    EXPECT_TRUE(before->Requests().empty());
    utils::SetSystemPower(nullptr);
}

// The boards' USB ids of the settings file reach the driver that the
// engine's start-up loads (a project run ends the start right after it).
TEST(KolvaneRecovery, BoardUsbIdsOfTheSettingsReachTheDriver) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "work" / "data");
    testsupport::WriteFile(dir.File("work") + "/data/QR7.cfg", "[BOARD]\nusb vendor=1a86\nusb product=7523\n");
    testsupport::AppLogCapture log;
    k2200::KolvaneApp::Options options = RecordingOptions(std::make_shared<utils::RecordingPower>());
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
