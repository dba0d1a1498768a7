#pragma once
// The progress observer of every long file operation. The running operation
// writes the counters and calls OnProgress on its own thread; the owner (the user
// interface) sets the cancel flag and may read the counters from another thread,
// so all of them are atomics.
#include <atomic>
#include <cstdint>

namespace k2200 {

class ILongProcessListener {
public:
    ILongProcessListener() = default;
    virtual ~ILongProcessListener() = default;
    ILongProcessListener(const ILongProcessListener&) = delete;
    ILongProcessListener& operator=(const ILongProcessListener&) = delete;

    // Called after every change the observer should show.
    virtual void OnProgress() = 0;

    // Sets the total, clears done and current-file bytes and the cancel flag;
    // does not notify.
    void Reset(uint64_t total) {
        totalBytes = total;
        doneBytes = 0;
        currentFileBytes = 0;
        cancel = false;
    }
    void AddDone(uint64_t n) {
        doneBytes += n;
        OnProgress();
    }
    // Notifies only when the value changed.
    void SetDone(uint64_t n) {
        if (doneBytes.exchange(n) != n)
            OnProgress();
    }
    void AddTotal(uint64_t n) { totalBytes += n; }

    void Cancel() { cancel = true; }
    bool IsCancelled() const { return cancel.load(); }

    // Set by the owner to stop the running operation; operations only read it.
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> doneBytes{0};        // bytes of files already finished
    std::atomic<uint64_t> totalBytes{0};       // bytes the whole job will handle
    std::atomic<uint64_t> currentFileBytes{0}; // bytes of the file being copied so far
};

} // namespace k2200
