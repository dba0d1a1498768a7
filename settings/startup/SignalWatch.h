#pragma once
// Process signals taken by one worker thread: the signals are blocked in
// every thread (Block before any thread starts, so that all inherit the
// mask), and the watch thread waits for them and calls the handler with each.
// The thread sleeps until a signal comes or it is stopped.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <signal.h>

#include "platform/WakeFd.h"
#include "system/threads/WorkerThread.h"

namespace startup {

class SignalWatch {
public:
    static void Block(std::initializer_list<int> signals);

    // Waits for the signals on its own thread until it is destroyed.
    void Start(std::initializer_list<int> signals, std::function<void(int signal)> handler);
    ~SignalWatch();

    // How often the thread has woken up since Start.
    uint64_t WakeUps() const { return wakeUps_.load(); }

private:
    sigset_t set_{};
    int signalFd_ = -1;  // the signals, readable
    plat::WakeFd stop_;  // the destructor signals it
    std::atomic<uint64_t> wakeUps_{0};
    WorkerThread thread_;
};

} // namespace startup
