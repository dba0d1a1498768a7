#include "system/process/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace utils {

namespace {

constexpr const char* kDumpName = "dump.dmp";
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Set before any crash: the handler only reads it.
char dump_path[4096];
std::vector<char> alternate_stack;

void write_text(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void write_number(int fd, int value) {
    char digits[16];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (value < 0) digits[--i] = '-';
    write_text(fd, digits + i);
}

extern "C" void on_crash_signal(int signal) { CrashDumpFilter(signal); }

} // namespace

void CrashDumpFilter(int signal) {
    const int fd = ::open(dump_path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd >= 0) {
        write_text(fd, "Crash: signal ");
        write_number(fd, signal);
        write_text(fd, " (");
        write_text(fd, strsignal(signal));
        write_text(fd, ")\n");
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The default course: the signal again with its default action.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

std::string CrashDumpPath() { return dump_path; }

void InstallCrashHandler(const std::string& folder) {
    std::string path = folder.empty()           ? std::string(kDumpName)
                       : folder.back() == '/' ? folder + kDumpName
                                              : folder + "/" + kDumpName;
    if (path.size() >= sizeof dump_path) path = kDumpName;
    std::memcpy(dump_path, path.c_str(), path.size() + 1);

    // backtrace loads its unwinder on first use: not inside the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    // A signal stack, so an overflowed stack still gets its dump. A thread
    // that has one already (a sanitizer's runtime gives each thread its own,
    // and frees it at the thread's end) keeps it: ours goes only where none is.
    stack_t current{};
    if (alternate_stack.empty() && ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        alternate_stack.resize(static_cast<size_t>(SIGSTKSZ) * 4);
        stack_t stack{};
        stack.ss_sp = alternate_stack.data();
        stack.ss_size = alternate_stack.size();
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = on_crash_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

} // namespace utils
