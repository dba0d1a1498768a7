/*
 * Finds devices in a sysfs tree, reads their descriptions and port names, and restarts them by
 * unbinding and binding their driver. A constructor fills the device list through AddFolder;
 * lookups by port number or by property text then walk that list in order and return the first
 * match. Port names come from COM links in the folder given by ComPortFolder, matched to the
 * device's class entry. A device that cannot answer a lookup is passed over, and the lookup throws
 * when none is left. RestartCom joins these steps, and DeviceIterator steps through the same list
 * by index.
 */
#include "system/devices/Devcon.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "system/utils/SysfsText.h"
#include "system/serial/ComPorts.h"
#include "system/utils/UtilsError.h"

namespace fs = std::filesystem;

namespace utils {

namespace {

// Shared by the constructors and AddFolder; the error number thrown with it tells the cases apart.
constexpr const char* kListError = "Devcon: Error while getting device info list.";

// Leading blanks and a sign, then decimal digits up to the first other
// character; 0 when there are none (and when the number does not fit).
int32_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow on a long digit string.
        // The test ignores the sign, so "-2147483648" gives 0 as well.
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// "COM3" and "com12" pass; "COM" and "com3a" do not. The length test also guarantees a character
// after the prefix, since all_of would accept an empty range.
bool IsComLinkName(const std::string& name) {
    if (name.size() < 4 || !k2200::ascii_starts_with_no_case(name, "com")) return false;
    return std::all_of(name.begin() + 3, name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

// The root is made canonical because device paths are stored canonical too, and UsbAttribute and
// GetDeviceInstanceId compare the two as text prefixes. The weak form does not fail on a root that
// does not exist; listing its folders then throws.
Devcon::Devcon(Kind kind, const std::string& sysRoot) : root_(fs::weakly_canonical(sysRoot).string()) {
    switch (kind) {
    case Kind::Ports:
        // Port entries are class entries: the name such as "ttyS0" is kept as classDevice, and the
        // device behind it is found through the entry's "device" link.
        AddFolder(root_ + "/class/tty", true, false);
        break;
    case Kind::UsbDevices:
        AddFolder(root_ + "/bus/usb/devices", false, true);
        break;
    case Kind::All: {
        std::error_code ec;
        fs::directory_iterator buses(root_ + "/bus", ec);
        if (ec) throw UtilsErrorWinError(kListError, ec.value());
        std::vector<std::string> names;
        for (const auto& bus : buses)
            names.push_back(bus.path().filename().string());
        // Directory order is unspecified, so the names are sorted to give the devices, and with
        // them their indexes, a repeatable order.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            try {
                AddFolder(root_ + "/bus/" + name + "/devices", false, false);
            } catch (const UtilsError&) {
                // A bus without a device list has no devices to offer.
            }
        }
        break;
    }
    }
}

Devcon::Devcon(const std::string& enumerator, const std::string& sysRoot)
    : root_(fs::weakly_canonical(sysRoot).string()) {
    // Bus folders are looked up in lower case, so "USB" opens /bus/usb/devices under the root.
    const std::string bus = k2200::ascii_to_lower(enumerator);
    // The name becomes one path component.
    if (bus.empty() || bus.find('/') != std::string::npos || bus == "." || bus == "..")
        throw UtilsErrorWinError(kListError, EINVAL);
    AddFolder(root_ + "/bus/" + bus + "/devices", false, false);
}

// Adds the devices of one folder to the end of the list. Throws when the folder cannot be opened,
// but skips single entries that do not resolve.
void Devcon::AddFolder(const std::string& folder, bool classEntries, bool devicesOnly) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) throw UtilsErrorWinError(kListError, ec.value());
    std::vector<DeviceInfo> found;
    for (const auto& entry : entries) {
        const std::string entryName = entry.path().filename().string();
        DeviceInfo device;
        const fs::path link = classEntries ? entry.path() / "device" : entry.path();
        // Bus and class entries are symbolic links; resolving them gives the real device folder,
        // whose parents UsbAttribute can climb.
        const fs::path resolved = fs::canonical(link, ec);
        if (ec) continue; // a class entry of a virtual device has no device
        device.path = resolved.string();
        device.name = resolved.filename().string();
        if (classEntries) device.classDevice = entryName;
        // USB interfaces carry a colon in their names; the devices do not.
        if (devicesOnly && device.name.find(':') != std::string::npos) continue;
        found.push_back(std::move(device));
    }
    // Sorts by the class entry's name where there is one, otherwise by device name. The comparison
    // is by character, so "ttyS10" comes before "ttyS2". Only this folder's devices are sorted, so
    // with Kind::All the buses stay grouped.
    std::sort(found.begin(), found.end(), [](const DeviceInfo& a, const DeviceInfo& b) {
        return (a.classDevice.empty() ? a.name : a.classDevice) < (b.classDevice.empty() ? b.name : b.classDevice);
    });
    devices_.insert(devices_.end(), found.begin(), found.end());
}

// Past the end, `device` is left untouched and false tells the caller to stop.
bool Devcon::EnumDevice(uint32_t index, DeviceInfo& device) const {
    if (index >= devices_.size()) return false;
    device = devices_[index];
    return true;
}

int Devcon::UsbAttribute(const DeviceInfo& device, const char* attribute, std::string& text) const {
    // Climbs from the device to the nearest folder holding idVendor, which marks a USB device. A
    // serial port below 1-1/1-1:1.0 thus reads the attributes of 1-1. The walk stops at the root,
    // and ENOENT then means that the device is not on USB.
    for (fs::path folder = device.path; folder.string().size() > root_.size() && folder.string().starts_with(root_);
         folder = folder.parent_path()) {
        std::error_code ec;
        if (fs::exists(folder / "idVendor", ec)) return ReadSysfsText(folder / attribute, text);
    }
    return ENOENT;
}

// Builds each property from sysfs attributes. An absent property leaves the switch by break and
// ends in the plain UtilsError at the bottom, while a real read error throws with its number;
// lookups catch both and go on.
std::string Devcon::GetDeviceRegistryProperty(const DeviceInfo& device, DeviceProperty property) const {
    const std::string failText = k2200::format(
        "Devcon::GetDeviceRegistryProperty Error: error while getting property %d", static_cast<uint32_t>(property));
    // True when the attribute exists; a read failure throws.
    auto usb = [&](const char* attribute, std::string& text) {
        const int err = UsbAttribute(device, attribute, text);
        if (err != 0 && err != ENOENT) throw UtilsErrorWinError(failText, err);
        return err == 0;
    };
    std::string first;
    std::string second;
    switch (property) {
    case DeviceProperty::DeviceDesc: {
        // An attribute that exists but is empty counts as missing, so the description never starts
        // or ends with a stray joining space.
        const bool hasMaker = usb("manufacturer", first) && !first.empty();
        const bool hasProduct = usb("product", second) && !second.empty();
        if (hasMaker && hasProduct) return first + " " + second;
        if (hasMaker) return first;
        if (hasProduct) return second;
        break;
    }
    case DeviceProperty::HardwareId:
        // Vendor "067b" and product "2303" give "USB\VID_067B&PID_2303".
        if (usb("idVendor", first) && usb("idProduct", second))
            return "USB\\VID_" + k2200::ascii_to_upper(first) + "&PID_" + k2200::ascii_to_upper(second);
        break;
    case DeviceProperty::Mfg:
        if (usb("manufacturer", first)) return first;
        break;
    case DeviceProperty::FriendlyName: {
        // The name needs a port, so a device listed from a bus instead of a class has no friendly
        // name.
        if (device.classDevice.empty()) break;
        std::string description = device.classDevice;
        try {
            // Calls itself once with DeviceDesc, a case that does not recurse further.
            description = GetDeviceRegistryProperty(device, DeviceProperty::DeviceDesc);
        } catch (const UtilsError&) {
            // Without a description the class entry's name stands in.
        }
        // RestartCom searches for the closing "COM3)" of this text, so the two formats have to
        // change together.
        return description + " (" + GetPortName(device) + ")";
    }
    default:
        throw UtilsErrorWinError(failText, EINVAL);
    }
    // The device has no such property: a silent failure.
    throw UtilsError();
}

// The path below the root's "devices" folder serves as the id: with root /sys,
// /sys/devices/pci0000:00/usb1 gives "pci0000:00/usb1". A device elsewhere gets its path relative
// to the root. The "/" added to the prefix keeps a folder whose name merely begins with "devices"
// from matching.
std::string Devcon::GetDeviceInstanceId(const DeviceInfo& device) const {
    const fs::path path(device.path);
    const fs::path devices = fs::path(root_) / "devices";
    if (device.path.starts_with(devices.string() + "/")) return path.lexically_relative(devices).string();
    return path.lexically_relative(root_).string();
}

// Searches the port folder for COM links that lead to this device's node, and falls back to the
// class entry's name when there are none or the folder cannot be opened. Returns an empty text for
// a device without a class entry.
std::string Devcon::GetPortName(const DeviceInfo& device) const {
    if (device.classDevice.empty()) return {};
    const std::string node = fs::path(device.classDevice).filename().string();
    const std::string folder = ComPortFolder();
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    std::vector<std::string> links;
    if (!ec) {
        for (const auto& entry : entries) {
            const std::string name = entry.path().filename().string();
            if (!IsComLinkName(name) || !entry.is_symlink(ec)) continue;
            // The target need not exist (a device that has gone); links in its
            // path (udev's by-id names) are followed where they do.
            fs::path target = fs::read_symlink(entry.path(), ec);
            if (ec) continue;
            // A relative link target counts from the folder that holds the link, not from the
            // process's working directory.
            if (target.is_relative()) target = fs::path(folder) / target;
            if (fs::weakly_canonical(target, ec).filename() == node) links.push_back(name);
        }
    }
    if (links.empty()) return device.classDevice;
    // Several links may lead to one node; sorting makes the choice repeatable. The order is by
    // character, so "COM10" wins over "COM3".
    std::sort(links.begin(), links.end());
    return links.front();
}

DeviceInfo Devcon::GetDeviceByComPort(int32_t port) const {
    for (const DeviceInfo& device : devices_) {
        try {
            // This throw is caught by the handler at the end of the loop body, so the search goes
            // on with the next device.
            if (device.classDevice.empty())
                throw UtilsErrorWinError("Devcon::GetDeviceByComPort Error: cannot open reg key", ENOENT);
            const std::string portName = GetPortName(device);
            // Turns away the fallback name of a port without a COM link, such as "ttyUSB0", before
            // its first three characters are cut off as the prefix.
            if (!k2200::ascii_starts_with_no_case(portName, "COM")) {
                k2200::app_log().Log(0, "Devcon::GetDeviceByComPort Warning: reg value doesn't contain COM");
                continue;
            }
            if (LeadingInteger(portName.substr(3)) == port) return device;
        } catch (const UtilsError&) {
            // This device cannot tell its port; the others may.
        }
    }
    throw UtilsErrorWinError(k2200::format("Devcon::GetDeviceByComPort Error: device not found (port = %d)", port),
                             ENODEV);
}

// The match is case-sensitive and may lie anywhere in the property. The first device in list order
// wins, so an empty text returns the first one that has the property at all.
DeviceInfo Devcon::GetDeviceBySubstring(const std::string& text, DeviceProperty property) const {
    for (const DeviceInfo& device : devices_) {
        try {
            if (GetDeviceRegistryProperty(device, property).find(text) != std::string::npos) return device;
        } catch (const UtilsError&) {
            // A device without the property is skipped.
        }
    }
    throw UtilsErrorWinError(
        k2200::format("Devcon::GetDeviceBySubstring: device not found (substring = %s)", text.c_str()), ENODEV);
}

void Devcon::RestartDevice(const DeviceInfo& device) const {
    const std::shared_ptr<DeviceControl> control = GetDeviceControl();
    if (!control) throw UtilsError("Devcon::RestartDevice Error: no device control is set", "");
    std::error_code ec;
    // Resolved before the unbind, because the kernel removes the device's "driver" link then and
    // the bind still needs the driver's path.
    const fs::path driver = fs::canonical(fs::path(device.path) / "driver", ec);
    if (ec) throw UtilsErrorWinError("Devcon::RestartDevice Error: device has no driver", ENODEV);
    // The control reports 0 for success or an error number. A failed unbind ends the restart
    // before any bind is tried.
    int err = control->Unbind(driver.string(), device.name);
    if (err != 0) throw UtilsErrorWinError("Devcon::RestartDevice Error: unbind", err);
    err = control->Bind(driver.string(), device.name);
    if (err != 0) throw UtilsErrorWinError("Devcon::RestartDevice Error: bind", err);
    // A device that did not take its driver back needs more than a restart.
    if (!fs::exists(fs::path(device.path) / "driver", ec))
        throw UtilsError("Devcon::RestartDevice Error: Device needs restart", "");
}

void Devcon::RestartCom(int32_t port, const std::string& sysRoot) {
    // Whatever step fails, the caller gets a UtilsError that names the port and is built from the
    // original error.
    try {
        const Devcon ports(Kind::Ports, sysRoot);
        DeviceInfo device;
        try {
            device = ports.GetDeviceByComPort(port);
        } catch (const UtilsError&) {
            // Friendly names end in the port name in parentheses; the closing
            // parenthesis keeps port 1 from matching port 10.
            device = ports.GetDeviceBySubstring(k2200::format("COM%d)", port), DeviceProperty::FriendlyName);
        }
        ports.RestartDevice(device);
    } catch (const UtilsError& e) {
        const std::string text = k2200::format("Devcon::RestartCom Error: port = %d", port);
        throw UtilsError(text, text, e);
    }
}

// no program calls this: no screen asks whether the infrared camera is plugged in
bool Devcon::IsIrConnected(const std::string& sysRoot) {
    k2200::app_log().Log(0, "Checking IR connected...");
    try {
        const Devcon usb(Kind::UsbDevices, sysRoot);
        // The device returned is not used; what counts is whether the search throws. A USB folder
        // that cannot be listed therefore also reads as not connected.
        usb.GetDeviceBySubstring("i3system", DeviceProperty::DeviceDesc);
    } catch (const UtilsError&) {
        k2200::app_log().Log(0, "IR not connected");
        return false;
    }
    k2200::app_log().Log(0, "IR connected");
    return true;
}

// A start index past the end is allowed and leaves valid_ false.
DeviceIterator::DeviceIterator(const Devcon& owner, uint32_t start) : owner_(owner), index_(start) {
    valid_ = owner_.EnumDevice(index_, device_);
}

// Stepping past the end sets valid_ to false but keeps the previous device in device_, since
// EnumDevice does not write to it then; check the result before using the getters.
bool DeviceIterator::Next() {
    ++index_;
    valid_ = owner_.EnumDevice(index_, device_);
    return valid_;
}

// An empty text stands for a missing description as well as for one that could not be read, so a
// listing can go on without handling exceptions.
std::string DeviceIterator::GetDescription() const {
    try {
        return owner_.GetDeviceRegistryProperty(device_, DeviceProperty::DeviceDesc);
    } catch (const UtilsError&) {
        return {};
    }
}

// no program calls this: the port lookups read the friendly name through GetDeviceRegistryProperty
std::string DeviceIterator::GetFriendlyName() const {
    try {
        return owner_.GetDeviceRegistryProperty(device_, DeviceProperty::FriendlyName);
    } catch (const UtilsError&) {
        return {};
    }
}

std::string DeviceIterator::GetInstanceId() const { return owner_.GetDeviceInstanceId(device_); }

} // namespace utils
