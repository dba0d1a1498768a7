#pragma once
// Watches a section of code that may hang (a driver call, a port, a device)
// from a thread of its own. The watched code calls Begin before the section and
// Finish after it; a section that takes longer than the time-out is logged and
// the time-out callback runs on the detector's thread while the watched thread
// is still blocked. The detector never interrupts the watched code.
#include <chrono>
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
    // Waits until the deadline for the finish of the given section; reports it
    // when it does not come. False when the detector is stopping.
    bool WatchSection(uint64_t section, std::chrono::steady_clock::time_point deadline);
    void Log(int level, const char* message);

    // Only wake the watch loop: what it decides on are the section numbers
    // below, so a wake that it sleeps through or that comes late loses nothing.
    plat::Event begin_{plat::Event::Mode::AutoReset};
    plat::Event finish_{plat::Event::Mode::AutoReset};
    // The name and the sections' state, shared by the watched and the watch thread.
    mutable std::mutex lock_;
    uint32_t timeoutMs_;
    std::string name_;
    // The number of the latest section begun, and of the latest one finished
    // (a finish ends every section begun before it).
    uint64_t begun_ = 0;
    uint64_t finished_ = 0;
    std::chrono::steady_clock::time_point begunAt_;
    bool timedOut_ = false;
    Callback onTimeout_;
    // Last: destroyed first, so the watch loop never outlives what it uses.
    WorkerThread watch_;
};
