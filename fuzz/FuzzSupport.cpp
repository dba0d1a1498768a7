/*
 * Gives fuzz targets a private folder, file round trips and loopback sockets. The folder is
 * created by the first call to work_dir, and write_input builds its paths on it. Failing to make
 * the folder or write the input aborts the run, while the read and socket helpers report failure
 * through their return value.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "core/log/Logger.h"

namespace fuzz {
namespace {

struct WorkDir {
    std::string path;
    WorkDir() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "k2200-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~WorkDir() {
        // With an error code remove_all reports failure without a filesystem exception, which
        // would end the process if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& work_dir() {
    static WorkDir dir;
    return dir.path;
}

std::string write_input(const uint8_t* data, size_t size, std::string_view name) {
    std::string path = work_dir() + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing before the check flushes the buffer, so a write that fails only then is still
    // noticed.
    out.close();
    if (!out) {
        std::perror("fuzz: cannot write the input file");
        std::abort();
    }
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::string();
    // The file was opened at its end, so tellg gives its size; a failed tellg returns -1, which
    // becomes 0.
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

int loopback_socket(int type, uint16_t& port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port is still 0 here, so the system picks a free one and getsockname reads it back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (type == SOCK_STREAM && ::listen(fd, 8) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

bool peer_is_own_socket(int fd) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET)
        return false;
    std::error_code ec;
    // Each entry's name is a descriptor number. If the folder cannot be opened, the loop runs zero
    // times and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int other = std::atoi(entry.path().filename().c_str());
        if (other == fd) continue;
        sockaddr_in local{};
        length = sizeof local;
        // Descriptors that are not sockets fail getsockname and are passed over. Both addresses
        // are in network byte order, so they compare without conversion.
        if (::getsockname(other, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET &&
            local.sin_port == peer.sin_port && local.sin_addr.s_addr == peer.sin_addr.s_addr)
            return true;
    }
    return false;
}

void quiet_log() {
    static bool done = false;
    if (done) return;
    done = true;
    // Levels at or above 0 are the real messages; nothing is opened anyway,
    // this only saves the formatting.
    k2200::app_log().SetThreshold(-1);
}

} // namespace fuzz
