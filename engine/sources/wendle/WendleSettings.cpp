#include "engine/sources/wendle/WendleSettings.h"

#include <mutex>

#include "engine/sources/wendle/WendleDiscovery.h"
#include "system/utils/UtilsError.h"

namespace k2200::wendle {

namespace {
std::mutex g_lock;
utils::WendleDeviceSettings g_settings;
} // namespace

void SetWendleSettings(const utils::WendleDeviceSettings& settings) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings = settings;
}

utils::WendleDeviceSettings GetWendleSettings() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings;
}

void ApplyWendleSettings(const std::string& sensorsFolder) {
    utils::WendleDeviceSettings settings;
    try {
        utils::ReadWendleDeviceSettings(sensorsFolder, settings);
    } catch (const utils::UtilsError&) {
        settings = utils::WendleDeviceSettings{};  // logged when built
    }
    SetWendleSettings(settings);
    InstallWendlePoolFactory(settings);
}

} // namespace k2200::wendle
