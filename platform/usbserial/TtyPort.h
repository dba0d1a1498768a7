#pragma once
// A serial terminal opened by its path ("/dev/ttyUSB0", a pseudo-terminal) as
// a USB-serial port: a converter left to the kernel's own driver is driven
// through termios like one found by the USB-serial driver. Raw 8-bit bytes;
// reads and writes wait up to the time-outs set (poll), never forever.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/usbserial/UsbSerial.h"

namespace plat {

// kUsbDeviceNotFound when the path does not exist, kUsbDeviceNotOpened when it
// cannot be opened or is not a terminal.
UsbStatus open_tty_port(const std::string& path, std::unique_ptr<UsbSerialPort>& port);

// The termios speed code of a baud rate (the standard rates 1200-4000000);
// false for any other rate.
bool tty_speed_code(uint32_t baud, uint32_t& code);

} // namespace plat
