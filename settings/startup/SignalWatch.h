#pragma once
// Process signals taken by one worker thread: the signals are blocked in
// every thread (Block before any thread starts, so that all inherit the
// mask), and the watch thread waits for them and calls the handler with each.
#include <functional>
#include <initializer_list>
#include <signal.h>

#include "system/threads/WorkerThread.h"

namespace startup {

class SignalWatch {
public:
    static void Block(std::initializer_list<int> signals);

    // Waits for the signals on its own thread until it is destroyed.
    void Start(std::initializer_list<int> signals, std::function<void(int signal)> handler);
    ~SignalWatch();

private:
    sigset_t set_{};
    WorkerThread thread_;
};

} // namespace startup
