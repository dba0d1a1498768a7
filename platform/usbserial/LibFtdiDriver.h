#pragma once
// The USB-serial driver over libftdi1 for real hardware. Devices are looked
// up among those with the given USB vendor and product ids (settings of the
// program). Built only where libftdi1 is found: elsewhere, and when libftdi1
// cannot start (no USB access), make_libftdi_driver gives nothing and error
// says why.
//
// libftdi1 results map to the layer's status numbers: device missing 2; found
// but not opened or not claimed 3; a USB transfer error 4; out of memory 5; a
// bad argument or transfer size 6; a bad baud rate 7; a write the device
// refused 10; a port already closed 1; anything else 18.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/usbserial/UsbSerial.h"

namespace plat {

// Whether this build has the libftdi1 driver.
bool libftdi_available();

std::shared_ptr<UsbSerialDriver> make_libftdi_driver(uint16_t vendorId, uint16_t productId, std::string& error);

} // namespace plat
