#pragma once
// A background job with progress: Run works on a thread of its own, reports
// done and total counters, can be asked to stop, and can put a question to
// whoever shows the job and wait for the answer bit.
//
// A question is a hand-over under one lock: the job thread fills the question
// and calls the notifier (the processors dialog posts itself a message), then
// waits; the interface thread reads the question, asks the user and answers
// with SetAnswer. Without a notifier, with a question already pending, or
// after a stop request a question is answered 0 at once, so a job never
// blocks on a question nobody will see. A stop request also wakes a waiting
// question, which then answers 0.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class WorkerThread;

class Processor {
public:
    // Called on the job thread when a question waits; it must not block.
    using Notifier = std::function<void()>;

    struct Question {
        std::string caption;
        int buttons = 0;
        std::string text;
    };

    Processor();
    // Requests a stop (without OnStop), wakes a waiting question and waits
    // for the job thread to end. A job whose Run may still be working when it
    // is destroyed calls Stop in its own destructor, before its members go.
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // A free name to propose after a rename answer; null for none.
    virtual const char* GetProposedName() { return nullptr; }
    // Whether the new name is free.
    virtual bool AcceptName(const std::string&) { return true; }
    // The job. It polls KeepRunning and ends early when it is false; the
    // running flag is cleared when it returns or throws (a throw is logged).
    virtual void Run() = 0;
    // Called by Stop before waiting; a job may cut a blocking step short.
    virtual void OnStop() {}

    void SetNotify(Notifier notify);
    // Nothing (false) when running; else starts Run on the job's thread.
    bool Start();
    // Asks the job to end, calls OnStop and waits until the job has ended.
    void Stop();
    bool IsRunning() const { return running_; }
    bool KeepRunning() const { return keepRunning_; }

    void SetTotal(uint64_t total);
    void SetDone(uint64_t done);
    // done x 100 / total, 0 for a total of 0.
    int GetPercent() const;

    // The interface side of a question.
    bool IsQuestionPending() const;
    Question GetQuestion() const;
    void SetAnswer(int bit);
    // The rename answer: the new name replaces the caption, which Run reads
    // after Ask returned the rename bit.
    void SetQuestionCaption(const std::string& caption);
    std::string GetQuestionCaption() const;

protected:
    // On the job thread: the answer bit, or 0 when nobody can answer.
    int Ask(const std::string& caption, int buttons, const std::string& text);

private:
    void RequestStop();

    std::atomic<bool> running_{false};
    std::atomic<bool> keepRunning_{false};
    mutable std::mutex lock_;
    uint64_t total_ = 0;
    uint64_t done_ = 0;

    // The question hand-over.
    mutable std::mutex questionLock_;
    std::condition_variable answered_;
    Notifier notify_;
    bool pending_ = false;
    bool hasAnswer_ = false;
    Question question_;
    int answer_ = 0;

    std::unique_ptr<WorkerThread> thread_;
};
