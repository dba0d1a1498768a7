#pragma once
// A thread that sleeps until it is triggered and then runs its task once per
// trigger; an end callback runs on the task thread when the loop ends.
#include <cstdint>
#include <functional>

#include "platform/Event.h"
#include "system/threads/WorkerThread.h"

class RepeatingTask {
public:
    using Callback = std::function<void()>;

    RepeatingTask();
    ~RepeatingTask();
    RepeatingTask(const RepeatingTask&) = delete;
    RepeatingTask& operator=(const RepeatingTask&) = delete;

    // Stores the task, the end callback (may be empty) and whether a trigger
    // that arrives during a run causes one more run (true) or is discarded
    // (false), then starts the loop. A running loop is ended and waited for first.
    bool Start(Callback task, Callback onEnd = {}, bool keepTriggers = true);

    void Trigger();
    // Requests the stop and wakes a loop that waits for a trigger; does not wait.
    void RequestStop();
    // Requests the stop and waits up to ms for the loop to end (see WorkerThread::Stop).
    bool Stop(uint32_t ms);
    // True when no loop runs, or it has ended, or a stop has been requested.
    bool IsFinished() const;
    // For the task: whether no stop was requested, and a sleep that a stop
    // request ends at once.
    bool ShouldRun() const { return worker_.ShouldRun(); }
    plat::WaitResult WaitStop(uint32_t ms) { return worker_.WaitStop(ms); }

private:
    void Loop();

    plat::Event trigger_{plat::Event::Mode::AutoReset};
    Callback task_;
    Callback onEnd_;
    bool keepTriggers_ = true;
    bool started_ = false;
    // Last: destroyed first, so the loop never outlives the members it uses.
    WorkerThread worker_;
};
