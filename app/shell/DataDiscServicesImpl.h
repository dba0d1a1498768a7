#pragma once
// The shell's data-disc services over the data-disc jobs: the start-up
// command files, the clean-up, and the ejection through udisks. The newest
// update package of the update folder (the "update path" setting, else the
// disc) is checked and handed to the program's end as the update list does:
// a driver or interface package as the package to run, a program package
// past the firmware gate as the update script's request, each part one
// argument; nothing is installed here. The audio level (percent of the speaker line's range) and mute
// go to the installed mixer; without one nothing happens.
#include <string>

#include "app/shell/ShellServices.h"

namespace shell {

class DataDiscServicesImpl : public DataDiscServices {
public:
    void RunCommandFiles(const std::string& disc) override;
    bool ApplyUpdatePackages(const std::string& disc) override;
    bool Eject(const std::string& disc) override;
    void CleanUp(const std::string& disc) override;
    void SetAudioLevel(int percent) override;
    void SetMute(bool mute) override;
};

} // namespace shell
