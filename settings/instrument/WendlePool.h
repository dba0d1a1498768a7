#pragma once
// The discovery pool of the Wendle wireless devices as the instrument object
// sees it: started when a measurement uses a wireless device, asked for a
// device by serial number, told to forget a device whose link failed or to
// stop looking for a device no source wants any more. The real pool lives with
// the wireless sources and is made by a factory that the program installs at
// start-up; without a factory the instrument has no pool.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Status values of the pool; one number space with the device phases of the
// instrument status.
enum WendlePoolStatus : int32_t {
    STATUS_STATE_CONNECTING = 0,
    STATUS_STATE_NOWIFI_ADAPTER = 7,
    STATUS_STATE_NOWIFI_AVAILABLE = 8,
    STATUS_STATE_NOWIFI_DRIVER = 9,
    STATUS_STATE_NOHOTSPOT = 10,
    STATUS_STATE_DEVICE_NOT_FOUND = 11,
    STATUS_STATE_DISCONNECTED = 12,
};

// What the pool knows of one discovered device (the serial number is the key,
// not part of the record). Fields the system does not interpret are carried as
// received.
struct WendleDeviceInfo {
    std::string address;                  // IPv4, dotted decimal
    uint16_t port = 0;                    // TCP port of the measurement link
    std::array<uint32_t, 15> words{};     // the third one is the channel count
    std::array<float, 12> values1{};
    uint32_t word37 = 0;
    std::array<float, 6> channelFactors{};
    std::array<float, 12> values2{};
    uint32_t word56 = 0;

    uint32_t ChannelCount() const { return words[2]; }
    bool operator==(const WendleDeviceInfo&) const = default;
};

class WendlePool {
public:
    virtual ~WendlePool() = default;
    // Starts discovery unless it is already running.
    virtual void Start() = 0;
    // Asks the discovery to stop; does not wait.
    virtual void Stop() = 0;
    // True with a copy of the device's record when it answered; otherwise the
    // serial is registered as wanted. status receives the pool's status value.
    virtual bool GetDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status) = 0;
    // Forgets the device and looks again (its link failed).
    virtual void ResetDevice(uint32_t serial) = 0;
    // Stops waiting for the serial (its source is gone).
    virtual void RemoveDevice(uint32_t serial) = 0;
};

using WendlePoolFactory = std::function<std::unique_ptr<WendlePool>()>;
// The factory the instrument uses to create its pool; empty: no pool.
void SetWendlePoolFactory(WendlePoolFactory factory);
WendlePoolFactory GetWendlePoolFactory();
