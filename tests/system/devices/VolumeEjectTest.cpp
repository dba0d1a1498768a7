// The volume ejection over a recording stand-in and a mount table of our own:
// the device of the mount folder (escaped blanks decoded), unmount before
// power-off, and each failure ending the ejection.
#include "system/devices/VolumeEject.h"

#include <string>
#include <vector>

#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class RecordingVolumes : public utils::VolumeControl {
public:
    int Unmount(const std::string& device) override {
        calls.push_back("unmount " + device);
        return unmountResult;
    }
    int PowerOff(const std::string& device) override {
        calls.push_back("power-off " + device);
        return powerOffResult;
    }
    std::vector<std::string> calls;
    int unmountResult = 0, powerOffResult = 0;
};

} // namespace

TEST(VolumeEject, UnmountsThenPowersOffTheDeviceOfTheFolder) {
    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    const std::string table = dir.File("mounts");
    testsupport::WriteFile(table, "/dev/sda1 / ext4 rw 0 0\n"
                                  "/dev/sdb1 /media/QRx\\040DISC vfat rw 0 0\n"
                                  "tmpfs /run tmpfs rw 0 0\n");
    EXPECT_EQ(utils::MountedDevice("/media/QRx DISC", table), "/dev/sdb1");
    EXPECT_EQ(utils::MountedDevice("/media/other", table), "");

    RecordingVolumes volumes;
    EXPECT_TRUE(utils::EjectVolume("/media/QRx DISC", volumes, table));
    EXPECT_EQ(volumes.calls, (std::vector<std::string>{"unmount /dev/sdb1", "power-off /dev/sdb1"}));

    volumes.calls.clear();
    EXPECT_FALSE(utils::EjectVolume("/run", volumes, table)) << "no block device";
    EXPECT_FALSE(utils::EjectVolume("/media/other", volumes, table));
    EXPECT_TRUE(volumes.calls.empty());

    volumes.unmountResult = 1;
    EXPECT_FALSE(utils::EjectVolume("/media/QRx DISC", volumes, table));
    EXPECT_EQ(volumes.calls, std::vector<std::string>{"unmount /dev/sdb1"}) << "a busy volume is not powered off";
    volumes.calls.clear();
    volumes.unmountResult = 0;
    volumes.powerOffResult = 2;
    EXPECT_FALSE(utils::EjectVolume("/media/QRx DISC", volumes, table));
    EXPECT_EQ(volumes.calls.size(), 2u);
}
