/*
 * Reads the state of Wi-Fi interfaces from a sysfs tree and changes it through external commands.
 * The radio check and the adapter shutdown both start from the same sorted interface list, so a
 * test can point either at a folder of its own. The free functions for adapters and radio forward
 * to whichever control object was set before, and report failure until one is. The hotspot command
 * is separate state under its own mutex; starting the hotspot takes a copy of it and launches that
 * in the caller's job.
 */
#include "system/wifi/Wifi.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "system/utils/ServiceSlot.h"
#include "system/utils/SysfsText.h"
#include "platform/Event.h"
#include "system/utils/SystemHelpers.h"

namespace fs = std::filesystem;

namespace utils {

namespace {

// The radio states as the report numbers them.
constexpr int kRadioOn = 1;
constexpr int kRadioOff = 2;

// Guards the argument list in hotspot_slot(); take it before touching that list. Being constinit,
// it is ready even for code that runs during static initialisation.
constinit std::mutex g_settingsLock;

// Built on first call, so it does not depend on the initialisation order of other source files.
// The reference is unguarded: callers hold g_settingsLock while they use it.
std::vector<std::string>& hotspot_slot() {
    static std::vector<std::string> argv;
    return argv;
}

ServiceSlot<WifiControl>& control_slot() {
    static ServiceSlot<WifiControl> slot;
    return slot;
}

std::string ErrorLine(const char* what, int err) {
    return k2200::format("%s failed with error: %d %s\n", what, err,
                         GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
}

// The interface's state in the numbering of the report: 1 connected, 4
// disconnected, 7 authenticating, 0 not ready.
int InterfaceState(const fs::path& interface) {
    std::string state;
    if (ReadSysfsText(interface / "operstate", state) != 0) return 0;
    if (state == "up") return 1;
    if (state == "dormant") return 7;
    if (state == "down" || state == "lowerlayerdown") return 4;
    // Reached for the other words too, for example "unknown" or "notpresent", not only for an
    // unreadable file.
    return 0;
}

// The names of the Wi-Fi interfaces, ordered; false with the error number
// when the interfaces cannot be listed.
bool WifiInterfaces(const std::string& root, std::vector<std::string>& names, int& err) {
    // Names are appended without clearing the vector, so callers pass an empty one; err is written
    // only on failure.
    std::error_code ec;
    fs::directory_iterator entries(root + "/class/net", ec);
    if (ec) {
        err = ec.value();
        return false;
    }
    for (const auto& entry : entries) {
        // Either entry marks a wireless interface. A failed lookup counts as absent, so the
        // interface is left out rather than ending the listing.
        if (fs::exists(entry.path() / "wireless", ec) || fs::exists(entry.path() / "phy80211", ec))
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the report's interface numbers and the order
    // of the commands repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace

int CheckWifiAdapters(std::string& report, const std::string& sysRoot) {
    std::vector<std::string> names;
    int err = 0;
    if (!WifiInterfaces(sysRoot, names, err)) {
        report += ErrorLine("Listing the network interfaces", err);
        return 0;
    }
    if (names.empty()) {
        report += "No Wi-Fi interfaces found.\n";
        return 0;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const fs::path interface = fs::path(sysRoot) / "class/net" / names[i];
        report += k2200::format("Interface %d: %s, state %d\n", static_cast<int>(i), names[i].c_str(),
                                InterfaceState(interface));
        // The radio's kill switches belong to its PHY.
        std::vector<fs::path> switches;
        std::error_code ec;
        // If phy80211 cannot be opened, the error code makes this an empty range, and the
        // interface is then handled as one without a switch.
        for (const auto& entry : fs::directory_iterator(interface / "phy80211", ec))
            if (entry.path().filename().string().starts_with("rfkill")) switches.push_back(entry.path());
        std::sort(switches.begin(), switches.end());
        if (switches.empty()) {
            report += k2200::format("Interface %d: no radio switch, radio on\n", static_cast<int>(i));
            // The first radio found on settles the answer, so later interfaces get no line in the
            // report.
            return 2;
        }
        for (size_t j = 0; j < switches.size(); ++j) {
            std::string hard;
            std::string soft;
            err = ReadSysfsText(switches[j] / "hard", hard);
            if (err == 0) err = ReadSysfsText(switches[j] / "soft", soft);
            if (err != 0) {
                report += k2200::format("Interface %d: ", static_cast<int>(i)) + ErrorLine("Radio state query", err);
                // Leaves only this interface's switches; the next interface is still examined.
                break;
            }
            // Any text other than "0" counts as off. With hard "0" and soft "1" the line reads hw
            // = 1, sw = 2, and the search goes on.
            const int hw = hard == "0" ? kRadioOn : kRadioOff;
            const int sw = soft == "0" ? kRadioOn : kRadioOff;
            report += k2200::format("Interface %d Radio state %d: hw = %d, sw = %d\n", static_cast<int>(i),
                                    static_cast<int>(j), hw, sw);
            if (sw == kRadioOn && hw == sw) return 2;
        }
    }
    return 1;
}

void SetHotspotProgram(std::vector<std::string> argv) {
    std::lock_guard lock(g_settingsLock);
    hotspot_slot() = std::move(argv);
}

std::vector<std::string> HotspotProgram() {
    std::lock_guard lock(g_settingsLock);
    // The copy is made while the lock is held, so StartHotspot can launch from it without blocking
    // a concurrent SetHotspotProgram.
    return hotspot_slot();
}

bool StartHotspot(ChildProcess& job) {
    k2200::app_log().Log(0, "Creating hotspot...");
    const std::vector<std::string> program = HotspotProgram();
    if (program.empty() || program[0].empty()) {
        k2200::app_log().Log(0, "Creating hotspot: no hotspot program is set");
        return false;
    }
    k2200::app_log().Log(0, "Creating hotspot: CreateProcess");
    const int err = job.Spawn(program);
    if (err != 0) {
        k2200::app_log().Logf(0, "Creating hotspot: CreateProcess error %d. %s", err,
                              GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
        return false;
    }
    k2200::app_log().Log(0, "Creating hotspot: ok");
    return true;
}

// Delegates with a runner that waits for each command without a time limit; the other constructor
// takes any runner in its place.
CommandWifiControl::CommandWifiControl(std::string sysRoot)
    : CommandWifiControl(std::move(sysRoot),
                         [](const std::vector<std::string>& argv) { return RunProcess(argv, plat::kInfinite); }) {}

CommandWifiControl::CommandWifiControl(std::string sysRoot, Runner runner)
    : root_(std::move(sysRoot)), runner_(std::move(runner)) {}

bool CommandWifiControl::DisableInternalWifi() {
    std::vector<std::string> names;
    int err = 0;
    if (!WifiInterfaces(root_, names, err)) {
        k2200::app_log().Logf(0, "DisableInternalWifi: interfaces not listed: %d (%s)", err,
                              GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
        return false;
    }
    std::vector<std::string> internalUp;
    std::vector<std::string> externalUp;
    for (const std::string& name : names) {
        const fs::path interface = fs::path(root_) / "class/net" / name;
        std::string flags;
        // An interface whose flags cannot be read is skipped and gets no command.
        if (ReadSysfsText(interface / "flags", flags) != 0) continue;
        // IFF_UP: the adapter is enabled.
        if ((std::strtoul(flags.c_str(), nullptr, 16) & 0x1) == 0) continue;
        // An adapter on a USB bus is an external one.
        std::error_code ec;
        // The device link is resolved to its real path, where the bus shows, and made relative to
        // the root so that a "/usb" in the root's own path cannot match. If the link does not
        // resolve, the adapter counts as built-in.
        const std::string device =
            fs::canonical(interface / "device", ec).lexically_relative(fs::weakly_canonical(root_)).string();
        const bool external = !ec && device.find("/usb") != std::string::npos;
        (external ? externalUp : internalUp).push_back(name);
    }
    // With no built-in adapter up there is nothing to do: external ones are not restarted.
    if (internalUp.empty()) return true;
    bool ok = true;
    // The runner stands before "&& ok" so that one failed command does not keep the following ones
    // from running; the result is true only if all succeeded.
    for (const std::string& name : internalUp)
        ok = runner_({"ip", "link", "set", "dev", name, "down"}) && ok;
    for (const std::string& name : externalUp) {
        ok = runner_({"ip", "link", "set", "dev", name, "down"}) && ok;
        ok = runner_({"ip", "link", "set", "dev", name, "up"}) && ok;
    }
    return ok;
}

// This sets the software block only; a radio blocked in hardware stays off after an unblock.
bool CommandWifiControl::SetWifiRadio(bool on) { return runner_({"rfkill", on ? "unblock" : "block", "wlan"}); }

void SetWifiControl(std::shared_ptr<WifiControl> control) { control_slot().Set(std::move(control)); }

std::shared_ptr<WifiControl> GetWifiControl() { return control_slot().Get(); }

bool DisableInternalWifi() {
    // The local shared pointer keeps the control alive through the call, even if another one is
    // set meanwhile.
    const auto control = GetWifiControl();
    if (!control) {
        k2200::app_log().Log(0, "DisableInternalWifi: no Wi-Fi control is set");
        return false;
    }
    return control->DisableInternalWifi();
}

bool SetWifiRadio(bool on) {
    const auto control = GetWifiControl();
    if (!control) {
        k2200::app_log().Log(0, "SetWifiRadio: no Wi-Fi control is set");
        return false;
    }
    return control->SetWifiRadio(on);
}

// no program calls this: no start-up step checks the USB drivers
bool AllUsbDevicesHaveDrivers() {
    k2200::app_log().Log(0, "AllUsbDevicesHaveDrivers: drivers are not checked on this system");
    return true;
}

} // namespace utils
