#pragma once
// Program-wide service state: the development test function that the about
// dialog unlocks, and the help folder of the display mode and edition.
#include <string>

// False at start; set by the about dialog's unlock sequence, read by the
// analyser screen. User-interface thread only.
extern bool testFunctionUnlocked;

// The program folder's "help" (display modes below 2), else "help2" joined
// with the suffix (an empty suffix is skipped).
std::string HelpFolderPath(int displayMode, const std::string& suffix);
// The edition's help suffix ("_TWL" for the partner edition, else empty).
std::string HelpFolderSuffix();
