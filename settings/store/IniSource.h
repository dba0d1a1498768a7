#pragma once
// Integers and texts read from INI files the way the device set-up, the
// temperature board and the online code read them: one key as text, then
// converted with utils::ParseInt; and a key read from two files, the second
// overriding the first.
#include <string>

// The key's text (ReadIniString, empty when missing) through utils::ParseInt;
// defaultValue when it does not convert.
int ReadIniInt(const std::string& section, const std::string& key, const int& defaultValue, const std::string& file);

struct IniSource {
    std::string file;
    std::string section;

    // value = ReadIniInt(section, key, value, file).
    void ReadInt(const std::string& key, int& value) const;
    // value = the key's text, or value as it is when the key is missing.
    void ReadString(const std::string& key, std::string& value) const;
};

// Two files with the same section: a key present in the second wins.
struct IniSourcePair {
    IniSource first;
    IniSource second;

    void ReadInt(const std::string& key, int& value) const {
        first.ReadInt(key, value);
        second.ReadInt(key, value);
    }
    void ReadString(const std::string& key, std::string& value) const {
        first.ReadString(key, value);
        second.ReadString(key, value);
    }
};
