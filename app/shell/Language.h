#pragma once
// Which language files are loaded: the file of the configured language, the
// brand's wording over it, and, when the configured language has no file, the
// first language of the folder that has one.
#include <string>

// The folders and the brand code come from the application paths and the
// instrument; the overload takes them for tests.
bool LoadLanguage(bool fallback);
bool LoadLanguage(bool fallback, const std::string& langDir, const std::string& brandLangDir,
                  const std::string& brandCode);
