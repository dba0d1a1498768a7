#pragma once
// A board at the far end of a pseudo-terminal, written from its own idea of
// the line protocol: a command is letters, digits and ':' ended by ';'; the
// answer is "OK" followed by the command's body and ';'. Anything else counts
// as garbled and is answered "ERR:2;". The terminal end is linked as
// "<folder>/com<port>", where the serial links look for COM port n.
//
// Simulated boards give a responder of their own instead: it gets each command
// without its ';' and returns the bytes to send (empty: silence).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace serialtest {

class PtyPeer {
public:
    using Responder = std::function<std::string(const std::string& command)>;

    PtyPeer(const std::filesystem::path& folder, int port, Responder responder = {})
        : responder_(std::move(responder)) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no terminal name");
        terminal_ = name;
        // Held open so that the line keeps its settings between the links' opens.
        keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        link_ = folder / ("com" + std::to_string(port));
        std::filesystem::create_symlink(terminal_, link_);
        thread_ = std::thread([this] { Run(); });
    }

    ~PtyPeer() {
        stop_ = true;
        thread_.join();
        std::error_code ec;
        std::filesystem::remove(link_, ec);
        if (keeper_ >= 0) ::close(keeper_);
        if (master_ >= 0) ::close(master_);
    }

    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& Terminal() const { return terminal_; }

    // The answer to this command waits this long.
    void DelayAnswer(const std::string& command, int ms) {
        std::lock_guard lock(mutex_);
        delays_[command] = ms;
    }
    // Set just before the answer to a delayed command is sent.
    bool DelayedAnswerSent() const { return delayedSent_.load(); }

    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    int Garbled() const { return garbled_.load(); }

private:
    void Run() {
        std::string pending;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != ';') {
                    pending += buffer[i];
                    continue;
                }
                Answer(pending);
                pending.clear();
            }
        }
    }

    void Answer(const std::string& command) {
        bool valid = !command.empty();
        for (const char c : command)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':') valid = false;
        int delay = 0;
        {
            std::lock_guard lock(mutex_);
            commands_.push_back(command);
            if (const auto it = delays_.find(command); it != delays_.end()) delay = it->second;
        }
        if (delay > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            delayedSent_ = true;
        }
        std::string answer;
        if (responder_) {
            answer = responder_(command);
        } else {
            if (!valid) ++garbled_;
            answer = valid ? "OK" + command + ";" : "ERR:2;";
        }
        size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(master_, answer.data() + done, answer.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    int master_ = -1;
    int keeper_ = -1;
    std::string terminal_;
    std::filesystem::path link_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> delayedSent_{false};
    std::atomic<int> garbled_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    std::map<std::string, int> delays_;
    Responder responder_;
    std::thread thread_;
};

} // namespace serialtest
