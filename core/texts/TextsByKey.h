#pragma once
// Captions of the alarm-limit setup, which names its texts by narrow keys of
// its own. The map holds pointers to section members, so a caption read after
// a language has been loaded is the translated text. A key the map lacks is
// the caller's affair (the limit setup then shows the key itself).
#include <map>
#include <string>

namespace k2200::Ex {

extern std::map<std::string, const std::string*> TextsByKey;

} // namespace k2200::Ex
