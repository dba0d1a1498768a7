/*
 * Tests the search for the data disc folder and for mounted volumes by label. The folder tests
 * change process-wide state (an environment variable, a folder setting and a fallback folder), so
 * each must put it back before the next test runs. The volume tests need no real device: a fixture
 * builds a label folder and a mount table in a temporary folder and hands both to the search.
 */
#include "core/files/Disks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "core/files/FileSystem.h"
#include "tests/support/TempDir.h"

using namespace k2200;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Sets or clears the environment variable for one test.
class DiscEnv {
public:
    // The 1 replaces a value that is already set, so a variable from the calling shell does not
    // reach the test.
    explicit DiscEnv(const std::string& value) { ::setenv("K2200_DATA_DISC", value.c_str(), 1); }
    ~DiscEnv() {
        ::unsetenv("K2200_DATA_DISC");
        // The setting outlives a test just as the variable does. Clearing it here also covers a
        // test that an ASSERT leaves early.
        set_instrument_disc_folder("");
    }
};

} // namespace

TEST(DataDisc, FolderFromEnvironmentCountsWhileItExists) {
    TempDir tmp;
    const std::string disc = tmp.File("disc");
    DiscEnv env(disc);
    // The variable is set, but its folder is not made until the next line.
    EXPECT_EQ(find_instrument_disc(), "");
    ASSERT_EQ(make_dirs(disc), RC_OK);
    EXPECT_EQ(find_instrument_disc(), disc);

    // The setting takes precedence over the environment.
    const std::string other = tmp.File("other");
    ASSERT_EQ(make_dirs(other), RC_OK);
    set_instrument_disc_folder(other);
    EXPECT_EQ(find_instrument_disc(), other);
    set_instrument_disc_folder("");
    EXPECT_EQ(find_instrument_disc(), disc);
}

// A label folder with links to stand-in devices and a mount table naming them,
// as the system shows mounted volumes.
class Volumes : public ::testing::Test {
protected:
    void Volume(const std::string& linkName, const std::string& device, const std::string& mountField) {
        WriteFile(tmp.File(device), "");
        ASSERT_EQ(::symlink(tmp.File(device).c_str(), (labels + "/" + linkName).c_str()), 0);
        // The device path is what joins the two sides: the label link points to it and the mount
        // line starts with it.
        table += tmp.File(device) + " " + mountField + " vfat rw 0 0\n";
    }
    std::string Find(const std::string& label, int length) {
        // The table is written anew for each search, so a volume added between two searches
        // counts.
        WriteFile(tmp.File("mounts"), table);
        return find_volume_in(label, length, labels, tmp.File("mounts"));
    }
    TempDir tmp;
    // The comma expression makes the folder first and then yields its path. It uses tmp, which
    // must stay declared above it.
    std::string labels = (make_dirs(tmp.File("by-label")), tmp.File("by-label"));
    std::string table = "proc /proc proc rw 0 0\n";
};

TEST_F(Volumes, FindsByWholeLabelOrPrefix) {
    Volume("USB\\x20STICK", "sdb1", "/media/usb\\040stick");
    Volume("QR8_DISC", "sdc1", "/media/qr8");
    // Length 0 compares the whole label. Length 2 compares only "QR", so QRx_DISC finds QR8_DISC
    // below.
    EXPECT_EQ(Find("QRx_DISC", 0), "");
    EXPECT_EQ(Find("QR8_DISC", 2), "/media/qr8");
    EXPECT_EQ(Find("QRx_DISC", 2), "/media/qr8");
    // The link name writes the space as \x20 and the mount table as \040; label and result both
    // use a plain space.
    EXPECT_EQ(Find("USB STICK", 0), "/media/usb stick");
    Volume("QRx_DISC", "sdd1", "/media/qrx");
    EXPECT_EQ(Find("QRx_DISC", 0), "/media/qrx");
}

TEST_F(Volumes, UnmountedLabelIsNotFound) {
    // The label and its device exist, but no mount line names the device.
    WriteFile(tmp.File("sde1"), "");
    ASSERT_EQ(::symlink(tmp.File("sde1").c_str(), (labels + "/QRx_DISC").c_str()), 0);
    EXPECT_EQ(Find("QRx_DISC", 0), "");
    EXPECT_EQ(find_volume_in("QRx_DISC", 0, tmp.File("no-labels"), tmp.File("mounts")), "");
}

TEST(DataDisc, FallbackFolderStandsInAndIsCreated) {
    TempDir tmp;
    DiscEnv env(tmp.File("no disc"));
    EXPECT_EQ(get_data_disc_path(), "") << "no disc and no fallback";
    const std::string fallback = tmp.File("work/QR8_DISC");
    set_data_disc_fallback(fallback);
    EXPECT_EQ(get_data_disc_path(), fallback);
    EXPECT_TRUE(is_dir(fallback)) << "created on first use";
    // A disc found wins over the fallback.
    const std::string disc = tmp.File("disc");
    ASSERT_EQ(make_dirs(disc), RC_OK);
    set_instrument_disc_folder(disc);
    EXPECT_EQ(get_data_disc_path(), disc);
    // DiscEnv does not reset the fallback, so the test must do it.
    set_data_disc_fallback("");
}
