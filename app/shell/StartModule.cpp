/*
 * Turns the text of the "open" setting into a module number by searching the name table, where an
 * entry's position is its number.
 */
#include "app/shell/StartModule.h"

#include <cctype>
#include <vector>

#include "core/text/StringUtils.h"

const char* const StartModuleNames[kModuleCount + 1] = {
    "",      "analyzer",   "route",  "runup", "balancer", "recorder", "stethoscope", "lubri",
    "korim", "octave",     "calib",  "bumptest", "zev",   "tests",    "ultrasound",  "thermo",
    "camera", "galery",    "mcsa",   "advanced balancer", "wav animation", nullptr};

namespace {

std::string trim_right(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

} // namespace

unsigned StartModuleFromSetting(std::string& openSetting, std::string& parameter) {
    openSetting = trim_right(openSetting);
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= openSetting.size()) {
        const size_t slash = openSetting.find('/', start);
        const size_t end = slash == std::string::npos ? openSetting.size() : slash;
        // "Route /5 " gives the parts "Route " and "5", hence name "route", number 2 and parameter
        // "5"; "//route" still gives "route" as the first part.
        if (end > start) tokens.push_back(openSetting.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::string name = tokens.empty() ? std::string() : k2200::ascii_to_lower(trim_right(tokens[0]));
    parameter = tokens.size() > 1 ? trim_right(tokens[1]) : std::string();
    // An empty name matches entry 0 at once. The bound keeps the null end marker out of the
    // comparison, which needs a real string.
    for (unsigned i = 0; i < kModuleCount; ++i)
        if (name == StartModuleNames[i]) return i;
    return 0;
}
