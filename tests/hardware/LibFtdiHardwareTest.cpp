/*
 * Takes one real USB serial device through a full round: open by description, link set-up, close,
 * then a second open by the serial number read in the first session. Whatever the host lacks
 * (library, device name, driver, device) skips the test, while an error after that point fails it.
 */
#include "platform/usbserial/LibFtdiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Opens the attached device named by K2200_USB_DESCRIPTION (ids from
// K2200_USB_VID / K2200_USB_PID, hexadecimal, default 0403:6001), sets the
// link up as the board source does and closes it again.
TEST(LibFtdiHardware, OpensConfiguresAndClosesAnAttachedDevice) {
    if (!plat::libftdi_available()) GTEST_SKIP() << "built without libftdi1";
    const char* description = std::getenv("K2200_USB_DESCRIPTION");
    if (!description || !*description) GTEST_SKIP() << "no device named (K2200_USB_DESCRIPTION)";
    const char* vid = std::getenv("K2200_USB_VID");
    const char* pid = std::getenv("K2200_USB_PID");
    std::string error;
    // Base 16 reads "0403" and "0x0403" alike, so either spelling works in the environment.
    auto driver = plat::make_libftdi_driver(vid ? static_cast<uint16_t>(std::strtoul(vid, nullptr, 16)) : 0x0403,
                                            pid ? static_cast<uint16_t>(std::strtoul(pid, nullptr, 16)) : 0x6001,
                                            error);
    if (!driver) GTEST_SKIP() << error;
    std::unique_ptr<plat::UsbSerialPort> port;
    const plat::UsbStatus status = driver->Open(description, plat::UsbOpenBy::Description, port);
    if (status == plat::kUsbDeviceNotFound) GTEST_SKIP() << "device not attached";
    ASSERT_EQ(status, plat::kUsbOk) << plat::usb_status_name(status);
    std::string serial;
    EXPECT_EQ(port->GetSerial(serial), plat::kUsbOk);
    // The serial is the key for the second open below, so it has to hold text.
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(port->SetTimeouts(1000, 1000), plat::kUsbOk);
    EXPECT_EQ(port->SetTransferSizes(32768, 4096), plat::kUsbOk);
    EXPECT_EQ(port->SetLatency(2), plat::kUsbOk);
    EXPECT_EQ(port->Close(), plat::kUsbOk);
    std::unique_ptr<plat::UsbSerialPort> again;
    // Opening the same device again also shows that Close released it.
    ASSERT_EQ(driver->Open(serial, plat::UsbOpenBy::Serial, again), plat::kUsbOk);
    EXPECT_EQ(again->Close(), plat::kUsbOk);
}
