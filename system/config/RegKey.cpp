#include "system/config/RegKey.h"

#include <filesystem>
#include <mutex>

#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "platform/Encoding.h"
#include "system/config/Config.h"
#include "core/log/Logger.h"
#include "system/utils/UtilsError.h"

namespace utils {

namespace {

constexpr std::string_view kSz = "sz:";
constexpr std::string_view kMultiSz = "multi_sz:";
constexpr std::string_view kHex = "hex:";
constexpr const char* kStoreName = "registry.ini";
// The settings file keeps no section without entries, so a key created without
// values holds this entry. Encoded value names never take this form.
constexpr const char* kKeyMarker = "%key";

// Serialises the read-modify-write of the store and guards the folder.
std::mutex& store_lock() {
    static std::mutex lock;
    return lock;
}

std::string& store_folder() {
    static std::string folder;
    return folder;
}

const char* root_name(RegRoot root) {
    switch (root) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::Users: return "HKEY_USERS";
    case RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    }
    return "HKEY_LOCAL_MACHINE";
}

// Root and sub-key joined with single backslashes; "/" separates as well.
std::string key_path(RegRoot root, const std::string& subKey) {
    std::string path = root_name(root);
    std::string part;
    auto flush = [&] {
        if (!part.empty()) path += '\\' + part;
        part.clear();
    };
    for (const char c : subKey) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return path;
}

// A value name as a key of the store: the unnamed value is "@"; characters that
// the settings file would split or trim are written as %XX.
std::string encode_name(const std::string& name) {
    if (name.empty()) return "@";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool edge = i == 0 || i + 1 == name.size();
        if (c == '%' || c == '=' || c < 0x20 || (edge && c == ' ') || (name.size() == 1 && c == '@') ||
            (i == 0 && c == '['))
            out += k2200::format("%%%02X", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string escape_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string unescape_text(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default:
            out += '\\';
            out += text[i];
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = k2200::ascii_to_lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool parse_hex(std::string_view text, std::vector<uint8_t>& bytes) {
    int high = -1;
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (high >= 0) return false;
            continue;
        }
        const int d = hex_digit(c);
        if (d < 0) return false;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    return high < 0;
}

// The bytes of a stored value; false when its text cannot be decoded.
bool decode_value(std::string_view stored, std::vector<uint8_t>& bytes) {
    std::string units;
    if (stored.starts_with(kHex)) return parse_hex(stored.substr(kHex.size()), bytes);
    if (stored.starts_with(kMultiSz)) {
        const std::string items = unescape_text(stored.substr(kMultiSz.size()));
        // Every item ends with a zero, and the list with one more.
        if (!items.empty()) units = plat::utf8_to_utf16le_bytes(items) + std::string(2, '\0');
    } else {
        if (stored.starts_with(kSz)) stored.remove_prefix(kSz.size());
        units = plat::utf8_to_utf16le_bytes(unescape_text(stored));
    }
    units += std::string(2, '\0');
    bytes.assign(units.begin(), units.end());
    return true;
}

const Tools::ConfigSection* find_key(const Tools::Config& store, const std::string& path) {
    for (const auto& section : store.Sections())
        if (k2200::ascii_equal_no_case(section.name, path)) return &section;
    return nullptr;
}

bool key_exists(const Tools::Config& store, const std::string& path) {
    if (path.find('\\') == std::string::npos) return true; // a root
    for (const auto& section : store.Sections()) {
        const std::string_view name = section.name;
        if (k2200::ascii_equal_no_case(name, path)) return true;
        if (name.size() > path.size() && name[path.size()] == '\\' &&
            k2200::ascii_equal_no_case(name.substr(0, path.size()), path))
            return true;
    }
    return false;
}

const std::pair<std::string, std::string>* find_value(const Tools::ConfigSection* key, const std::string& name) {
    if (!key) return nullptr;
    const std::string stored = encode_name(name);
    for (const auto& entry : key->entries)
        if (k2200::ascii_equal_no_case(entry.first, stored)) return &entry;
    return nullptr;
}

void make_store_folder(const std::string& storeFile) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(storeFile).parent_path(), ec);
}

} // namespace

// no program calls this: no part of the program keeps values in the key store (the device lookups read sysfs)
void RegKey::SetStoreFolder(const std::string& folder) {
    std::lock_guard guard(store_lock());
    store_folder() = folder;
}

std::string RegKey::StoreFile() {
    std::lock_guard guard(store_lock());
    if (store_folder().empty()) return std::string();
    return (std::filesystem::path(store_folder()) / kStoreName).string();
}

// no program calls this: no part of the program keeps values in the key store (the device lookups read sysfs)
RegKeyHandle RegKey::CreateKey(RegRoot root, const std::string& subKey, uint32_t access) {
    RegKeyHandle key{StoreFile(), key_path(root, subKey), access};
    if (key.storeFile.empty())
        throw UtilsErrorWinError(k2200::format("RegKey %s: error while creating", key.path.c_str()), kRegNoStore);
    std::lock_guard guard(store_lock());
    Tools::Config store(key.storeFile);
    if (const auto* existing = find_key(store, key.path)) {
        key.path = existing->name;
        return key;
    }
    store.SetValue(key.path, kKeyMarker, "");
    store.MarkChanged();
    make_store_folder(key.storeFile);
    if (!store.Save()) {
        store.ClearChanged();
        throw UtilsErrorWinError(k2200::format("RegKey %s: error while creating", key.path.c_str()), kRegWriteFault);
    }
    return key;
}

RegKey::RegKey(std::string name, RegRoot root, const std::string& subKey, uint32_t access)
    : name_(std::move(name)), key_{StoreFile(), key_path(root, subKey), access} {
    if (key_.storeFile.empty())
        throw UtilsErrorWinError(k2200::format("RegKey %s: error while opening", name_.c_str()), kRegNoStore);
    {
        std::lock_guard guard(store_lock());
        const Tools::Config store(key_.storeFile);
        if (!key_exists(store, key_.path))
            throw UtilsErrorWinError(k2200::format("RegKey %s: error while opening", name_.c_str()), kRegNotFound);
        if (const auto* existing = find_key(store, key_.path)) key_.path = existing->name;
    }
    k2200::app_log().Log(0, k2200::format("RegKey %s: opened", name_.c_str()));
}

RegKey::RegKey(std::string name, RegKeyHandle key) : name_(std::move(name)), key_(std::move(key)) {}

// no program calls this: no part of the program keeps values in the key store (the device lookups read sysfs)
bool RegKey::ValueExists(const std::string& valueName) const {
    if (!(key_.access & kRegRead))
        throw UtilsErrorWinError(
            k2200::format("RegKey %s: error while checking value %s exists", name_.c_str(), valueName.c_str()),
            kRegAccessDenied);
    bool exists;
    {
        std::lock_guard guard(store_lock());
        const Tools::Config store(key_.storeFile);
        exists = find_value(find_key(store, key_.path), valueName) != nullptr;
    }
    if (exists)
        k2200::app_log().Log(0, k2200::format("RegKey %s: %s value exists", name_.c_str(), valueName.c_str()));
    else
        k2200::app_log().Log(0, k2200::format("RegKey %s: %s value doesn't exist", name_.c_str(), valueName.c_str()));
    return exists;
}

// no program calls this: no part of the program keeps values in the key store (the device lookups read sysfs)
std::vector<uint8_t> RegKey::QueryValue(const std::string& valueName) const {
    auto fail = [&](int32_t code) {
        return UtilsErrorWinError(
            k2200::format("RegKey %s: error while queyring value %s", name_.c_str(), valueName.c_str()), code);
    };
    if (!(key_.access & kRegRead)) throw fail(kRegAccessDenied);
    std::string stored;
    {
        std::lock_guard guard(store_lock());
        const Tools::Config store(key_.storeFile);
        const auto* entry = find_value(find_key(store, key_.path), valueName);
        if (!entry) throw fail(kRegNotFound);
        stored = entry->second;
    }
    std::vector<uint8_t> bytes;
    if (!decode_value(stored, bytes)) throw fail(kRegInvalidData);
    // A value of no bytes cannot be read; the size query itself succeeded.
    if (bytes.empty()) throw fail(kRegOk);
    return bytes;
}

void RegKey::WriteStored(const std::string& valueName, const std::string& stored, const std::string& failText) {
    if (!(key_.access & kRegWrite)) throw UtilsErrorWinError(failText, kRegAccessDenied);
    std::lock_guard guard(store_lock());
    Tools::Config store(key_.storeFile);
    const Tools::ConfigSection* key = find_key(store, key_.path);
    const std::string section = key ? key->name : key_.path;
    const auto* entry = find_value(key, valueName);
    const std::string name = entry ? entry->first : encode_name(valueName);
    store.SetValue(section, name, stored);
    make_store_folder(key_.storeFile);
    if (!store.Save()) {
        store.ClearChanged(); // the caller learns of the failure; no later retry
        throw UtilsErrorWinError(failText, kRegWriteFault);
    }
}

// no program calls this: no part of the program keeps values in the key store (the device lookups read sysfs)
void RegKey::WriteMultiString(const std::string& valueName, const std::string& text) {
    std::string items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!items.empty()) items += '\0';
            items.append(text, start, end - start);
        }
        start = end + 1;
    }
    WriteStored(valueName, std::string(kMultiSz) + escape_text(items),
                k2200::format("RegKey %s: error while writing multistring value %s to %s", name_.c_str(),
                              text.c_str(), valueName.c_str()));
    k2200::app_log().Log(0, k2200::format("RegKey %s: written multistring value %s to %s", name_.c_str(), text.c_str(),
                                       valueName.c_str()));
}

void RegKey::WriteString(const std::string& valueName, const std::string& text) {
    WriteStored(valueName, std::string(kSz) + escape_text(text),
                k2200::format("RegKey %s: error while writing value %s to %s", name_.c_str(), text.c_str(),
                              valueName.c_str()));
    k2200::app_log().Log(0, k2200::format("RegKey %s: written value %s to %s", name_.c_str(), text.c_str(),
                                       valueName.c_str()));
}

} // namespace utils
