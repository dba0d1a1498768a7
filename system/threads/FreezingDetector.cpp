#include "system/threads/FreezingDetector.h"

#include <cerrno>

#include "system/SysLog.h"

FreezingDetector::FreezingDetector(std::string name, uint32_t timeoutMs, Callback onTimeout)
    : timeoutMs_(timeoutMs), name_(std::move(name)), onTimeout_(std::move(onTimeout)) {
    if (watch_.Start([this] { WatchLoop(); })) {
        Log(1, "Initialized");
    } else {
        std::lock_guard lock(lock_);
        utils::sys_log_error("Freezing detector (" + name_ + "): Error while initiliazation", errno);
    }
}

FreezingDetector::~FreezingDetector() {
    // Wake the loop wherever it waits; the watch thread is joined before the
    // callback and the name go (it is the last member).
    watch_.RequestStop();
    begin_.Set();
    finish_.Set();
    watch_.Stop(WorkerThread::kDestructorWaitMs);
}

void FreezingDetector::Log(int level, const char* message) {
    std::string name;
    {
        std::lock_guard lock(lock_);
        name = name_;
    }
    utils::sys_log(level, "Freezing detector (" + name + "): " + message);
}

void FreezingDetector::Begin() {
    {
        std::lock_guard lock(lock_);
        timedOut_ = false;
        finished_ = false;
        finish_.Reset();
    }
    begin_.Set();
}

void FreezingDetector::Begin(const std::string& name, uint32_t timeoutMs) {
    {
        std::lock_guard lock(lock_);
        if (name != name_) name_ = name;
    }
    if (timeoutMs != 0) timeoutMs_ = timeoutMs;
    Begin();
}

void FreezingDetector::Finish() {
    std::string name;
    bool late = false;
    {
        std::lock_guard lock(lock_);
        finished_ = true;
        late = timedOut_;
        name = name_;
        // Set under the lock: the watch loop decides on a time-out under it too,
        // so a finish racing with the time-out is either in time or reported late.
        finish_.Set();
    }
    if (late) utils::sys_log(0, "Freezing detector (" + name + "): Finished after timeout.");
}

void FreezingDetector::WatchLoop() {
    while (watch_.ShouldRun()) {
        begin_.Wait(plat::kInfinite);
        if (!watch_.ShouldRun()) break;
        const plat::WaitResult result = finish_.Wait(timeoutMs_);
        if (!watch_.ShouldRun()) break;
        if (result == plat::WaitResult::Signalled) continue;
        {
            std::lock_guard lock(lock_);
            if (finished_) continue;  // finished just as the time ran out
            timedOut_ = true;
            // Under the lock, so that it comes before a late finish's line.
            utils::sys_log(0, "Freezing detector (" + name_ + "): WAIT_TIMEOUT Error!!!");
        }
        if (onTimeout_) onTimeout_();
    }
}
