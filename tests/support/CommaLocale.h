#pragma once
// A process locale with a decimal comma, for tests showing that numbers ignore
// the process locale (scripts/setup makes de_DE.UTF-8).
#include <clocale>
#include <cstring>

namespace testsupport {

// Sets the category (LC_NUMERIC, LC_ALL) to the first installed locale whose
// decimal point is ","; its name, or null with the category back at "C".
inline const char* use_decimal_comma_locale(int category) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                             "ru_RU.UTF-8"})
        if (std::setlocale(category, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return name;
    std::setlocale(category, "C");
    return nullptr;
}

} // namespace testsupport
