#include "system/devices/DeviceControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "system/utils/ServiceSlot.h"

namespace utils {

namespace {

ServiceSlot<DeviceControl>& control_slot() {
    static ServiceSlot<DeviceControl> slot;
    return slot;
}

// One write of the whole name, as the kernel expects it.
int WriteAttribute(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0)
        err = errno;
    else if (static_cast<size_t>(written) != text.size())
        err = EIO;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

} // namespace

int SysfsDeviceControl::Unbind(const std::string& driverFolder, const std::string& device) {
    return WriteAttribute(driverFolder + "/unbind", device);
}

int SysfsDeviceControl::Bind(const std::string& driverFolder, const std::string& device) {
    return WriteAttribute(driverFolder + "/bind", device);
}

void SetDeviceControl(std::shared_ptr<DeviceControl> control) { control_slot().Set(std::move(control)); }

std::shared_ptr<DeviceControl> GetDeviceControl() { return control_slot().Get(); }

} // namespace utils
