#pragma once
// The crash dump: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT a backtrace of
// the crashing thread goes into "dump.dmp" in the given folder (the current
// folder when empty), then the signal takes its default course (core dump or
// end), so the process still ends as a crash.
#include <string>

namespace utils {

// Installs the handler; the folder is taken now (the handler allocates nothing).
// The calling thread runs the handler on a signal stack: its own when it has
// one, else one of ours (made once, for the first thread that has none).
void InstallCrashHandler(const std::string& folder);
// Where the dump goes (after InstallCrashHandler).
std::string CrashDumpPath();
// The handler itself, for the signals above.
void CrashDumpFilter(int signal);

} // namespace utils
