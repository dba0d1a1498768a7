#pragma once
// Section "Profiles": choosing, saving and creating settings profiles.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class ProfilesSection : public TextSection {
public:
    ProfilesSection();

    std::string SelectProfile;
    std::string SaveSettingsQuestion;
    std::string SaveSettingsTo;
    std::string SaveSettingsAsNew;
    std::string Factory;
    std::string EnterProfileName;
    std::string ProfileCouldNotBeCreated;
    std::string ProfileDirectoryCouldNotBeCreated;
    std::string ProfileAlreadyExists;
    std::string SettingsSaved;
    std::string SettingsNotSaved;
    std::string SettingsLoaded;
};

extern ProfilesSection Profiles;

} // namespace k2200::texts
