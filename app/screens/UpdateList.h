#pragma once
// The software update from the update list: which packages are offered, the
// firmware gate of instruments with the interface board, and the request the
// program carries out once its main window has ended (ExitActions.h). The
// program installs nothing itself: it hands the update script the package and
// the program folder as separate arguments, or passes a driver or
// interface-board package on.
#include <string>
#include <vector>

namespace update {

// The update script, run by /bin/sh with the package and the program folder.
inline constexpr const char* kBatchName = "u23.sh";
// The lowest firmware an instrument with the interface board accepts.
inline const std::vector<unsigned> kMinimumInterfaceVersion{2, 84, 10};

// "driver" and "extif" (the extension after the last ".", any case) are
// packages for the drivers and the interface board; anything else updates
// the program.
bool IsDriverPackage(const std::string& name);

enum class Gate { Allowed, TooOld, NoVersion };
// Without the interface board every package passes; with it the version in
// the name must be readable and at least the minimum.
Gate CheckVersion(const std::string& name, bool interfaceBoard);
// "2.84.10".
std::string VersionText(const std::vector<unsigned>& version);

// The "update path" setting, else the data disc (asking for it until found or
// cancelled); empty when there is none.
std::string GetUpdatePath();
// The names of the files in the folder with the update extensions ("up",
// "driver", and "extif" when the instrument has the interface board), sorted.
std::vector<std::string> ListUpdateFiles(const std::string& folder, bool interfaceBoard);

// Makes sure the script is in the program folder (bringing back the spare
// copy from its "old" folder when it is missing or empty) and copies it into
// the folder of the program file (nothing to copy when both are one folder).
// The script's path there, or empty with the system's error text.
std::string PrepareBatch(const std::string& programDir, const std::string& programFileDir, std::string& error);

// The request for a chosen program package: /bin/sh with the script, the
// package path and the program folder, each one argument.
void SetUpdateRequest(const std::string& batch, const std::string& package, const std::string& programDir);

} // namespace update
