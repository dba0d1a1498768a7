#include "app/shell/DataDiscServicesImpl.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/screens/UpdateList.h"
#include "settings/startup/ExitActions.h"
#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "modules/datadisc/CommandFiles.h"
#include "modules/datadisc/DataDiscCleanup.h"
#include "platform/audio/AudioPlayback.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/devices/VolumeEject.h"

namespace shell {

void DataDiscServicesImpl::RunCommandFiles(const std::string&) {
    datadisc::RunDataDiscCommandFiles(datadisc::kStartupCommandFiles);
}

// no program calls this: the data-disc services interface keeps it; the start-up's disc handling does not apply packages
bool DataDiscServicesImpl::ApplyUpdatePackages(const std::string& disc) {
    k2200::Logger& log = k2200::app_log();
    const std::string& setting = InstrumentGlobals::Global().updatePath;
    const std::string folder = setting.empty() ? disc : setting;
    if (folder.empty()) return false;
    const bool board = Instrument::Global().interfaceBoard;
    // Regular files with a package extension, each a single plain name.
    std::vector<std::string> names;
    datadisc::ListUpdatePackagesIn(folder, names, board);
    if (names.empty()) return false;
    // The newest package is the last by name, the one the clean-up keeps last.
    const std::string& name = names.back();
    const std::string package = k2200::path_join(folder, name);
    // Checked before anything is prepared: still one plain name, a regular
    // file of its own (a link is not followed), not empty.
    struct stat st {};
    if (!k2200::is_safe_name(name) || ::lstat(package.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size == 0) {
        log.Logf(0, "Update package %s refused: not a plain non-empty file", name.c_str());
        return false;
    }
    if (update::IsDriverPackage(name)) {
        log.Logf(0, "Update package %s passed on", name.c_str());
        UpdatePackage = package;
        return true;
    }
    if (update::CheckVersion(name, board) != update::Gate::Allowed) {
        log.Logf(0, "Update version %s not allowed.", name.c_str());
        return false;
    }
    std::string error;
    const std::string programDir = AppPaths::ProgramDir();
    const std::string batch = update::PrepareBatch(programDir, k2200::parent_path(AppPaths::ModulePath()), error);
    if (batch.empty()) {
        log.Logf(0, "Update package %s: %s could not be copied (%s)", name.c_str(), update::kBatchName,
                 error.c_str());
        return false;
    }
    // The script, the package and the program folder go as separate arguments.
    update::SetUpdateRequest(batch, package, programDir);
    log.Logf(0, "Update package %s requested", name.c_str());
    return true;
}

bool DataDiscServicesImpl::Eject(const std::string& disc) {
    // A folder standing for the disc has no volume to eject: it is lent to
    // the PC until the link ends.
    if (utils::MountedDevice(disc).empty()) {
        k2200::app_log().Logf(0, "%s lent to the PC", disc.c_str());
        k2200::set_instrument_disc_lent(true);
        return true;
    }
    utils::UdisksVolumeControl udisks;
    return utils::EjectVolume(disc, udisks);
}

void DataDiscServicesImpl::CleanUp(const std::string&) { datadisc::ClearDataDisc(); }

// no program calls this: the data-disc services interface keeps it; no start-up or key step sets the level
void DataDiscServicesImpl::SetAudioLevel(int percent) {
    const std::shared_ptr<plat::AudioMixer> mixer = plat::audio_mixer();
    long value = 0, minimum = 0, maximum = 0;
    if (!mixer || !mixer->GetVolume(value, minimum, maximum) || maximum < minimum) return;
    percent = std::clamp(percent, 0, 100);
    plat::SetSpeakerVolume(minimum + (maximum - minimum) * percent / 100);
}

void DataDiscServicesImpl::SetMute(bool mute) { plat::SetSpeakerMute(mute); }

} // namespace shell
