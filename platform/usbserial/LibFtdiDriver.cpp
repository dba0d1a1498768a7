#include "platform/usbserial/LibFtdiDriver.h"

#ifdef K2200_HAVE_LIBFTDI

#include <libftdi1/ftdi.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace plat {

namespace {

// A libftdi1 context with nothing open, freed with the owner.
struct ContextDeleter {
    void operator()(ftdi_context* ctx) const { ftdi_free(ctx); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// Open exactly as long as ctx_ is set. Close empties it, and the other methods test it before they
// touch libftdi1.
class LibFtdiPort : public UsbSerialPort {
public:
    LibFtdiPort(Context ctx, std::string serial) : ctx_(std::move(ctx)), serial_(std::move(serial)) {}
    ~LibFtdiPort() override { Close(); }

    UsbStatus GetSerial(std::string& serial) override {
        if (!ctx_) return kUsbInvalidHandle;
        serial = serial_;
        return kUsbOk;
    }
    UsbStatus SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
        if (!ctx_) return kUsbInvalidHandle;
        // Kept in full as the limit for a whole Read. The copy given to libftdi1 is capped because
        // its fields are int, where a value above 0x7FFFFFFF would not fit.
        readTimeoutMs_ = readMs;
        // libftdi1 applies these per USB transfer.
        ctx_->usb_read_timeout = static_cast<int>(std::min<uint32_t>(readMs, 0x7FFFFFFF));
        ctx_->usb_write_timeout = static_cast<int>(std::min<uint32_t>(writeMs, 0x7FFFFFFF));
        return kUsbOk;
    }
    UsbStatus SetTransferSizes(uint32_t inBytes, uint32_t outBytes) override {
        if (!ctx_) return kUsbInvalidHandle;
        // Both sizes are tested before either is applied, so a zero in one leaves the other chunk
        // size unchanged.
        if (inBytes == 0 || outBytes == 0) return kUsbInvalidParameter;
        if (ftdi_read_data_set_chunksize(ctx_.get(), inBytes) < 0) return kUsbInvalidParameter;
        if (ftdi_write_data_set_chunksize(ctx_.get(), outBytes) < 0) return kUsbInvalidParameter;
        return kUsbOk;
    }
    UsbStatus SetLatency(uint8_t ms) override {
        if (!ctx_) return kUsbInvalidHandle;
        const int rc = ftdi_set_latency_timer(ctx_.get(), ms);
        // libftdi1 answers -1 for a latency outside 1 to 255, so ms = 0 ends here.
        if (rc == -1) return kUsbInvalidParameter;
        if (rc == -3) return kUsbDeviceNotOpened;
        return rc < 0 ? kUsbIoError : kUsbOk;
    }
    UsbStatus SetBaudRate(uint32_t baud) override {
        if (!ctx_) return kUsbInvalidHandle;
        // libftdi1 takes the rate as an int, so larger values are refused before the cast.
        if (baud == 0 || baud > 0x7FFFFFFF) return kUsbInvalidBaudRate;
        const int rc = ftdi_set_baudrate(ctx_.get(), static_cast<int>(baud));
        if (rc == -1) return kUsbInvalidBaudRate;
        if (rc == -3) return kUsbDeviceNotOpened;
        return rc < 0 ? kUsbIoError : kUsbOk;
    }
    UsbStatus SetDataFormat(uint8_t wordBits, UsbStopBits stop, UsbParity parity) override {
        if (!ctx_) return kUsbInvalidHandle;
        if (wordBits != 7 && wordBits != 8) return kUsbInvalidParameter;
        // The parity is cast by number, so the values of UsbParity must stay numbered like
        // libftdi1's ftdi_parity_type.
        const int rc = ftdi_set_line_property(ctx_.get(), wordBits == 7 ? BITS_7 : BITS_8,
                                              stop == UsbStopBits::Two ? STOP_BIT_2 : STOP_BIT_1,
                                              static_cast<ftdi_parity_type>(parity));
        // Here -2 is the code for an unavailable device; the latency and baud rate calls use -3
        // for it.
        if (rc == -2) return kUsbDeviceNotOpened;
        return rc < 0 ? kUsbIoError : kUsbOk;
    }
    UsbStatus Read(void* buffer, uint32_t n, uint32_t& got) override {
        got = 0;
        if (!ctx_) return kUsbInvalidHandle;
        // libftdi1 hands back whatever has arrived, possibly nothing: ask
        // again until n bytes are here or the read time-out has passed.
        auto* out = static_cast<unsigned char*>(buffer);
        // One deadline covers the whole call, however many passes it takes. It is tested after a
        // pass, so a time-out of 0 still asks the device once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_);
        while (got < n) {
            const uint32_t want = std::min<uint32_t>(n - got, 0x7FFFFFFF);
            const int rc = ftdi_read_data(ctx_.get(), out + got, static_cast<int>(want));
            // -666 is libftdi1's code for an unavailable device. got keeps the bytes of earlier
            // passes, so a failed read can still have delivered some.
            if (rc < 0) return rc == -666 ? kUsbDeviceNotOpened : kUsbIoError;
            got += static_cast<uint32_t>(rc);
            // For n = 10, passes that bring 4, 0 and 6 bytes end with got = 10. If the deadline
            // passes after the first, the result is kUsbOk with got = 4, so callers must compare
            // got with n.
            if (got >= n || std::chrono::steady_clock::now() >= deadline) break;
            // Pauses only after an empty pass, so the loop does not spin while the line is quiet;
            // when data is flowing it asks again at once.
            if (rc == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return kUsbOk;
    }
    UsbStatus Write(const void* data, uint32_t n, uint32_t& written) override {
        written = 0;
        if (!ctx_) return kUsbInvalidHandle;
        if (n == 0) return kUsbOk;
        // A single call takes at most 0x7FFFFFFF bytes; written tells the caller how many really
        // went out.
        const int rc = ftdi_write_data(ctx_.get(), static_cast<const unsigned char*>(data),
                                       static_cast<int>(std::min<uint32_t>(n, 0x7FFFFFFF)));
        if (rc == -666) return kUsbDeviceNotOpened;
        if (rc < 0) return kUsbFailedToWriteDevice;
        written = static_cast<uint32_t>(rc);
        return kUsbOk;
    }
    UsbStatus Close() override {
        if (!ctx_) return kUsbInvalidHandle;
        const int rc = ftdi_usb_close(ctx_.get());
        // The context is freed even when closing failed, so the port counts as closed either way
        // and a second Close gives kUsbInvalidHandle.
        ctx_.reset();
        return rc < 0 ? kUsbIoError : kUsbOk;
    }

private:
    Context ctx_;
    std::string serial_;
    // Used until SetTimeouts is called.
    uint32_t readTimeoutMs_ = 1000;
};

// Holds nothing but the two ids, which do not change after construction, so one Open leaves no
// state behind for the next.
class LibFtdiDriver : public UsbSerialDriver {
public:
    LibFtdiDriver(uint16_t vendor, uint16_t product) : vendor_(vendor), product_(product) {}

    UsbStatus Open(const std::string& key, UsbOpenBy by, std::unique_ptr<UsbSerialPort>& port) override {
        port.reset();
        // Owned from the start, so the early returns below free it.
        Context ctx(ftdi_new());
        if (!ctx) return kUsbInsufficientResources;
        ftdi_device_list* list = nullptr;
        const int count = ftdi_usb_find_all(ctx.get(), &list, vendor_, product_);
        if (count < 0) return count == -3 ? kUsbInsufficientResources : kUsbIoError;
        // The answer if no device matches; the loop replaces it when it learns something more
        // exact.
        UsbStatus status = kUsbDeviceNotFound;
        std::string serial;
        for (ftdi_device_list* item = list; item; item = item->next) {
            char description[128] = {};
            char serialText[128] = {};
            // A device that cannot be asked (busy, no permission) is not ours to open.
            if (ftdi_usb_get_strings(ctx.get(), item->dev, nullptr, 0, description, sizeof description,
                                     serialText, sizeof serialText) < 0) {
                // An unreadable device might have been the wanted one, so "not found" becomes "not
                // opened". The search goes on: a later match overwrites this with its own result.
                if (status == kUsbDeviceNotFound) status = kUsbDeviceNotOpened;
                continue;
            }
            const char* text = by == UsbOpenBy::Serial ? serialText : description;
            if (key != text) continue;
            const int rc = ftdi_usb_open_dev(ctx.get(), item->dev);
            if (rc == 0) {
                status = kUsbOk;
                // Copied out because serialText ends with this pass. The port reports it from
                // GetSerial even when it was opened by description.
                serial = serialText;
            } else {
                // -12: the bus could not be listed; anything else: found but not opened or claimed.
                status = rc == -12 ? kUsbIoError : kUsbDeviceNotOpened;
            }
            // The first match settles the result, even if it could not be opened; a second device
            // with the same description is not tried.
            break;
        }
        // Freed only after the loop, since ftdi_usb_open_dev needs the device entry from this
        // list.
        ftdi_list_free(&list);
        if (status != kUsbOk) return status;
        port = std::make_unique<LibFtdiPort>(std::move(ctx), std::move(serial));
        return kUsbOk;
    }

private:
    uint16_t vendor_;
    uint16_t product_;
};

} // namespace

// Tells about the build only: make_libftdi_driver can still return null when libftdi1 fails to
// start.
bool libftdi_available() { return true; }

std::shared_ptr<UsbSerialDriver> make_libftdi_driver(uint16_t vendorId, uint16_t productId, std::string& error) {
    // libftdi1 starts libusb here: without USB support it fails now, not at the first open.
    Context probe(ftdi_new());
    if (!probe) {
        error = "libftdi1 cannot start (no USB access)";
        return nullptr;
    }
    // An empty error goes with a valid driver. The probe context is freed on return and is not
    // shared with the driver.
    error.clear();
    return std::make_shared<LibFtdiDriver>(vendorId, productId);
}

} // namespace plat

#else

namespace plat {

bool libftdi_available() { return false; }

std::shared_ptr<UsbSerialDriver> make_libftdi_driver(uint16_t, uint16_t, std::string& error) {
    error = "built without libftdi1";
    return nullptr;
}

} // namespace plat

#endif
