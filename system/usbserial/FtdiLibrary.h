#pragma once
// The process-wide FTDI binding: installs the USB-serial driver (libftdi1)
// that the board, Pulsora and command-channel links use. Loaded once at
// start-up; when the driver cannot be set up the binding stays unloaded, the
// failure is logged, and the program runs without FTDI devices (every user
// asks IsLoaded first). The USB vendor and product ids are settings that the
// caller passes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {
class UsbSerialDriver;
}

namespace utils {

class FtdiLibrary {
public:
    // The ids of the boards' USB interface chip as delivered.
    static constexpr uint16_t kDefaultVendorId = 0x0403;
    static constexpr uint16_t kDefaultProductId = 0x6001;

    // Makes the driver; on failure returns nothing and sets error (a text).
    using DriverFactory = std::function<std::shared_ptr<plat::UsbSerialDriver>(std::string& error)>;

    // Unloads, then installs the libftdi1 driver for these ids.
    static bool Load(uint16_t vendorId, uint16_t productId);
    // The same with another driver (tests).
    static bool Load(const DriverFactory& factory);
    // Removes the driver; afterwards the binding reports not loaded.
    static void Unload();
    static bool IsLoaded();
    // The status name of 0-19, "Unknown ftdi status" for any other value.
    static std::string StatusName(uint32_t status);
};

} // namespace utils
