#include "app/shell/DataDiscServicesImpl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "modules/datadisc/CommandFiles.h"
#include "modules/datadisc/DataDiscCleanup.h"
#include "platform/audio/AudioPlayback.h"
#include "system/devices/VolumeEject.h"

namespace shell {

void DataDiscServicesImpl::RunCommandFiles(const std::string&) {
    datadisc::RunDataDiscCommandFiles(datadisc::kStartupCommandFiles);
}

bool DataDiscServicesImpl::ApplyUpdatePackages(const std::string& disc) {
    std::vector<std::string> names;
    datadisc::ListUpdatePackagesIn(disc, names);
    for (const std::string& name : names) k2200::app_log().Log(0, k2200::format("Update package %s", name.c_str()));
    return false;
}

bool DataDiscServicesImpl::Eject(const std::string& disc) {
    utils::UdisksVolumeControl udisks;
    return utils::EjectVolume(disc, udisks);
}

void DataDiscServicesImpl::CleanUp(const std::string&) { datadisc::ClearDataDisc(); }

void DataDiscServicesImpl::SetAudioLevel(int percent) {
    const std::shared_ptr<plat::AudioMixer> mixer = plat::audio_mixer();
    long value = 0, minimum = 0, maximum = 0;
    if (!mixer || !mixer->GetVolume(value, minimum, maximum) || maximum < minimum) return;
    percent = std::clamp(percent, 0, 100);
    plat::SetSpeakerVolume(minimum + (maximum - minimum) * percent / 100);
}

void DataDiscServicesImpl::SetMute(bool mute) { plat::SetSpeakerMute(mute); }

} // namespace shell
