#pragma once
// The thread primitive under every background thread: a thread, a manual-reset
// stop event and a body. Stops are cooperative: the body polls ShouldRun or
// sleeps in WaitStop and returns when a stop is requested.
//
// A thread object is never released while its body still runs: Stop waits only
// as long as it is told and leaves a thread that has not ended to a later Stop,
// Start or the destructor; the destructor waits until the body has returned.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Event.h"

class WorkerThread {
public:
    using Body = std::function<void()>;

    // How long the destructor waits before it logs that a body ignores its stop.
    static constexpr uint32_t kDestructorWaitMs = 5000;

    WorkerThread();
    explicit WorkerThread(Body body);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Stores the body and starts it. A previous thread is first stopped and
    // waited for without limit. False (with a log line) when the body is empty
    // or the thread cannot be created.
    bool Start(Body body);
    // Starts the stored body again.
    bool Start();

    // Sets the stop event and returns at once.
    void RequestStop();
    // Sets the stop event and waits up to ms for the thread to end. True when
    // there is no thread any more; false when the body is still running (the
    // thread stays owned and is waited for by the next Stop, Start or the destructor).
    bool Stop(uint32_t ms);

    // True while no stop was requested and the body has not returned.
    bool ShouldRun() const;
    // Sleeps up to ms; a stop request ends the sleep at once (Signalled).
    plat::WaitResult WaitStop(uint32_t ms);

    // True while a thread exists whose body has not returned.
    bool IsThreadAlive() const;

private:
    struct Running;
    static void Procedure(WorkerThread* self, Running* running);
    bool Launch();
    // Waits up to ms for the thread to end; joins and releases it when it has.
    bool Reap(uint32_t ms);

    std::unique_ptr<Running> thread_;
    plat::Event stop_{plat::Event::Mode::ManualReset};
    Body body_;
};
