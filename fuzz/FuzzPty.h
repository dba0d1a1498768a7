#pragma once
// A serial board's line for the fuzz targets: a pseudo-terminal linked as
// "<work folder>/com/com<port>" (the COM port folder is pointed there), with
// every answer of the board written into it before the first command, so a
// read that finds nothing has reached the end of the answers.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "fuzz/FuzzSupport.h"
#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "system/serial/SerialCom.h"

namespace fuzz {

class PtyLine {
public:
    // A pseudo-terminal holds 4 KiB: callers pass a few dozen answers at most.
    PtyLine(int port, const uint8_t* answers, size_t size) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("no pseudo-terminal");
        const std::string slavePath = ::ptsname(master_);
        slave_ = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) fail("no pseudo-terminal");
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        const std::string folder = work_dir() + "/com";
        ::mkdir(folder.c_str(), 0700);
        link_ = folder + "/com" + std::to_string(port);
        ::unlink(link_.c_str());
        if (::symlink(slavePath.c_str(), link_.c_str()) != 0) fail("no link to the pseudo-terminal");
        utils::SetComPortFolder(folder);
        if (size > 0 && ::write(master_, answers, size) != static_cast<ssize_t>(size))
            fail("the pseudo-terminal took not every byte");
        for (int i = 0; i < 100000; ++i) {
            int queued = 0;
            if (::ioctl(slave_, FIONREAD, &queued) != 0 || static_cast<size_t>(queued) >= size) break;
            std::this_thread::yield();
        }
    }
    ~PtyLine() {
        ::close(slave_);
        ::close(master_);
        ::unlink(link_.c_str());
    }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Links that give up at once when the answers are used up.
    static std::unique_ptr<utils::ReservationRegistry> Registry() {
        return std::make_unique<utils::ReservationRegistry>([](uint32_t) {}, [](int32_t) {
            auto com = std::make_unique<utils::SerialCom>([](int32_t) {});
            com->SetReadTimeout(1);
            return com;
        });
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string link_;
};

} // namespace fuzz
