#pragma once
// A background job with progress (minimal form): Run works on a thread of its
// own, reports done and total counters, can be asked to stop, and can put a
// question to whoever shows the job and wait for the answer bit. The
// processors dialog that shows jobs installs the asker; without one a
// question is answered 0 at once.
//
// This is the part of the job contract the export jobs need now; the dialog
// side (rename answers, the question window and message) is still to come.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class WorkerThread;

class Processor {
public:
    // caption, buttons (answer bits), text -> the answer bit.
    using Asker = std::function<int(const std::string& caption, int buttons, const std::string& text)>;

    Processor();
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    virtual const char* GetProposedName() { return nullptr; }
    virtual bool AcceptName(const std::string&) { return true; }
    // The job; it clears the running flag when it has ended (SetFinished).
    virtual void Run() = 0;
    virtual void OnStop() {}

    void SetAsker(Asker asker);
    // Nothing when running; else starts Run on the job's thread.
    bool Start();
    // Asks the job to end and waits until it has.
    void Stop();
    bool IsRunning() const { return running_; }
    bool KeepRunning() const { return keepRunning_; }

    void SetTotal(uint64_t total);
    void SetDone(uint64_t done);
    int GetPercent() const;

protected:
    // On the job's thread; 0 without an asker.
    int Ask(const std::string& caption, int buttons, const std::string& text);
    void SetFinished() { running_ = false; }

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> keepRunning_{false};
    mutable std::mutex lock_;
    uint64_t total_ = 0;
    uint64_t done_ = 0;
    Asker asker_;
    std::unique_ptr<WorkerThread> thread_;
};
