/*
 * Swaps the process-wide USB-serial driver kept by the plat layer; the class holds no state, so
 * IsLoaded looks the driver up on each call. Loading by ids wraps them in a factory and takes the
 * same path as the other Load, which unloads first, so a failed load leaves no driver installed.
 */
#include "system/usbserial/FtdiLibrary.h"

#include <cerrno>

#include "core/text/Format.h"
#include "platform/usbserial/LibFtdiDriver.h"
#include "platform/usbserial/UsbSerial.h"
#include "system/SysLog.h"

namespace utils {

bool FtdiLibrary::Load(uint16_t vendorId, uint16_t productId) {
    sys_log(0, k2200::format("FTDI USB ids %04X:%04X", unsigned(vendorId), unsigned(productId)));
    return Load([vendorId, productId](std::string& error) {
        return plat::make_libftdi_driver(vendorId, productId, error);
    });
}

bool FtdiLibrary::Load(const DriverFactory& factory) {
    Unload();
    sys_log(0, "Loading FTDI driver");
    std::string error;
    // Cleared so that an earlier failure's number is not logged for this one.
    errno = 0;
    std::shared_ptr<plat::UsbSerialDriver> driver = factory ? factory(error) : nullptr;
    // Saved before the logging below can change it.
    const int err = errno;
    if (!driver) {
        if (error.empty()) error = "no driver";
        sys_log(0, k2200::format("Error while loading FTDI. Err %d, %s", err, error.c_str()));
        return false;
    }
    plat::set_usb_serial_driver(std::move(driver));
    return true;
}

void FtdiLibrary::Unload() { plat::set_usb_serial_driver(nullptr); }

bool FtdiLibrary::IsLoaded() { return plat::usb_serial_driver() != nullptr; }

std::string FtdiLibrary::StatusName(uint32_t status) { return plat::usb_status_name(status); }

} // namespace utils
