#include "settings/startup/SignalWatch.h"

#include <pthread.h>
#include <time.h>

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
    thread_.Start([this, handler = std::move(handler)] {
        const timespec pause{0, 200'000'000};
        while (thread_.ShouldRun()) {
            const int signal = sigtimedwait(&set_, nullptr, &pause);
            if (signal > 0) handler(signal);
        }
    });
}

SignalWatch::~SignalWatch() { thread_.Stop(1000); }

} // namespace startup
