#pragma once
// Our USB-serial layer: FTDI-style devices (measurement boards, the Pulsora
// handheld device, the USB command channel) opened by serial number or by
// description and driven as a byte link. A driver finds and opens devices; a
// port is one open device. The program installs the libftdi1 driver at start
// (utils::FtdiLibrary); tests install a fake driver with simulated devices.
//
// Every call returns one of the status numbers 0-19 below; 0 is success. The
// numbers and their names are those the callers log and compare.
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

enum UsbStatus : uint32_t {
    kUsbOk = 0,
    kUsbInvalidHandle = 1,
    kUsbDeviceNotFound = 2,
    kUsbDeviceNotOpened = 3,
    kUsbIoError = 4,
    kUsbInsufficientResources = 5,
    kUsbInvalidParameter = 6,
    kUsbInvalidBaudRate = 7,
    kUsbDeviceNotOpenedForErase = 8,
    kUsbDeviceNotOpenedForWrite = 9,
    kUsbFailedToWriteDevice = 10,
    kUsbEepromReadFailed = 11,
    kUsbEepromWriteFailed = 12,
    kUsbEepromEraseFailed = 13,
    kUsbEepromNotPresent = 14,
    kUsbEepromNotProgrammed = 15,
    kUsbInvalidArgs = 16,
    kUsbNotSupported = 17,
    kUsbOtherError = 18,
    kUsbDeviceListNotReady = 19,
};

// "FT_OK" ... "FT_DEVICE_LIST_NOT_READY" for 0-19, "Unknown ftdi status" above.
const char* usb_status_name(uint32_t status);

// How Open finds its device: by the serial number or by the description text.
enum class UsbOpenBy : uint32_t { Serial = 1, Description = 2 };

enum class UsbParity : uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class UsbStopBits : uint8_t { One = 0, Two = 2 };

// One open device. Not shared between threads at the same time; Close is
// idempotent and the destructor closes.
class UsbSerialPort {
public:
    virtual ~UsbSerialPort() = default;

    // The device's serial number text.
    virtual UsbStatus GetSerial(std::string& serial) = 0;
    // Read and write time-outs in ms.
    virtual UsbStatus SetTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
    // USB in and out transfer sizes in bytes.
    virtual UsbStatus SetTransferSizes(uint32_t inBytes, uint32_t outBytes) = 0;
    // Latency timer in ms (2-255 on the devices we drive).
    virtual UsbStatus SetLatency(uint8_t ms) = 0;
    virtual UsbStatus SetBaudRate(uint32_t baud) = 0;
    // Word length 7 or 8 bits.
    virtual UsbStatus SetDataFormat(uint8_t wordBits, UsbStopBits stop, UsbParity parity) = 0;
    // Returns when n bytes have arrived or the read time-out has passed; got
    // says how many (fewer than n only at the time-out or on an error).
    virtual UsbStatus Read(void* buffer, uint32_t n, uint32_t& got) = 0;
    // Writes n bytes; written says how many went out.
    virtual UsbStatus Write(const void* data, uint32_t n, uint32_t& written) = 0;
    virtual UsbStatus Close() = 0;
};

class UsbSerialDriver {
public:
    virtual ~UsbSerialDriver() = default;
    // Opens the device whose serial number or description is key. On success
    // port holds it; otherwise port is empty and the status says why.
    virtual UsbStatus Open(const std::string& key, UsbOpenBy by, std::unique_ptr<UsbSerialPort>& port) = 0;
};

// The process-wide driver: empty until one is installed. Safe from any thread.
std::shared_ptr<UsbSerialDriver> usb_serial_driver();
void set_usb_serial_driver(std::shared_ptr<UsbSerialDriver> driver);

} // namespace plat
