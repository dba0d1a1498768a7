// Preloaded (LD_PRELOAD) into the programs of a unit under test: a process
// whose program file is $K2200_HOLD_PROGRAM waits before its main until the
// test lets it go. It makes the named pipe $K2200_HOLD_DIR/<its pid> and reads
// it to its end: the test lets it go by opening the pipe for writing and
// closing it. A test orders the start-ups of processes that others start (the
// engines that a service starts) by when it lets each go. (Not a stop signal:
// a stopped process whose parent dies gets SIGHUP and SIGCONT from the kernel.)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

__attribute__((constructor)) void hold_at_start() {
    const char* wanted = std::getenv("K2200_HOLD_PROGRAM");
    const char* folder = std::getenv("K2200_HOLD_DIR");
    if (!wanted || !*wanted || !folder || !*folder) return;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = '\0';
    if (std::strcmp(exe, wanted) != 0) return;
    const std::string pipe = std::string(folder) + "/" + std::to_string(::getpid());
    if (::mkfifo(pipe.c_str(), 0600) != 0) return;
    int fd;
    do fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        for (;;) {
            char byte;
            const ssize_t r = ::read(fd, &byte, 1);
            if (r == 0 || (r < 0 && errno != EINTR)) break;
        }
        ::close(fd);
    }
    ::unlink(pipe.c_str());
}

} // namespace
