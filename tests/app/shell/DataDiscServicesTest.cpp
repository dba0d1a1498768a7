// The shell's data-disc services on the speaker line through a fake mixer:
// the level as a share of the mixer's range, clamped, and the mute switch;
// the update packages of a temporary disc turned into the end request.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/DataDiscServicesImpl.h"
#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "platform/audio/FakeAudioPlayback.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

TEST(DataDiscServices, AudioLevelAndMuteReachTheMixer) {
    auto mixer = std::make_shared<plat::FakeAudioMixer>();
    mixer->minimum = -200;
    mixer->maximum = 800;
    plat::set_audio_mixer(mixer);
    shell::DataDiscServicesImpl services;
    const std::pair<int, long> cases[] = {{0, -200}, {50, 300}, {100, 800}, {150, 800}, {-5, -200}};
    for (const auto& [percent, volume] : cases) {
        services.SetAudioLevel(percent);
        EXPECT_EQ(mixer->volume, volume) << percent;
    }
    services.SetMute(true);
    EXPECT_TRUE(mixer->muted);
    services.SetMute(false);
    EXPECT_FALSE(mixer->muted);
    mixer->present = false;
    services.SetAudioLevel(50);
    EXPECT_EQ(mixer->volume, -200) << "a missing control changes nothing";
    plat::set_audio_mixer(nullptr);
    services.SetAudioLevel(50); // no mixer: nothing happens
}

namespace {

// The update packages of a temporary disc: the newest is checked and becomes
// the program's end request; nothing runs here.
class DiscUpdatePackages : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitRequests();
        savedPath = InstrumentGlobals::Global().updatePath;
        InstrumentGlobals::Global().updatePath.clear();
        Instrument::Global().interfaceBoard = false;
        k2200::make_dirs(dir.File("program"));
        AppPaths::Init(dir.File("work"), dir.File("program/tandril"));
        k2200::make_dirs(AppPaths::ProgramDir());
        testsupport::WriteFile(k2200::path_join(AppPaths::ProgramDir(), "u23.sh"), "exit 0\n");
        disc = dir.File("disc");
        k2200::make_dirs(disc);
    }
    void TearDown() override {
        InstrumentGlobals::Global().updatePath = savedPath;
        Instrument::Global().interfaceBoard = false;
        ClearExitRequests();
    }
    void Package(const std::string& name, const std::string& bytes = "package") {
        testsupport::WriteFile(k2200::path_join(disc, name), bytes);
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    shell::DataDiscServicesImpl services;
    std::string disc, savedPath;
};

TEST_F(DiscUpdatePackages, NewestProgramPackageBecomesTheRequest) {
    EXPECT_FALSE(services.ApplyUpdatePackages(disc)) << "no package";
    EXPECT_FALSE(UpdateRequest.IsSet());
    Package("a_028410.up3");
    // Outside text in the name stays one argument.
    const std::string newest = "b $(touch x); rm -rf ~ _028500.up3";
    Package(newest);
    // A link is not a package of the disc, whatever its name.
    std::filesystem::create_symlink(k2200::path_join(disc, "a_028410.up3"), k2200::path_join(disc, "z_029900.up3"));
    ASSERT_TRUE(services.ApplyUpdatePackages(disc));
    EXPECT_EQ(UpdateRequest.program, "/bin/sh");
    ASSERT_EQ(UpdateRequest.parameters.size(), 3u);
    EXPECT_EQ(UpdateRequest.parameters[1], k2200::path_join(disc, newest));
    EXPECT_EQ(UpdateRequest.parameters[2], AppPaths::ProgramDir() + "/");
    EXPECT_TRUE(UpdatePackage.empty());
    EXPECT_TRUE(log.Contains("requested"));
}

TEST_F(DiscUpdatePackages, CheckedBeforeAnythingIsRequested) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool board;
        bool applied;
        const char* package;  // the driver package passed on, or none
    };
    const Case cases[] = {
        {"an empty newest package is refused", {{"a_028410.up3", "x"}, {"b_028410.up3", ""}}, false, false, ""},
        {"older than the board allows", {{"p_028409.up3", "x"}}, true, false, ""},
        {"no version with the board", {{"p.up3", "x"}}, true, false, ""},
        {"a driver package is passed on", {{"a_028410.up3", "x"}, {"b.driver", "x"}}, false, true, "b.driver"},
        {"interface packages only with the board", {{"a.driver", "x"}, {"b.extif", "x"}}, false, true, "a.driver"},
        {"the board's interface package", {{"a.driver", "x"}, {"b.extif", "x"}}, true, true, "b.extif"},
        {"other files are no packages", {{"notes.txt", "x"}, {"a.up", "x"}}, false, false, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(disc);
        k2200::make_dirs(disc);
        ClearExitRequests();
        for (const auto& [name, bytes] : c.files) Package(name, bytes);
        Instrument::Global().interfaceBoard = c.board;
        EXPECT_EQ(services.ApplyUpdatePackages(disc), c.applied) << c.what;
        EXPECT_FALSE(UpdateRequest.IsSet() && !c.applied) << c.what;
        EXPECT_EQ(UpdatePackage, *c.package ? k2200::path_join(disc, c.package) : std::string()) << c.what;
    }
}

} // namespace
