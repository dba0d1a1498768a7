#pragma once
// CommDev over the USB-serial layer (the device found by its description; a
// name that is a path, "/dev/ttyUSB0", opens that terminal instead).
// Every operation keeps the status it got; while that status is not 0, reads,
// writes and setters return false without reaching the driver, so the first
// error's status stays the error text until the device is opened again.
// Used by one thread at a time.
#include <memory>

#include "engine/comm/CommDev.h"
#include "platform/usbserial/UsbSerial.h"

class CommDevFtdi : public CommDev {
public:
    CommDevFtdi() = default;
    ~CommDevFtdi() override;

    bool IsOk() const override { return status_ == plat::kUsbOk; }
    uint32_t GetError() const override { return status_; }
    // The status name ("FT_OK" ... "FT_DEVICE_LIST_NOT_READY", "Unknown ftdi status").
    std::string GetErrorText() const override;
    bool Open(const std::string& name) override;
    bool Close() override;
    bool Read(void* buffer, uint32_t size, uint32_t& count) override;
    bool Write(const void* data, uint32_t size, uint32_t& count) override;

    bool SetTimeouts(uint32_t readMs, uint32_t writeMs);
    // Word length in bits, stop bits code (0 one, 2 two), parity code (0 none).
    bool SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity);
    bool SetBaudRate(uint32_t baud);

    bool IsOpen() const { return port_ != nullptr; }

private:
    bool Note(plat::UsbStatus status) {
        status_ = status;
        return status == plat::kUsbOk;
    }

    std::unique_ptr<plat::UsbSerialPort> port_;
    uint32_t status_ = plat::kUsbOk;
};
