// The program's start-up installs its services. Its hardware recovery: the reset board
// (configured on COM port 11, a simulated board on a pseudo-terminal) gets
// its watchdog switched off, and a restart of that port reaches the device
// control, which unbinds and binds the port's device in the sysfs that the
// program was given (a tree in a temporary folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/QR7App.h"
#include "app/shell/MainDialog.h"
#include "engine/status/EngineTexts.h"
#include "settings/startup/ExitActions.h"
#include "system/process/SystemPower.h"
#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/support/AppLogCapture.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/TempDir.h"
#include "tests/system/devices/SysfsTree.h"

namespace {

namespace fs = std::filesystem;

constexpr int kResetBoardPort = 11;

class StartUpServices : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("K2200_LOCK_DIR");
        savedLockDir_ = old ? std::optional<std::string>(old) : std::nullopt;
        fs::create_directories(dir_.Path() / "lock");
        ::setenv("K2200_LOCK_DIR", dir_.File("lock").c_str(), 1);
        fs::create_directories(dir_.Path() / "ports");
        utils::SetComPortFolder(dir_.File("ports"));
    }
    void TearDown() override {
        utils::SetComPortFolder("");
        if (savedLockDir_)
            ::setenv("K2200_LOCK_DIR", savedLockDir_->c_str(), 1);
        else
            ::unsetenv("K2200_LOCK_DIR");
    }

    // The program's start-up up to its main dialog, where opened runs; then
    // the dialog closes.
    static void RunToMainDialog(const std::string& work, const std::string& sysRoot, const std::function<void()>& opened) {
        shell::RecordingLauncher launcher;
        CQR7App::Options options;
        options.launcher = &launcher;
        options.sysRoot = sysRoot;
        options.mainDialogOpened = [&](plat::Desktop&, CQR7Dlg& dialog) {
            // Nothing at the end reaches the machine.
            utils::SetSystemPower(std::make_shared<utils::RecordingPower>());
            opened();
            dialog.PostMessage(plat::WM_CLOSE);
        };
        {
            CQR7App app(std::move(options));
            const std::string workdir = "-workdir:" + work;
            const char* argv[] = {"tandril", "-headless", workdir.c_str()};
            app.InitInstance(3, argv);
        }
        utils::SetSystemPower(nullptr);
    }

    testsupport::TempDir dir_;
    std::optional<std::string> savedLockDir_;
};

TEST_F(StartUpServices, ResetBoardAndPortRestartAtStartUp) {
    testpeers::SimulatedResetBoard board(dir_.Path() / "ports", kResetBoardPort);
    // The board's terminal as a USB serial adapter of the sysfs tree.
    const std::string terminal =
        fs::read_symlink(dir_.Path() / "ports" / ("com" + std::to_string(kResetBoardPort))).filename().string();
    devicetest::SysfsTree sysfs;
    const fs::path adapter = sysfs.Device("pci0000:00/usb1/1-1/1-1:1.0/" + terminal);
    const fs::path driver = sysfs.Driver(adapter, "usb-serial", "ftdi_sio");
    sysfs.ClassEntry("tty", terminal, adapter);

    const std::string work = dir_.File("work");
    fs::create_directories(work + "/data");
    testsupport::WriteFile(work + "/data/QR7.cfg",
                           "[RESETATOR]\nport=" + std::to_string(kResetBoardPort) + "\nbaud=115200\n");

    testsupport::AppLogCapture log;
    bool restarted = false;
    RunToMainDialog(work, sysfs.RootText(), [&] {
        const std::shared_ptr<utils::ReservationRegistry> registry = utils::ReservationRegistry::Get();
        ASSERT_NE(registry, nullptr);
        utils::SerialPortSettings port;
        port.port = kResetBoardPort;
        port.baud = 115200;
        utils::SerialCom* link = registry->Reserve("hung port", port, true, true, false);
        ASSERT_NE(link, nullptr);
        link->Restart("test");
        restarted = true;
        registry->Release(link, false);
    });
    // The start-up's reset board switched the watchdog off.
    EXPECT_EQ(board.Watchdog(), 0xF5A0);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(testsupport::ReadFile((driver / "unbind").string()), terminal);
    EXPECT_EQ(testsupport::ReadFile((driver / "bind").string()), terminal);
    EXPECT_TRUE(log.Contains("port restarted"));
}

// tandril's start with a project to run ("proj:", a project that does not
// exist): it ends right after the settings and the driver are loaded.
void RunProjectStart(const testsupport::TempDir& dir, const std::string& work) {
    shell::RecordingLauncher launcher;
    CQR7App::Options options;
    options.launcher = &launcher;
    options.sysRoot = dir.File("sys");
    CQR7App app(std::move(options));
    const std::string workdir = "-workdir:" + work;
    const std::string project = "-proj:" + dir.File("missing/project");
    const char* argv[] = {"tandril", "-headless", workdir.c_str(), project.c_str(), "-record:nothing", "-id:1"};
    app.InitInstance(6, argv);
}

// The boards' USB ids of the settings file reach the driver that the
// start-up loads (a project run ends the start right after it).
TEST_F(StartUpServices, BoardUsbIdsOfTheSettingsReachTheDriver) {
    struct Case {
        const char* settings;
        const char* ids;
    };
    const Case cases[] = {
        {"[BOARD]\nusb vendor=1a86\nusb product=7523\n", "FTDI USB ids 1A86:7523"},
        {"", "FTDI USB ids 0403:6001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        testsupport::TempDir dir;
        const std::string work = dir.File("work");
        fs::create_directories(work + "/data");
        testsupport::WriteFile(work + "/data/QR7.cfg", c.settings);
        testsupport::AppLogCapture log;
        RunProjectStart(dir, work);
        EXPECT_TRUE(log.Contains(c.ids));
    }
}

// A project run from the command line replays as fast as it can, on the
// channels it needs, without writing that into the user's settings.
TEST_F(StartUpServices, ProjectRunReplaysAtFullSpeedAndKeepsTheSettingsFile) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    fs::create_directories(work + "/data");
    testsupport::WriteFile(work + "/data/QR7.cfg",
                           "[globals]\nrec play speed=1\nalways all channels=1\nfast multiple channels=0\n");
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    const InstrumentGlobals saved = globals;
    RunProjectStart(dir, work);
    EXPECT_EQ(globals.recPlaySpeed, 0);
    EXPECT_FALSE(globals.alwaysAllChannels);
    EXPECT_TRUE(globals.fastMultipleChannels);
    // The store writes the file as UTF-16: its ASCII keys read without the zeros.
    std::string file = testsupport::ReadFile(work + "/data/QR7.cfg");
    std::erase(file, '\0');
    EXPECT_NE(file.find("rec play speed=1"), std::string::npos) << file;
    globals = saved;
}

// The engine's own words (its device messages) follow the language's
// sections once the program has started.
TEST_F(StartUpServices, EngineTextsFollowTheLanguageSections) {
    engine_texts::EngineTexts& words = engine_texts::texts();
    words.Measuring.Bind(nullptr);
    bool bound = false;
    RunToMainDialog(dir_.File("work"), dir_.File("sys"), [&] { bound = words.Measuring.IsBound(); });
    EXPECT_TRUE(bound);
}

} // namespace
