#include "system/threads/Thread.h"

#include "system/SysLog.h"

Thread::Thread() = default;

Thread::~Thread() {
    if (worker_.IsThreadAlive())
        utils::sys_log(0, "Thread: destroyed while Run still runs; the derived class must Stop and Join first");
    // The worker's destructor requests the stop and waits until Run has returned.
}

bool Thread::Start() {
    return worker_.Start([this] { Run(); });
}

void Thread::Stop() {
    worker_.RequestStop();
    OnStopRequest();
}

void Thread::Join() { worker_.Stop(stopTimeout_); }
