/*
 * Drives one serial port with bounded waits and recovers it when it hangs. Open, Close, ReadByte,
 * Write and the device restart take turns under use_, while the name and the watch times have
 * locks of their own and can be read during a long call. FreezingDetector watches the steps that
 * might block and calls Restart, or the reboot, when one takes too long. state_ links the calls: a
 * successful Open sets 1, a restart turns any value but 0 into 2, and a failed Open in state 2 may
 * end in a reboot of the computer.
 */
#include "system/serial/SerialCom.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "platform/Time.h"
#include "platform/usbserial/TtyPort.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"
#include "system/devices/Devcon.h"
#include "system/process/SystemPower.h"
#include "system/serial/ComPorts.h"
#include "system/threads/FreezingDetector.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UtilsError.h"

namespace utils {

namespace {

// Shared by all links in the process, and off until a program turns it on.
std::atomic<bool> g_rebootOnDeadPort{false};

bool BaudSpeed(int32_t baud, speed_t& speed) {
    uint32_t code = 0;
    // A negative rate is refused before the cast, which would turn -1 into 4294967295.
    if (baud < 0 || !plat::tty_speed_code(static_cast<uint32_t>(baud), code)) return false;
    speed = static_cast<speed_t>(code);
    return true;
}

// Milliseconds left until the deadline, at least 0.
int Remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait forever, so a deadline already passed gives 0, which
    // makes poll check once and return.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

void SerialPortSettings::Read(const std::string& file, const std::string& section) {
    const Tools::Config config(file);
    // A key missing from the section leaves the field as it was, so values set before the call
    // serve as defaults.
    if (const std::string* text = config.FindValue(section, "port")) Tools::ParseLeadingInt(*text, port);
    if (const std::string* text = config.FindValue(section, "baud")) Tools::ParseLeadingInt(*text, baud);
}

std::string SerialPortSettings::ToText() const { return k2200::format("port=%d, baud=%d", port, baud); }

void SerialCom::SetRebootPolicy(bool rebootOnDeadPort) { g_rebootOnDeadPort = rebootOnDeadPort; }

bool SerialCom::RebootPolicy() { return g_rebootOnDeadPort.load(); }

SerialCom::SerialCom()
    : SerialCom([](int32_t port) {
          // The control is looked up at each restart, not when the link is built, so one installed
          // later is still used.
          const std::shared_ptr<DeviceControl> control = GetDeviceControl();
          Devcon::RestartCom(port, control ? control->SysRoot() : std::string("/sys"));
      }) {}

SerialCom::SerialCom(DeviceRestart restart) : restart_(std::move(restart)) {}

// Waits for a call in progress, then closes without a detector or log lines.
SerialCom::~SerialCom() {
    std::lock_guard lock(use_);
    CloseLocked();
}

// A lock apart from use_ lets Restart and the error log read the name while another call is using
// the port.
void SerialCom::SetName(const std::string& name) {
    std::lock_guard lock(nameLock_);
    name_ = name;
}

std::string SerialCom::GetName() const {
    std::lock_guard lock(nameLock_);
    return name_;
}

// no program calls this: the links keep their default watch times; the tests shorten them
void SerialCom::SetWatchTimes(const WatchTimes& times) {
    std::lock_guard lock(timesLock_);
    times_ = times;
}

SerialCom::WatchTimes SerialCom::Times() const {
    std::lock_guard lock(timesLock_);
    return times_;
}

// The last resort for a dead port. With the policy off the reason is still logged, so the log
// shows that a reboot would have been due.
void SerialCom::RebootComputer(const char* why) const {
    const std::string name = GetName();
    if (!RebootPolicy()) {
        k2200::app_log().Logf(0, "%s: %s: computer not restarted (reboot policy off)", name.c_str(), why);
        return;
    }
    k2200::app_log().Logf(0, "%s: %s: restarting the computer", name.c_str(), why);
    SystemShutdown(true);
}

void SerialCom::LogError(const char* what, int err) const {
    k2200::app_log().Logf(0, "%s: %s: %d (%s)", GetName().c_str(), what, err,
                          GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
}

bool SerialCom::Open(const std::string& name, const SerialPortSettings& settings, bool logProgress,
                     bool logErrors) {
    // One copy serves the whole call, so a change through SetWatchTimes can't mix old and new
    // limits.
    const WatchTimes times = Times();
    // Before the lock: a restart started by the detector waits for the lock,
    // so the detector must outlive it (its thread ends only after the restart).
    FreezingDetector watch("xOpen " + name, times.openMs, [this] { Restart(""); });
    std::lock_guard lock(use_);
    SetName(name);
    const int32_t port = settings.port;
    port_ = port;
    if (logProgress) k2200::app_log().Logf(0, "%s: opening...", name.c_str());
    // An Open on a link that is already open starts afresh with a new descriptor, so the new
    // settings take full effect.
    CloseLocked();

    const std::string path = ComPortPath(port);
    // The shared way out of a failed open: it ends the watch, logs if asked, closes what was
    // opened and judges whether the port is dead. errno is passed as an argument, so it is read
    // before any of these steps can change it.
    auto fail = [&](const char* what, int err) {
        watch.Finish();
        if (logErrors) LogError(what, err);
        CloseLocked();
        // In state 2 the port has been restarted and has not opened since. Failures are tolerated
        // until recoveryMs has passed, because the device may need time to come back.
        if (state_.load() == 2) {
            // Unsigned subtraction stays right when a 32-bit tick count wraps: a restart at
            // 0xFFFFFF00 and a failure at 0x100 are 512 ms apart.
            const uint32_t elapsed = plat::tick_count() - restartTick_.load();
            k2200::app_log().Logf(0, "%s: Couldn't open after restarting port (timeout elapsed = %d", name.c_str(),
                                  elapsed > times.recoveryMs ? 1 : 0);
            if (elapsed > times.recoveryMs) RebootComputer("port dead after restart");
        }
        return false;
    };

    // Non-blocking, so that neither the open nor a read or write can hang on
    // the line; the waits are bounded by poll.
    watch.Begin("xOpen " + name, times.openMs);
    // O_NOCTTY keeps the line from becoming the program's controlling terminal, and O_CLOEXEC
    // keeps it out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("error while opening port", errno);
    fd_ = fd;
    // No sharing of the port with other programs (root is not held back).
    ::ioctl(fd, TIOCEXCL);
    watch.Finish();

    termios tio{};
    watch.Begin("xGetCommState " + name, times.configureMs);
    if (::tcgetattr(fd, &tio) != 0) return fail("error while configuring port (tcgetattr)", errno);
    watch.Finish();
    speed_t speed;
    if (!BaudSpeed(settings.baud, speed)) return fail("error while configuring port (baud rate)", EINVAL);
    ::cfmakeraw(&tio);
    // Eight data bits, no parity, one stop bit and no RTS/CTS handshake. CSIZE is a mask and must
    // be cleared before CS8 is set. CLOCAL ignores the carrier line, and CREAD turns the receiver
    // on.
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // cfmakeraw clears IXON but not the other two. With software flow control off, the bytes 0x11
    // and 0x13 travel as plain data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero a read returns at once with what is there; the waiting is left to poll in
    // ReadByte.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    watch.Begin("xSetCommState " + name, times.configureMs);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail("error while configuring port (tcsetattr)", errno);
    // DTR and RTS on; a line without modem lines (a pseudo-terminal) has none to set.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    watch.Finish();

    // Also ends state 2, so an earlier restart no longer counts against the port.
    state_ = 1;
    if (logProgress) k2200::app_log().Logf(0, "%s: opened...", name.c_str());
    return true;
}

void SerialCom::CloseLocked() {
    // The exchange takes the descriptor out in one step, so it is closed once and IsOpen never
    // reports a descriptor that is already closed.
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    // The exclusive flag would otherwise outlive us while another opener holds the line.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool SerialCom::Close() {
    if (!IsOpen()) return true;
    const std::string name = GetName();
    // Built before the lock is taken and so destroyed after it is released, as in Open: a restart
    // begun by the detector needs that lock.
    FreezingDetector watch("Close " + name, Times().closeMs, [this] { Restart(""); });
    std::lock_guard lock(use_);
    // Another thread may have closed the port between the check above and the lock; that counts as
    // success.
    const int fd = fd_.exchange(-1);
    if (fd < 0) return true;
    k2200::app_log().Logf(0, "%s: closing...", name.c_str());
    watch.Begin();
    ::ioctl(fd, TIOCNXCL);
    const int result = ::close(fd);
    // Saved at once, since ending the watch and writing the log may change errno.
    const int err = errno;
    watch.Finish();
    k2200::app_log().Logf(0, "%s: closed", name.c_str());
    // The link counts as closed even after an error. Linux frees the descriptor in that case too,
    // and a second close could hit a file opened since.
    if (result != 0) {
        LogError("error while closing com", err);
        return false;
    }
    return true;
}

// Restarts the device behind the port without reopening it; the next Open does that. It may run on
// a caller's thread or from a detector.
void SerialCom::Restart(const std::string& reason) {
    const std::string name = GetName();
    if (reason.empty())
        k2200::app_log().Logf(0, "%s: restarting port", name.c_str());
    else
        k2200::app_log().Logf(0, "%s: restarting port (%s)", name.c_str(), reason.c_str());
    // Only one restart runs at a time. A second caller returns at once without waiting for the
    // first to end.
    if (restarting_.exchange(true)) {
        k2200::app_log().Logf(0, "%s: restarting from another thread", name.c_str());
        return;
    }
    bool failed = false;
    {
        FreezingDetector watch("Restart " + name, Times().restartMs,
                               [this] { RebootComputer("restart of the port hangs"); });
        // Waits for the holder's call in progress; its time-outs bound the wait.
        std::lock_guard lock(use_);
        try {
            // Begun once the lock is held, so that this stretch covers the device restart and not
            // the wait for another call.
            watch.Begin();
            restart_(port_.load());
            watch.Finish();
            // With state_ still 0 the port has never been opened, so a later failure to open is
            // not taken for a port that died.
            if (state_.load() != 0) {
                state_ = 2;
                restartTick_ = plat::tick_count();
            }
            k2200::app_log().Logf(0, "%s: port restarted", name.c_str());
        } catch (...) {
            // Devcon throws UtilsError when the device is missing or stays down.
            watch.Finish();
            k2200::app_log().Logf(0, "%s: Error while reseting port", name.c_str());
            failed = true;
        }
    }
    restarting_ = false;
    // Done after the block, when the lock is free, the detector is gone and restarting_ is
    // cleared.
    if (failed) RebootComputer("restart of the port failed");
}

// Waits for one byte up to the read timeout. After false, lastError_ is 0 for a plain timeout and
// an error number otherwise; a successful read leaves it unchanged.
bool SerialCom::ReadByte(uint8_t& byte) {
    std::lock_guard lock(use_);
    const int fd = fd_.load();
    if (fd < 0) {
        lastError_ = EBADF;
        return false;
    }
    // Fixed before the loop, so retries share one time limit: with 250 ms allowed and a signal
    // after 100 ms, the next poll waits about 150 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs_.load());
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            lastError_ = errno;
            return false;
        }
        if (ready == 0) {
            lastError_ = 0;
            return false;
        }
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1) return true;
        // Readiness is only a hint: the read may still find nothing or be interrupted, and then
        // the wait goes on.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // A hang-up or an error: the line is gone until it is opened again.
        lastError_ = n < 0 ? errno : EIO;
        return false;
    }
}

// Sends the whole block or returns false. After a failure some leading bytes may already have gone
// out, and their number is not reported.
bool SerialCom::Write(const void* data, size_t length) {
    std::lock_guard lock(use_);
    const int fd = fd_.load();
    if (fd < 0) {
        lastError_ = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // One deadline covers the whole block, however many pieces it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    size_t done = 0;
    while (done < length) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // Zero from poll means the time ran out, which is recorded as error 0 just as in ReadByte.
        if (ready <= 0) {
            lastError_ = ready < 0 ? errno : 0;
            return false;
        }
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            lastError_ = n < 0 ? errno : EIO;
            return false;
        }
        // The driver may accept only part of the data: if it takes 4 of 10 bytes, the next round
        // offers the remaining 6 from offset 4.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace utils
