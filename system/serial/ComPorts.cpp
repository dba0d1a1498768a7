#include "system/serial/ComPorts.h"

#include <mutex>

#include "core/text/Format.h"

namespace utils {

namespace {

constinit std::mutex g_folderLock;

std::string& folder_slot() {
    static std::string folder = "/dev";
    return folder;
}

} // namespace

// no program calls this: the tests point the COM port links at a temporary folder
void SetComPortFolder(const std::string& folder) {
    std::lock_guard lock(g_folderLock);
    folder_slot() = folder.empty() ? std::string("/dev") : folder;
}

std::string ComPortFolder() {
    std::lock_guard lock(g_folderLock);
    return folder_slot();
}

std::string ComPortPath(int32_t port) { return k2200::format("%s/com%d", ComPortFolder().c_str(), port); }

} // namespace utils
