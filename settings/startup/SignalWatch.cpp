/*
 * Turns process signals into plain function calls on one thread. Block masks the signals in the
 * calling thread, and threads created later inherit that mask, so it has to run first. Start then
 * opens a signalfd for the same signals and runs a worker that sleeps in poll on it and on the
 * stop descriptor. The destructor wakes the worker and closes the signal descriptor once the
 * thread has ended.
 */
#include "settings/startup/SignalWatch.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace startup {

namespace {

sigset_t signal_set(std::initializer_list<int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals) sigaddset(&set, s);
    return set;
}

} // namespace

void SignalWatch::Block(std::initializer_list<int> signals) {
    const sigset_t set = signal_set(signals);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SignalWatch::Start(std::initializer_list<int> signals, std::function<void(int)> handler) {
    set_ = signal_set(signals);
    signalFd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
    thread_.Start([this, handler = std::move(handler)] {
        if (signalFd_ < 0 || !stop_.IsValid()) {
            // Without the descriptors: look for the stop now and then.
            const timespec pause{0, 200'000'000};
            while (thread_.ShouldRun()) {
                // Returns -1 when the 200 ms pass without a signal, so a stop is noticed about
                // five times a second.
                const int signal = sigtimedwait(&set_, nullptr, &pause);
                ++wakeUps_;
                if (signal > 0) handler(signal);
            }
            return;
        }
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}};
        while (thread_.ShouldRun()) {
            const int ready = ::poll(fds, 2, -1);
            ++wakeUps_;
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
            signalfd_siginfo info;
            // The descriptor does not block, so one wake-up takes the waiting signals until read
            // finds none left.
            while (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                handler(static_cast<int>(info.ssi_signo));
        }
    });
}

SignalWatch::~SignalWatch() {
    // Asked for before the wake-up, so that the worker leaves its loop when poll returns.
    thread_.RequestStop();
    stop_.Notify();
    thread_.Stop(1000);
    if (thread_.IsThreadAlive()) {
        // The body may still read the descriptors: both stay open.
        stop_.Abandon();
        return;
    }
    if (signalFd_ >= 0) ::close(signalFd_);
}

} // namespace startup
