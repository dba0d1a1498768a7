#include "system/threads/Processor.h"

#include <chrono>
#include <thread>

#include "system/threads/WorkerThread.h"

Processor::Processor() : thread_(std::make_unique<WorkerThread>()) {}

Processor::~Processor() {
    keepRunning_ = false;
    if (thread_) thread_->Stop(UINT32_MAX);
}

void Processor::SetAsker(Asker asker) {
    std::lock_guard guard(lock_);
    asker_ = std::move(asker);
}

bool Processor::Start() {
    if (running_) return false;
    running_ = true;
    keepRunning_ = true;
    const bool started = thread_->Start([this] {
        Run();
        running_ = false;
    });
    if (!started) running_ = keepRunning_ = false;
    return started;
}

void Processor::Stop() {
    keepRunning_ = false;
    OnStop();
    while (running_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    return total_ == 0 ? 0 : int(done_ * 100 / total_);
}

int Processor::Ask(const std::string& caption, int buttons, const std::string& text) {
    Asker asker;
    {
        std::lock_guard guard(lock_);
        asker = asker_;
    }
    return asker ? asker(caption, buttons, text) : 0;
}
