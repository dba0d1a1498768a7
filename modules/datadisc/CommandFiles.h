#pragma once
// Scripts that service staff or the PC software put on the data disc for the
// instrument to run: "OnStartup*.sh" at start-up, "OnButton*.sh" from a button
// of the home screen. Each runs only after the user has confirmed it, through
// /bin/sh with the script and three folders as separate arguments (no command
// string), while the main window is hidden; its exit code is shown, and the
// user is offered its deletion so that it does not run again.
#include <string>

namespace datadisc {

inline constexpr const char* kStartupCommandFiles = "OnStartup*.sh";
inline constexpr const char* kButtonCommandFiles = "OnButton*.sh";

// Every file of the disc's root matching the pattern, in name order. The
// script's arguments are the disc's root, the data folder and the program's
// root folder.
void RunDataDiscCommandFiles(const std::string& pattern);
// The same with the folders given (tests).
void RunCommandFilesIn(const std::string& root, const std::string& pattern, const std::string& dataFolder,
                       const std::string& programRoot);

} // namespace datadisc
