#pragma once
// The program's run-time locale, chosen by the language's name ("English",
// "Czech", ...) as language files give it. A table maps each name to a UTF-8
// locale; a name the table lacks or a locale the system does not have falls
// back to the "English" row, then to C.UTF-8, then to "C". Numbers are always
// read and written with a decimal point: the numeric category stays "C".
//
// setlocale changes the whole process and races with other threads, so only
// the user-interface thread calls apply_program_locale, and no code may rely
// on the process locale for its results.
#include <string>
#include <string_view>

namespace plat {

// The UTF-8 locale of a language name: the table's row for the name (compared
// without regard to ASCII case, up to a "_" or "." as in "Czech_Czechia.1250"),
// or empty when the table has no row for it.
std::string locale_for_language(std::string_view language);

// The locale that apply_program_locale would choose: the language's row when
// the system has it, else the "English" row's, else "C.UTF-8", else "C".
std::string choose_program_locale(std::string_view language);

// Sets every category of the process locale to choose_program_locale, then the
// numeric category to "C". Returns the locale set.
std::string apply_program_locale(std::string_view language);

} // namespace plat
