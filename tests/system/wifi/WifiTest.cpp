#include "system/wifi/Wifi.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A temporary /sys with network interfaces and the kill switches of their radios.
class WifiTree : public ::testing::Test {
protected:
    std::string Root() const { return dir.Path().string(); }

    fs::path Interface(const std::string& name, bool wireless, const std::string& operstate = "up",
                       const std::string& flags = "0x1003") {
        const fs::path folder = dir.Path() / "class/net" / name;
        fs::create_directories(folder);
        if (wireless) fs::create_directory(folder / "wireless");
        testsupport::WriteFile((folder / "operstate").string(), operstate + "\n");
        testsupport::WriteFile((folder / "flags").string(), flags + "\n");
        return folder;
    }
    // A kill switch of the interface's radio ("" leaves the file out).
    void Switch(const fs::path& interface, const std::string& name, const std::string& hard, const std::string& soft) {
        const fs::path phy = dir.Path() / "class/ieee80211" / ("phy" + interface.filename().string());
        fs::create_directories(phy / name);
        if (!hard.empty()) testsupport::WriteFile((phy / name / "hard").string(), hard + "\n");
        if (!soft.empty()) testsupport::WriteFile((phy / name / "soft").string(), soft + "\n");
        if (!fs::exists(interface / "phy80211")) fs::create_directory_symlink(phy, interface / "phy80211");
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
};

TEST_F(WifiTree, WithoutInterfacesThereIsNoWifi) {
    std::string report;
    EXPECT_EQ(utils::CheckWifiAdapters(report, Root()), 0);
    EXPECT_EQ(report, "Listing the network interfaces failed with error: 2 No such file or directory\n");
    Interface("lo", false, "unknown");
    report.clear();
    EXPECT_EQ(utils::CheckWifiAdapters(report, Root()), 0);
    EXPECT_EQ(report, "No Wi-Fi interfaces found.\n");
}

TEST_F(WifiTree, RadioStatesDecide) {
    struct Case {
        const char* what;
        const char* hard;
        const char* soft;
        int result;
        const char* radioLine;
    };
    const Case cases[] = {
        {"on", "0", "0", 2, "Interface 0 Radio state 0: hw = 1, sw = 1\n"},
        {"off in software", "0", "1", 1, "Interface 0 Radio state 0: hw = 1, sw = 2\n"},
        {"off in hardware", "1", "0", 1, "Interface 0 Radio state 0: hw = 2, sw = 1\n"},
        {"unreadable", "0", "", 1, "Interface 0: Radio state query failed with error: 2 No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path() / "class");
        const fs::path wlan = Interface("wlan0", true, "dormant");
        Switch(wlan, "rfkill3", c.hard, c.soft);
        std::string report;
        EXPECT_EQ(utils::CheckWifiAdapters(report, Root()), c.result);
        EXPECT_EQ(report, std::string("Interface 0: wlan0, state 7\n") + c.radioLine);
    }
}

TEST_F(WifiTree, AnyInterfaceWithItsRadioOnWillDo) {
    Interface("eth0", false);
    Switch(Interface("wlan0", true, "down"), "rfkill0", "0", "1");
    Switch(Interface("wlan1", true, "up"), "rfkill1", "0", "0");
    std::string report;
    EXPECT_EQ(utils::CheckWifiAdapters(report, Root()), 2);
    EXPECT_EQ(report, "Interface 0: wlan0, state 4\n"
                      "Interface 0 Radio state 0: hw = 1, sw = 2\n"
                      "Interface 1: wlan1, state 1\n"
                      "Interface 1 Radio state 0: hw = 1, sw = 1\n");
    // A radio without a kill switch cannot be off.
    fs::remove_all(dir.Path() / "class");
    Interface("wlan0", true);
    report.clear();
    EXPECT_EQ(utils::CheckWifiAdapters(report, Root()), 2);
    EXPECT_EQ(report, "Interface 0: wlan0, state 1\nInterface 0: no radio switch, radio on\n");
}

TEST_F(WifiTree, TheHotspotProgramIsASettingAndEndsWithItsJob) {
    utils::ChildProcess job;
    utils::SetHotspotProgram({});
    EXPECT_FALSE(utils::StartHotspot(job));
    EXPECT_TRUE(log.Contains("Creating hotspot: no hotspot program is set"));

    utils::SetHotspotProgram({(dir.Path() / "Airbridger").string()});
    EXPECT_FALSE(utils::StartHotspot(job));
    EXPECT_TRUE(log.Contains("Creating hotspot: CreateProcess error 2. No such file or directory"));

    utils::SetHotspotProgram({"/bin/sleep", "30"});
    EXPECT_TRUE(utils::StartHotspot(job));
    EXPECT_TRUE(log.Contains("Creating hotspot: ok"));
    EXPECT_TRUE(job.IsRunning());
    job = utils::ChildProcess(); // closing the job ends the program
    utils::SetHotspotProgram({});
}

TEST_F(WifiTree, TheBuiltInAdapterMakesWayForExternalOnes) {
    const fs::path pci = dir.Path() / "devices/pci0000:00/0000:00:14.3";
    const fs::path usb = dir.Path() / "devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0";
    fs::create_directories(pci);
    fs::create_directories(usb);
    fs::create_directory_symlink(pci, Interface("wlp0s20f3", true) / "device");
    fs::create_directory_symlink(usb, Interface("wlx00c0ca", true) / "device");
    fs::create_directory_symlink(usb, Interface("wlx00c0cb", true, "down", "0x1002") / "device");

    std::vector<std::vector<std::string>> commands;
    utils::CommandWifiControl control(Root(), [&](const std::vector<std::string>& argv) {
        commands.push_back(argv);
        return true;
    });
    EXPECT_TRUE(control.DisableInternalWifi());
    EXPECT_EQ(commands, (std::vector<std::vector<std::string>>{{"ip", "link", "set", "dev", "wlp0s20f3", "down"},
                                                               {"ip", "link", "set", "dev", "wlx00c0ca", "down"},
                                                               {"ip", "link", "set", "dev", "wlx00c0ca", "up"}}));
    // With the built-in adapter down nothing is done.
    testsupport::WriteFile((dir.Path() / "class/net/wlp0s20f3/flags").string(), "0x1002\n");
    commands.clear();
    EXPECT_TRUE(control.DisableInternalWifi());
    EXPECT_TRUE(commands.empty());

    EXPECT_TRUE(control.SetWifiRadio(false));
    EXPECT_TRUE(control.SetWifiRadio(true));
    EXPECT_EQ(commands,
              (std::vector<std::vector<std::string>>{{"rfkill", "block", "wlan"}, {"rfkill", "unblock", "wlan"}}));
}

TEST_F(WifiTree, TheSwitchesGoThroughTheControlThatIsSet) {
    EXPECT_FALSE(utils::DisableInternalWifi());
    EXPECT_FALSE(utils::SetWifiRadio(true));
    EXPECT_TRUE(log.Contains("DisableInternalWifi: no Wi-Fi control is set"));
    auto control = std::make_shared<utils::RecordingWifiControl>();
    utils::SetWifiControl(control);
    EXPECT_TRUE(utils::DisableInternalWifi());
    control->SetResult(false);
    EXPECT_FALSE(utils::SetWifiRadio(false));
    EXPECT_EQ(control->Requests(), (std::vector<std::string>{"disable internal", "radio off"}));
    utils::SetWifiControl(nullptr);

    EXPECT_TRUE(utils::AllUsbDevicesHaveDrivers());
    EXPECT_TRUE(log.Contains("AllUsbDevicesHaveDrivers: drivers are not checked on this system"));
}

} // namespace
