// Application paths from a given program path in a temporary work folder.
#include "settings/paths/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Every test works below its own temporary folder, so created folders and INI files do not leak
// into the next one. AppPaths keeps its paths in static state, which is why each test calls Init
// before it reads a path.
class AppPathsTest : public ::testing::Test {
protected:
    std::string Root() const { return dir.Path().string(); }
    // <root>/bin/tandril
    std::string Program() const { return Root() + "/bin/tandril"; }
    TempDir dir;
};

TEST_F(AppPathsTest, RootsComeFromTheProgramPath) {
    // The first argument is the work folder from the command line switch, and an empty string
    // means no switch. The second is the full path of the program file.
    AppPaths::Init("", Program());
    EXPECT_EQ(AppPaths::ModulePath(), Program());
    EXPECT_EQ(AppPaths::Drive(), "");
    // Two cuts at the last "/" lead from the program to its folder and from there to the root:
    // <root>/bin/tandril, <root>/bin, <root>.
    EXPECT_EQ(AppPaths::ProgramDir(), Root() + "/bin");
    EXPECT_EQ(AppPaths::RootDir(), Root());
    // Without switch and INI file the work folder is the root folder.
    EXPECT_EQ(AppPaths::WorkDir(), Root());
    EXPECT_EQ(AppPaths::DataDir(), Root() + "/data");
    EXPECT_TRUE(fs::is_directory(Root() + "/data"));
    EXPECT_EQ(AppPaths::DiscDir(), Root() + "/QR8_DISC");
    // Init creates the data folder, but the disc folder is only named and not created.
    EXPECT_FALSE(fs::exists(AppPaths::DiscDir()));
}

// A unit's service lays out "Data" before the engine starts: the engine must
// read and write that folder, not a second "data" beside it.
TEST_F(AppPathsTest, AnExistingServiceDataFolderIsAdopted) {
    // "Data" and "data" are two folders only on a case-sensitive file system, which this test
    // needs.
    fs::create_directories(Root() + "/Data");
    AppPaths::Init("", Program());
    EXPECT_EQ(AppPaths::DataDir(), Root() + "/Data");
    EXPECT_FALSE(fs::exists(Root() + "/data"));

    fs::create_directories(Root() + "/data");
    // Init looks at the disk again on every call, so the choice can change between two calls when
    // a folder has appeared.
    AppPaths::Init("", Program());
    EXPECT_EQ(AppPaths::DataDir(), Root() + "/data") << "the program's own folder wins when both exist";
}

TEST_F(AppPathsTest, SwitchIsUsedAndTheIniFileIsNotRead) {
    WriteFile(Root() + "/QR7.ini", "[PATHS]\nworkdir=" + Root() + "/fromini\n");
    // Neither level of the switch folder exists yet, so Init has to create the missing parents as
    // well.
    AppPaths::Init(Root() + "/fromswitch/deep", Program());
    EXPECT_EQ(AppPaths::WorkDir(), Root() + "/fromswitch/deep");
    EXPECT_TRUE(fs::is_directory(Root() + "/fromswitch/deep/data"));
    // The folder named in the INI file was not created, which shows that its entry had no effect.
    EXPECT_FALSE(fs::exists(Root() + "/fromini"));
}

TEST_F(AppPathsTest, IniFileNamesTheWorkFolder) {
    // The INI file is looked for in the root folder, not beside the program in bin.
    WriteFile(Root() + "/QR7.ini", "[PATHS]\nworkdir=" + Root() + "/Meas\n");
    AppPaths::Init("", Program());
    EXPECT_EQ(AppPaths::DataDir(), Root() + "/Meas/data");
    EXPECT_TRUE(fs::is_directory(AppPaths::DataDir()));

    // An empty entry counts as no entry, and the work folder falls back to the root folder.
    WriteFile(Root() + "/QR7.ini", "[PATHS]\nworkdir=\n");
    AppPaths::Init("", Program());
    EXPECT_EQ(AppPaths::WorkDir(), Root());
}

TEST_F(AppPathsTest, ProgramInTheTopFolder) {
    // The last "/" at the first position gives "/" for both folders.
    AppPaths::Init(Root(), "/prog");
    EXPECT_EQ(AppPaths::ProgramDir(), "/");
    EXPECT_EQ(AppPaths::RootDir(), "/");
    // Names are appended with their own "/", so a program folder of "/" gives a doubled slash. The
    // system treats such a path like one with a single slash.
    EXPECT_EQ(AppPaths::BmpDir(), "//Bmp");
    // A path without any "/" stays whole.
    AppPaths::Init(Root(), "prog");
    EXPECT_EQ(AppPaths::ProgramDir(), "prog");
    EXPECT_EQ(AppPaths::RootDir(), "prog");
}

TEST_F(AppPathsTest, DerivedPaths) {
    // The work folder differs from the root folder here, so a path built from the wrong base shows
    // up in the comparison.
    AppPaths::Init(Root() + "/w", Program());
    const std::string data = Root() + "/w/data";
    const std::string program = Root() + "/bin";
    // The table separates what is kept with the user's data from what is delivered with the
    // program. HelpDir uses its second argument only for variant 3 in these rows, variant 1
    // ignores it. A null sensor name gives an empty path and not a bare folder.
    const std::pair<std::string, std::string> expected[] = {
        {AppPaths::AnalyserDir(), data + "/QR7analyser"},
        {AppPaths::OctaveDir(), data + "/QR7octave"},
        {AppPaths::BalancerDir(), data + "/QR7balancer"},
        {AppPaths::RecorderDir(), data + "/QR7recorder"},
        {AppPaths::RouteDir(), data + "/QR7route"},
        {AppPaths::RunupDir(), data + "/QR7runup"},
        {AppPaths::MainCfg(), data + "/QR7.cfg"},
        {AppPaths::ColorsDir(), data + "/QR7colors"},
        {AppPaths::LogDir(), data + "/QR7log"},
        {AppPaths::SkinDir(), data + "/Bmp"},
        {AppPaths::BmpDir(), program + "/Bmp"},
        {AppPaths::LangDir(), program + "/QR7lang"},
        {AppPaths::LangBrandDir(), program + "/QR7langbrand"},
        {AppPaths::CoefDir(), program + "/QR7coef"},
        {AppPaths::TemplateDir(), data + "/QR7template"},
        {AppPaths::ProgramTemplateDir(), program + "/QR7template"},
        {AppPaths::BalancerProtocolDir(), data + "/QR7balancer_protocol"},
        {AppPaths::UserNoticesFile(), data + "/QR7template/user_notices.txt"},
        {AppPaths::DtbDir(), data + "/Dtb"},
        {AppPaths::BearingDbFile(), data + "/Dtb/bdx01.qr7"},
        {AppPaths::ProfilesDir(), data + "/Profiles"},
        {AppPaths::BalancerBmpDir(), program + "/Bmp/balancer"},
        {AppPaths::KorimPictures()[AppPaths::kKorimUnbalance], program + "/Bmp/korim/unbalance.bmp"},
        {AppPaths::KorimPictures()[AppPaths::kKorimIso], program + "/Bmp/korim/iso.bmp"},
        {AppPaths::OilerPictures()[0], program + "/Bmp/lubri/oiler_green1.emf"},
        {AppPaths::OilerPictures()[1], program + "/Bmp/lubri/oiler_yellow1.emf"},
        {AppPaths::OilerPictures()[10], program + "/Bmp/lubri/oiler_red5.emf"},
        {AppPaths::CfgFileIn("/disc"), "/disc/QR7.cfg"},
        {AppPaths::ModelsDir(), data + "/models"},
        {AppPaths::OriginalExtifFile(), program + "/original.extif"},
        {AppPaths::TestExtifFile(), data + "/testextif"},
        {AppPaths::AveragingDir(), data + "/Averaging"},
        {AppPaths::BrandFile(), data + "/brand.txt"},
        {AppPaths::CalibCfg(), data + "/calib.cfg"},
        {AppPaths::HotspotHelperDir(), program + "/qr7wendle"},
        {AppPaths::DemoDir(), data + "/demo"},
        {AppPaths::GeneratorDir(), data + "/Generator"},
        {AppPaths::GeneratorTemplatesDir(), data + "/GeneratorTemplates"},
        {AppPaths::HelpDir(1, "_TWL"), program + "/help"},
        {AppPaths::HelpDir(2, ""), program + "/help2"},
        {AppPaths::HelpDir(3, "_TWL"), program + "/help2/_TWL"},
        {AppPaths::MeasTemplatesDir(), data + "/QR7template/meas_templates"},
        {AppPaths::OnlineCfg(), data + "/online.cfg"},
        {AppPaths::RegulatorsCfg("proj"), data + "/regulators_proj.cfg"},
        {AppPaths::OnlineMeasLogDir(), data + "/QR7log/_meas"},
        {AppPaths::RegulatorDir(), data + "/regulator"},
        {AppPaths::ScriptExCfg(), data + "/scriptEx.cfg"},
        {AppPaths::SensorsDir(), data + "/Sensors"},
        {AppPaths::WendleJson(), data + "/Sensors/wendle.json"},
        {AppPaths::SensorsJson(), data + "/Sensors/sensors.json"},
        {AppPaths::WavDir(), data + "/wav"},
        {AppPaths::HpCoefFile(true), program + "/QR7coef/hpiso.txt"},
        {AppPaths::HpCoefFile(false), program + "/QR7coef/hp.txt"},
        {AppPaths::IhpCoefFile(true), program + "/QR7coef/ihpiso.txt"},
        {AppPaths::IihpCoefFile(), program + "/QR7coef/iihp.txt"},
        {AppPaths::LpCoefFile(false), program + "/QR7coef/lp.txt"},
        {AppPaths::SensorFilePath("Acc 1"), data + "/Sensors/Acc 1.lin"},
        {AppPaths::SensorFilePath(nullptr), ""},
    };
    for (const auto& [actual, wanted] : expected) EXPECT_EQ(actual, wanted);
    // Only the work and data folders are created.
    EXPECT_FALSE(fs::exists(AppPaths::LogDir()));
}

TEST_F(AppPathsTest, LogNameCountsOnFromTheLogFiles) {
    AppPaths::Init(Root(), Program());
    // No log folder exists yet, so the count starts at 1. The number is padded to ten digits and
    // followed by the date and time in six fields.
    EXPECT_TRUE(std::regex_match(AppPaths::LogName(),
                                 std::regex("0000000001_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d")))
        << AppPaths::LogName();

    fs::create_directories(AppPaths::LogDir());
    // Only names of the full form count. The 99 is ignored because the date fields are missing
    // after it, and the last name has enough fields but no number. The highest valid number is 12,
    // so the next is 13.
    for (const char* name : {"0000000007_2024_01_02_03_04_05_(0).log", "0000000012_2024_01_03_03_04_05_(1).log",
                             "0000000099_x.log", "x_a_b_c_d_e_f_g"})
        WriteFile(AppPaths::LogDir() + "/" + name, "");
    AppPaths::Init(Root(), Program());
    // Only the number and its underscore are compared, since the rest holds the current time.
    EXPECT_EQ(AppPaths::LogName().substr(0, 11), "0000000013_");
    EXPECT_EQ(AppPaths::NextLogSequence(AppPaths::LogDir()), 13u);
    // A folder that does not exist is treated like an empty one and is no error.
    EXPECT_EQ(AppPaths::NextLogSequence(Root() + "/missing"), 1u);
}

TEST_F(AppPathsTest, VersionMarker) {
    AppPaths::Init(Root(), Program());
    AppPaths::WriteVersionMarker(AppPaths::DataDir());
    EXPECT_EQ(ReadFile(AppPaths::DataDir() + "/qr7ver"), "2");
    // The old text is longer than the marker. Reading back exactly "2" proves that the file is
    // replaced and not just overwritten at its start.
    WriteFile(AppPaths::DataDir() + "/qr7ver", "old content");
    AppPaths::WriteVersionMarker(AppPaths::DataDir());
    EXPECT_EQ(ReadFile(AppPaths::DataDir() + "/qr7ver"), "2");
    AppPaths::WriteVersionMarker(Root() + "/missing");  // given up silently
    // The marker is written only into an existing folder, a missing one is not created for it.
    EXPECT_FALSE(fs::exists(Root() + "/missing"));
}

TEST_F(AppPathsTest, RunningProgramIsFoundWithoutAPath) {
    // With the program path left out, Init finds the running program itself. The expected value
    // comes from the /proc link, which ties this test to Linux.
    AppPaths::Init(Root());
    EXPECT_EQ(AppPaths::ModulePath(), fs::read_symlink("/proc/self/exe").string());
}

} // namespace
