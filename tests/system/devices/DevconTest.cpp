#include "system/devices/Devcon.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system/serial/ComPorts.h"
#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"
#include "tests/system/devices/SysfsTree.h"

namespace {

namespace fs = std::filesystem;
using utils::Devcon;
using utils::DeviceInfo;
using utils::DeviceProperty;

// Two USB serial adapters, a built-in serial port and a console without a
// device; the adapters' nodes are linked as COM10 and com1 (lower case).
class DevconTest : public ::testing::Test {
protected:
    DevconTest() {
        const std::string hub = "pci0000:00/0000:00:14.0/usb1";
        const fs::path usb1 = tree.Device(
            hub + "/1-1",
            {{"idVendor", "0403"}, {"idProduct", "6001"}, {"manufacturer", "FTDI"}, {"product", "FT232R USB UART"}});
        const fs::path iface1 = tree.Device(hub + "/1-1/1-1:1.0");
        adapter0 = tree.Device(hub + "/1-1/1-1:1.0/ttyUSB0");
        ftdi = tree.Driver(adapter0, "usb-serial", "ftdi_sio");
        const fs::path usb2 = tree.Device(
            hub + "/1-2", {{"idVendor", "067b"}, {"idProduct", "2303"}, {"product", "USB-Serial Controller"}});
        const fs::path adapter1 = tree.Device(hub + "/1-2/1-2:1.0/ttyUSB1");
        tree.Driver(adapter1, "usb-serial", "pl2303");
        const fs::path builtIn = tree.Device("platform/serial8250/tty/ttyS1");
        tree.OnBus(usb1, "usb");
        tree.OnBus(iface1, "usb");
        tree.OnBus(usb2, "usb");
        tree.ClassEntry("tty", "ttyUSB0", adapter0);
        tree.ClassEntry("tty", "ttyUSB1", adapter1);
        tree.ClassEntry("tty", "ttyS1", builtIn);
        tree.ClassEntry("tty", "console");

        utils::SetComPortFolder(ports.Path().string());
        fs::create_symlink("/dev/ttyUSB0", ports.Path() / "COM10");
        fs::create_symlink("/dev/ttyUSB1", ports.Path() / "com1");
        utils::SetDeviceControl(control);
    }
    ~DevconTest() override {
        utils::SetComPortFolder("");
        utils::SetDeviceControl(nullptr);
    }

    static std::string Node(const DeviceInfo& device) { return device.classDevice; }

    devicetest::SysfsTree tree;
    testsupport::TempDir ports;
    testsupport::AppLogCapture log;
    std::shared_ptr<utils::RecordingDeviceControl> control = std::make_shared<utils::RecordingDeviceControl>();
    fs::path adapter0;
    fs::path ftdi;
};

// The messages of the UtilsError the call throws; {"none"} when it throws none.
template <class F> std::deque<std::string> Thrown(F&& call) {
    try {
        call();
    } catch (const utils::UtilsError& e) {
        return e.Messages();
    }
    return {"none"};
}

TEST_F(DevconTest, ThePortsAreTheTerminalsWithADevice) {
    const Devcon ports(Devcon::Kind::Ports, tree.RootText());
    std::vector<std::string> seen;
    for (utils::DeviceIterator it(ports); it.IsValid(); it.Next())
        seen.push_back(it.Device().classDevice + " | " + it.GetDescription() + " | " + it.GetFriendlyName() + " | " +
                       it.GetInstanceId());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "ttyS1 |  | ttyS1 (ttyS1) | platform/serial8250/tty/ttyS1",
                        "ttyUSB0 | FTDI FT232R USB UART | FTDI FT232R USB UART (COM10) | "
                        "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0",
                        "ttyUSB1 | USB-Serial Controller | USB-Serial Controller (com1) | "
                        "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB1",
                    }));
    DeviceInfo device;
    EXPECT_FALSE(ports.EnumDevice(3, device));
}

TEST_F(DevconTest, PropertiesComeFromTheUsbDevice) {
    const Devcon ports(Devcon::Kind::Ports, tree.RootText());
    DeviceInfo usb;
    DeviceInfo builtIn;
    ASSERT_TRUE(ports.EnumDevice(1, usb));
    ASSERT_TRUE(ports.EnumDevice(0, builtIn));
    EXPECT_EQ(ports.GetDeviceRegistryProperty(usb, DeviceProperty::HardwareId), "USB\\VID_0403&PID_6001");
    EXPECT_EQ(ports.GetDeviceRegistryProperty(usb, DeviceProperty::Mfg), "FTDI");
    // A device without the property fails silently: no message, no log line.
    log.Clear();
    EXPECT_EQ(Thrown([&] { ports.GetDeviceRegistryProperty(builtIn, DeviceProperty::DeviceDesc); }),
              std::deque<std::string>{});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DevconTest, PortNumbersAreFoundByTheirLinks) {
    const Devcon ports(Devcon::Kind::Ports, tree.RootText());
    const std::vector<std::pair<int32_t, std::string>> cases = {{1, "ttyUSB1"}, {10, "ttyUSB0"}};
    for (const auto& [port, node] : cases)
        EXPECT_EQ(Node(ports.GetDeviceByComPort(port)), node) << port;
    // The built-in port has no COM link: skipped with a warning.
    EXPECT_TRUE(log.Contains("Devcon::GetDeviceByComPort Warning: reg value doesn't contain COM"));
    EXPECT_EQ(
        Thrown([&] { ports.GetDeviceByComPort(3); }),
        (std::deque<std::string>{"Devcon::GetDeviceByComPort Error: device not found (port = 3)", "No such device"}));
}

TEST_F(DevconTest, SubstringLookupsMatchWholePortNames) {
    const Devcon ports(Devcon::Kind::Ports, tree.RootText());
    EXPECT_EQ(Node(ports.GetDeviceBySubstring("COM10)", DeviceProperty::FriendlyName)), "ttyUSB0");
    // "COM1)" is not part of "(COM10)", and the case counts.
    EXPECT_EQ(Thrown([&] { ports.GetDeviceBySubstring("COM1)", DeviceProperty::FriendlyName); }).front(),
              "Devcon::GetDeviceBySubstring: device not found (substring = COM1))");
    EXPECT_EQ(Node(ports.GetDeviceBySubstring("Controller", DeviceProperty::DeviceDesc)), "ttyUSB1");
}

TEST_F(DevconTest, ARestartUnbindsAndBindsTheDriver) {
    Devcon::RestartCom(10, tree.RootText());
    const std::string driver = fs::canonical(ftdi).string();
    EXPECT_EQ(control->Requests(),
              (std::vector<std::string>{"unbind " + driver + " ttyUSB0", "bind " + driver + " ttyUSB0"}));
}

TEST_F(DevconTest, RestartFailuresNameThePortAndTheCause) {
    struct Case {
        const char* what;
        int unbind;
        int bind;
        int32_t port;
        std::deque<std::string> messages;
        size_t requests;
    };
    const std::vector<Case> cases = {
        {"unbind refused",
         EACCES,
         0,
         10,
         {"Devcon::RestartCom Error: port = 10", "Devcon::RestartDevice Error: unbind", "Permission denied"},
         1},
        {"bind refused",
         0,
         ENODEV,
         1,
         {"Devcon::RestartCom Error: port = 1", "Devcon::RestartDevice Error: bind", "No such device"},
         2},
        {"no such port",
         0,
         0,
         4,
         {"Devcon::RestartCom Error: port = 4", "Devcon::GetDeviceBySubstring: device not found (substring = COM4))",
          "No such device"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control = std::make_shared<utils::RecordingDeviceControl>();
        control->SetResults(c.unbind, c.bind);
        utils::SetDeviceControl(control);
        EXPECT_EQ(Thrown([&] { Devcon::RestartCom(c.port, tree.RootText()); }), c.messages);
        EXPECT_EQ(control->Requests().size(), c.requests);
    }
}

TEST_F(DevconTest, ADeviceThatDoesNotTakeItsDriverBackNeedsARestart) {
    // A bind that leaves the device without its driver.
    struct LosingControl : utils::DeviceControl {
        int Unbind(const std::string&, const std::string&) override { return 0; }
        int Bind(const std::string&, const std::string&) override {
            fs::remove(link);
            return 0;
        }
        fs::path link;
    };
    auto losing = std::make_shared<LosingControl>();
    losing->link = adapter0 / "driver";
    utils::SetDeviceControl(losing);
    const Devcon ports(Devcon::Kind::Ports, tree.RootText());
    const DeviceInfo device = ports.GetDeviceByComPort(10);
    EXPECT_EQ(Thrown([&] { ports.RestartDevice(device); }),
              std::deque<std::string>{"Devcon::RestartDevice Error: Device needs restart"});
    // Without a driver, and without any device control, nothing is tried.
    EXPECT_EQ(Thrown([&] { ports.RestartDevice(device); }).front(),
              "Devcon::RestartDevice Error: device has no driver");
    utils::SetDeviceControl(nullptr);
    EXPECT_EQ(Thrown([&] { ports.RestartDevice(ports.GetDeviceByComPort(1)); }).front(),
              "Devcon::RestartDevice Error: no device control is set");
}

TEST_F(DevconTest, TheSysfsControlWritesTheDeviceName) {
    utils::SysfsDeviceControl sysfs;
    EXPECT_EQ(sysfs.Unbind(ftdi.string(), "ttyUSB0"), 0);
    EXPECT_EQ(testsupport::ReadFile((ftdi / "unbind").string()), "ttyUSB0");
    EXPECT_EQ(sysfs.Bind(ftdi.string(), "ttyUSB0"), 0);
    EXPECT_EQ(testsupport::ReadFile((ftdi / "bind").string()), "ttyUSB0");
    EXPECT_EQ(sysfs.Bind((tree.Root() / "missing").string(), "ttyUSB0"), ENOENT);
}

TEST_F(DevconTest, SetsByBusAndMissingLists) {
    const Devcon usb(Devcon::Kind::UsbDevices, tree.RootText());
    EXPECT_EQ(usb.Count(), 2u); // the interface is left out
    const Devcon bus("USB", tree.RootText());
    EXPECT_EQ(bus.Count(), 3u);
    const Devcon all(Devcon::Kind::All, tree.RootText());
    EXPECT_EQ(all.Count(), 3u);
    for (const char* enumerator : {"PCI", "../class", ""}) {
        SCOPED_TRACE(enumerator);
        EXPECT_EQ(Thrown([&] { Devcon none(enumerator, tree.RootText()); }).front(),
                  "Devcon: Error while getting device info list.");
    }
}

TEST_F(DevconTest, TheIrCameraIsFoundByItsMaker) {
    EXPECT_FALSE(Devcon::IsIrConnected(tree.RootText()));
    EXPECT_TRUE(log.Contains("Checking IR connected..."));
    EXPECT_TRUE(log.Contains("IR not connected"));
    tree.OnBus(tree.Device("pci0000:00/0000:00:14.0/usb1/1-3",
                           {{"idVendor", "1234"}, {"idProduct", "0001"}, {"manufacturer", "i3system"}}),
               "usb");
    log.Clear();
    EXPECT_TRUE(Devcon::IsIrConnected(tree.RootText()));
    EXPECT_TRUE(log.Contains("IR connected"));
    EXPECT_FALSE(Devcon::IsIrConnected((tree.Root() / "nowhere").string()));
}

} // namespace
