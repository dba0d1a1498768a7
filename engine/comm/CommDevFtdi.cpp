/*
 * Opens, configures, reads and writes one USB-serial port, passing results through Note into
 * status_, which decides whether the next transfer or setter may reach the port. Opening and
 * closing a port take BoardLink's FtdiLock; reads, writes and setters run without it, so a long
 * read does not hold up an open elsewhere.
 */
#include "engine/comm/CommDevFtdi.h"

#include <mutex>

#include "engine/sources/BoardLink.h"
#include "platform/usbserial/TtyPort.h"
#include "system/usbserial/FtdiLibrary.h"

CommDevFtdi::~CommDevFtdi() {
    if (port_) {
        std::lock_guard guard(BoardLink::FtdiLock());
        port_->Close();
    }
}

std::string CommDevFtdi::GetErrorText() const { return utils::FtdiLibrary::StatusName(status_); }

bool CommDevFtdi::Open(const std::string& deviceName) {
    name = deviceName;
    std::lock_guard guard(BoardLink::FtdiLock());
    // Closed before the new open, so the same device can be opened again. The close status is
    // dropped; the new open alone sets the status.
    if (port_) {
        // A second open replaces the held device.
        port_->Close();
        port_.reset();
    }
    // A path names a terminal the kernel drives (or a pseudo-terminal).
    if (!deviceName.empty() && deviceName.front() == '/') {
        const plat::UsbStatus status = plat::open_tty_port(deviceName, port_);
        // No port is kept after a failed open, so IsOpen agrees with the status.
        if (status != plat::kUsbOk) port_.reset();
        return Note(status);
    }
    const std::shared_ptr<plat::UsbSerialDriver> driver = plat::usb_serial_driver();
    // Without the driver nothing can be found.
    if (!driver) return Note(plat::kUsbDeviceNotFound);
    const plat::UsbStatus status = driver->Open(deviceName, plat::UsbOpenBy::Description, port_);
    if (status != plat::kUsbOk) port_.reset();
    else if (!port_) return Note(plat::kUsbInvalidHandle);
    return Note(status);
}

bool CommDevFtdi::Close() {
    // With no port the standing status is the answer: true on a fresh object, false after a failed
    // open, whose error text is kept.
    if (!port_) return IsOk();
    std::lock_guard guard(BoardLink::FtdiLock());
    const plat::UsbStatus status = port_->Close();
    port_.reset();
    return Note(status);
}

bool CommDevFtdi::Read(void* buffer, uint32_t size, uint32_t& count) {
    // Set first, so a refused call reports 0 bytes and not the caller's old number.
    count = 0;
    if (!IsOk()) return false;
    if (!port_) return Note(plat::kUsbInvalidHandle);
    return Note(port_->Read(buffer, size, count));
}

bool CommDevFtdi::Write(const void* data, uint32_t size, uint32_t& count) {
    count = 0;
    if (!IsOk()) return false;
    if (!port_) return Note(plat::kUsbInvalidHandle);
    return Note(port_->Write(data, size, count));
}

bool CommDevFtdi::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    if (!IsOk()) return false;
    if (!port_) return Note(plat::kUsbInvalidHandle);
    return Note(port_->SetTimeouts(readMs, writeMs));
}

bool CommDevFtdi::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    if (!IsOk()) return false;
    if (!port_) return Note(plat::kUsbInvalidHandle);
    // Tested before the casts, so no parity above Space and no stop code but 0 or 2 reaches the
    // port. A refusal is stored like a device error and blocks later transfers too.
    if (parity > static_cast<uint8_t>(plat::UsbParity::Space) || (stopBits != 0 && stopBits != 2))
        return Note(plat::kUsbInvalidParameter);
    return Note(port_->SetDataFormat(wordLength, static_cast<plat::UsbStopBits>(stopBits),
                                     static_cast<plat::UsbParity>(parity)));
}

bool CommDevFtdi::SetBaudRate(uint32_t baud) {
    if (!IsOk()) return false;
    if (!port_) return Note(plat::kUsbInvalidHandle);
    return Note(port_->SetBaudRate(baud));
}
