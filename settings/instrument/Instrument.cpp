/*
 * Works out the instrument's names, units and identity record, and forwards wireless device calls
 * to a pool created on demand. Names, serial text and units are computed on each call from the
 * board table, the globals and the module settings, so they follow changes there; the processor
 * and computer model are read once, in the constructor. The brand setters shown all end in
 * SetBrand, which holds the range check. Pool calls have no effect until EnsureWendlePool(true)
 * has created a pool.
 */
#include "settings/instrument/Instrument.h"

#include <fstream>
#include <unistd.h>

#include "core/log/Logger.h"
#include "core/text/StringUtils.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/instrument/WendlePool.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/sysinfo/SystemInfo.h"

namespace {

const char* const kBrandNames[Instrument::kBrandCount] = {"None", "Brolt", "ZQ", "TWL", "BroltEx", "Velmar", "Kestin"};

// The display type is 0 without a front panel, so the language restriction cannot apply before one
// is installed.
bool on_own_screen_with_new_display() {
    return InstrumentGlobals::Global().IsFullScreen() && GetDisplayHardwareType() >= 2;
}

} // namespace

Instrument& Instrument::Global() {
    static Instrument instance;
    return instance;
}

Instrument::Instrument() {
    for (size_t i = 0; i < kMcaSensorCount; ++i) {
        k2200::Sensor& sensor = mcaSensors[i];
        sensor = k2200::Sensor();
        if (i < 3) {
            // Three current clamps and an accelerometer.
            sensor.icp = false;
            sensor.sensitivity = 10.0f;
            sensor.unit = k2200::kAmpere;
        } else {
            sensor.icp = true;
            sensor.sensitivity = 100.0f;
            sensor.unit = k2200::kG;
        }
    }
    // Neither query throws; what cannot be read stays empty.
    cpuName = utils::GetProcessorName();
    computerModel = utils::GetComputerSystemInfo();
    k2200::trim(computerModel);
}

// Defined here because the unique_ptr members need the complete SourceSlot and WendlePool types,
// which the header only declares.
Instrument::~Instrument() { ReleaseSlots(); }

// The brand field is public, so the index is checked again before it reaches the table.
std::string Instrument::GetBrandName() const { return brand < kBrandCount ? kBrandNames[brand] : std::string(); }

std::string Instrument::GetBrandText() const { return brand == 0 ? std::string() : GetBrandName(); }

std::string Instrument::GetPartnerSuffix() const { return IsPartnerBrand() ? "_TWL" : std::string(); }

// no program calls this: the language lists ask IsLanguageAllowed; no step says what this check changes
bool Instrument::IsRegionalEditionOk() const {
    return on_own_screen_with_new_display() ? IsRegionalBrand() : true;
}

bool Instrument::IsLanguageAllowed(const std::string& languageName) const {
    if (!on_own_screen_with_new_display()) return true;
    if (languageName.find("chn") != std::string::npos || languageName.find("chin") != std::string::npos)
        return IsRegionalBrand();
    return true;
}

// An unknown name and "None" both give 0, so callers cannot tell them apart; SetBrandByName with
// an unknown name therefore sets brand 0.
uint8_t Instrument::BrandIndexOf(const std::string& name) {
    for (uint8_t i = 0; i < kBrandCount; ++i)
        if (name == kBrandNames[i]) return i;
    return 0;
}

void Instrument::SetBrand(uint8_t index) {
    if (index == brand || index >= kBrandCount) return;
    brand = index;
    k2200::app_log().Logf(0, "Instruemnt: brand: %s", kBrandNames[index]);
}

void Instrument::SetBrandByName(const std::string& name) { SetBrand(BrandIndexOf(name)); }

// no program calls this: no step of the programs changes the brand after start-up
bool Instrument::ChangeBrand(uint8_t index) {
    if (index == brand || index == 0 || index >= kBrandCount) return false;
    SetBrand(index);
    InstrumentGlobals::Global().SetAnglesCounting(IsPartnerBrand());
    // Saving comes last, so it runs with the new brand and angle counting already in place.
    SettingsStore::Global().SaveAll();
    return true;
}

void Instrument::LoadBrand() {
    k2200::app_log().Log(0, "Instruemnt: Loading brand...");
    std::ifstream file(AppPaths::BrandFile());
    if (!file) return;
    std::string word;
    // Extraction stops at white space, so "TWL x" yields "TWL" and index 3. An empty file fails
    // the extraction and keeps the brand, but an unknown word selects 0.
    if (file >> word) SetBrand(BrandIndexOf(word));
}

std::string Instrument::GetProductName() const {
    if (InstrumentGlobals::Global().IsFullScreen()) {
        switch (GetDisplayHardwareType()) {
        case 0: return "QR7";
        case 1: return "QR7 II";
        default: return "QR8";
        }
    }
    // Both conditions must hold: two boards give "K5816" even with a multiplexer port of 0 or
    // more, and so does a count of 0.
    return boardCount == 1 && ModuleSettings::Global().multiplexer.port >= 0 ? "K5900" : "K5816";
}

std::string Instrument::GetSerialNumberText() const {
    const std::string serial = BoardTable::Global().FirstRegisteredSerial();
    // Returning before the prefix is added keeps the result empty without a serial number; GetName
    // relies on that to detect the case.
    if (serial.empty()) return serial;
    if (brand == 2) return "ZQ" + serial;
    if (brand == 3) return "TWL" + serial;
    return serial;
}

std::string Instrument::GetName() const {
    const std::string serial = GetSerialNumberText();
    return serial.empty() ? serial : GetProductName() + " " + serial;
}

// Overwrites all ten fields with the present state. Mpx is the number of slots per board: 8 slots
// on 2 boards give 4.
void Instrument::FillDeviceIdentity(DeviceIdentity& record) const {
    record.Type = GetProductName();
    record.SN = GetSerialNumberText();
    record.FW = ProgramVersionText();
    record.AcChannelsOnBoard = acPerBoard;
    record.DcChannelsOnBoard = dcPerBoard;
    record.Boards = boardCount;
    // Before the boards are counted there is nothing to divide by.
    record.Mpx = boardCount == 0 ? 0 : sourceCount / boardCount;
    record.Cpu = cpuName;
    record.HwVersion = hwVersionText;
    record.Charger = chargerText;
}

std::string Instrument::GetComputerName() const {
    char name[256] = {};
    // The buffer is zeroed and its last byte withheld from the call, so the name stays terminated
    // even if it is cut short.
    if (::gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
}

bool Instrument::IsDcInputInMilliamps() const { return ModuleSettings::Global().instrument.dcInputInMilliamps; }

k2200::Unit Instrument::GetDcUnit() const { return IsDcInputInMilliamps() ? k2200::kMA : k2200::kMV; }

k2200::Unit Instrument::GetVelocityUnit() const {
    // Every units type other than 1 selects the metric unit, here and in GetDisplacementUnit.
    return InstrumentGlobals::Global().unitsType == 1 ? k2200::kIps : k2200::kMmPerS;
}

k2200::Unit Instrument::GetDisplacementUnit() const {
    return InstrumentGlobals::Global().unitsType == 1 ? k2200::kMil : k2200::kUm;
}

// Passing false does nothing at all; it does not stop a running pool.
void Instrument::EnsureWendlePool(bool start) {
    if (!start) return;
    if (!wendlePool) {
        const WendlePoolFactory factory = GetWendlePoolFactory();
        if (factory) wendlePool = factory();
        // Reached both without a factory and when the factory returns null. The pointer stays
        // null, so the next call tries again.
        if (!wendlePool) {
            k2200::app_log().Log(0, "Instrument: no wireless discovery pool");
            return;
        }
    }
    wendlePool->Start();
}

void Instrument::StopWendlePool() {
    // The pool object is kept, so a later EnsureWendlePool(true) starts the same one instead of
    // asking the factory again.
    if (wendlePool) wendlePool->Stop();
}

bool Instrument::GetWendleDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status) {
    // Without a pool only status is written; info keeps whatever the caller had in it.
    if (!wendlePool) {
        status = STATUS_STATE_DISCONNECTED;
        return false;
    }
    return wendlePool->GetDevice(serial, info, status);
}

void Instrument::ResetWendleDevice(uint32_t serial) {
    if (wendlePool) wendlePool->ResetDevice(serial);
}

void Instrument::RemoveWendleDevice(uint32_t serial) {
    if (wendlePool) wendlePool->RemoveDevice(serial);
}

