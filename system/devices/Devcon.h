#pragma once
// Looks present devices up in sysfs and restarts them (unbind and bind of the
// driver, through the DeviceControl interface). The sysfs root is a parameter
// ("/sys" for the machine; tests pass a temporary tree).
//
// A device set is one of:
//   Ports          the serial ports: entries of <root>/class/tty with a device
//   UsbDevices     the USB devices (not their interfaces): <root>/bus/usb/devices
//   All            the devices of every bus
//   an enumerator  the devices of one bus, named as in <root>/bus ("usb", "pci")
// Entries are ordered by name. Failures throw UtilsError or UtilsErrorWinError
// (whose constructors write the log line); the lookups skip devices that fail
// and go on searching.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/devices/DeviceControl.h"

namespace utils {

// One present device.
struct DeviceInfo {
    // The device's folder with links resolved.
    std::string path;
    // Its kernel name: the folder name ("1-1", "1-1:1.0", "ttyUSB0").
    std::string name;
    // For a class set: the name of the class entry ("ttyUSB0"); empty otherwise.
    std::string classDevice;
};

// Properties that a device may have; the numbers are those of the
// device-property codes the callers pass.
enum class DeviceProperty : uint32_t {
    // "<manufacturer> <product>" of the device or its USB device.
    DeviceDesc = 0,
    // "USB\VID_xxxx&PID_xxxx" of the device or its USB device.
    HardwareId = 1,
    // The manufacturer of the device or its USB device.
    Mfg = 11,
    // Of a class device: "<description or class name> (<port name>)".
    FriendlyName = 12,
};

class Devcon {
public:
    enum class Kind { Ports, UsbDevices, All };

    // Each throws UtilsErrorWinError "Devcon: Error while getting device info
    // list." with the error number when the set's folder cannot be listed.
    Devcon(Kind kind, const std::string& sysRoot = "/sys");
    Devcon(const std::string& enumerator, const std::string& sysRoot);

    // Forgets the set (closing twice is harmless).
    void Close() { devices_.clear(); }

    const std::string& SysRoot() const { return root_; }
    size_t Count() const { return devices_.size(); }
    // The device at the index; false past the end.
    bool EnumDevice(uint32_t index, DeviceInfo& device) const;

    // The property's text. A device without it throws a plain UtilsError
    // without message (not logged); a property that cannot be read throws
    // UtilsErrorWinError "Devcon::GetDeviceRegistryProperty Error: error
    // while getting property %d".
    std::string GetDeviceRegistryProperty(const DeviceInfo& device, DeviceProperty property) const;
    // The device's path below <root>/devices ("pci0000:00/0000:00:14.0/usb1/1-1").
    std::string GetDeviceInstanceId(const DeviceInfo& device) const;
    // The port name of a class device: the name of a link "com<n>" in the COM
    // port folder that leads to its node, else the class entry's name.
    std::string GetPortName(const DeviceInfo& device) const;

    // The device of COM port n; throws UtilsErrorWinError "Devcon::
    // GetDeviceByComPort Error: device not found (port = %d)" when none matches.
    DeviceInfo GetDeviceByComPort(int32_t port) const;
    // The first device whose property contains the text (case-sensitive);
    // throws UtilsErrorWinError "Devcon::GetDeviceBySubstring: device not found
    // (substring = %s)" when none does.
    DeviceInfo GetDeviceBySubstring(const std::string& text, DeviceProperty property) const;

    // Detaches the device from its driver and attaches it again through the
    // device control; throws when that is not possible or the device has no
    // driver afterwards ("Devcon::RestartDevice Error: Device needs restart").
    void RestartDevice(const DeviceInfo& device) const;

    // Restarts the device behind COM port n; any failure is thrown as
    // UtilsError "Devcon::RestartCom Error: port = %d" carrying the cause.
    static void RestartCom(int32_t port, const std::string& sysRoot = "/sys");
    // Whether a USB device of the maker i3system (the IR camera) is present.
    static bool IsIrConnected(const std::string& sysRoot = "/sys");

private:
    void AddFolder(const std::string& folder, bool classEntries, bool devicesOnly);
    // The attribute of the device's USB device (itself or the nearest parent
    // with a vendor id): 0, ENOENT when there is none, or the read's error number.
    int UsbAttribute(const DeviceInfo& device, const char* attribute, std::string& text) const;

    std::string root_;
    std::vector<DeviceInfo> devices_;
};

// Walks the devices of a set.
class DeviceIterator {
public:
    DeviceIterator(const Devcon& owner, uint32_t start = 0);
    bool Next();
    bool IsValid() const { return valid_; }
    const DeviceInfo& Device() const { return device_; }
    // Empty when the device has no such property.
    std::string GetDescription() const;
    std::string GetFriendlyName() const;
    std::string GetInstanceId() const;

private:
    const Devcon& owner_;
    uint32_t index_;
    DeviceInfo device_;
    bool valid_ = false;
};

} // namespace utils
