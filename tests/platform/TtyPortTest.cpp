/*
 * Runs the serial port against a pseudo-terminal whose master side the test holds, so real
 * terminal reads and writes are exercised without hardware. PtyEnd supplies the path that
 * open_tty_port opens, and then plays the remote device by sending, receiving and hanging up. The
 * other tests cover paths that must not open and the lookup of line speeds.
 */
#include "platform/usbserial/TtyPort.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/Eventually.h"

namespace {

// The far end of a pseudo-terminal; the port opens its terminal by path.
class PtyEnd {
public:
    PtyEnd() {
        // grantpt and unlockpt have to succeed before the terminal side can be opened by its path.
        // O_NOCTTY keeps it from becoming the controlling terminal of the test process.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        char name[128] = {};
        EXPECT_EQ(::ptsname_r(master_, name, sizeof name), 0);
        terminal_ = name;
    }
    ~PtyEnd() { Close(); }
    // Setting master_ to -1 lets the destructor run after a test has already hung up, without
    // closing the descriptor twice.
    void Close() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    const std::string& Terminal() const { return terminal_; }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // n bytes, or what came of them up to the suite's bound.
    std::string Receive(size_t n) {
        std::string got;
        testsupport::Eventually([&] {
            pollfd p{master_, POLLIN, 0};
            char buffer[256];
            // The zero time-out keeps a round from waiting. Bytes can arrive in pieces, so each
            // round appends to what earlier ones got.
            const ssize_t r = ::poll(&p, 1, 0) == 1 ? ::read(master_, buffer, sizeof buffer) : 0;
            if (r > 0) got.append(buffer, static_cast<size_t>(r));
            return got.size() >= n;
        });
        return got;
    }

private:
    int master_ = -1;
    std::string terminal_;
};

TEST(TtyPort, RawBytesBothWaysWithTimeouts) {
    PtyEnd far;
    std::unique_ptr<plat::UsbSerialPort> port;
    ASSERT_EQ(plat::open_tty_port(far.Terminal(), port), plat::kUsbOk);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->SetTimeouts(100, 100), plat::kUsbOk);
    EXPECT_EQ(port->SetDataFormat(8, plat::UsbStopBits::One, plat::UsbParity::None), plat::kUsbOk);
    EXPECT_EQ(port->SetBaudRate(115200), plat::kUsbOk);
    // Both refused settings leave the port usable, as the transfers below show.
    EXPECT_EQ(port->SetBaudRate(12345), plat::kUsbInvalidBaudRate);
    EXPECT_EQ(port->SetDataFormat(5, plat::UsbStopBits::One, plat::UsbParity::None), plat::kUsbInvalidParameter);

    // Raw: CR, LF, ';' and bytes above 127 pass unchanged in both directions.
    const std::string bytes = std::string("v;\r\n\x03\xff\x00x", 8);
    uint32_t written = 0;
    // The data holds a NUL, so its length is passed explicitly. With usual terminal settings 0x03
    // would raise an interrupt and a received CR would become LF.
    ASSERT_EQ(port->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), written), plat::kUsbOk);
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(far.Receive(bytes.size()), bytes);

    far.Send(bytes);
    char buffer[16] = {};
    uint32_t got = 0;
    ASSERT_EQ(port->Read(buffer, static_cast<uint32_t>(bytes.size()), got), plat::kUsbOk);
    EXPECT_EQ(std::string(buffer, got), bytes);

    // Nothing to read: the time-out ends the read without an error.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(port->Read(buffer, 1, got), plat::kUsbOk);
    EXPECT_EQ(got, 0u);
    // The limit is 10 ms under the 100 ms time-out, so a wait that ends slightly early still
    // passes.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));

    // The far end gone: an I/O error, not a silent time-out.
    far.Close();
    EXPECT_EQ(port->Read(buffer, 1, got), plat::kUsbIoError);
    EXPECT_EQ(port->Close(), plat::kUsbOk);
    EXPECT_EQ(port->Read(buffer, 1, got), plat::kUsbInvalidHandle);
}

TEST(TtyPort, OnlyTerminalsOpen) {
    testsupport::TempDir dir;
    std::unique_ptr<plat::UsbSerialPort> port;
    EXPECT_EQ(plat::open_tty_port(dir.File("none"), port), plat::kUsbDeviceNotFound);
    EXPECT_FALSE(port);
    testsupport::WriteFile(dir.File("plain"), "x");
    EXPECT_EQ(plat::open_tty_port(dir.File("plain"), port), plat::kUsbDeviceNotOpened);
    EXPECT_FALSE(port);
}

TEST(TtyPort, SpeedCodes) {
    uint32_t code = 0;
    EXPECT_TRUE(plat::tty_speed_code(115200, code));
    EXPECT_TRUE(plat::tty_speed_code(9600, code));
    // Zero is refused although termios has a B0 code, which means hang up. 115201 shows that
    // speeds must match exactly and are not rounded.
    EXPECT_FALSE(plat::tty_speed_code(0, code));
    EXPECT_FALSE(plat::tty_speed_code(115201, code));
}

} // namespace
