/*
 * Holds one copy of the wireless device settings behind a mutex and fills it at start-up.
 * ApplyWendleSettings reads the file, stores the result and hands the same values to the pool
 * factory.
 */
#include "engine/sources/wendle/WendleSettings.h"

#include <mutex>

#include "core/files/Paths.h"
#include "engine/sources/wendle/WendleDiscovery.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "system/wifi/Wifi.h"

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
    // Copied while the lock is held, so the caller never shares the stored object with a later
    // SetWendleSettings.
    return g_settings;
}

void ApplyWendleSettings(const std::string& sensorsFolder) {
    utils::WendleDeviceSettings settings;
    try {
        utils::ReadWendleDeviceSettings(sensorsFolder, settings);
    } catch (const utils::UtilsError&) {
        // Discards whatever the read may have filled in before it threw.
        settings = utils::WendleDeviceSettings{};  // logged when built
    }
    SetWendleSettings(settings);
    InstallWendlePoolFactory(settings);
    // The pool starts the hotspot through the helper beside the program.
    utils::SetHotspotProgram({k2200::path_join(AppPaths::HotspotHelperDir(), "Airbridger")});
}

} // namespace k2200::wendle
