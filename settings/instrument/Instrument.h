#pragma once
// The program's description of the measuring hardware it runs on: how many
// measurement boards there are, how many signal-source slots they form (a
// board behind a multiplexer gives one slot per multiplexer position), how many
// AC and DC channels each board has, and per slot its source and channel
// descriptions. It also carries the installation's brand, the product name,
// the PC's processor and model, the lists the settings keep (recently used
// bearings, phase-shift frequencies, the motor-current sensors), the module
// screen that is open and the one Wendle discovery pool.
//
// One process-wide instance. No lock: start-up, settings, dialogs and screens
// use it on the user-interface thread, and it changes only while no
// measurement runs; the measuring devices read the slots and set the two
// status flags.
//
// Channel numbering: global AC channel n belongs to slot n / acPerBoard and is
// its channel n mod acPerBoard (DC likewise); tacho input n belongs to slot n;
// slot j drives board j mod boardCount at multiplexer position j / boardCount.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"

struct DeviceIdentity;
class WendlePool;
struct WendleDeviceInfo;

class Instrument {
public:
    static constexpr size_t kRecentBearingCapacity = 10;
    static constexpr size_t kPhaseShiftCapacity = 5;
    static constexpr size_t kMcaSensorCount = 4;
    static constexpr uint8_t kBrandCount = 7;

    // The process-wide instance.
    static Instrument& Global();

    // Counts 0, no slots, no pool, the motor-current sensors with their
    // defaults; the processor and computer model from the system.
    Instrument();
    // Releases the slots and the pool.
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // ---- brand ----
    uint8_t GetBrand() const { return brand; }
    // The table name of the brand ("None", "Brolt", "ZQ", "TWL", "BroltEx",
    // "Velmar", "Kestin").
    std::string GetBrandName() const;
    // Empty for brand 0, else the table name.
    std::string GetBrandText() const;
    bool IsPartnerBrand() const { return brand == 2 || brand == 3; }
    bool IsRegionalBrand() const { return brand == 5 || brand == 6; }
    // "_TWL" for a partner brand, else empty.
    std::string GetPartnerSuffix() const;
    // On the instrument's own screen with a display of type 2 or higher: only
    // the regional brands; in every other case true.
    bool IsRegionalEditionOk() const;
    // On the instrument's own screen with a display of type 2 or higher, a
    // language name holding "chn" or "chin" (case-sensitive) is allowed only
    // to the regional brands.
    bool IsLanguageAllowed(const std::string& languageName) const;
    // Nothing for the current brand or an index of 7 or above; else sets it
    // and logs "Instruemnt: brand: %s".
    void SetBrand(uint8_t index);
    void SetBrandByName(const std::string& name);
    // The table index of a name compared byte for byte; 0 when unknown.
    static uint8_t BrandIndexOf(const std::string& name);
    // False for the current brand, 0 or 7 and above; otherwise sets the brand,
    // the globals' angle counting and saves the settings.
    bool ChangeBrand(uint8_t index);
    // The first word of the brand file selects the brand; a missing file
    // changes nothing.
    void LoadBrand();

    // ---- product and PC ----
    // On the instrument's own screen by the display type: "QR7", "QR7 II",
    // "QR8"; in a window "K5900" for one board with a multiplexer port of 0 or
    // more, else "K5816".
    std::string GetProductName() const;
    void FillDeviceIdentity(DeviceIdentity& record) const;
    // The serial number of the first registered board, with the partner code
    // of the brand in front ("ZQ" for 2, "TWL" for 3); empty without a board.
    std::string GetSerialNumberText() const;
    // The host name; empty when it cannot be read.
    std::string GetComputerName() const;

    // ---- settings helpers ----
    bool IsDcInputInMilliamps() const;
    // mA or mV by the DC input setting.
    k2200::Unit GetDcUnit() const;
    // ips or mm/s, mil or µm by the globals' units type.
    k2200::Unit GetVelocityUnit() const;
    k2200::Unit GetDisplacementUnit() const;

    // ---- slots ----
    // Destroys every slot (each releases its recording and WAV object), sets
    // the counts to 0 and destroys the Wendle pool.
    void ReleaseSlots();
    // Some slot plays a recording.
    bool AnyRecording() const;
    // The name of the source in use (the recording's name when one plays).
    std::string GetSourceName() const;

    // ---- Wendle pool ----
    // With start: creates the pool when missing (through the installed
    // factory) and starts it.
    void EnsureWendlePool(bool start);
    void StopWendlePool();
    // Stops the pool when no board slot has an AC channel taking its data from
    // a source device.
    void UpdateWendlePool();
    // Without a pool: status 12 and false.
    bool GetWendleDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status);
    void ResetWendleDevice(uint32_t serial);
    void RemoveWendleDevice(uint32_t serial);
    WendlePool* GetWendlePool() { return wendlePool.get(); }

    uint8_t brand = 0;
    std::atomic<bool> muxSwitching{false};
    std::atomic<bool> measInitialising{false};
    bool remoteScript = false;
    std::string cpuName;
    std::string computerModel;
    std::string hwVersionText;
    std::string chargerText;
    std::array<k2200::Sensor, kMcaSensorCount> mcaSensors;
    uint32_t sourceCount = 0;
    uint32_t boardCount = 0;
    uint32_t acPerBoard = 4;
    uint32_t dcPerBoard = 4;
    std::atomic<uint32_t> currentModule{0};
    std::unique_ptr<WendlePool> wendlePool;
};
