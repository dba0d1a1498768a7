#pragma once
// Safe removal of the USB volume behind a mount folder, so that a PC can take
// the data disc over: the file system is unmounted and the drive powered off
// through udisks. The commands sit behind an interface beside DeviceControl;
// tests use a recording stand-in and never touch a real volume.
#include <string>

namespace utils {

class VolumeControl {
public:
    virtual ~VolumeControl() = default;
    // Each returns 0 or an error code (the command's exit code, or -1 when it
    // could not run).
    virtual int Unmount(const std::string& device) = 0;
    virtual int PowerOff(const std::string& device) = 0;
};

// udisksctl, started from an argument vector.
class UdisksVolumeControl : public VolumeControl {
public:
    int Unmount(const std::string& device) override;
    int PowerOff(const std::string& device) override;
};

// The device mounted at the folder in the mount table (as /proc/self/mounts);
// empty when none is.
std::string MountedDevice(const std::string& mountFolder, const std::string& mountTable = "/proc/self/mounts");

// Unmounts and powers off the device of the mount folder; true when both
// worked. Every failure ends with false and one log line.
bool EjectVolume(const std::string& mountFolder, VolumeControl& control,
                 const std::string& mountTable = "/proc/self/mounts");

} // namespace utils
