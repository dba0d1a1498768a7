#pragma once
// The ready phrases a note can be built from: the factory phrases of the
// language, and the user's own phrases, one per line of a text file. The
// user's file is looked for first on the data disc ("notes/notes.<language>.txt",
// UTF-8), then in the application's own phrase file, read in the code page of
// the language.
#include <cstdint>
#include <string>
#include <vector>

// The 26 factory phrases in the active language.
std::vector<std::string> FactoryPhrases();

// The user phrases: the disc file when it gives lines, else the application
// file. Empty lines are left out; a language that cannot be part of a file
// name skips the disc file.
std::vector<std::string> LoadUserPhrases(const std::string& dataDisc, const std::string& language,
                                         const std::string& applicationFile, std::int32_t codePage);
// The same from the data disc found now, the language of the settings, the
// application paths and the code page of the language (1252 when it names none).
std::vector<std::string> LoadUserPhrases();
// The code page of the active language (its "CodePageNum" text); 1252 when
// the text is not a positive number.
std::int32_t LanguageCodePage();
