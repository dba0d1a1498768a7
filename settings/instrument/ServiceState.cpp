/*
 * Defines the test-function flag and answers both help-folder queries by forwarding them to
 * AppPaths and the global Instrument.
 */
#include "settings/instrument/ServiceState.h"

#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"

bool testFunctionUnlocked = false;

std::string HelpFolderPath(int displayMode, const std::string& suffix) { return AppPaths::HelpDir(displayMode, suffix); }

std::string HelpFolderSuffix() { return Instrument::Global().GetPartnerSuffix(); }
