/*
 * Runs a job on a WorkerThread and lets it pause for an answer from another thread. Ask publishes
 * a question under questionLock_, calls the notifier and sleeps on answered_ until SetAnswer or
 * RequestStop wakes it. The progress counters have their own lock_, so polling the percentage does
 * not contend with a question.
 */
#include "system/threads/Processor.h"

#include <exception>

#include "core/log/Logger.h"
#include "system/threads/WorkerThread.h"

Processor::Processor() : thread_(std::make_unique<WorkerThread>()) {}

Processor::~Processor() {
    RequestStop();
    // Waits for the job here, while the locks, flags and question it uses still exist.
    thread_.reset();
}

void Processor::SetNotify(Notifier notify) {
    std::lock_guard guard(questionLock_);
    notify_ = std::move(notify);
}

bool Processor::Start() {
    if (running_) return false;
    // Both flags are set before the thread exists: set later, they could overwrite the false that
    // a quick job leaves, or let Run see a stop at once.
    running_ = true;
    keepRunning_ = true;
    const bool started = thread_->Start([this] {
        try {
            Run();
        } catch (const std::exception& e) {
            k2200::app_log().Logf(0, "Job failed: %s", e.what());
        } catch (...) {
            k2200::app_log().Log(0, "Job failed: unknown exception");
        }
        running_ = false;
    });
    // No thread will run the lambda that clears running_, so it is cleared here.
    if (!started) running_ = keepRunning_ = false;
    return started;
}

void Processor::RequestStop() {
    // Changing the flag under the lock keeps Ask from testing it, missing the notification and
    // sleeping on.
    std::lock_guard guard(questionLock_);
    keepRunning_ = false;
    answered_.notify_all();
}

void Processor::Stop() {
    RequestStop();
    OnStop();
    thread_->Stop(UINT32_MAX);
}

void Processor::SetTotal(uint64_t total) {
    std::lock_guard guard(lock_);
    total_ = total;
}

void Processor::SetDone(uint64_t done) {
    std::lock_guard guard(lock_);
    done_ = done;
}

int Processor::GetPercent() const {
    std::lock_guard guard(lock_);
    // 1 of 3 done gives 100 / 3 = 33; the fraction is dropped.
    return total_ == 0 ? 0 : static_cast<int>(static_cast<uint32_t>(done_ * 100 / total_));
}

bool Processor::IsQuestionPending() const {
    std::lock_guard guard(questionLock_);
    return pending_;
}

Processor::Question Processor::GetQuestion() const {
    std::lock_guard guard(questionLock_);
    return question_;
}

void Processor::SetAnswer(int bit) {
    std::lock_guard guard(questionLock_);
    // An answer without a pending question is dropped, so it cannot leak into the next one.
    if (!pending_) return;
    answer_ = bit;
    hasAnswer_ = true;
    answered_.notify_all();
}

void Processor::SetQuestionCaption(const std::string& caption) {
    std::lock_guard guard(questionLock_);
    question_.caption = caption;
}

std::string Processor::GetQuestionCaption() const {
    std::lock_guard guard(questionLock_);
    return question_.caption;
}

int Processor::Ask(const std::string& caption, int buttons, const std::string& text) {
    Notifier notify;
    {
        std::lock_guard guard(questionLock_);
        if (!notify_ || pending_ || !keepRunning_) return 0;
        pending_ = true;
        hasAnswer_ = false;
        answer_ = 0;
        question_ = {caption, buttons, text};
        notify = notify_;
    }
    // Outside the lock: a notifier may answer at once.
    notify();
    std::unique_lock guard(questionLock_);
    answered_.wait(guard, [this] { return hasAnswer_ || !keepRunning_; });
    // An answer given before the wake-up counts even when a stop was requested too. question_ is
    // left filled, so its caption can still be read afterwards.
    const int answer = hasAnswer_ ? answer_ : 0;
    pending_ = false;
    hasAnswer_ = false;
    return answer;
}
