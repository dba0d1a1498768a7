#pragma once
// A driver of the USB-serial layer for tests: it opens simulated devices that
// the test adds, keeps every call it saw in order ("Open(2,QR7)",
// "SetLatency(100)", ...), remembers the link settings of the last port and
// can make chosen calls fail with a status. The simulated device decides what
// a read returns; a read that gets fewer bytes than asked stands for a read
// whose time-out passed, so no test waits for a time-out.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usbserial/UsbSerial.h"

namespace plat {

class FakeUsbDevice {
public:
    virtual ~FakeUsbDevice() = default;
    virtual std::string Description() const = 0;
    virtual std::string Serial() const = 0;
    // The host wrote n bytes; accepted says how many the device took.
    virtual UsbStatus OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) = 0;
    // Up to n bytes for the host; fewer means the read time-out passed.
    virtual UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) = 0;
    virtual void OnOpen() {}
    virtual void OnClose() {}
};

enum class FakeUsbCall {
    Open, GetSerial, SetTimeouts, SetTransferSizes, SetLatency, SetBaudRate, SetDataFormat, Read, Write, Close
};

struct FakeUsbLink {
    uint32_t readTimeoutMs = 0;
    uint32_t writeTimeoutMs = 0;
    uint32_t inBytes = 0;
    uint32_t outBytes = 0;
    uint8_t latencyMs = 0;
    uint32_t baud = 0;
    uint8_t wordBits = 0;
    UsbStopBits stop = UsbStopBits::One;
    UsbParity parity = UsbParity::None;
};

class FakeUsbDriver : public UsbSerialDriver, public std::enable_shared_from_this<FakeUsbDriver> {
public:
    void Add(std::shared_ptr<FakeUsbDevice> device);
    void RemoveAll();

    UsbStatus Open(const std::string& key, UsbOpenBy by, std::unique_ptr<UsbSerialPort>& port) override;

    // The (skip + 1)-th call of that kind from now returns status instead of
    // reaching the device (a failed read or write moves no bytes).
    void Fail(FakeUsbCall call, UsbStatus status, uint32_t skip = 0);

    std::vector<std::string> Calls() const;
    void ClearCalls();
    // The calls of one kind only, as in Calls().
    std::vector<std::string> CallsOf(const std::string& name) const;
    FakeUsbLink Link() const;
    int OpenPorts() const;

    // Used by the fake's ports.
    void Record(std::string call);
    bool TakeFailure(FakeUsbCall call, UsbStatus& status);
    void UpdateLink(const FakeUsbLink& link);
    void PortClosed();

private:
    struct Failure {
        FakeUsbCall call;
        UsbStatus status;
        uint32_t skip;
    };
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<FakeUsbDevice>> devices_;
    std::vector<std::string> calls_;
    std::vector<Failure> failures_;
    FakeUsbLink link_;
    int openPorts_ = 0;
};

} // namespace plat
