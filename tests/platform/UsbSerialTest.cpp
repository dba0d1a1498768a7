/*
 * Tests the USB serial layer mostly through FakeUsbDriver, which finds a device by serial or
 * description, hands out a port and logs the calls as text. The port passes its reads and writes
 * on to the device, here an EchoDevice that queues written bytes for later reads. Failures can be
 * planned on the driver ahead of a call. The remaining tests cover status names, the
 * installed-driver slot and the libftdi driver when it can be used.
 */
#include "platform/usbserial/FakeUsbSerial.h"
#include "platform/usbserial/LibFtdiDriver.h"
#include "platform/usbserial/UsbSerial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Echoes what is written; a read gets at most what is queued.
class EchoDevice : public FakeUsbDevice {
public:
    EchoDevice(std::string description, std::string serial)
        : description_(std::move(description)), serial_(std::move(serial)) {}
    std::string Description() const override { return description_; }
    std::string Serial() const override { return serial_; }
    // Accepts all n bytes and appends them to the queue, so successive writes are read back as one
    // stream.
    UsbStatus OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) override {
        queue_.insert(queue_.end(), data, data + n);
        accepted = n;
        return kUsbOk;
    }
    // Takes bytes from the front until the buffer is full or the queue is empty. With three bytes
    // queued and n = 8 it returns 3; an empty queue gives 0 and still kUsbOk.
    UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override {
        got = 0;
        while (got < n && !queue_.empty()) {
            buffer[got++] = queue_.front();
            queue_.pop_front();
        }
        return kUsbOk;
    }
    // Counting the calls lets a test tell one close from two.
    void OnClose() override { ++closes; }
    int closes = 0;

private:
    std::string description_, serial_;
    std::deque<uint8_t> queue_;
};

} // namespace

TEST(UsbStatusName, NamesZeroToNineteenAndUnknownAbove) {
    // 19 is the last code with a name of its own. 20 and the largest 32-bit value check the
    // fallback just past the end and at the far limit.
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {0, "FT_OK"},
        {1, "FT_INVALID_HANDLE"},
        {2, "FT_DEVICE_NOT_FOUND"},
        {3, "FT_DEVICE_NOT_OPENED"},
        {4, "FT_IO_ERROR"},
        {5, "FT_INSUFFICIENT_RESOURCES"},
        {6, "FT_INVALID_PARAMETER"},
        {7, "FT_INVALID_BAUD_RATE"},
        {8, "FT_DEVICE_NOT_OPENED_FOR_ERASE"},
        {9, "FT_DEVICE_NOT_OPENED_FOR_WRITE"},
        {10, "FT_FAILED_TO_WRITE_DEVICE"},
        {11, "FT_EEPROM_READ_FAILED"},
        {12, "FT_EEPROM_WRITE_FAILED"},
        {13, "FT_EEPROM_ERASE_FAILED"},
        {14, "FT_EEPROM_NOT_PRESENT"},
        {15, "FT_EEPROM_NOT_PROGRAMMED"},
        {16, "FT_INVALID_ARGS"},
        {17, "FT_NOT_SUPPORTED"},
        {18, "FT_OTHER_ERROR"},
        {19, "FT_DEVICE_LIST_NOT_READY"},
        {20, "Unknown ftdi status"},
        {0xFFFFFFFFu, "Unknown ftdi status"},
    };
    for (const auto& [status, name] : cases) EXPECT_EQ(usb_status_name(status), name) << status;
}

TEST(FakeUsbDriver, OpensBySerialOrDescriptionAndNotTheOther) {
    auto driver = std::make_shared<FakeUsbDriver>();
    driver->Add(std::make_shared<EchoDevice>("QR7", "FT1234"));
    std::unique_ptr<UsbSerialPort> port;
    // The text matches the description but the search is by serial, so nothing is found and port
    // stays empty.
    EXPECT_EQ(driver->Open("QR7", UsbOpenBy::Serial, port), kUsbDeviceNotFound);
    EXPECT_FALSE(port);
    EXPECT_EQ(driver->Open("FT1234", UsbOpenBy::Description, port), kUsbDeviceNotFound);
    ASSERT_EQ(driver->Open("QR7", UsbOpenBy::Description, port), kUsbOk);
    std::string serial;
    EXPECT_EQ(port->GetSerial(serial), kUsbOk);
    EXPECT_EQ(serial, "FT1234");
    std::unique_ptr<UsbSerialPort> second;
    // The first port is still open here. The fake allows a second one on the same device and
    // counts both.
    EXPECT_EQ(driver->Open("FT1234", UsbOpenBy::Serial, second), kUsbOk);
    EXPECT_EQ(driver->OpenPorts(), 2);
    // Failed opens are logged too, in call order. The number is the search kind: 1 for serial, 2
    // for description.
    EXPECT_EQ(driver->CallsOf("Open"),
              (std::vector<std::string>{"Open(1,QR7)", "Open(2,FT1234)", "Open(2,QR7)", "Open(1,FT1234)"}));
}

TEST(FakeUsbDriver, KeepsLinkSettingsAndCallOrder) {
    auto driver = std::make_shared<FakeUsbDriver>();
    driver->Add(std::make_shared<EchoDevice>("P", "S"));
    std::unique_ptr<UsbSerialPort> port;
    ASSERT_EQ(driver->Open("S", UsbOpenBy::Serial, port), kUsbOk);
    EXPECT_EQ(port->SetTimeouts(1000, 500), kUsbOk);
    EXPECT_EQ(port->SetTransferSizes(32768, 4096), kUsbOk);
    EXPECT_EQ(port->SetLatency(2), kUsbOk);
    EXPECT_EQ(port->SetBaudRate(115200), kUsbOk);
    EXPECT_EQ(port->SetDataFormat(8, UsbStopBits::One, UsbParity::None), kUsbOk);
    // Nine data bits are refused. The link below still has 8, so a rejected format does not
    // overwrite the accepted one, yet the call appears in the log.
    EXPECT_EQ(port->SetDataFormat(9, UsbStopBits::One, UsbParity::None), kUsbInvalidParameter);
    const FakeUsbLink link = driver->Link();
    EXPECT_EQ(link.readTimeoutMs, 1000u);
    EXPECT_EQ(link.writeTimeoutMs, 500u);
    EXPECT_EQ(link.inBytes, 32768u);
    EXPECT_EQ(link.outBytes, 4096u);
    EXPECT_EQ(link.latencyMs, 2);
    EXPECT_EQ(link.baud, 115200u);
    EXPECT_EQ(link.wordBits, 8);
    EXPECT_EQ(driver->Calls(),
              (std::vector<std::string>{"Open(1,S)", "SetTimeouts(1000,500)", "SetTransferSizes(32768,4096)",
                                        "SetLatency(2)", "SetBaudRate(115200)", "SetDataFormat(8,0,0)",
                                        "SetDataFormat(9,0,0)"}));
}

TEST(FakeUsbDriver, ReadReturnsFewerBytesWhenNothingMoreCame) {
    auto driver = std::make_shared<FakeUsbDriver>();
    driver->Add(std::make_shared<EchoDevice>("P", "S"));
    std::unique_ptr<UsbSerialPort> port;
    ASSERT_EQ(driver->Open("P", UsbOpenBy::Description, port), kUsbOk);
    uint32_t written = 0;
    ASSERT_EQ(port->Write("abc", 3, written), kUsbOk);
    EXPECT_EQ(written, 3u);
    char buffer[8] = {};
    // Starting at 99 shows that Read sets the count itself.
    uint32_t got = 99;
    ASSERT_EQ(port->Read(buffer, 8, got), kUsbOk);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, got), "abc");
    // The first read emptied the queue. Having no data is a success with a count of 0, so callers
    // must look at the count and not only the status.
    ASSERT_EQ(port->Read(buffer, 8, got), kUsbOk);
    EXPECT_EQ(got, 0u);
}

TEST(FakeUsbDriver, InjectedFailuresHitTheChosenCallOnly) {
    auto driver = std::make_shared<FakeUsbDriver>();
    auto device = std::make_shared<EchoDevice>("P", "S");
    driver->Add(device);
    std::unique_ptr<UsbSerialPort> port;
    // Without a third argument the failure hits the next Open and is then used up, so the second
    // attempt succeeds.
    driver->Fail(FakeUsbCall::Open, kUsbDeviceNotOpened);
    EXPECT_EQ(driver->Open("S", UsbOpenBy::Serial, port), kUsbDeviceNotOpened);
    ASSERT_EQ(driver->Open("S", UsbOpenBy::Serial, port), kUsbOk);
    // The third argument is the number of matching calls to let through first: "a" passes, "b"
    // fails, "c" passes.
    driver->Fail(FakeUsbCall::Write, kUsbIoError, 1);
    uint32_t written = 0;
    EXPECT_EQ(port->Write("a", 1, written), kUsbOk);
    EXPECT_EQ(port->Write("b", 1, written), kUsbIoError);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(port->Write("c", 1, written), kUsbOk);
    char buffer[4];
    uint32_t got = 0;
    ASSERT_EQ(port->Read(buffer, 4, got), kUsbOk);
    // The failed write never reached the device, so "b" is missing from the echoed bytes.
    EXPECT_EQ(std::string(buffer, got), "ac");
}

TEST(FakeUsbDriver, ClosedPortRefusesCallsAndClosesOnce) {
    auto driver = std::make_shared<FakeUsbDriver>();
    auto device = std::make_shared<EchoDevice>("P", "S");
    driver->Add(device);
    std::unique_ptr<UsbSerialPort> port;
    ASSERT_EQ(driver->Open("S", UsbOpenBy::Serial, port), kUsbOk);
    EXPECT_EQ(port->Close(), kUsbOk);
    EXPECT_EQ(port->Close(), kUsbInvalidHandle);
    uint32_t written = 0;
    EXPECT_EQ(port->Write("a", 1, written), kUsbInvalidHandle);
    // Destroying a port that is already closed must not close the device again, so the count stays
    // at 1.
    port.reset();
    EXPECT_EQ(device->closes, 1);
    EXPECT_EQ(driver->OpenPorts(), 0);
}

TEST(UsbSerialDriverSlot, InstallsAndClears) {
    auto driver = std::make_shared<FakeUsbDriver>();
    set_usb_serial_driver(driver);
    EXPECT_EQ(usb_serial_driver(), driver);
    // The slot outlives the test, so it has to be cleared or later tests would find this driver
    // installed.
    set_usb_serial_driver(nullptr);
    EXPECT_EQ(usb_serial_driver(), nullptr);
}

TEST(LibFtdiDriver, MissingDeviceIsNotFound) {
    if (!libftdi_available()) GTEST_SKIP() << "built without libftdi1";
    std::string error;
    auto driver = make_libftdi_driver(0x0403, 0x6001, error);
    // A driver that cannot be made skips the test with the reported reason instead of failing it.
    if (!driver) GTEST_SKIP() << error;
    std::unique_ptr<UsbSerialPort> port;
    const UsbStatus status = driver->Open("no such board \x01", UsbOpenBy::Description, port);
    // Without USB access the bus cannot be listed: an I/O error rather than "not found".
    EXPECT_TRUE(status == kUsbDeviceNotFound || status == kUsbIoError) << status;
    EXPECT_FALSE(port);
}
