#pragma once
// The one action on devices that changes the machine: detaching a device from
// its driver and attaching it again. It sits behind an interface: the program
// sets the sysfs one at start, tests set the recording one. Until one is set a
// restart fails with a log line, so no code path touches a device by accident.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace utils {

class DeviceControl {
public:
    virtual ~DeviceControl() = default;
    // The driver folder is the device's driver under the sysfs root
    // (".../bus/usb-serial/drivers/ftdi_sio"), the device its kernel name.
    // Each returns 0 or the error number.
    virtual int Unbind(const std::string& driverFolder, const std::string& device) = 0;
    virtual int Bind(const std::string& driverFolder, const std::string& device) = 0;
    // The sysfs root whose devices this control restarts.
    virtual std::string SysRoot() const { return "/sys"; }
};

// Writes the device name into the driver's "unbind" and "bind" files.
class SysfsDeviceControl : public DeviceControl {
public:
    explicit SysfsDeviceControl(std::string sysRoot = "/sys") : root_(std::move(sysRoot)) {}
    int Unbind(const std::string& driverFolder, const std::string& device) override;
    int Bind(const std::string& driverFolder, const std::string& device) override;
    std::string SysRoot() const override { return root_; }

private:
    std::string root_;
};

// Records the requests ("unbind <driver folder> <device>") instead of acting.
class RecordingDeviceControl : public DeviceControl {
public:
    int Unbind(const std::string& driverFolder, const std::string& device) override {
        return Record("unbind", driverFolder, device, unbindResult_);
    }
    int Bind(const std::string& driverFolder, const std::string& device) override {
        return Record("bind", driverFolder, device, bindResult_);
    }

    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The error numbers given to later requests (0: success).
    // no program calls this: the recording stand-in that tests plug in for the real device control
    void SetResults(int unbindResult, int bindResult) {
        std::lock_guard lock(mutex_);
        unbindResult_ = unbindResult;
        bindResult_ = bindResult;
    }

private:
    int Record(const char* action, const std::string& driverFolder, const std::string& device, const int& result) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::string(action) + " " + driverFolder + " " + device);
        return result;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    int unbindResult_ = 0;
    int bindResult_ = 0;
};

// The control used by device restarts; null for none.
void SetDeviceControl(std::shared_ptr<DeviceControl> control);
std::shared_ptr<DeviceControl> GetDeviceControl();

} // namespace utils
