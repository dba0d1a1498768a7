#include "system/devices/VolumeEject.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "platform/Event.h"
#include "system/process/Process.h"

namespace utils {

namespace {

// A mount-table field with its octal escapes (\040 for a blank) decoded.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i > 3) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

int RunUdisks(const std::vector<std::string>& argv) {
    ChildProcess process;
    if (process.Spawn(argv) != 0) return -1;
    if (process.Wait(30000) != ChildProcess::WaitResult::Exited) return -1;
    return process.ExitCode().value_or(-1);
}

} // namespace

int UdisksVolumeControl::Unmount(const std::string& device) {
    return RunUdisks({"udisksctl", "unmount", "--no-user-interaction", "-b", device});
}

int UdisksVolumeControl::PowerOff(const std::string& device) {
    return RunUdisks({"udisksctl", "power-off", "--no-user-interaction", "-b", device});
}

std::string MountedDevice(const std::string& mountFolder, const std::string& mountTable) {
    std::ifstream in(mountTable);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, folder;
        if (!(fields >> device >> folder)) continue;
        // The last mount over the folder is the one in use.
        if (DecodeMountField(folder) == mountFolder) found = DecodeMountField(device);
    }
    return found;
}

bool EjectVolume(const std::string& mountFolder, VolumeControl& control, const std::string& mountTable) {
    const std::string device = MountedDevice(mountFolder, mountTable);
    if (device.empty() || device.front() != '/') {
        k2200::app_log().Log(0, "Error while opening volume " + mountFolder);
        return false;
    }
    if (const int rc = control.Unmount(device); rc != 0) {
        k2200::app_log().Log(0, k2200::format("Unable remove volume res = 0x%x, unmount %s", rc, device.c_str()));
        return false;
    }
    if (const int rc = control.PowerOff(device); rc != 0) {
        k2200::app_log().Log(0, k2200::format("Unable remove volume res = 0x%x, power-off %s", rc, device.c_str()));
        return false;
    }
    return true;
}

} // namespace utils
