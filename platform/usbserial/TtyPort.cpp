/*
 * Runs a terminal device as a serial port. open_tty_port opens it non-blocking, switches it to raw
 * mode and hands the descriptor to a TtyPort, which owns it from then on. Reads and writes never
 * block in the kernel call itself: they wait in poll, for no longer than what is left until a
 * deadline fixed at the start of the call. Line settings are changed by reading the current
 * termios, editing it and writing it back. A negative descriptor marks a closed port, and there is
 * no locking.
 */
#include "platform/usbserial/TtyPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace plat {

namespace {

using TtyClock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as "wait forever". Part milliseconds are
// dropped, so 0.4 ms left counts as 0.
int TtyMsLeft(TtyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TtyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

class TtyPort : public UsbSerialPort {
public:
    TtyPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TtyPort() override { Close(); }

    UsbStatus GetSerial(std::string& serial) override {
        // A terminal gives no serial number here, so the path takes its place; this works on a
        // closed port too.
        serial = path_;
        return kUsbOk;
    }
    UsbStatus SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
        readMs_ = readMs;
        writeMs_ = writeMs;
        return fd_ < 0 ? kUsbInvalidHandle : kUsbOk;
    }
    // The kernel's driver chooses its own transfer sizes and latency.
    UsbStatus SetTransferSizes(uint32_t, uint32_t) override { return fd_ < 0 ? kUsbInvalidHandle : kUsbOk; }
    UsbStatus SetLatency(uint8_t) override { return fd_ < 0 ? kUsbInvalidHandle : kUsbOk; }

    UsbStatus SetBaudRate(uint32_t baud) override {
        uint32_t code = 0;
        // Looked up before the descriptor is tested, so an unlisted rate gives kUsbInvalidBaudRate
        // even on a closed port.
        if (!tty_speed_code(baud, code)) return kUsbInvalidBaudRate;
        return Change([code](termios& tio) {
            return ::cfsetispeed(&tio, code) == 0 && ::cfsetospeed(&tio, code) == 0;
        });
    }

    UsbStatus SetDataFormat(uint8_t wordBits, UsbStopBits stop, UsbParity parity) override {
        if (wordBits != 7 && wordBits != 8) return kUsbInvalidParameter;
        return Change([&](termios& tio) {
            // Clears the old size, stop and parity bits first. The code below only adds bits, so
            // going from Odd to Even would otherwise leave PARODD set.
            tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
            tio.c_cflag |= wordBits == 7 ? CS7 : CS8;
            if (stop == UsbStopBits::Two) tio.c_cflag |= CSTOPB;
            switch (parity) {
            case UsbParity::None: break;
            case UsbParity::Odd: tio.c_cflag |= PARENB | PARODD; break;
            case UsbParity::Even: tio.c_cflag |= PARENB; break;
            // CMSPAR makes the parity bit constant: with PARODD it is always 1 (mark), without it
            // always 0 (space).
            case UsbParity::Mark: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
            case UsbParity::Space: tio.c_cflag |= PARENB | CMSPAR; break;
            }
            return true;
        });
    }

    UsbStatus Read(void* buffer, uint32_t n, uint32_t& got) override {
        got = 0;
        if (fd_ < 0) return kUsbInvalidHandle;
        const auto deadline = TtyClock::now() + std::chrono::milliseconds(readMs_);
        auto* bytes = static_cast<uint8_t*>(buffer);
        while (got < n) {
            pollfd p{fd_, POLLIN, 0};
            // The time left is worked out anew on each pass. With a time-out of 50 ms and 4 of 10
            // bytes in after 10 ms, the next wait is at most 40 ms. A hang-up also wakes poll, and
            // the read below then reports it.
            const int ready = ::poll(&p, 1, TtyMsLeft(deadline));
            if (ready < 0) {
                // A signal cut the wait short; the deadline stands, so retrying does not lengthen
                // the call.
                if (errno == EINTR) continue;
                return kUsbIoError;
            }
            if (ready == 0) break; // the time-out
            const ssize_t r = ::read(fd_, bytes + got, n - got);
            if (r > 0) {
                got += static_cast<uint32_t>(r);
            } else if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
                // Nothing after all; wait again.
            } else {
                // The far end went away (a hang-up reads as 0 or EIO).
                return kUsbIoError;
            }
            // poll with 0 ms still reports waiting data, so without this test a steady trickle of
            // bytes could hold the call past its deadline. A short read returns kUsbOk, with got
            // telling how much came.
            if (TtyMsLeft(deadline) == 0 && got < n) break;
        }
        return kUsbOk;
    }

    UsbStatus Write(const void* data, uint32_t n, uint32_t& written) override {
        written = 0;
        if (fd_ < 0) return kUsbInvalidHandle;
        const auto deadline = TtyClock::now() + std::chrono::milliseconds(writeMs_);
        const auto* bytes = static_cast<const uint8_t*>(data);
        while (written < n) {
            // Tries before looking at the clock, so even a time-out of 0 sends what the kernel
            // will take at once.
            const ssize_t w = ::write(fd_, bytes + written, n - written);
            if (w > 0) {
                written += static_cast<uint32_t>(w);
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) return kUsbIoError;
            pollfd p{fd_, POLLOUT, 0};
            const int left = TtyMsLeft(deadline);
            // Time is up with the output still full: the status is kUsbOk and written is less than
            // n, which the caller must check.
            if (left == 0) break;
            // A poll that times out is not handled here; the loop tries one more write and then
            // stops at the test above.
            if (::poll(&p, 1, left) < 0 && errno != EINTR) return kUsbIoError;
        }
        return kUsbOk;
    }

    UsbStatus Close() override {
        if (fd_ >= 0) {
            ::close(fd_);
            // Keeps a later Close or the destructor from closing a descriptor number that the
            // system has since given to something else. Closing twice is kUsbOk here.
            fd_ = -1;
        }
        return kUsbOk;
    }

private:
    // Applies edit to the terminal's current settings, so whatever it does not touch is preserved.
    // If edit returns false nothing is written back. TCSANOW takes effect at once, without waiting
    // for pending output.
    template <class Edit>
    UsbStatus Change(Edit edit) {
        if (fd_ < 0) return kUsbInvalidHandle;
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return kUsbIoError;
        if (!edit(tio)) return kUsbInvalidParameter;
        return ::tcsetattr(fd_, TCSANOW, &tio) == 0 ? kUsbOk : kUsbIoError;
    }

    int fd_;
    std::string path_;
    // Both time-outs are 0 until SetTimeouts, so a read takes only what has already arrived.
    uint32_t readMs_ = 0;
    uint32_t writeMs_ = 0;
};

} // namespace

// Goes through a table because the B constants are the system's own codes and need not equal the
// rate. code is left alone when the rate is not listed.
bool tty_speed_code(uint32_t baud, uint32_t& code) {
    static constexpr struct {
        uint32_t baud;
        speed_t speed;
    } kSpeeds[] = {{1200, B1200},       {2400, B2400},       {4800, B4800},      {9600, B9600},
                   {19200, B19200},     {38400, B38400},     {57600, B57600},    {115200, B115200},
                   {230400, B230400},   {460800, B460800},   {921600, B921600},  {1000000, B1000000},
                   {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000}};
    for (const auto& entry : kSpeeds) {
        if (entry.baud == baud) {
            code = entry.speed;
            return true;
        }
    }
    return false;
}

UsbStatus open_tty_port(const std::string& path, std::unique_ptr<UsbSerialPort>& port) {
    port.reset();
    // O_NOCTTY keeps the terminal from becoming the process's controlling one, O_NONBLOCK keeps
    // open from waiting for a carrier and makes Read and Write rely on poll, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kUsbDeviceNotFound : kUsbDeviceNotOpened;
    termios tio{};
    // No TtyPort owns the descriptor yet, so the failure paths from here on must close it
    // themselves.
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return kUsbDeviceNotOpened;
    }
    // Raw bytes, the receiver on, modem lines ignored: 8N1 until told otherwise.
    ::cfmakeraw(&tio);
    tio.c_cflag |= CREAD | CLOCAL;
    // With both at 0 the terminal driver adds no waiting of its own. The baud rate stays as the
    // terminal had it until SetBaudRate.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return kUsbDeviceNotOpened;
    }
    port = std::make_unique<TtyPort>(fd, path);
    return kUsbOk;
}

} // namespace plat
