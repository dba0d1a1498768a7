#pragma once
// Section "Launcher": the launcher screen's prompts.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class LauncherSection : public TextSection {
public:
    LauncherSection();

    std::string SelectMode;
    std::string SelectUpdate;
};

extern LauncherSection Launcher;

} // namespace k2200::texts
