/*
 * Simulates the USB-serial layer in memory. Open looks a device up among those added and wraps it
 * in a port that shares ownership of both driver and device. A port call is logged in the driver
 * first, then may be refused, and only after that reaches the device or the link settings. A port
 * takes its own lock before the driver's, and the driver holds no lock of its own when it closes a
 * port, so the two locks are taken in one order.
 */
#include "platform/usbserial/FakeUsbSerial.h"

#include <algorithm>

namespace plat {

namespace {

// One opened device. Its lock is held for the length of a call, including the device's OnRead,
// OnWrite and OnClose; the mutex is not recursive, so a device must not call back into its port
// from those.
class FakePort : public UsbSerialPort {
public:
    FakePort(std::shared_ptr<FakeUsbDriver> driver, std::shared_ptr<FakeUsbDevice> device)
        : driver_(std::move(driver)), device_(std::move(device)) {}
    // Dropping a port counts as closing it. After an explicit Close this second one returns early,
    // so the driver's count of open ports falls once per port.
    ~FakePort() override { Close(); }

    UsbStatus GetSerial(std::string& serial) override {
        std::lock_guard guard(lock_);
        // s has no initial value: it is read only when Check returned true, and Check sets it in
        // that case.
        if (UsbStatus s; Check(FakeUsbCall::GetSerial, "GetSerial", s)) return s;
        serial = device_->Serial();
        return kUsbOk;
    }
    UsbStatus SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
        std::lock_guard guard(lock_);
        if (UsbStatus s; Check(FakeUsbCall::SetTimeouts, Text("SetTimeouts", readMs, writeMs), s)) return s;
        link_.readTimeoutMs = readMs;
        link_.writeTimeoutMs = writeMs;
        // The port keeps the full set of settings and hands over a complete copy, so changing one
        // value does not reset the others in the driver.
        driver_->UpdateLink(link_);
        return kUsbOk;
    }
    UsbStatus SetTransferSizes(uint32_t inBytes, uint32_t outBytes) override {
        std::lock_guard guard(lock_);
        if (UsbStatus s; Check(FakeUsbCall::SetTransferSizes, Text("SetTransferSizes", inBytes, outBytes), s))
            return s;
        link_.inBytes = inBytes;
        link_.outBytes = outBytes;
        driver_->UpdateLink(link_);
        return kUsbOk;
    }
    UsbStatus SetLatency(uint8_t ms) override {
        std::lock_guard guard(lock_);
        if (UsbStatus s; Check(FakeUsbCall::SetLatency, Text("SetLatency", ms), s)) return s;
        link_.latencyMs = ms;
        driver_->UpdateLink(link_);
        return kUsbOk;
    }
    UsbStatus SetBaudRate(uint32_t baud) override {
        std::lock_guard guard(lock_);
        if (UsbStatus s; Check(FakeUsbCall::SetBaudRate, Text("SetBaudRate", baud), s)) return s;
        link_.baud = baud;
        driver_->UpdateLink(link_);
        return kUsbOk;
    }
    UsbStatus SetDataFormat(uint8_t wordBits, UsbStopBits stop, UsbParity parity) override {
        std::lock_guard guard(lock_);
        if (UsbStatus s; Check(FakeUsbCall::SetDataFormat,
                               Text("SetDataFormat", wordBits, static_cast<uint32_t>(stop),
                                    static_cast<uint32_t>(parity)),
                               s))
            return s;
        // Tested after Check, so a refused format is still in the call record and can use up a
        // planned failure; the link settings stay as they were.
        if (wordBits != 7 && wordBits != 8) return kUsbInvalidParameter;
        link_.wordBits = wordBits;
        link_.stop = stop;
        link_.parity = parity;
        driver_->UpdateLink(link_);
        return kUsbOk;
    }
    UsbStatus Read(void* buffer, uint32_t n, uint32_t& got) override {
        std::lock_guard guard(lock_);
        // Cleared before Check, so a planned failure or a closed port reports zero bytes.
        got = 0;
        if (UsbStatus s; Check(FakeUsbCall::Read, Text("Read", n), s)) return s;
        UsbStatus status = device_->OnRead(static_cast<uint8_t*>(buffer), n, got);
        // Caps what the device claims: with n = 8 and a device that reports 12, the caller sees 8.
        // The device's status is passed on unchanged, along with the count.
        got = std::min(got, n);
        return status;
    }
    UsbStatus Write(const void* data, uint32_t n, uint32_t& written) override {
        std::lock_guard guard(lock_);
        written = 0;
        if (UsbStatus s; Check(FakeUsbCall::Write, Text("Write", n), s)) return s;
        UsbStatus status = device_->OnWrite(static_cast<const uint8_t*>(data), n, written);
        written = std::min(written, n);
        return status;
    }
    UsbStatus Close() override {
        std::lock_guard guard(lock_);
        // A repeated Close is not recorded, unlike other calls on a closed port, which Check logs
        // before refusing them.
        if (closed_) return kUsbInvalidHandle;
        closed_ = true;
        UsbStatus status = kUsbOk;
        driver_->Record("Close");
        // A planned failure changes only the returned status. The device is still told and the
        // count still drops, so a failed Close leaves the port closed. Without a planned failure
        // status stays kUsbOk.
        driver_->TakeFailure(FakeUsbCall::Close, status);
        device_->OnClose();
        driver_->PortClosed();
        return status;
    }

private:
    static std::string Text(const char* name, uint32_t a) { return std::string(name) + "(" + std::to_string(a) + ")"; }
    static std::string Text(const char* name, uint32_t a, uint32_t b) {
        return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
    }
    static std::string Text(const char* name, uint32_t a, uint32_t b, uint32_t c) {
        return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
    }
    // Records the call; true when it must fail (status set), also on a closed port.
    bool Check(FakeUsbCall call, const std::string& text, UsbStatus& status) {
        driver_->Record(text);
        // Comes before TakeFailure, so a call on a closed port does not use up a planned failure.
        if (closed_) {
            status = kUsbInvalidHandle;
            return true;
        }
        return driver_->TakeFailure(call, status);
    }

    std::mutex lock_;
    std::shared_ptr<FakeUsbDriver> driver_;
    std::shared_ptr<FakeUsbDevice> device_;
    FakeUsbLink link_;
    bool closed_ = false;
};

} // namespace

void FakeUsbDriver::Add(std::shared_ptr<FakeUsbDevice> device) {
    std::lock_guard guard(lock_);
    devices_.push_back(std::move(device));
}

// no program calls this: the simulated driver's record, read by the tests
void FakeUsbDriver::RemoveAll() {
    std::lock_guard guard(lock_);
    devices_.clear();
}

UsbStatus FakeUsbDriver::Open(const std::string& key, UsbOpenBy by, std::unique_ptr<UsbSerialPort>& port) {
    // Destroys a port the caller still holds, which puts its "Close" in the record ahead of this
    // "Open". It must happen without lock_, because that Close locks the driver too.
    port.reset();
    // Record and TakeFailure lock for themselves, so both run before the guard below is taken;
    // holding it here would deadlock.
    Record("Open(" + std::to_string(static_cast<uint32_t>(by)) + "," + key + ")");
    UsbStatus status = kUsbOk;
    if (TakeFailure(FakeUsbCall::Open, status)) return status;
    std::shared_ptr<FakeUsbDevice> found;
    {
        std::lock_guard guard(lock_);
        // Devices are tried in the order they were added and the first match wins. Any value of by
        // other than Serial compares the description.
        for (const auto& device : devices_) {
            const std::string text = by == UsbOpenBy::Serial ? device->Serial() : device->Description();
            if (text == key) {
                found = device;
                break;
            }
        }
        if (!found) return kUsbDeviceNotFound;
        ++openPorts_;
        // A new port starts from default settings, so Link() does not show those of an earlier
        // port.
        link_ = FakeUsbLink{};
    }
    // Called with the driver unlocked, so a device may use the driver from OnOpen. found keeps it
    // alive even if RemoveAll runs meanwhile.
    found->OnOpen();
    // shared_from_this needs a driver that is itself owned by a shared_ptr. The port then keeps
    // the driver alive for its later calls.
    port = std::make_unique<FakePort>(shared_from_this(), found);
    return kUsbOk;
}

// Each entry works once. With skip = 2 two calls of that kind pass, the third returns status, and
// the fourth passes again.
void FakeUsbDriver::Fail(FakeUsbCall call, UsbStatus status, uint32_t skip) {
    std::lock_guard guard(lock_);
    failures_.push_back({call, status, skip});
}

// no program calls this: the simulated driver's record, read by the tests
std::vector<std::string> FakeUsbDriver::Calls() const {
    std::lock_guard guard(lock_);
    return calls_;
}

// no program calls this: the simulated driver's record, read by the tests
void FakeUsbDriver::ClearCalls() {
    std::lock_guard guard(lock_);
    calls_.clear();
}

// no program calls this: the simulated driver's record, read by the tests
std::vector<std::string> FakeUsbDriver::CallsOf(const std::string& name) const {
    std::lock_guard guard(lock_);
    std::vector<std::string> out;
    // The name must match up to the end or up to the bracket: "SetLatency" finds "SetLatency(100)"
    // and "Close" finds "Close", but "Set" finds neither.
    for (const auto& call : calls_)
        if (call.compare(0, name.size(), name) == 0 && (call.size() == name.size() || call[name.size()] == '('))
            out.push_back(call);
    return out;
}

FakeUsbLink FakeUsbDriver::Link() const {
    std::lock_guard guard(lock_);
    return link_;
}

// no program calls this: the simulated driver's record, read by the tests
int FakeUsbDriver::OpenPorts() const {
    std::lock_guard guard(lock_);
    return openPorts_;
}

void FakeUsbDriver::Record(std::string call) {
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
}

// Finds the first entry for this kind of call whose skip has run out, hands over its status and
// removes it. Leaves status untouched when it returns false, which Open and Close rely on.
bool FakeUsbDriver::TakeFailure(FakeUsbCall call, UsbStatus& status) {
    std::lock_guard guard(lock_);
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->call != call) continue;
        if (it->skip > 0) {
            // Counts this call against the entry, then looks further, since a later entry may be
            // due already. With skips 1 and 0 queued, the first call takes the second entry and
            // the next call takes the first.
            --it->skip;
            continue;
        }
        status = it->status;
        failures_.erase(it);
        return true;
    }
    return false;
}

void FakeUsbDriver::UpdateLink(const FakeUsbLink& link) {
    std::lock_guard guard(lock_);
    link_ = link;
}

void FakeUsbDriver::PortClosed() {
    std::lock_guard guard(lock_);
    --openPorts_;
}

} // namespace plat
