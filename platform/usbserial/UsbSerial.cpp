/*
 * Translates status numbers to names and holds the one driver the whole process shares. The driver
 * is handed out as a shared_ptr copy under a lock, so a caller can go on using it after another
 * has been set.
 */
#include "platform/usbserial/UsbSerial.h"

#include <array>
#include <mutex>

namespace plat {

const char* usb_status_name(uint32_t status) {
    // Indexed by status, so the order is fixed: 4 gives "FT_IO_ERROR", while 20 is past the end
    // and gets the fallback text.
    static constexpr std::array<const char*, 20> kNames = {
        "FT_OK",
        "FT_INVALID_HANDLE",
        "FT_DEVICE_NOT_FOUND",
        "FT_DEVICE_NOT_OPENED",
        "FT_IO_ERROR",
        "FT_INSUFFICIENT_RESOURCES",
        "FT_INVALID_PARAMETER",
        "FT_INVALID_BAUD_RATE",
        "FT_DEVICE_NOT_OPENED_FOR_ERASE",
        "FT_DEVICE_NOT_OPENED_FOR_WRITE",
        "FT_FAILED_TO_WRITE_DEVICE",
        "FT_EEPROM_READ_FAILED",
        "FT_EEPROM_WRITE_FAILED",
        "FT_EEPROM_ERASE_FAILED",
        "FT_EEPROM_NOT_PRESENT",
        "FT_EEPROM_NOT_PROGRAMMED",
        "FT_INVALID_ARGS",
        "FT_NOT_SUPPORTED",
        "FT_OTHER_ERROR",
        "FT_DEVICE_LIST_NOT_READY",
    };
    return status < kNames.size() ? kNames[status] : "Unknown ftdi status";
}

namespace {
std::mutex g_driverLock;
// Null until set_usb_serial_driver is called, so callers must be ready for no driver.
std::shared_ptr<UsbSerialDriver> g_driver;
} // namespace

std::shared_ptr<UsbSerialDriver> usb_serial_driver() {
    std::lock_guard guard(g_driverLock);
    return g_driver;
}

void set_usb_serial_driver(std::shared_ptr<UsbSerialDriver> driver) {
    std::lock_guard guard(g_driverLock);
    g_driver = std::move(driver);
}

} // namespace plat
