#pragma once
// Watches a section of code that may hang (a driver call, a port, a device)
// from a thread of its own. The watched code calls Begin before the section and
// Finish after it; a section that takes longer than the time-out is logged and
// the time-out callback runs on the detector's thread while the watched thread
// is still blocked. The detector never interrupts the watched code.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Event.h"
#include "system/threads/WorkerThread.h"

class FreezingDetector {
public:
    using Callback = std::function<void()>;

    FreezingDetector(std::string name, uint32_t timeoutMs, Callback onTimeout = {});
    ~FreezingDetector();
    FreezingDetector(const FreezingDetector&) = delete;
    FreezingDetector& operator=(const FreezingDetector&) = delete;

    // Starts a watched section. Sections of one detector do not overlap.
    void Begin();
    // Takes a new name (when it differs) and a new time-out (when not 0) for this
    // and later sections, then starts a section.
    void Begin(const std::string& name, uint32_t timeoutMs);
    // Ends the watched section; logs when it had timed out.
    void Finish();

private:
    void WatchLoop();
    void Log(int level, const char* message);

    plat::Event begin_{plat::Event::Mode::AutoReset};
    plat::Event finish_{plat::Event::Mode::AutoReset};
    std::atomic<uint32_t> timeoutMs_;
    // The name and the section's state, shared by the watched and the watch thread.
    mutable std::mutex lock_;
    std::string name_;
    bool timedOut_ = false;
    bool finished_ = false;
    Callback onTimeout_;
    // Last: destroyed first, so the watch loop never outlives what it uses.
    WorkerThread watch_;
};
