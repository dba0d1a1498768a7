#include "system/threads/WorkerThread.h"

#include <exception>
#include <system_error>
#include <thread>

#include "core/exceptions/Exception.h"
#include "core/text/Format.h"
#include "system/SysLog.h"

// A started thread with the event that its procedure sets as its very last step.
struct WorkerThread::Running {
    std::thread thread;
    plat::Event ended{plat::Event::Mode::ManualReset};
};

WorkerThread::WorkerThread() = default;

WorkerThread::WorkerThread(Body body) : body_(std::move(body)) {}

WorkerThread::~WorkerThread() {
    stop_.Set();
    if (thread_ && !Reap(kDestructorWaitMs)) {
        // The body still uses this object: releasing it now would pull the
        // ground from under the running body, so wait until it has returned.
        utils::sys_log(0, k2200::format("WorkerThread: the body did not end within %u ms of the stop request; "
                                        "waiting for it",
                                        kDestructorWaitMs));
        Reap(plat::kInfinite);
    }
}

bool WorkerThread::Start(Body body) {
    // Assigned only after the previous thread has ended: the body is not shared.
    if (thread_) {
        stop_.Set();
        Reap(plat::kInfinite);
    }
    body_ = std::move(body);
    return Launch();
}

bool WorkerThread::Start() {
    if (thread_) {
        stop_.Set();
        Reap(plat::kInfinite);
    }
    return Launch();
}

bool WorkerThread::Launch() {
    if (!body_) {
        utils::sys_log(0, "WorkerThread: cannot start a thread without a body");
        return false;
    }
    stop_.Reset();
    auto running = std::make_unique<Running>();
    try {
        running->thread = std::thread(&WorkerThread::Procedure, this, running.get());
    } catch (const std::system_error& e) {
        utils::sys_log(0, k2200::format("WorkerThread: cannot create a thread: %d (%s)", e.code().value(),
                                        e.what()));
        return false;
    }
    thread_ = std::move(running);
    return true;
}

void WorkerThread::Procedure(WorkerThread* self, Running* running) {
    // An exception ends this thread only; it is logged, never passed on.
    try {
        self->body_();
    } catch (const std::exception& e) {
        utils::sys_log(0, k2200::format("WorkerThread: the body ended with an exception: %s", e.what()));
    } catch (const k2200::Exceptions::Exception& e) {
        utils::sys_log(0, k2200::format("WorkerThread: the body ended with an exception: %s",
                                        e.GetText().c_str()));
    } catch (...) {
        utils::sys_log(0, "WorkerThread: the body ended with an unknown exception");
    }
    // After the body, ShouldRun is false and WaitStop returns at once.
    self->stop_.Set();
    running->ended.Set();
}

void WorkerThread::RequestStop() { stop_.Set(); }

bool WorkerThread::Stop(uint32_t ms) {
    if (!thread_) return true;
    stop_.Set();
    if (Reap(ms)) return true;
    utils::sys_log(0, k2200::format("WorkerThread: the body did not end within %u ms of the stop request", ms));
    return false;
}

bool WorkerThread::Reap(uint32_t ms) {
    if (thread_->ended.Wait(ms) != plat::WaitResult::Signalled) return false;
    // The procedure has nothing left to do but return: the join is immediate.
    thread_->thread.join();
    thread_.reset();
    return true;
}

bool WorkerThread::ShouldRun() const { return !stop_.IsSet(); }

plat::WaitResult WorkerThread::WaitStop(uint32_t ms) { return stop_.Wait(ms); }

bool WorkerThread::IsThreadAlive() const { return thread_ && !thread_->ended.IsSet(); }
