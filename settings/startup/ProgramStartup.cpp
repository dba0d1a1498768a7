#include "settings/startup/ProgramStartup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "platform/Errno.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/SettingsStore.h"
#include "system/devices/DeviceControl.h"
#include "system/process/CrashHandler.h"
#include "system/process/SingleInstance.h"
#include "system/serial/ReservationRegistry.h"
#include "system/utils/SystemHelpers.h"

namespace startup {

std::string DefaultWorkdir(const std::string& program) {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return k2200::path_join(data, program);
    if (const char* home = std::getenv("HOME"); home && *home)
        return k2200::path_join(home, ".local/share/" + program);
    return {};
}

void MakeProgramFolders() {
    for (const std::string& folder :
         {AppPaths::DataDir(), AppPaths::LogDir(), AppPaths::AnalyserDir(), AppPaths::BalancerDir(),
          AppPaths::RouteDir(), AppPaths::RunupDir(), AppPaths::RecorderDir(), AppPaths::OctaveDir()})
        k2200::make_dirs(folder);
}

namespace {

// Never empty: an empty reason would read as no error.
std::string reason_of(int error) {
    const std::string text = utils::GetSystemErrorText(static_cast<uint32_t>(error));
    return text.empty() ? "error " + std::to_string(error) : text;
}

} // namespace

std::string DataFolderWriteError() {
    const std::string probe =
        k2200::path_join(AppPaths::DataDir(), ".write-check-" + std::to_string(static_cast<long>(::getpid())));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return reason_of(errno);
    int error = ::write(fd, "2", 1) == 1 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.c_str());
    return error == 0 ? std::string() : reason_of(error);
}

std::string InstanceRefusal(const utils::SingleInstance& lock) {
    if (lock.HeldElsewhere()) return k2200::texts::Messages.AnotherInstanceRunning;
    return k2200::texts::Messages.LockFileNotOpened + ": " + lock.Path() + ": " + plat::errno_text(lock.Error());
}

void OpenSettingsAndLog() {
    SettingsStore& store = SettingsStore::Global();
    store.Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
    store.ApplyLogSettings();
    k2200::Logger& log = k2200::app_log();
    log.Open(k2200::path_join(AppPaths::LogDir(), AppPaths::LogName() + ".log"), 100000, log.IsEnabled(1) ? 10 : 2,
             true, "L");
    utils::InstallCrashHandler(AppPaths::LogDir());
    const SettingsStore::DamagedMainFile& damage = store.MainFileDamage();
    if (damage.found) {
        if (damage.keptAs.empty())
            log.Logf(0, "Settings file %s damaged and not set aside: the settings are not saved",
                     AppPaths::MainCfg().c_str());
        else
            log.Logf(0, "Settings file %s damaged: set aside as %s, %s", AppPaths::MainCfg().c_str(),
                     damage.keptAs.c_str(), damage.backupLoaded ? "backup loaded" : "defaults used");
        const DamagedSettingsNotice notice = DamagedSettingsNoticeOf();
        std::fprintf(stderr, "%s\n", notice.caption.c_str());
        if (!notice.text.empty()) std::fprintf(stderr, "%s\n", notice.text.c_str());
    }
}

DamagedSettingsNotice DamagedSettingsNoticeOf() {
    using k2200::texts::Messages;
    const SettingsStore::DamagedMainFile& damage = SettingsStore::Global().MainFileDamage();
    if (!damage.found) return {};
    const std::string& name = damage.keptAs.empty() ? AppPaths::MainCfg() : damage.keptAs;
    return {Messages.ErrLoading + " " + name, damage.backupLoaded ? Messages.LoadingBackup : std::string()};
}

void DetectBoards() {
    Instrument& instrument = Instrument::Global();
    if (instrument.slots.empty()) instrument.InitCnt(1, 1);
}

void LoadSettingsFile(const std::string& path, bool deleteAfter) {
    if (!k2200::is_file(path)) return;
    k2200::app_log().Logf(0, "Loading %s", path.c_str());
    SettingsStore& store = SettingsStore::Global();
    store.LoadFromFile(path, false);
    // Into the settings file at once: a later load reads the settings again
    // from it, and a deleted import must not be lost.
    store.SaveAll();
    if (deleteAfter) k2200::remove_file(path, nullptr);
}

void ImportDiscConfiguration(const std::string& disc) {
    const std::string discCfg = k2200::path_join(disc, "QR7.cfg");
    if (disc.empty() || !k2200::is_file(discCfg)) return;
    SettingsStore& store = SettingsStore::Global();
    k2200::app_log().Log(0, "importing config");
    if (k2200::copy_file_to(discCfg, AppPaths::MainCfg(), false, nullptr, nullptr) == 0) {
        k2200::remove_file(discCfg, nullptr);
        // Read the new file whatever its time stamp: a copy within the same
        // second as the last write would look unchanged.
        store.OpenFile(AppPaths::MainCfg());
    } else {
        store.ReloadIfModified();
    }
}

SerialPortServices::SerialPortServices(const std::string& sysRoot) {
    utils::SetDeviceControl(std::make_shared<utils::SysfsDeviceControl>(sysRoot));
    utils::ReservationRegistry::Create();
}

SerialPortServices::~SerialPortServices() {
    utils::ReservationRegistry::Destroy();
    utils::SetDeviceControl(nullptr);
}

} // namespace startup
