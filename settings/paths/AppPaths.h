#pragma once
// Every folder and file of the program, decided once at the very start of the
// run from the program file's own location and the working folder, and
// constant afterwards (read from any thread without a lock).
//
// Paths use "/" and have no trailing separator; parts are joined with
// k2200::path_join (exactly one "/" between two non-empty parts). There is no
// drive part on this system: Drive() stays empty.
#include <array>
#include <cstdint>
#include <string>

namespace AppPaths {

// Computes every value below, creates the working folder and the data folder
// when missing, and chooses this run's log name. workdirArg is the text of the
// command-line switch "workdir:" (empty without it); programFile is the
// program's own path, read from /proc/self/exe when empty (tests pass one).
// Without either working folder (switch or "workdir" of QR7.ini beside the
// program folder) the fallback is used, and without one the program folder's
// parent.
void Init(const std::string& workdirArg, const std::string& programFile = {}, const std::string& fallbackWorkdir = {});

// ---- roots ----
const std::string& ModulePath();
const std::string& Drive();
// ModulePath cut before its last "/" ("/" when that is the first character,
// the whole path when there is none); RootDir is ProgramDir cut the same way.
const std::string& ProgramDir();
const std::string& RootDir();
const std::string& WorkDir();
const std::string& DataDir();

// ---- folders and files fixed by Init ----
const std::string& DiscDir();
const std::string& AnalyserDir();
const std::string& OctaveDir();
const std::string& BalancerDir();
const std::string& RecorderDir();
const std::string& RouteDir();
const std::string& RunupDir();
const std::string& MainCfg();
const std::string& ColorsDir();
const std::string& LogDir();
const std::string& SkinDir();
const std::string& BmpDir();
const std::string& LangDir();
const std::string& LangBrandDir();
const std::string& CoefDir();
const std::string& TemplateDir();
const std::string& ProgramTemplateDir();
const std::string& BalancerProtocolDir();
const std::string& UserNoticesFile();
const std::string& DtbDir();
const std::string& BearingDbFile();
const std::string& ProfilesDir();
const std::string& BalancerBmpDir();

// The fault pictures of the fault-source identification screen, in this order.
enum KorimPicture {
    kKorimUnbalance,
    kKorimLooseness,
    kKorimMisalignment,
    kKorimOther,
    kKorimBearing,
    kKorimMotor,
    kKorimIso,
    kKorimPictureCount
};
const std::array<std::string, kKorimPictureCount>& KorimPictures();
// The oiler pictures of the lubrication screen: green, yellow 1-5, red 1-5.
inline constexpr size_t kOilerPictureCount = 11;
const std::array<std::string, kOilerPictureCount>& OilerPictures();

// The base name of this run's log file: "%010u_%s", the sequence number (one
// more than the largest found in the log folder) and the local start time.
const std::string& LogName();

// ---- accessors, a new path each call; none creates anything ----
std::string CfgFileIn(const std::string& folder);
std::string ModelsDir();
std::string OriginalExtifFile();
std::string TestExtifFile();
std::string AveragingDir();
std::string BrandFile();
std::string CalibCfg();
std::string HotspotHelperDir();
std::string DemoDir();
std::string GeneratorDir();
std::string GeneratorTemplatesDir();
// Display mode 2 or more: "help2" with the model suffix as a further level
// (an empty suffix skipped); below 2: "help", the suffix not used.
std::string HelpDir(int displayMode, const std::string& modelSuffix);
std::string MeasTemplatesDir();
std::string OnlineCfg();
std::string RegulatorsCfg(const std::string& name);
std::string OnlineMeasLogDir();
std::string RegulatorDir();
std::string ScriptExCfg();
std::string SensorsDir();
std::string WendleJson();
std::string SensorsJson();
std::string WavDir();
std::string HpCoefFile(bool iso);
std::string IhpCoefFile(bool iso);
std::string IihpCoefFile();
std::string LpCoefFile(bool iso);

// The sensor file of a narrow (UTF-8) name: the sensors folder and name + ".lin";
// empty for a null name.
std::string SensorFilePath(const char* name);

// Creates or truncates folder + "qr7ver" holding the single character "2";
// a file that cannot be written is given up silently.
void WriteVersionMarker(const std::string& folder);

// The sequence number of the next log file in a folder: one more than the
// largest leading number among the entries whose names hold at least seven
// "_"; 1 when none counts or the folder cannot be read.
uint32_t NextLogSequence(const std::string& logFolder);

} // namespace AppPaths
