#pragma once
// Wi-Fi checks before the wireless devices are searched, the hotspot helper
// program, and the maintenance switches of the Wi-Fi adapters and radio.
// Everything that changes the machine's Wi-Fi goes through WifiControl: the
// program sets the command one at start, tests set the recording one.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/process/Process.h"
#include "system/utils/RequestRecorder.h"

namespace utils {

// The state of the Wi-Fi radios of <root>/class/net: 0 when there is no Wi-Fi
// interface or the interfaces cannot be listed, 1 when no radio is switched
// on, 2 when some radio is on in hardware and in software (a radio without a
// kill switch is always on). Every step appends a line to the report.
int CheckWifiAdapters(std::string& report, const std::string& sysRoot = "/sys");

// The hotspot helper program with its arguments (a setting of the program);
// empty: none.
void SetHotspotProgram(std::vector<std::string> argv);
std::vector<std::string> HotspotProgram();

// Starts the hotspot program in the job, which ends it (with its children)
// when it is closed or destroyed. False, logged, when none is set or it cannot
// be started.
bool StartHotspot(ChildProcess& job);

class WifiControl {
public:
    virtual ~WifiControl() = default;
    // When a built-in Wi-Fi adapter is up: takes it down, then takes every
    // external (USB) Wi-Fi adapter that is up down and up again.
    virtual bool DisableInternalWifi() = 0;
    // Switches the Wi-Fi radios on or off in software.
    virtual bool SetWifiRadio(bool on) = 0;
};

// "ip link set dev <name> down|up" and "rfkill block|unblock wlan".
class CommandWifiControl : public WifiControl {
public:
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;
    explicit CommandWifiControl(std::string sysRoot = "/sys");
    CommandWifiControl(std::string sysRoot, Runner runner);

    bool DisableInternalWifi() override;
    bool SetWifiRadio(bool on) override;

private:
    std::string root_;
    Runner runner_;
};

class RecordingWifiControl : public WifiControl, public RequestRecorder<bool> {
public:
    RecordingWifiControl() : RequestRecorder<bool>(true) {}
    bool DisableInternalWifi() override { return Record("disable internal"); }
    bool SetWifiRadio(bool on) override { return Record(on ? "radio on" : "radio off"); }
};

void SetWifiControl(std::shared_ptr<WifiControl> control);
std::shared_ptr<WifiControl> GetWifiControl();

// Through the Wi-Fi control; false with a log line when none is set.
bool DisableInternalWifi();
bool SetWifiRadio(bool on);

// Whether every USB device has its driver. This system loads drivers on
// demand and lets programs drive devices without one, so a missing driver
// cannot be told apart: logged, and true (as when the check cannot be made).
bool AllUsbDevicesHaveDrivers();

} // namespace utils
