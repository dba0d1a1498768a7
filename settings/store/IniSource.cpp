/*
 * Hands the caller's current value down as the default and stores the result over it, for integers
 * and texts alike.
 */
#include "settings/store/IniSource.h"

#include <stdexcept>

#include "settings/store/IniFile.h"
#include "system/text/TextHelpers.h"

int ReadIniInt(const std::string& section, const std::string& key, const int& defaultValue, const std::string& file) {
    try {
        return utils::ParseInt(ReadIniString(section, key, std::string(), file));
    } catch (const std::invalid_argument&) {
        return defaultValue;
    }
}

void IniSource::ReadInt(const std::string& key, int& value) const { value = ReadIniInt(section, key, value, file); }

// ReadIniString also cuts its default, so a missing key still shortens value to 1023 units.
void IniSource::ReadString(const std::string& key, std::string& value) const {
    value = ReadIniString(section, key, value, file);
}
