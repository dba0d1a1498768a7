#pragma once
// Module numbers and the names the "open" setting uses for them.
#include <string>

inline constexpr unsigned kModuleCount = 21;
// The start-module name of each module number, then an end marker (null).
extern const char* const StartModuleNames[kModuleCount + 1];

// The "open" setting cut into module number and parameter: trailing blanks
// trimmed (also in the setting itself), "/"-separated with empty parts
// skipped, the name compared in lower case; no match gives 0 (the home screen).
unsigned StartModuleFromSetting(std::string& openSetting, std::string& parameter);
