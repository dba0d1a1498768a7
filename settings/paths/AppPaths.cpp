/*
 * Init works out where the program's files live and stores the results in one static record. The
 * reference-returning accessors hand out its strings, while the functions returning by value join
 * a fixed name to one of them on each call. Derivation runs one way, from program file to program
 * folder, root, working folder and data folder, then to everything beneath, so the order of
 * assignments in Init matters. No lock guards the record, so Init has to finish before another
 * thread reads a path.
 */
#include "settings/paths/AppPaths.h"

#include <climits>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/text/Format.h"
#include "settings/store/IniFile.h"

using k2200::path_join;
using k2200::path_join3;

namespace AppPaths {

namespace {

// A new record holds empty strings throughout, which is what the accessors return until Init has
// run. Init never assigns drive.
struct Values {
    std::string modulePath, drive, programDir, rootDir, workDir, dataDir;
    std::string discDir, analyserDir, octaveDir, balancerDir, recorderDir, routeDir, runupDir, mainCfg;
    std::string colorsDir, logDir, skinDir, bmpDir, langDir, langBrandDir, coefDir, templateDir;
    std::string programTemplateDir, balancerProtocolDir, userNoticesFile, dtbDir, bearingDbFile;
    std::string profilesDir, balancerBmpDir;
    std::array<std::string, kKorimPictureCount> korimPictures;
    std::array<std::string, kOilerPictureCount> oilerPictures;
    std::string logName;
};

// Built on the first call, so the record exists however early an accessor is used. The accessors
// return references into it; a second Init changes the text behind references already handed out.
Values& values() {
    static Values v;
    return v;
}

// Cut before the last "/": "/" when that is the first character, the whole
// text when there is none.
std::string cut_last_part(const std::string& path) {
    // "/opt/app/bin/prog" gives "/opt/app/bin", "/prog" gives "/", and "prog" comes back as it is.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return slash == 0 ? std::string("/") : path;
    return path.substr(0, slash);
}

// readlink adds no terminating zero, so the string is built from the returned length. A failed
// call returns -1 and becomes empty text.
std::string running_program() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// localtime_r writes into the caller's own struct instead of a shared one. strftime answers 0 when
// the text does not fit and leaves the buffer unspecified, hence the empty string in that case.
std::string local_start_time() {
    const time_t now = std::time(nullptr);
    struct tm fields {};
    char text[128];
    if (!localtime_r(&now, &fields) || std::strftime(text, sizeof text, "%Y_%m_%d_%H_%M_%S", &fields) == 0)
        return std::string();
    return text;
}

} // namespace

// An entry such as "0000000012_a_b_c_d_e_f_g" holds seven underscores and counts as 12, so the
// answer is 13 if nothing larger is found. "12_notes" is passed over, and a name with enough
// underscores but no leading digit counts as 0.
uint32_t NextLogSequence(const std::string& logFolder) {
    uint32_t largest = 0;
    k2200::DirEnumerator entries(logFolder);
    while (entries.Next()) {
        const std::string& name = entries.Name();
        size_t underscores = 0;
        for (const char c : name) underscores += c == '_';
        if (underscores < 7) continue;
        uint64_t number = 0;
        for (size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
            number = number * 10 + static_cast<uint64_t>(name[i] - '0');
            // Holding the value at the 32-bit limit after each digit keeps the next multiplication
            // by ten far inside 64 bits, however many digits follow. A leading 5000000000 is thus
            // read as 4294967295.
            if (number > UINT32_MAX) number = UINT32_MAX;
        }
        if (number > largest) largest = static_cast<uint32_t>(number);
    }
    // A folder already at the largest number keeps it rather than starting over at 0.
    return largest == UINT32_MAX ? largest : largest + 1;
}

void Init(const std::string& workdirArg, const std::string& programFile, const std::string& fallbackWorkdir) {
    Values& v = values();
    // Starting from an empty record drops whatever an earlier call left, so Init can be run again
    // with other arguments.
    v = Values{};
    v.modulePath = programFile.empty() ? running_program() : programFile;
    v.programDir = cut_last_part(v.modulePath);
    // For "/opt/app/bin/prog" the program folder is "/opt/app/bin" and the root "/opt/app", so the
    // settings file read below is "/opt/app/QR7.ini".
    v.rootDir = cut_last_part(v.programDir);

    std::string work = workdirArg;
    if (work.empty()) {
        // The settings file is consulted only when the switch gave nothing; a missing entry yields
        // the empty default and leads on to the fallback.
        work = ReadIniString("PATHS", "workdir", std::string(), path_join(v.rootDir, "QR7.ini"));
        if (work.empty()) work = fallbackWorkdir.empty() ? v.rootDir : fallbackWorkdir;
    }
    // Init carries on whether or not the folder could be made, so the values are filled in either
    // way.
    if (!k2200::path_exists(work)) k2200::make_dirs(work);
    v.dataDir = path_join(work, "data");
    // A unit's service lays out "Data" (its peers name files by that path,
    // one folder on a case-blind disc): the engine adopts it when it exists,
    // so both programs read and write one folder.
    if (!k2200::path_exists(v.dataDir) && k2200::is_dir(path_join(work, "Data"))) v.dataDir = path_join(work, "Data");
    // This folder lies beside the data folder, not inside it. It is named and handed over here,
    // but not created.
    v.discDir = path_join(work, "QR8_DISC");
    k2200::set_data_disc_fallback(v.discDir);
    // Creation has to wait until after the choice between "data" and "Data": making "data" any
    // earlier would satisfy the first test above, and an existing "Data" would never be adopted.
    if (!k2200::path_exists(v.dataDir)) k2200::make_dirs(v.dataDir);
    v.workDir = work;

    const std::string& data = v.dataDir;
    const std::string& program = v.programDir;
    // Paths joined to data follow the chosen working folder; those joined to program follow the
    // program file. "Bmp" and "QR7template" occur under both, so SkinDir and BmpDir are different
    // folders, as are TemplateDir and ProgramTemplateDir.
    v.analyserDir = path_join(data, "QR7analyser");
    v.octaveDir = path_join(data, "QR7octave");
    v.balancerDir = path_join(data, "QR7balancer");
    v.recorderDir = path_join(data, "QR7recorder");
    v.routeDir = path_join(data, "QR7route");
    v.runupDir = path_join(data, "QR7runup");
    v.mainCfg = path_join(data, "QR7.cfg");
    v.colorsDir = path_join(data, "QR7colors");
    v.logDir = path_join(data, "QR7log");
    v.skinDir = path_join(data, "Bmp");
    v.bmpDir = path_join(program, "Bmp");
    v.langDir = path_join(program, "QR7lang");
    v.langBrandDir = path_join(program, "QR7langbrand");
    v.coefDir = path_join(program, "QR7coef");
    v.templateDir = path_join(data, "QR7template");
    v.programTemplateDir = path_join(program, "QR7template");
    v.balancerProtocolDir = path_join(data, "QR7balancer_protocol");
    // Built from templateDir, so it must come after that assignment. The bearing file depends on
    // dtbDir in the same way, and the balancer and picture paths on bmpDir.
    v.userNoticesFile = path_join(v.templateDir, "user_notices.txt");
    v.dtbDir = path_join(data, "Dtb");
    v.bearingDbFile = path_join(v.dtbDir, "bdx01.qr7");
    v.profilesDir = path_join(data, "Profiles");
    v.balancerBmpDir = path_join(v.bmpDir, "balancer");
    // The order must match the KorimPicture enum, whose values index the finished array.
    const char* korim[kKorimPictureCount] = {"unbalance.bmp", "looseness.bmp", "misalignment.bmp", "other.bmp",
                                             "bearing.bmp",   "motor.bmp",     "iso.bmp"};
    for (size_t i = 0; i < kKorimPictureCount; ++i) v.korimPictures[i] = path_join3(v.bmpDir, "korim", korim[i]);
    v.oilerPictures[0] = path_join3(v.bmpDir, "lubri", "oiler_green1.emf");
    // Slot 0 is green, 1 to 5 are yellow and 6 to 10 red: i = 3 writes "oiler_yellow3.emf" to slot
    // 3 and "oiler_red3.emf" to slot 8.
    for (int i = 1; i <= 5; ++i) {
        v.oilerPictures[static_cast<size_t>(i)] = path_join3(v.bmpDir, "lubri", k2200::format("oiler_yellow%d.emf", i));
        v.oilerPictures[static_cast<size_t>(i + 5)] = path_join3(v.bmpDir, "lubri", k2200::format("oiler_red%d.emf", i));
    }
    // Needs logDir, so it stands after the folder assignments. Zero padding to ten digits, as in
    // "0000000013_", makes names sorted as text follow the numeric order.
    v.logName = k2200::format("%010u_%s", NextLogSequence(v.logDir), local_start_time().c_str());
}

const std::string& ModulePath() { return values().modulePath; }
const std::string& Drive() { return values().drive; }
const std::string& ProgramDir() { return values().programDir; }
const std::string& RootDir() { return values().rootDir; }
const std::string& WorkDir() { return values().workDir; }
const std::string& DataDir() { return values().dataDir; }
const std::string& DiscDir() { return values().discDir; }
const std::string& AnalyserDir() { return values().analyserDir; }
const std::string& OctaveDir() { return values().octaveDir; }
const std::string& BalancerDir() { return values().balancerDir; }
const std::string& RecorderDir() { return values().recorderDir; }
const std::string& RouteDir() { return values().routeDir; }
const std::string& RunupDir() { return values().runupDir; }
const std::string& MainCfg() { return values().mainCfg; }
const std::string& ColorsDir() { return values().colorsDir; }
const std::string& LogDir() { return values().logDir; }
const std::string& SkinDir() { return values().skinDir; }
const std::string& BmpDir() { return values().bmpDir; }
const std::string& LangDir() { return values().langDir; }
const std::string& LangBrandDir() { return values().langBrandDir; }
const std::string& CoefDir() { return values().coefDir; }
const std::string& TemplateDir() { return values().templateDir; }
const std::string& ProgramTemplateDir() { return values().programTemplateDir; }
const std::string& BalancerProtocolDir() { return values().balancerProtocolDir; }
const std::string& UserNoticesFile() { return values().userNoticesFile; }
const std::string& DtbDir() { return values().dtbDir; }
const std::string& BearingDbFile() { return values().bearingDbFile; }
const std::string& ProfilesDir() { return values().profilesDir; }
const std::string& BalancerBmpDir() { return values().balancerBmpDir; }
const std::array<std::string, kKorimPictureCount>& KorimPictures() { return values().korimPictures; }
const std::array<std::string, kOilerPictureCount>& OilerPictures() { return values().oilerPictures; }
const std::string& LogName() { return values().logName; }

// For the data folder this gives the same path as MainCfg.
std::string CfgFileIn(const std::string& folder) { return path_join(folder, "QR7.cfg"); }
std::string ModelsDir() { return path_join(DataDir(), "models"); }
std::string OriginalExtifFile() { return path_join(ProgramDir(), "original.extif"); }
std::string TestExtifFile() { return path_join(DataDir(), "testextif"); }
std::string AveragingDir() { return path_join(DataDir(), "Averaging"); }
std::string BrandFile() { return path_join(DataDir(), "brand.txt"); }
std::string CalibCfg() { return path_join(DataDir(), "calib.cfg"); }
std::string HotspotHelperDir() { return path_join(ProgramDir(), "qr7wendle"); }
std::string DemoDir() { return path_join(DataDir(), "demo"); }
std::string GeneratorDir() { return path_join(DataDir(), "Generator"); }
std::string GeneratorTemplatesDir() { return path_join(DataDir(), "GeneratorTemplates"); }

std::string HelpDir(int displayMode, const std::string& modelSuffix) {
    if (displayMode >= 2) return path_join3(ProgramDir(), "help2", modelSuffix);
    return path_join(ProgramDir(), "help");
}

// Lies under the template folder of the data tree, not the one beside the program.
std::string MeasTemplatesDir() { return path_join(TemplateDir(), "meas_templates"); }
std::string OnlineCfg() { return path_join(DataDir(), "online.cfg"); }
// The name goes in unchanged: "pump" gives "regulators_pump.cfg".
std::string RegulatorsCfg(const std::string& name) {
    return path_join(DataDir(), k2200::format("regulators_%s.cfg", name.c_str()));
}
// Sits inside the log folder that NextLogSequence scans; with a single underscore its name does
// not count there.
std::string OnlineMeasLogDir() { return path_join(LogDir(), "_meas"); }
std::string RegulatorDir() { return path_join(DataDir(), "regulator"); }
std::string ScriptExCfg() { return path_join(DataDir(), "scriptEx.cfg"); }
std::string SensorsDir() { return path_join(DataDir(), "Sensors"); }
std::string WendleJson() { return path_join(SensorsDir(), "wendle.json"); }
std::string SensorsJson() { return path_join(SensorsDir(), "sensors.json"); }
std::string WavDir() { return path_join(DataDir(), "wav"); }
// The flag picks the file with "iso" before the extension; IihpCoefFile has one form and takes no
// flag.
std::string HpCoefFile(bool iso) { return path_join(CoefDir(), iso ? "hpiso.txt" : "hp.txt"); }
std::string IhpCoefFile(bool iso) { return path_join(CoefDir(), iso ? "ihpiso.txt" : "ihp.txt"); }
std::string IihpCoefFile() { return path_join(CoefDir(), "iihp.txt"); }
std::string LpCoefFile(bool iso) { return path_join(CoefDir(), iso ? "lpiso.txt" : "lp.txt"); }

// no program calls this: the DC linearisation joins the sensor name to the folder it is given
std::string SensorFilePath(const char* name) {
    // Building a std::string from a null pointer is undefined, so the test comes before the join.
    // "abc" gives "abc.lin" in the sensors folder.
    if (!name) return std::string();
    return path_join(SensorsDir(), std::string(name) + ".lin");
}

void WriteVersionMarker(const std::string& folder) {
    const std::string path = path_join(folder, "qr7ver");
    // O_TRUNC ensures that a longer earlier file does not keep its tail behind the single
    // character. O_CLOEXEC keeps the descriptor from being passed on to a program started
    // meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, "2", 1);
    ::close(fd);
}

} // namespace AppPaths
