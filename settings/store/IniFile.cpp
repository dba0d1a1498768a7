#include "settings/store/IniFile.h"

#include <cstdio>

#include "platform/Encoding.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"

namespace {

constexpr size_t kStringUnits = 1023;
constexpr size_t kValueUnits = 255;

// The stored text cut as the buffer would cut it; false when the section or
// key is missing.
bool fetch(const std::string& section, const std::string& key, const std::string& file, size_t units,
           std::string& text) {
    const Tools::Config config(file);
    const std::string* value = config.FindValue(section, key);
    if (!value) return false;
    text = Tools::CutToUtf16Units(*value, units);
    return true;
}

std::string fetch_or_empty(const std::string& section, const std::string& key, const std::string& file) {
    std::string text;
    fetch(section, key, file, kValueUnits, text);
    return text;
}

bool write(const std::string& section, const std::string& key, const std::string& text, const std::string& file) {
    if (file.empty()) return false;
    Tools::Config config(file);
    config.SetValue(section, key, text);
    return config.Save();
}

std::string printed(const char* format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& defaultText,
                          const std::string& file) {
    std::string text;
    if (!fetch(section, key, file, kStringUnits, text)) return Tools::CutToUtf16Units(defaultText, kStringUnits);
    return text;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
std::string ReadIniWString(const std::string& section, const std::string& key, const std::string&,
                           const std::string& file) {
    // Taking over the text cannot fail here, so the fallback is never used.
    return ReadIniString(section, key, std::string(), file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteIniString(const std::string& section, const std::string& key, const std::string& text,
                    const std::string& file) {
    return write(section, key, text, file);
}

int32_t ReadProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                       const std::string& file) {
    int32_t value = defaultValue;
    Tools::ParseLeadingInt(fetch_or_empty(section, key, file), value);
    return value;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
int32_t ReadProfileIndex(const std::string& section, const std::string& key, int32_t defaultValue,
                         const std::string& file, int32_t n) {
    const int32_t value = ReadProfileInt(section, key, defaultValue, file);
    return value < 0 || value >= n ? 0 : value;
}

uint32_t ReadProfileHex(const std::string& section, const std::string& key, uint32_t defaultValue,
                        const std::string& file) {
    uint32_t value = defaultValue;
    Tools::ParseLeadingHex(fetch_or_empty(section, key, file), value);
    return value;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
float ReadProfileFloat(const std::string& section, const std::string& key, float defaultValue,
                       const std::string& file) {
    float value = defaultValue;
    Tools::ParseLeadingFloat(fetch_or_empty(section, key, file), value);
    return value;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
double ReadProfileDouble(const std::string& section, const std::string& key, double defaultValue,
                         const std::string& file) {
    double value = defaultValue;
    Tools::ParseLeadingReal(fetch_or_empty(section, key, file), value);
    return value;
}

uint32_t ReadProfileRgb(const std::string& section, const std::string& key, uint32_t defaultValue,
                        const std::string& file) {
    uint32_t value = defaultValue;
    Tools::ParseRgb(fetch_or_empty(section, key, file), value);
    return value;
}

bool ReadProfileBool(const std::string& section, const std::string& key, bool defaultValue,
                     const std::string& file) {
    bool value = defaultValue;
    Tools::ParseIniWordBool(fetch_or_empty(section, key, file), value);
    return value;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultText,
                              const std::string& file) {
    std::string text;
    fetch(section, key, file, kStringUnits, text);
    return text.empty() ? defaultText : text;
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
std::string ReadProfileNarrow(const std::string& section, const std::string& key, size_t size,
                              const std::string& defaultText, const std::string& file) {
    std::string text;
    fetch(section, key, file, kStringUnits, text);
    if (text.empty()) text = defaultText;
    if (size == 0) return std::string();
    return text.substr(0, plat::utf8_prefix_length(text, size - 1));
}

bool WriteProfileInt(const std::string& section, const std::string& key, int32_t value, const std::string& file) {
    return write(section, key, std::to_string(value), file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteProfileHex(const std::string& section, const std::string& key, uint32_t value, const std::string& file) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", value);
    return write(section, key, buffer, file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteProfileFloat(const std::string& section, const std::string& key, float value, const std::string& file) {
    return write(section, key, Tools::FormatReal(value), file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteProfileDouble(const std::string& section, const std::string& key, double value, const std::string& file) {
    return write(section, key, printed("%.32g", value), file);
}

bool WriteProfileRgb(const std::string& section, const std::string& key, uint32_t colour, const std::string& file) {
    return write(section, key, Tools::FormatRgb(colour), file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteProfileBool(const std::string& section, const std::string& key, bool value, const std::string& file) {
    return write(section, key, Tools::FormatOnOff(value), file);
}

// no program calls this: one of the direct INI-file forms; the settings go through the section loaders
bool WriteProfileNarrow(const std::string& section, const std::string& key, const std::string& text,
                        const std::string& file) {
    return write(section, key, text, file);
}

int32_t ParseIntOr(const std::string& text, int32_t defaultValue) {
    int32_t value = defaultValue;
    Tools::ParseLeadingInt(text, value);
    return value;
}
