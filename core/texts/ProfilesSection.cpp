#include "core/texts/ProfilesSection.h"

namespace k2200::texts {

ProfilesSection::ProfilesSection() : TextSection("Profiles") {
    AddText(SelectProfile, "SelectProfile", "Select profile");
    AddText(SaveSettingsQuestion, "SaveSettingsQuestion", "Do you want to save current settings?");
    AddText(SaveSettingsTo, "SaveSettingsTo",
            "Save settings to %s",
            "%s will be replaced with name of actual profile");
    AddText(SaveSettingsAsNew, "SaveSettingsAsNew", "Save settings as new profile");
    AddText(Factory, "Factory", "Factory");
    AddText(EnterProfileName, "EnterProfileName", "Enter the profile name");
    AddText(ProfileCouldNotBeCreated, "ProfileCouldNotBeCreated", "Profile could not be created");
    AddText(ProfileDirectoryCouldNotBeCreated, "ProfileDirectoryCouldNotBeCreated",
            "Profile directory could not be created");
    AddText(ProfileAlreadyExists, "ProfileAlreadyExists", "Profile already exists");
    AddText(SettingsSaved, "SettingsSaved", "Settings saved");
    AddText(SettingsNotSaved, "SettingsNotSaved", "Settings not saved");
    AddText(SettingsLoaded, "SettingsLoaded", "Settings loaded");
}

ProfilesSection Profiles;

} // namespace k2200::texts
