#pragma once
// The discovery pool of the Wendle wireless devices: on its own worker thread
// it makes sure the hotspot adapter is up (starting the hotspot program when
// the Wi-Fi radio is on), broadcasts the discovery request on the hotspot's
// subnet and keeps a table of the devices that answered, by serial number.
// Sources ask for their device through the instrument; a device not yet in
// the table is registered as wanted and listed for until it answers.
//
// Every port, time-out and pause is an option with the device's value as
// default, and the adapter list, the Wi-Fi check and the hotspot start are
// injectable, so that tests run against a simulator on the loopback adapter.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/sources/wendle/AdapterCheck.h"
#include "settings/instrument/WendlePool.h"
#include "system/threads/RepeatingTask.h"

namespace utils {
class ChildProcess;
struct WendleDeviceSettings;
}

namespace k2200::wendle {

struct DiscoveryOptions {
    uint16_t port = 5000;
    uint32_t receiveTimeoutMs = 1000;
    uint32_t passPauseMs = 1000;
    uint32_t hotspotWaitMs = 100;
    uint32_t hotspotTries = 50;
    // Completed passes without an answer before a wanted device is missing.
    int32_t missLimit = 5;
    std::string hotspotInterface;
    std::optional<uint32_t> commandKey;
    std::optional<uint32_t> jsonKey;
    AdapterLister listAdapters = ListSystemAdapters;
    std::function<int(std::string& report)> checkWifi;           // default: utils::CheckWifiAdapters
    std::function<bool(utils::ChildProcess& job)> startHotspot;  // default: utils::StartHotspot
};

class WendleDiscovery final : public WendlePool {
public:
    explicit WendleDiscovery(DiscoveryOptions options = {});
    ~WendleDiscovery() override;
    WendleDiscovery(const WendleDiscovery&) = delete;
    WendleDiscovery& operator=(const WendleDiscovery&) = delete;

    void Start() override;
    void Stop() override;
    bool GetDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status) override;
    void ResetDevice(uint32_t serial) override;
    void RemoveDevice(uint32_t serial) override;

    int32_t Status() const;
    // Whether the worker thread is idle (none, ended or stopping).
    bool IsIdle() const { return task_.IsFinished(); }

private:
    struct PassEnd {};  // thrown to end a pass after a Wi-Fi or hotspot failure

    void Listing();
    void OnStopped();
    bool WantsListing();
    void SetStatus(int32_t status);
    void ResetMissCounts();
    [[noreturn]] void SetWifiFailure(int result);
    [[noreturn]] void HotspotFailure();
    void ReceiveAnswers(const HotspotAdapter& adapter, uint32_t commandKey);

    DiscoveryOptions options_;
    int32_t status_ = STATUS_STATE_DISCONNECTED;
    std::unique_ptr<utils::ChildProcess> hotspot_;
    std::map<uint32_t, WendleDeviceInfo> devices_;
    std::map<uint32_t, int32_t> requested_;
    bool listing_ = false;
    mutable std::recursive_mutex lock_;
    // Last: stopped and joined first.
    RepeatingTask task_;
};

// Options from the wireless devices' settings (keys and hotspot interface).
DiscoveryOptions DiscoveryOptionsFrom(const utils::WendleDeviceSettings& settings);
// Installs the instrument's pool factory: each pool made from these settings.
void InstallWendlePoolFactory(const utils::WendleDeviceSettings& settings);

} // namespace k2200::wendle
