#include "settings/startup/LogFolder.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "platform/Time.h"
#include "system/utils/FilesAndPaths.h"

namespace {

std::vector<k2200::DirEntry> entries_of(const std::string& folder) {
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    return entries;
}

uint64_t tree_size(const std::string& folder) {
    uint64_t size = 0;
    k2200::dir_size(size, folder);
    return size;
}

bool delete_entry(const std::string& path) {
    try {
        utils::DeletePath(path);
        return true;
    } catch (...) {
        return false;
    }
}

// One line of a sysfs attribute file, without its line end; empty when missing.
std::string read_attribute(const std::string& folder, const char* name) {
    std::ifstream in(k2200::path_join(folder, name));
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

bool names_boot_loader(const std::string& text) {
    std::string squeezed;
    for (char c : text)
        if (c != ' ') squeezed += k2200::ascii_to_upper(c);
    return squeezed.find("STM32BOOTLOADER") != std::string::npos;
}

} // namespace

void DeleteOlderThan(const std::string& folder, int64_t maxAge) {
    // Write times are UTC ticks, so the age is taken against UTC as well.
    const int64_t now = plat::filetime_now();
    for (const k2200::DirEntry& e : entries_of(folder)) {
        if (now > e.writeTime && now - e.writeTime > maxAge) delete_entry(k2200::path_join(folder, e.name));
    }
}

void CleanLogFolder(const std::string& folder, uint32_t keepCount, uint32_t maxCount, uint64_t keepBytes,
                    uint64_t maxBytes, int64_t maxAge) {
    for (const k2200::DirEntry& e : entries_of(folder))
        if (k2200::is_dir_entry(e)) DeleteOlderThan(k2200::path_join(folder, e.name), maxAge);

    uint64_t size = tree_size(folder);
    uint64_t count = entries_of(folder).size();
    if (size > maxBytes || count > maxCount) DeleteOlderThan(folder, maxAge);

    std::vector<k2200::DirEntry> entries = entries_of(folder);
    size = tree_size(folder);
    count = entries.size();
    if (size <= maxBytes && count <= maxCount) return;
    k2200::sort_dir_entries_by_time(entries);
    for (const k2200::DirEntry& e : entries) {
        const std::string path = k2200::path_join(folder, e.name);
        const uint64_t entrySize = k2200::is_dir_entry(e) ? tree_size(path) : e.size;
        if (delete_entry(path)) {
            size -= std::min(size, entrySize);
            --count;
        }
        if (size <= keepBytes && count <= keepCount) break;
    }
}

bool ListUsbDevices(const std::string& sysRoot) {
    const std::string devices = k2200::path_join(sysRoot, "bus/usb/devices");
    std::vector<k2200::DirEntry> entries = entries_of(devices);
    k2200::sort_dir_entries(entries);
    k2200::Logger& log = k2200::app_log();
    bool found = false;
    for (const k2200::DirEntry& e : entries) {
        const std::string device = k2200::path_join(devices, e.name);
        // Interfaces ("1-1:1.0") have no vendor of their own: only devices count.
        const std::string vendor = read_attribute(device, "idVendor");
        const std::string product = read_attribute(device, "idProduct");
        if (vendor.empty() || product.empty()) continue;
        const std::string description = read_attribute(device, "product");
        const std::string maker = read_attribute(device, "manufacturer");
        if (log.IsEnabled(0)) {
            log.Logf(0, "USB device: %s",
                     k2200::format("USB\\VID_%s&PID_%s\\%s", vendor.c_str(), product.c_str(), e.name.c_str()).c_str());
            if (!description.empty()) log.Logf(0, "            %s", description.c_str());
            if (!maker.empty()) log.Logf(0, "            %s", maker.c_str());
        }
        if (!found) found = names_boot_loader(description) || names_boot_loader(maker);
    }
    return found;
}
