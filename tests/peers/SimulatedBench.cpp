#include "tests/peers/SimulatedBench.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/WaitBound.h"

namespace benchtest {

bool ParseReply(std::string_view text, BenchReply& reply) {
    if (text.size() < 2 || text.back() != ';') return false;
    const char status = text.front();
    if (status != '1' && status != '0' && status != '?') return false;
    reply.status = status;
    reply.payload.clear();
    if (text.size() == 2) return true;
    if (text[1] != ':') return false;
    reply.payload = std::string(text.substr(2, text.size() - 3));
    return true;
}

namespace {

bool NextWord(std::string_view& text, std::string& word) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (start == end) return false;
    word = std::string(text.substr(start, end - start));
    text.remove_prefix(end);
    return true;
}

bool ReadList(std::string_view& text, std::vector<double>& list) {
    std::string word;
    if (!NextWord(text, word)) return false;
    char* end = nullptr;
    const long count = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || count < 0) return false;
    list.clear();
    for (long i = 0; i < count; ++i) {
        if (!NextWord(text, word)) return false;
        list.push_back(std::strtod(word.c_str(), &end));
        if (*end != '\0') return false;
    }
    return true;
}

} // namespace

bool ParseValueLists(std::string_view payload, std::vector<double>& levels, std::vector<double>& frequencies) {
    // Every number, the counts too, is followed by one blank.
    if (payload.empty() || payload.back() != ' ') return false;
    if (!ReadList(payload, levels) || !ReadList(payload, frequencies)) return false;
    return payload == " ";
}

std::string SetConfigurationCommand(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string command = "s:";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) command += ',';
        command += items[i].first + "=" + items[i].second;
    }
    return command + ";";
}

SimulatedBench::SimulatedBench() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no terminal name");
    terminal_ = name;
}

SimulatedBench::~SimulatedBench() { HangUp(); }

void SimulatedBench::HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void SimulatedBench::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t w = ::write(master_, bytes.data(), bytes.size());
        if (w <= 0) throw std::runtime_error("bench write failed");
        bytes.remove_prefix(static_cast<size_t>(w));
    }
}

std::string SimulatedBench::ReadReply() {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::WaitBound();
    for (;;) {
        const size_t end = pending_.find(';');
        if (end != std::string::npos) {
            std::string reply = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            return reply;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return {};
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[512];
        const ssize_t r = ::read(master_, buffer, sizeof buffer);
        if (r > 0) pending_.append(buffer, static_cast<size_t>(r));
        else if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) return {};
    }
}

std::string SimulatedBench::Command(std::string_view bytes) {
    Send(bytes);
    return ReadReply();
}

std::string SimulatedBench::Drain(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[512];
        const ssize_t r = ::read(master_, buffer, sizeof buffer);
        if (r > 0) pending_.append(buffer, static_cast<size_t>(r));
        else break;
    }
    std::string all;
    all.swap(pending_);
    return all;
}

} // namespace benchtest
