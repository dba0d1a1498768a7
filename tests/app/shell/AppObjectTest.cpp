#include "app/shell/QR7App.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "core/log/Logger.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/stethoscope/SoundOutput.h"
#include "platform/audio/AudioPlayback.h"
#include "processing/processors/RecordWriter.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

TEST(AppObject, BootLoaderOnlyFlashesTheFirmware) {
    testsupport::TempDir dir;
    const fs::path device = dir.Path() / "sys/bus/usb/devices/1-2";
    fs::create_directories(device);
    WriteFile((device / "idVendor").string(), "0483\n");
    WriteFile((device / "idProduct").string(), "df11\n");
    WriteFile((device / "product").string(), "STM32  BOOTLOADER\n");
    shell::RecordingLauncher launcher;
    ClearExitRequests();
    testsupport::AppLogCapture log;
    {
        CQR7App app(CQR7App::Options{&launcher, dir.File("sys"), {}});
        const std::string workdir = "-workdir:" + dir.File("work");
        const char* argv[] = {"tandril", workdir.c_str()};
        app.InitInstance(2, argv);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"/bin/sh", AppPaths::ProgramDir() + "/u23exsfx.sh",
                                                           AppPaths::OriginalExtifFile()}));
    // Nothing after the listing: no drivers, no settings, no window.
    EXPECT_TRUE(log.Contains("Signal Analyser started..."));
    EXPECT_TRUE(log.Contains("USB device: USB\\VID_0483&PID_df11\\1-2"));
    EXPECT_FALSE(log.Contains("Loading FTDI driver"));
    EXPECT_FALSE(log.Contains("CQR7Dlg::Ctor"));
    ClearExitRequests();
}

TEST(AppObject, DefaultWorkingFolder) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedData = data ? data : "", savedHome = home ? home : "";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(CQR7App::DefaultWorkdir(), "/x/data/tandril");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/x/home", 1);
    EXPECT_EQ(CQR7App::DefaultWorkdir(), "/x/home/.local/share/tandril");
    if (data) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// The program's window start installs the engine's recording and sound
// services: without them the analyser's record cells and the recorder write
// nothing, stored records cannot be played, and the stethoscope is silent.
TEST(AppObject, EngineServicesAreTheRealRecordingAndSoundOnes) {
    // Other tests of this program install their own.
    const programtest::KeptEngineServices kept;
    CQR7App::InstallEngineServices();
    EXPECT_NE(dynamic_cast<StoredRecording*>(CreateRecording().get()), nullptr);
    const auto factory = SignalAnalysis::GetRecordWriterFactory();
    ASSERT_TRUE(factory);
    EXPECT_NE(dynamic_cast<RecordProcessor*>(factory().get()), nullptr);
    EXPECT_NE(dynamic_cast<AudioPlayer*>(MakeSoundOutput().get()), nullptr);
}
