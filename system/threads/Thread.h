#pragma once
// A thread whose body is the virtual Run of a derived class.
//
// A derived class calls Stop() and Join() in its own destructor: once the
// derived part is destroyed, a Run that is still going would use it. The base
// destructor stops and waits as well, and logs when it finds Run still going.
#include <cstdint>

#include "platform/Event.h"
#include "system/threads/WorkerThread.h"

class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts Run on a new thread (a previous thread is stopped and waited for first).
    bool Start();
    // Requests the stop, then calls OnStopRequest. Does not wait.
    void Stop();
    // Requests the stop and waits for the thread (the stop time-out: no limit).
    void Join();

    // For Run: sleeps up to ms, ended at once by a stop request.
    plat::WaitResult WaitStop(uint32_t ms) { return worker_.WaitStop(ms); }
    // For Run: true while no stop was requested.
    bool ShouldRun() const { return worker_.ShouldRun(); }
    bool IsThreadAlive() const { return worker_.IsThreadAlive(); }

protected:
    // The thread body; returns when the work is done or ShouldRun turns false.
    virtual void Run() = 0;
    // Called by Stop after the stop event is set, so that a Run waiting on
    // something other than the stop event can be woken.
    virtual void OnStopRequest() {}

private:
    WorkerThread worker_;
    uint32_t stopTimeout_ = plat::kInfinite;
};
