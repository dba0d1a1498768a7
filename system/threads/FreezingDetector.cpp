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
        ++begun_;
        begunAt_ = std::chrono::steady_clock::now();
    }
    begin_.Set();
}

void FreezingDetector::Begin(const std::string& name, uint32_t timeoutMs) {
    {
        std::lock_guard lock(lock_);
        if (name != name_) name_ = name;
        if (timeoutMs != 0) timeoutMs_ = timeoutMs;
    }
    Begin();
}

void FreezingDetector::Finish() {
    std::string name;
    bool late = false;
    {
        // The watch loop decides on a time-out under the lock too, so a finish
        // racing with the time-out is either in time or reported late.
        std::lock_guard lock(lock_);
        finished_ = begun_;
        late = timedOut_;
        name = name_;
    }
    finish_.Set();
    if (late) utils::sys_log(0, "Freezing detector (" + name + "): Finished after timeout.");
}

void FreezingDetector::WatchLoop() {
    uint64_t watched = 0;
    while (watch_.ShouldRun()) {
        begin_.Wait(plat::kInfinite);
        if (!watch_.ShouldRun()) break;
        uint64_t section = 0;
        std::chrono::steady_clock::time_point deadline;
        {
            std::lock_guard lock(lock_);
            section = begun_;
            // Watched already (its begin woke this loop twice), or over before
            // this loop saw it begin.
            if (section == watched || finished_ >= section) continue;
            // Timed from its begin, however late this loop looks at it.
            deadline = begunAt_ + std::chrono::milliseconds(timeoutMs_);
        }
        watched = section;
        if (!WatchSection(section, deadline)) break;
    }
}

bool FreezingDetector::WatchSection(uint64_t section, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const plat::WaitResult result = finish_.Wait(left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0);
        if (!watch_.ShouldRun()) return false;
        {
            std::lock_guard lock(lock_);
            if (finished_ >= section) return true;
            // Woken by the finish of an earlier section: watch on.
            if (result == plat::WaitResult::Signalled) continue;
            // The flag belongs to the section running now; one begun since
            // clears it itself.
            if (begun_ == section) timedOut_ = true;
            // Under the lock, so that it comes before a late finish's line.
            utils::sys_log(0, "Freezing detector (" + name_ + "): WAIT_TIMEOUT Error!!!");
        }
        if (onTimeout_) onTimeout_();
        return true;
    }
}
