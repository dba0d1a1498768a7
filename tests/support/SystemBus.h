#pragma once
// The system bus as the tests see it. No test reaches the computer's own: the
// suites' main points DBUS_SYSTEM_BUS_ADDRESS at kNoSystemBus (where no socket
// can be), and a test that wants a bus makes its own and names it with
// ScopedSystemBus. HungSystemBus is a bus that takes every connection and never
// answers, what a busy or restarting login manager looks like at boot.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Below a file, so no socket can be there: every client fails to connect at once.
inline constexpr const char* kNoSystemBus = "unix:path=/dev/null/k2200-tests-have-no-system-bus";

// DBUS_SYSTEM_BUS_ADDRESS set while it lives, then what it was. Set it before
// the code under test starts its threads.
class ScopedSystemBus {
public:
    explicit ScopedSystemBus(const std::string& address) {
        if (const char* old = std::getenv(kName)) saved_ = old;
        ::setenv(kName, address.c_str(), 1);
    }
    ~ScopedSystemBus() {
        if (saved_)
            ::setenv(kName, saved_->c_str(), 1);
        else
            ::unsetenv(kName);
    }
    ScopedSystemBus(const ScopedSystemBus&) = delete;
    ScopedSystemBus& operator=(const ScopedSystemBus&) = delete;

    static constexpr const char* kName = "DBUS_SYSTEM_BUS_ADDRESS";

private:
    std::optional<std::string> saved_;
};

// A unix socket at the path that takes connections and never reads nor
// writes: a client's request waits for an answer that never comes. The
// connections are taken when the counts are asked for (no thread of its own).
class HungSystemBus {
public:
    explicit HungSystemBus(std::string path) : path_(std::move(path)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path_.size() >= sizeof address.sun_path) return;
        path_.copy(address.sun_path, path_.size());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(listener_, 64) == 0;
    }
    ~HungSystemBus() {
        for (int fd : clients_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
        ::unlink(path_.c_str());
    }
    HungSystemBus(const HungSystemBus&) = delete;
    HungSystemBus& operator=(const HungSystemBus&) = delete;

    bool Listening() const { return listening_; }
    std::string Address() const { return "unix:path=" + path_; }

    // The connections made so far.
    int Connections() {
        Take();
        return static_cast<int>(clients_.size());
    }
    // The connections whose client is still there, waiting: a client that
    // ended (its process gone) has hung up.
    int Unanswered() {
        Take();
        int waiting = 0;
        for (int fd : clients_) {
            pollfd p{fd, POLLRDHUP, 0};
            if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP))) continue;
            ++waiting;
        }
        return waiting;
    }

private:
    void Take() {
        if (!listening_) return;
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) clients_.push_back(fd);
    }

    std::string path_;
    int listener_ = -1;
    bool listening_ = false;
    std::vector<int> clients_;
};

// Whether a program of the name is found on PATH (as a child's start finds it).
inline bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// The processes of this one's children (ended ones not yet reaped included)
// whose name is the given one.
inline int ChildrenNamed(const std::string& name) {
    int found = 0;
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc) return -1;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in("/proc/" + pid + "/stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (comm) state ppid ...": the name may hold spaces and brackets.
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string comm = stat.substr(open + 1, close - open - 1);
        std::string state, ppid;
        std::istringstream rest(stat.substr(close + 1));
        rest >> state >> ppid;
        if (comm == name.substr(0, 15) && ppid == self) ++found;
    }
    ::closedir(proc);
    return found;
}

} // namespace testsupport
