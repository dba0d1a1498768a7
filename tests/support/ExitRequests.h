#pragma once
// Every exit request of the program back to "nothing asked", between tests.
#include "settings/startup/ExitActions.h"

inline void ClearExitRequests() {
    ShutdownBlocked = false;
    RestartRequested = false;
    LogOffRequested = false;
    UpdateRequest = {};
    UpdatePackage.clear();
    UnsavedProjects.clear();
}
