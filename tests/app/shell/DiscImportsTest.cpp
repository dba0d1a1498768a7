// The imports from the data disc at start, over a temporary disc and data
// folder: copies and the disc file's removal, delete markers, a failed copy
// staying on the disc with one report box, links left alone, the bearing
// database through its seam, the skin replacement and the remote marker.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/shell/DiscImports.h"
#include "app/shell/ShellServices.h"
#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/TempDir.h"

namespace {

using servicestest::ScriptedPrompt;
using k2200::texts::Messages;

class RecordingDiscServices : public shell::DataDiscServices {
public:
    void RunCommandFiles(const std::string& disc) override { runs.push_back(disc); }
    bool ApplyUpdatePackages(const std::string&) override { return false; }
    bool Eject(const std::string&) override { return false; }
    void CleanUp(const std::string&) override {}
    void SetAudioLevel(int) override {}
    void SetMute(bool) override {}
    std::vector<std::string> runs;
};

class FakeBearings : public shell::BearingDatabaseImport {
public:
    std::string ConvertList(const std::string& csv, const std::string& database) override {
        converted.push_back(csv + " -> " + database);
        return convertError;
    }
    int ImportDatabase(const std::string& path, const std::string&) override {
        imported.push_back(path);
        return code;
    }
    std::string ErrorText(int c) override { return "error " + std::to_string(c); }
    std::vector<std::string> converted, imported;
    std::string convertError;
    int code = 0;
};

class DiscImports : public ::testing::Test {
protected:
    void SetUp() override {
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        k2200::make_dirs(AppPaths::DataDir());
        disc = dir.File("disc");
        k2200::make_dir(disc);
        k2200::set_instrument_disc_folder(disc);
        shell::DataDiscSlot().Set(services);
    }
    void TearDown() override {
        k2200::set_instrument_disc_folder({});
        shell::DataDiscSlot().Set(nullptr);
        shell::BearingImportSlot().Set(nullptr);
        Instrument::Global().remoteScript = false;
    }
    std::string OnDisc(const std::string& name) const { return k2200::path_join(disc, name); }
    void Put(const std::string& path, const std::string& text) {
        k2200::make_dirs(k2200::parent_path(path));
        ASSERT_EQ(k2200::write_file_safe(path, text), 0);
    }

    testsupport::TempDir dir;
    ScriptedPrompt prompt;
    std::string disc;
    std::shared_ptr<RecordingDiscServices> services = std::make_shared<RecordingDiscServices>();
};

TEST_F(DiscImports, FilesCopiedMarkersDeleteAndTheDiscFilesGo) {
    const std::string icons = k2200::path_join(AppPaths::DataDir(), "icons.json");
    Put(icons, "{}");
    Put(OnDisc("icons.json"), "");                   // delete marker
    Put(OnDisc("sensors.json"), "[1]");
    Put(OnDisc("calibration.txt"), "cal");
    shell::ImportFromDisc(disc);
    EXPECT_FALSE(k2200::path_exists(icons));
    EXPECT_FALSE(k2200::path_exists(OnDisc("icons.json")));
    EXPECT_EQ(testsupport::ReadFile(k2200::path_join(AppPaths::SensorsDir(), "sensors.json")), "[1]");
    EXPECT_EQ(testsupport::ReadFile(k2200::path_join(AppPaths::DataDir(), "calibration.txt")), "cal");
    EXPECT_FALSE(k2200::path_exists(OnDisc("sensors.json")));
    EXPECT_EQ(prompt.shown, (std::vector<std::pair<std::string, std::string>>{{Messages.ImportOk, "icons.json"},
                                                                               {Messages.ImportOk, "sensors.json"},
                                                                               {Messages.ImportOk, "calibration.txt"}}));
    // The start-up command files go to their runner last.
    EXPECT_EQ(services->runs, (std::vector<std::string>{disc}));
}

TEST_F(DiscImports, FailedCopyStaysOnTheDiscWithOneReportBox) {
    Put(OnDisc("a.col"), "A");
    Put(OnDisc("b.col"), "B");
    Put(OnDisc("c.col"), "");
    // b.col cannot be written: a folder holds its name.
    k2200::make_dirs(k2200::path_join(AppPaths::ColorsDir(), "b.col"));
    Put(k2200::path_join(AppPaths::ColorsDir(), "c.col"), "old");
    shell::ImportFiles(disc, ".col", AppPaths::ColorsDir(), true);
    EXPECT_EQ(testsupport::ReadFile(k2200::path_join(AppPaths::ColorsDir(), "a.col")), "A");
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(AppPaths::ColorsDir(), "c.col")));
    EXPECT_FALSE(k2200::path_exists(OnDisc("a.col")));
    EXPECT_FALSE(k2200::path_exists(OnDisc("c.col")));
    EXPECT_EQ(testsupport::ReadFile(OnDisc("b.col")), "B");
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].first, "Error while importing file b.col");
    EXPECT_EQ(prompt.shown[1], std::make_pair(Messages.ImportOk, std::string("a.col\nc.col")));
}

TEST_F(DiscImports, SingleFileCopyFailureShowsBothPathsAndKeepsTheSource) {
    Put(OnDisc("meas_templates"), "T");
    k2200::make_dirs(k2200::path_join(AppPaths::TemplateDir(), "meas_templates"));
    shell::ImportFile(disc, "meas_templates", AppPaths::TemplateDir(), true);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, Messages.Error);
    EXPECT_EQ(prompt.shown[0].second.rfind("Could not copy file\n" + OnDisc("meas_templates") + "\nto\n", 0), 0u);
    EXPECT_TRUE(k2200::is_file(OnDisc("meas_templates")));
}

TEST_F(DiscImports, LinksAndUnsafeNamesAreNotTaken) {
    Put(dir.File("secret"), "S");
    ASSERT_EQ(::symlink(dir.File("secret").c_str(), OnDisc("x.lin").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("secret").c_str(), OnDisc("sensors.json").c_str()), 0);
    shell::ImportFiles(disc, ".lin", AppPaths::SensorsDir(), true);
    shell::ImportFile(disc, "sensors.json", AppPaths::SensorsDir(), true);
    shell::ImportFile(disc, "../secret", AppPaths::SensorsDir(), true);
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(AppPaths::SensorsDir(), "x.lin")));
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(AppPaths::SensorsDir(), "sensors.json")));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(testsupport::ReadFile(dir.File("secret")), "S");
}

TEST_F(DiscImports, RemoteMarkerOnlyAsARegularFile) {
    Put(OnDisc("remote.sh"), "echo");
    shell::ImportFromDisc(disc);
    EXPECT_TRUE(Instrument::Global().remoteScript);
    k2200::remove_file(OnDisc("remote.sh"), nullptr);
    ASSERT_EQ(::symlink("/bin/true", OnDisc("remote.sh").c_str()), 0);
    shell::ImportFromDisc(disc);
    EXPECT_FALSE(Instrument::Global().remoteScript);
}

TEST_F(DiscImports, BearingFilesWaitWithoutTheDatabaseAndAFailedWriteStays) {
    Put(OnDisc("BearTable.csv"), "x");
    Put(OnDisc("bdx01.qr7"), "db");
    shell::ImportBearingDatabase(disc);
    EXPECT_TRUE(k2200::is_file(OnDisc("BearTable.csv")));
    EXPECT_TRUE(k2200::is_file(OnDisc("bdx01.qr7")));
    EXPECT_TRUE(k2200::is_dir(AppPaths::DtbDir()));

    auto bearings = std::make_shared<FakeBearings>();
    shell::BearingImportSlot().Set(bearings);
    bearings->convertError = "bad line 3";
    bearings->code = shell::kBearingWriteFailed;
    shell::ImportBearingDatabase(disc);
    EXPECT_FALSE(k2200::path_exists(OnDisc("BearTable.csv")));   // gone whatever the result
    EXPECT_TRUE(k2200::is_file(OnDisc("bdx01.qr7")));            // tried again next start
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0], std::make_pair(std::string("Could not convert bearing database"), std::string("bad line 3")));
    EXPECT_EQ(prompt.shown[1], std::make_pair(std::string("Bearing database error (3)"), std::string("error 3")));
    bearings->code = 5;
    shell::ImportBearingDatabase(disc);
    EXPECT_FALSE(k2200::path_exists(OnDisc("bdx01.qr7")));
}

TEST_F(DiscImports, SkinReplacedWithoutFollowingLinks) {
    Put(k2200::path_join(AppPaths::SkinDir(), "old.bmp"), "old");
    Put(OnDisc("SKIN_blue/a.bmp"), "a");
    Put(OnDisc("SKIN_blue/sub/b.bmp"), "b");
    Put(dir.File("outside/c.bmp"), "c");
    ASSERT_EQ(::symlink(dir.File("outside").c_str(), OnDisc("SKIN_blue/linked").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("outside/c.bmp").c_str(), OnDisc("SKIN_blue/c.bmp").c_str()), 0);
    shell::ImportSkin();
    const std::string skin = AppPaths::SkinDir();
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(skin, "old.bmp")));
    EXPECT_EQ(testsupport::ReadFile(k2200::path_join(skin, "a.bmp")), "a");
    EXPECT_EQ(testsupport::ReadFile(k2200::path_join3(skin, "sub", "b.bmp")), "b");
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(skin, "linked")));
    EXPECT_FALSE(k2200::path_exists(k2200::path_join(skin, "c.bmp")));
    EXPECT_FALSE(k2200::path_exists(OnDisc("SKIN_blue")));
    EXPECT_EQ(testsupport::ReadFile(dir.File("outside/c.bmp")), "c");
}

} // namespace
